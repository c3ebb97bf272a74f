/*
 * Reads whole files in 64 KiB chunks and replaces one by writing a uniquely named temporary file
 * beside it, flushing it, then moving it over the original. Every path passes through
 * FileSystemPath, so long paths work.
 */
#include "win/FileContent.h"

#include <windows.h>

#include "win/FilePath.h"
#include "win/Handle.h"
#include "win/WideString.h"

namespace win {

bool ReadFileContent(const std::wstring& path, std::string& bytes)
{
    // On a read failure, bytes keeps whatever was read so far.
    bytes.clear();
    CFileHandle file(::CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    if (!file)
        return false;
    char chunk[65536];
    for (;;) {
        DWORD done = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &done, nullptr))
            return false;
        // A successful read of zero bytes marks the end of the file.
        if (done == 0)
            return true;
        bytes.append(chunk, done);
    }
}

bool ReplaceFileContent(const std::wstring& path, std::string_view bytes, const std::function<bool()>& stillWanted)
{
    // A read-only file is not to be replaced. Windows refuses the replacing move below anyway;
    // Wine run as root would not, so the rule is kept here for both.
    const DWORD attributes = ::GetFileAttributesW(FileSystemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    std::wstring temp;
    CFileHandle file;
    // CREATE_NEW fails on an existing name, so up to 100 names are tried, such as
    // "a.txt.1234-0.tmp" then "a.txt.1234-1.tmp". Any error other than ERROR_FILE_EXISTS stops at
    // once.
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        temp = FileSystemPath(Format(L"%ls.%lu-%d.tmp", path.c_str(), ::GetCurrentThreadId(), attempt));
        file.Reset(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        if (!file && ::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (!file)
        return false;
    DWORD done = 0;
    // Empty content skips the write but is still flushed. A short write counts as failure.
    const bool written =
        (bytes.empty()
         || (::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)
             && done == bytes.size()))
        && ::FlushFileBuffers(file.Get());
    // The handle is closed before the move, because it was opened with no sharing.
    file.Reset();
    // stillWanted is asked last, after the data is on disk, so the caller can still call off the
    // replacement.
    if (written && (!stillWanted || stillWanted())
        && ::MoveFileExW(temp.c_str(), FileSystemPath(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(temp.c_str());
    return false;
}

} // namespace win
