// What the command line needs of its platform beyond the file access: absolute paths, whole
// files read and written, the console, Ctrl+C and the kind of disk.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::cli {

// The platform's path separator.
wchar_t PathSeparator();

// path made absolute against the current folder, "." and ".." applied by their text.
std::wstring AbsolutePath(const std::wstring& path);

// The folder of an absolute path ("/" or "D:\" for a file in a root).
std::wstring FolderOf(const std::wstring& absolutePath);

// The whole content of a file of any kind (a list may come through a pipe); false when it cannot
// be opened or read, or when the abort was seen.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, const std::atomic<bool>& abort);

// Writes bytes to path whole or not at all: to a new file beside it first, then renamed over
// it. Nothing is left behind on failure, nor when the abort is seen before the rename.
bool WriteFileWhole(const std::wstring& path, std::string_view bytes, const std::atomic<bool>& abort);

// Whether path's folder can take a new file (it exists and is a folder).
bool IsFolder(const std::wstring& path);

// Where text goes: standard output or standard error.
class ITextSink {
public:
    virtual ~ITextSink() = default;
    virtual void Write(std::wstring_view text) = 0;
    // True for a console or terminal.
    virtual bool IsTerminal() const = 0;
    // Sends on what is held back: text for a file or pipe is collected and written in large
    // pieces; text for a terminal goes out at once.
    virtual void Flush() {}
};

// Standard output and standard error: a console gets wide text (WriteConsoleW on Windows);
// anything else UTF-8 (on POSIX systems, names that are not UTF-8 go out as their own bytes).
std::unique_ptr<ITextSink> StandardOutput();
std::unique_ptr<ITextSink> StandardError();

// Ctrl+C (and a termination request) sets the flag instead of ending the process.
void CatchInterrupt(std::atomic<bool>& interrupted);

// Whether the files at path lie on a rotating disk; false when that cannot be told.
bool IsOnRotatingDisk(const std::wstring& path);

// The number of processors this program may use.
int ProcessorCount();

} // namespace kavrin::cli
