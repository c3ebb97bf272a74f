/*
 * Implements the platform functions for Windows. Paths pass through win::FileSystemPath before
 * each file call. Absolute paths come from FullPathName after forward slashes are turned into
 * backslashes. Whole-file writes go to win::ReplaceFileContent, with a callback that says whether
 * to go on. A console sink writes wide text directly, while redirected text is held and converted
 * to UTF-8. A console control handler sets the flag that CatchInterrupt registered through a
 * global pointer.
 */
#include <windows.h>
#include <winioctl.h>

#include "cli/Platform.h"
#include "engine/PathText.h"
#include "win/FileContent.h"
#include "win/FilePath.h"
#include "win/Handle.h"
#include "win/WideString.h"

namespace kavrin::cli {

namespace {

// Set by CatchInterrupt before the handler is registered; the flag must stay alive as long as the
// handler can run.
std::atomic<bool>* g_pInterrupted = nullptr;

// Returning TRUE for these three events stops the default handler, which would end the process.
// Any other event returns FALSE and passes on to the next handler.
BOOL WINAPI OnConsoleControl(DWORD type)
{
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT) {
        if (g_pInterrupted)
            g_pInterrupted->store(true);
        return TRUE;
    }
    return FALSE;
}

class CHandleSink : public ITextSink {
public:
    // GetConsoleMode succeeds only on a console handle, so a file or pipe gets the buffered UTF-8
    // path.
    explicit CHandleSink(DWORD which) : m_hOut(::GetStdHandle(which))
    {
        DWORD mode = 0;
        m_bConsole = m_hOut && m_hOut != INVALID_HANDLE_VALUE && ::GetConsoleMode(m_hOut, &mode);
    }
    ~CHandleSink() override { Flush(); }
    void Write(std::wstring_view text) override
    {
        // A process with no standard handle drops the text.
        if (!m_hOut || m_hOut == INVALID_HANDLE_VALUE || text.empty())
            return;
        if (m_bConsole) {
            // The console takes wide text as it is, whatever its code page.
            DWORD written = 0;
            ::WriteConsoleW(m_hOut, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            return;
        }
        // Redirected: UTF-8, line ends as they are, written in large pieces.
        m_held.append(text);
        // Flushed at 32768 held wide characters; the destructor sends whatever is left.
        if (m_held.size() >= 32768)
            Flush();
    }
    bool IsTerminal() const override { return m_bConsole; }
    void Flush() override
    {
        if (m_held.empty())
            return;
        // The first call only measures the UTF-8 length. If it reports 0, nothing is written, but
        // the held text is still cleared.
        const int length = ::WideCharToMultiByte(CP_UTF8, 0, m_held.data(), static_cast<int>(m_held.size()), nullptr, 0,
                                                 nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, m_held.data(), static_cast<int>(m_held.size()), bytes.data(), length,
                                  nullptr, nullptr);
        DWORD written = 0;
        ::WriteFile(m_hOut, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        m_held.clear();
    }

private:
    HANDLE m_hOut;
    bool m_bConsole = false;
    std::wstring m_held;
};

} // namespace

wchar_t PathSeparator() { return L'\\'; }

// For example "a/b" becomes "a\b"; FullPathName then resolves it against the current folder.
std::wstring AbsolutePath(const std::wstring& path)
{
    std::wstring windowsPath = path;
    for (auto& c : windowsPath)
        if (c == L'/')
            c = L'\\';
    return win::FullPathName(windowsPath);
}

std::wstring FolderOf(const std::wstring& absolutePath)
{
    return FolderOfPath(absolutePath);
}

// Sharing write access lets a file that another program holds open for writing be read. Abort is
// checked before each ReadFile.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, const std::atomic<bool>& abort)
{
    win::CFileHandle file(::CreateFileW(win::FileSystemPath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return false;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        if (abort.load())
            return false;
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
            return ::GetLastError() == ERROR_BROKEN_PIPE;
        if (got == 0)
            return true;
        bytes.append(buffer, got);
    }
}

bool WriteFileWhole(const std::wstring& path, std::string_view bytes, const std::atomic<bool>& abort)
{
    const DWORD attributes = ::GetFileAttributesW(win::FileSystemPath(path).c_str());
    // Only an existing folder is refused; a path that does not exist passes, so a new file can be
    // created.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // The callback returns true while no abort has been requested.
    return win::ReplaceFileContent(path, bytes, [&abort] { return !abort.load(); });
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(win::FileSystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::unique_ptr<ITextSink> StandardOutput() { return std::make_unique<CHandleSink>(STD_OUTPUT_HANDLE); }
std::unique_ptr<ITextSink> StandardError() { return std::make_unique<CHandleSink>(STD_ERROR_HANDLE); }

// Adds the handler to the process's list of console control handlers.
void CatchInterrupt(std::atomic<bool>& interrupted)
{
    g_pInterrupted = &interrupted;
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

// Works only for a drive-letter path: "C:\x" opens "\\.\C:". UNC and other forms return false. The
// volume is opened with no access rights, since only a property query follows.
bool IsOnRotatingDisk(const std::wstring& path)
{
    // The seek-penalty query on the volume the path lies on; false when it cannot be asked.
    const std::wstring full = win::FullPathName(path);
    if (full.size() < 2 || full[1] != L':')
        return false;
    const std::wstring volume = L"\\\\.\\" + full.substr(0, 2);
    win::CFileHandle device(::CreateFileW(volume.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    if (!device)
        return false;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = static_cast<STORAGE_PROPERTY_ID>(7);  // StorageDeviceSeekPenaltyProperty
    query.QueryType = PropertyStandardQuery;
    // The answer layout: version, size, then the seek-penalty flag.
    struct {
        DWORD Version, Size;
        BOOLEAN IncursSeekPenalty;
    } answer{};
    DWORD got = 0;
    if (!::DeviceIoControl(device.Get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &answer, sizeof answer,
                           &got, nullptr))
        return false;
    // The flag counts only when the driver filled in the whole structure.
    return got >= sizeof answer && answer.IncursSeekPenalty;
}

int ProcessorCount()
{
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    // At least 1, so callers can size worker pools from it.
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

} // namespace kavrin::cli
