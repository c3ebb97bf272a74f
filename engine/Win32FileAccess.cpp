// The file access of Windows: paths of any length through win/FilePath.h, names compared
// ignoring case, identities from GetFileInformationByHandle.
#include <windows.h>

#include "engine/FileAccess.h"
#include "engine/TextCase.h"
#include "win/FilePath.h"
#include "win/Handle.h"

namespace kavrin {

namespace {

// Wraps a handle that OpenRead has already checked to be a disk file; each read names its own
// offset and never moves a shared file position.
class CWin32ReadableFile : public IReadableFile {
public:
    explicit CWin32ReadableFile(win::CFileHandle file) : m_file(std::move(file)) {}
    bool Size(std::uint64_t& size) override
    {
        LARGE_INTEGER li{};
        if (!::GetFileSizeEx(m_file.Get(), &li))
            return false;
        size = static_cast<std::uint64_t>(li.QuadPart);
        return true;
    }
    bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::uint32_t capacity,
                std::uint32_t& bytesRead) override
    {
        // A synchronous handle reads at the position an OVERLAPPED gives, so several threads can
        // read one handle at once.
        OVERLAPPED at{};
        // Example: offset 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        const BOOL ok = ::ReadFile(m_file.Get(), buffer, capacity, &got, &at);
        bytesRead = got;
        // On a synchronous handle, a read starting at or past the end fails with ERROR_HANDLE_EOF;
        // that counts as success with bytesRead 0, so the end of the file looks like a short read,
        // not an error.
        return ok || ::GetLastError() == ERROR_HANDLE_EOF;
    }

private:
    win::CFileHandle m_file;
};

// Has no data members, so the single static instance handed out by PlatformFileAccess carries
// nothing from one call to the next.
class CWin32FileAccess : public IFileAccess {
public:
    wchar_t Separator() const override { return L'\\'; }
    bool SameName(std::wstring_view a, std::wstring_view b) const override { return EqualsNoCase(a, b); }
    FileKind Lookup(const std::wstring& path) override
    {
        const DWORD attributes = ::GetFileAttributesW(win::FileSystemPath(path).c_str());
        // Any failure here, not only a missing path but also denied access or a bad name, is
        // reported as Missing.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return FileKind::Missing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::File;
    }
    bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override
    {
        bool listed = false;
        // ListWithIdentities returns false only before it has added any entry, so the
        // FindFirstFileW listing starts from the same entries; those entries carry no identity.
        if (ListWithIdentities(folder, entries, listed))
            return listed;
        WIN32_FIND_DATAW data;
        win::CFindHandle find(
            ::FindFirstFileW(win::FileSystemPath(JoinPath(folder, L"*", L'\\')).c_str(), &data));
        if (!find)
            return ::GetLastError() == ERROR_FILE_NOT_FOUND;
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            FolderEntry entry;
            entry.name = name;
            entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            entry.isRegular = !entry.isFolder;
            entries.push_back(std::move(entry));
        } while (::FindNextFileW(find.Get(), &data));
        // FindNextFileW stops on any error; only ERROR_NO_MORE_FILES means the end was reached, so
        // a listing broken midway returns false, keeping the entries read so far.
        return ::GetLastError() == ERROR_NO_MORE_FILES;
    }
    bool FileSize(const std::wstring& path, std::uint64_t& size) override
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!::GetFileAttributesExW(win::FileSystemPath(path).c_str(), GetFileExInfoStandard, &data))
            return false;
        size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        return true;
    }
    // The listing with each entry's file index, from one handle on the folder: a walk then needs
    // no open per file to tell files apart (every open is a round trip to the Wine server). False
    // when this way of listing is not available here; listed tells whether it reached the end.
    static bool ListWithIdentities(const std::wstring& folder, std::vector<FolderEntry>& entries, bool& listed)
    {
        win::CFileHandle handle(::CreateFileW(win::FileSystemPath(folder).c_str(), FILE_LIST_DIRECTORY,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION self{};
        if (!handle || !::GetFileInformationByHandle(handle.Get(), &self))
            return false;
        std::vector<std::uint64_t> buffer(8192);  // 64 KiB, aligned for the records
        bool first = true;
        for (;;) {
            // Each call fills the buffer with the next batch of records; the loop ends only when a
            // call fails, which after the last batch is ERROR_NO_MORE_FILES.
            if (!::GetFileInformationByHandleEx(handle.Get(), FileIdBothDirectoryInfo, buffer.data(),
                                                static_cast<DWORD>(buffer.size() * sizeof buffer[0]))) {
                const DWORD error = ::GetLastError();
                // A real error on the very first call means this way of listing cannot be used and
                // the caller falls back; after any batch has been read, an error ends the listing
                // instead, with listed false unless it is the normal end.
                if (first && error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND)
                    return false;
                listed = error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND;
                return true;
            }
            first = false;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
            for (;;) {
                const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
                // FileNameLength counts bytes and the name is not null-terminated, so its length
                // is divided by the size of a wide character.
                const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
                if (name != L"." && name != L"..") {
                    FolderEntry entry;
                    entry.name = name;
                    entry.isFolder = (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                    entry.isRegular = !entry.isFolder;
                    // A link's own index is not its target's: links are looked up one by one.
                    if (!(info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                        entry.hasIdentity = true;
                        // The records carry only the file's index, so the volume serial is taken
                        // from the folder's own information.
                        entry.identity.volume = self.dwVolumeSerialNumber;
                        entry.identity.index = static_cast<std::uint64_t>(info->FileId.QuadPart);
                    }
                    entries.push_back(std::move(entry));
                }
                // NextEntryOffset is 0 on the last record of a batch; otherwise it is the byte
                // distance from this record to the next.
                if (info->NextEntryOffset == 0)
                    break;
                bytes += info->NextEntryOffset;
            }
        }
    }
    bool Identity(const std::wstring& path, FileIdentity& identity) override
    {
        // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; attribute access
        // opens a file that others hold locked against reading.
        win::CFileHandle handle(::CreateFileW(win::FileSystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!handle || !::GetFileInformationByHandle(handle.Get(), &info))
            return false;
        identity.volume = info.dwVolumeSerialNumber;
        // The index arrives as two 32-bit halves: the high half shifted up 32 bits, then joined
        // with the low half.
        identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        return true;
    }
    // The third argument is not used by this implementation.
    std::unique_ptr<IReadableFile> OpenRead(const std::wstring& path, OpenFailure& why, bool) override
    {
        // Only read access is asked for, and others may go on reading and writing the file
        // meanwhile; FILE_FLAG_SEQUENTIAL_SCAN tells the system that reads run from front to back.
        win::CFileHandle file(::CreateFileW(win::FileSystemPath(path).c_str(), FILE_READ_DATA,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file) {
            const DWORD error = ::GetLastError();
            // Only the two not-found errors count as Missing; any other failure, a sharing
            // conflict included, is reported as Denied.
            why = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? OpenFailure::Missing
                                                                                  : OpenFailure::Denied;
            return nullptr;
        }
        // A name that opens a pipe, a console or another object that is not a disk file is turned
        // away, so only disk files are read.
        if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
            why = OpenFailure::NotRegular;
            return nullptr;
        }
        why = OpenFailure::None;
        return std::make_unique<CWin32ReadableFile>(std::move(file));
    }
};

} // namespace

// A function-local static is built once on first call (thread-safely since C++11) and lives until
// the program ends.
IFileAccess& PlatformFileAccess()
{
    static CWin32FileAccess access;
    return access;
}

} // namespace kavrin
