// End to end under Wine, as a user sees it: starts kavrin.exe with an SFV file and watches its
// main window from outside until the Close button reads "Close" again. Meanwhile a second
// thread sends the window WM_NULL every 10 ms and keeps the longest answer. Prints the time from
// the process start and from the window's appearance, the longest answer, how many rows show
// ImageOk, and the process's peak memory, then closes the window.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "WindowPing.h"

namespace {

using bench::Now;
using bench::Ping;
using bench::PingState;

constexpr int kResultsId = 1001;
constexpr int kCloseId = 1019;

struct FindState {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM param)
{
    auto* state = reinterpret_cast<FindState*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != state->processId || !::IsWindowVisible(hwnd) || !::GetDlgItem(hwnd, kCloseId))
        return TRUE;
    state->found = hwnd;
    return FALSE;
}

std::wstring ButtonText(HWND button)
{
    wchar_t text[32] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(button, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10000, &copied);
    return text;
}

// The image of every row, read through a buffer inside the program's own address space.
int CountImage(HANDLE process, HWND list, int image)
{
    const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    void* remote = ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW), MEM_COMMIT, PAGE_READWRITE);
    if (!remote)
        return -1;
    int count = 0;
    for (int n = 0; n < rows; ++n) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = n;
        SIZE_T moved = 0;
        ::WriteProcessMemory(process, remote, &item, sizeof item, &moved);
        ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote));
        ::ReadProcessMemory(process, remote, &item, sizeof item, &moved);
        count += item.iImage == image ? 1 : 0;
    }
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return count;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: kavrin_verify_drive KAVRIN.EXE FILE.sfv\n", stderr);
        return 2;
    }
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" \"" + argv[2] + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const double start = Now();
    if (!::CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "cannot start %ls: %lu\n", argv[1], ::GetLastError());
        return 1;
    }
    FindState find{pi.dwProcessId, nullptr};
    while (!find.found) {
        if (::WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) {
            std::fputs("the program ended before its window appeared\n", stderr);
            return 1;
        }
        ::EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&find));
    }
    const double shown = Now();
    const HWND close = ::GetDlgItem(find.found, kCloseId);

    PingState ping;
    ping.window = find.found;
    const HANDLE pinger = ::CreateThread(nullptr, 0, Ping, &ping, 0, nullptr);
    while (ButtonText(close) != L"Close")
        ::Sleep(5);
    const double done = Now();
    ping.stop = true;
    ::WaitForSingleObject(pinger, INFINITE);
    ::CloseHandle(pinger);

    const HWND list = ::GetDlgItem(find.found, kResultsId);
    const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const int intact = CountImage(pi.hProcess, list, 0);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(pi.hProcess, &memory, sizeof memory);

    ::PostMessageW(find.found, WM_COMMAND, IDCANCEL, 0);
    ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    std::printf("from_start_s=%.6f from_window_s=%.6f longest_answer_ms=%.1f pings=%d rows=%d intact=%d "
                "peak_private_mb=%.1f peak_ws_mb=%.1f\n",
                done - start, done - shown, ping.longest * 1000, ping.pings, rows, intact,
                memory.PeakPagefileUsage / 1048576.0, memory.PeakWorkingSetSize / 1048576.0);
    return intact == rows ? 0 : 3;
}
