// What the engine needs of the file system, the same on Windows and on POSIX systems: looking a
// path up, listing a folder, a file's identity, and reading a regular file.
#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// What a path names, links followed. Other: something that is neither a regular file nor a
// folder (a FIFO, a device, a socket).
enum class FileKind { Missing, File, Folder, Other };

// The same file however it is reached (another letter case, a link, a hard link): volume serial
// number and file index on Windows, device and inode elsewhere.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// One entry of a folder listing.
struct FolderEntry {
    std::wstring name;
    bool isFolder = false;
    bool isRegular = false;    // a regular file (links followed), as far as the listing tells
    bool hasIdentity = false;  // the listing gave the identity along (so no lookup is needed)
    FileIdentity identity;
};

// A regular file open for reading.
class IReadableFile {
public:
    virtual ~IReadableFile() = default;
    // The size in bytes; false when it cannot be had.
    virtual bool Size(std::uint64_t& size) = 0;
    // Reads up to capacity bytes at offset; false on a read error. 0 bytes at the end.
    virtual bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::uint32_t capacity,
                        std::uint32_t& bytesRead) = 0;
};

// Why a file was not opened.
enum class OpenFailure { None, Missing, NotRegular, Denied };

class IFileAccess {
public:
    virtual ~IFileAccess() = default;
    // The character that separates folders in this platform's paths.
    virtual wchar_t Separator() const = 0;
    // Whether two names of one folder name the same entry by their text alone (letter case is
    // ignored on Windows).
    virtual bool SameName(std::wstring_view a, std::wstring_view b) const = 0;
    virtual FileKind Lookup(const std::wstring& path) = 0;
    // The entries of folder in the file system's order, without "." and ".."; false when the
    // listing failed with anything but its normal end (entries then holds what was listed).
    virtual bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) = 0;
    // The size of the file path names, links followed; false when it cannot be had.
    virtual bool FileSize(const std::wstring& path, std::uint64_t& size) = 0;
    // The identity of what path names, links followed; false when it cannot be had.
    virtual bool Identity(const std::wstring& path, FileIdentity& identity) = 0;
    // Opens an existing regular file for reading, others allowed to read and write it meanwhile.
    // Anything that is not a regular file is never opened (on Windows: closed unread when it is
    // not a disk file). knownRegular: the caller has just seen a regular file there, so the look
    // before the open may be left out (the open still refuses anything else). Null, with the
    // reason, when it is not opened.
    virtual std::unique_ptr<IReadableFile> OpenRead(const std::wstring& path, OpenFailure& why,
                                                    bool knownRegular = false) = 0;
};

// This platform's file access: Win32 on Windows, POSIX elsewhere.
IFileAccess& PlatformFileAccess();

// folder and name joined by one separator (a folder that ends with one keeps only its own).
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name, wchar_t separator);

} // namespace kavrin
