/*
 * Implements the platform functions for POSIX systems. Wide paths become native byte names through
 * NativeNameFromWide before each system call. Absolute paths are worked out from their text alone.
 * Files are read in 64 KiB pieces, checking the abort flag before each read. Writes go to a
 * temporary file beside the target, which is synced and then renamed over it. The two text sinks
 * hold converted bytes for file descriptors 1 and 2. Signals set the flag that CatchInterrupt
 * registered through a global pointer, so CatchInterrupt must run before any interrupt can be
 * seen.
 */
#include "cli/Platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/NativeName.h"
#include "posix/PosixFile.h"

namespace kavrin::cli {

namespace {

// Stored by CatchInterrupt before it installs the handlers, so OnSignal finds it set; the flag it
// points to must stay alive as long as the handlers can run.
std::atomic<bool>* g_pInterrupted = nullptr;

// Does nothing but set the flag; code that reads or waits checks it after EINTR or between steps.
void OnSignal(int)
{
    if (g_pInterrupted)
        g_pInterrupted->store(true);
}

// Holds text already converted to native bytes. A terminal gets each Write at once; a file or pipe
// gets it in pieces of at least 64 KiB. Whatever is left is written by the destructor.
class CFdSink : public ITextSink {
public:
    // Whether the descriptor is a terminal is decided once, here, and used for every later write.
    explicit CFdSink(int fd) : m_fd(fd), m_bTerminal(::isatty(fd) == 1) {}
    ~CFdSink() override { Flush(); }
    void Write(std::wstring_view text) override
    {
        m_held += NativeNameFromWide(text);
        if (m_bTerminal || m_held.size() >= 65536)
            Flush();
    }
    bool IsTerminal() const override { return m_bTerminal; }
    // Loops because write may take only part of the bytes. EINTR is retried. Any other error, or a
    // zero count, gives up on the rest. The buffer is cleared either way, so a closed pipe
    // (SIGPIPE is ignored, so the error comes back as a return value) cannot make it grow.
    void Flush() override
    {
        std::size_t done = 0;
        while (done < m_held.size()) {
            const ssize_t n = ::write(m_fd, m_held.data() + done, m_held.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        m_held.clear();
    }

private:
    int m_fd;
    bool m_bTerminal;
    std::string m_held;
};

} // namespace

wchar_t PathSeparator() { return L'/'; }

// A relative path is put after the current folder, then split on '/'. Empty parts and "." are
// dropped, and ".." removes the part before it. Links are not followed. Example: with the current
// folder "/home/a", "../b/./c" gives "/home/b/c"; "/.." gives "/".
std::wstring AbsolutePath(const std::wstring& path)
{
    std::wstring full = path;
    if (full.empty() || full[0] != L'/') {
        std::string cwd(4096, '\0');
        // The buffer starts at 4096 bytes and doubles each time getcwd reports ERANGE, until the
        // folder fits.
        while (!::getcwd(cwd.data(), cwd.size()) && errno == ERANGE)
            cwd.resize(cwd.size() * 2);
        // Trimmed to the terminator getcwd wrote, so the zero padding does not become part of the
        // path.
        cwd.resize(std::char_traits<char>::length(cwd.c_str()));
        full = WideFromNativeName(cwd) + L"/" + path;
    }
    std::vector<std::wstring> parts;
    std::size_t at = 0;
    // The "<=" visits the text after the last slash; at = slash + 1 then passes the end and stops
    // the loop.
    while (at <= full.size()) {
        std::size_t slash = full.find(L'/', at);
        if (slash == std::wstring::npos)
            slash = full.size();
        const std::wstring part = full.substr(at, slash - at);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::wstring result;
    for (const auto& part : parts)
        result += L"/" + part;
    // When every part cancelled out or was empty, the result is the root.
    return result.empty() ? L"/" : result;
}

// The text before the last slash: "/a/b" gives "/a". A slash at index 0, as in "/a", gives "/".
std::wstring FolderOf(const std::wstring& absolutePath)
{
    const auto slash = absolutePath.rfind(L'/');
    if (slash == std::wstring::npos || slash == 0)
        return L"/";
    return absolutePath.substr(0, slash);
}

// Polls abort before every read. A signal (caught without SA_RESTART) ends a read that is blocked
// on a pipe with EINTR; the loop then comes back to the abort check and returns false.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, const std::atomic<bool>& abort)
{
    // No O_NONBLOCK: a list given as a pipe is read as it comes; a signal ends the wait (EINTR).
    posix::CFd fd(::open(NativeNameFromWide(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return false;
    struct stat st {};
    // A folder is refused before reading. When fstat itself fails, the reads decide the outcome.
    if (::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode))
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's bytes as they were.
    bytes.clear();
    char buffer[65536];
    for (;;) {
        if (abort.load())
            return false;
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The temporary name is "<target>.<pid>-<attempt>.tmp", for example "/x/list.sfv.1234-0.tmp".
// O_EXCL never reuses an existing file, and only EEXIST moves on to the next of at most 100
// attempts. Keeping the file in the same folder keeps the rename within one file system.
bool WriteFileWhole(const std::wstring& path, std::string_view bytes, const std::atomic<bool>& abort)
{
    const std::string target = NativeNameFromWide(path);
    std::string temp;
    posix::CFd fd;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temp = target + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && errno != EEXIST)
            return false;
    }
    if (!fd)
        return false;
    std::size_t done = 0;
    bool ok = true;
    // Repeats until every byte is written; EINTR is retried, and a zero or negative count fails
    // the write.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the target's name never points at data still in memory only.
    ok = ok && ::fsync(fd.Get()) == 0;
    fd.Reset();
    // Abort is checked as the last step before the rename. If it is set, or any step failed, the
    // temporary file is removed and the target stays as it was.
    if (ok && !abort.load() && ::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

bool IsFolder(const std::wstring& path)
{
    return posix::StatNode(NativeNameFromWide(path)).type == posix::NodeType::Directory;
}

// Descriptor 1 is standard output and 2 is standard error.
std::unique_ptr<ITextSink> StandardOutput() { return std::make_unique<CFdSink>(1); }
std::unique_ptr<ITextSink> StandardError() { return std::make_unique<CFdSink>(2); }

// SIGINT and SIGTERM both set the flag. SIGPIPE is ignored, so writing to a closed pipe returns an
// error instead of ending the process.
void CatchInterrupt(std::atomic<bool>& interrupted)
{
    g_pInterrupted = &interrupted;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting on a pipe ends with EINTR
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// Linux sysfs path built from the major and minor numbers of the device holding path. The first
// "rotational" file that parses decides: 1 means rotating. If neither file parses, the answer is
// false.
bool IsOnRotatingDisk(const std::wstring& path)
{
    struct stat st {};
    if (::stat(NativeNameFromWide(path).c_str(), &st) != 0)
        return false;
    // The device's own queue; a partition's queue is its disk's, one folder up.
    const std::string base = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
        std::ifstream in(base + queue);
        int rotational = -1;
        if (in >> rotational)
            return rotational == 1;
    }
    return false;
}

int ProcessorCount()
{
    // hardware_concurrency returns 0 when the count is unknown; then 1 is used.
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}

} // namespace kavrin::cli
