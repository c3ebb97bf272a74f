/*
 * Turns a listed path into the one CreateFileW is given: made full, its System32 named through
 * Sysnative when this process is redirected, then given the extended-length prefix when needed.
 * The redirected Windows folder is found once, under a once_flag shared with the test setter.
 */
#include "engine/FilePathToOpen.h"

#include <windows.h>

#include <mutex>

#include "engine/PathText.h"
#include "engine/SystemFolderPath.h"
#include "win/FilePath.h"

namespace kavrin {

namespace {

std::once_flag g_found;
std::wstring g_windowsFolder;

void FindRedirectedWindowsFolder()
{
    // IsWow64Process is looked up at run time: the oldest systems the program runs on lack it.
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    const auto isWow64Process = reinterpret_cast<IsWow64ProcessFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    // A missing function, a failed call or a process that is not WOW64 all leave the folder empty,
    // meaning no redirection.
    if (!isWow64Process || !isWow64Process(::GetCurrentProcess(), &wow64) || !wow64)
        return;
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    // 0 is a failure and MAX_PATH or more a buffer too small; both leave the folder empty.
    if (length > 0 && length < MAX_PATH)
        g_windowsFolder.assign(folder, length);
}

} // namespace

const std::wstring& RedirectedWindowsFolder()
{
    std::call_once(g_found, FindRedirectedWindowsFolder);
    return g_windowsFolder;
}

void SetRedirectedWindowsFolder(std::wstring folder)
{
    // Marks the search done, so a later RedirectedWindowsFolder never overwrites the value set
    // here.
    std::call_once(g_found, [] {});
    g_windowsFolder = std::move(folder);
}

std::wstring FilePathToOpen(const std::wstring& path)
{
    return ExtendedLengthForm(WithoutSystem32Redirection(win::FullPathName(path), RedirectedWindowsFolder()));
}

} // namespace kavrin
