// The file access of POSIX systems, over posix/: paths are separated by slashes, names compared
// exactly, and names that are not UTF-8 carried as NativeName.h says.
#include "engine/FileAccess.h"
#include "engine/NativeName.h"
#include "posix/PosixFile.h"

namespace kavrin {

namespace {

// An opened regular file, sized once at the open. ReadAt reads at an explicit offset, so the class
// keeps no read position of its own.
class CPosixReadableFile : public IReadableFile {
public:
    // Sequential advice is given only past 1 MiB (1u << 20 = 1048576 bytes).
    CPosixReadableFile(posix::CFd fd, std::uint64_t size) : m_fd(std::move(fd)), m_nSize(size)
    {
        // More read-ahead pays off only past the kernel's own first window.
        if (size > (1u << 20))
            posix::AdviseSequential(m_fd.Get());
    }
    // Gives the size taken at the open without asking the kernel again, so it always succeeds.
    bool Size(std::uint64_t& size) override
    {
        size = m_nSize;
        return true;
    }
    bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::uint32_t capacity,
                std::uint32_t& bytesRead) override
    {
        return posix::ReadAt(m_fd.Get(), offset, buffer, capacity, bytesRead);
    }

private:
    posix::CFd m_fd;
    std::uint64_t m_nSize;  // as the open saw it
};

// Maps the stat's node type onto the engine's kinds; any type other than missing, regular or
// directory comes out as Other.
FileKind KindOf(posix::NodeType type)
{
    switch (type) {
    case posix::NodeType::Missing:
        return FileKind::Missing;
    case posix::NodeType::Regular:
        return FileKind::File;
    case posix::NodeType::Directory:
        return FileKind::Folder;
    case posix::NodeType::Other:
        break;
    }
    return FileKind::Other;
}

class CPosixFileAccess : public IFileAccess {
public:
    wchar_t Separator() const override { return L'/'; }
    // The names are compared exactly, so names that differ only in letter case stay distinct.
    bool SameName(std::wstring_view a, std::wstring_view b) const override { return a == b; }
    FileKind Lookup(const std::wstring& path) override
    {
        return KindOf(posix::StatNode(NativeNameFromWide(path)).type);
    }
    // New entries are added after whatever entries already holds. Whatever ListDirectory filled in
    // is converted even when it reports failure, and its flag is what this returns.
    bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override
    {
        std::vector<posix::DirEntry> listed;
        const bool ok = posix::ListDirectory(NativeNameFromWide(folder), listed);
        entries.reserve(entries.size() + listed.size());
        for (const posix::DirEntry& item : listed) {
            FolderEntry entry;
            entry.name = WideFromNativeName(item.name);
            entry.isFolder = item.node.type == posix::NodeType::Directory;
            entry.isRegular = item.node.type == posix::NodeType::Regular;
            // The identity (device, inode) is always copied, but it is marked as holding only when
            // the node's type is not Missing.
            entry.hasIdentity = item.node.type != posix::NodeType::Missing;
            entry.identity = {item.node.device, item.node.inode};
            entries.push_back(std::move(entry));
        }
        return ok;
    }
    // The size is taken from the stat whatever the node is, so a folder reports one too; the
    // result is false only for a missing node.
    bool FileSize(const std::wstring& path, std::uint64_t& size) override
    {
        const posix::NodeInfo node = posix::StatNode(NativeNameFromWide(path));
        size = node.size;
        return node.type != posix::NodeType::Missing;
    }
    bool Identity(const std::wstring& path, FileIdentity& identity) override
    {
        const posix::NodeInfo node = posix::StatNode(NativeNameFromWide(path));
        if (node.type == posix::NodeType::Missing)
            return false;
        identity = {node.device, node.inode};
        return true;
    }
    // With knownRegular set, the stat is skipped; otherwise anything that is not a regular file is
    // refused before any open is tried.
    std::unique_ptr<IReadableFile> OpenRead(const std::wstring& path, OpenFailure& why, bool knownRegular) override
    {
        const std::string native = NativeNameFromWide(path);
        if (!knownRegular) {
            const posix::NodeType type = posix::StatNode(native).type;
            if (type != posix::NodeType::Regular) {
                why = type == posix::NodeType::Missing ? OpenFailure::Missing : OpenFailure::NotRegular;
                return nullptr;
            }
        }
        std::uint64_t size = 0;
        posix::CFd fd = posix::OpenRegularFile(native, size);
        if (!fd) {
            // A failed open is classed afterwards: a node that is still there counts as Denied,
            // and one that is gone counts as Missing.
            why = posix::NodeExists(native) ? OpenFailure::Denied : OpenFailure::Missing;
            return nullptr;
        }
        why = OpenFailure::None;
        return std::make_unique<CPosixReadableFile>(std::move(fd), size);
    }
};

} // namespace

IFileAccess& PlatformFileAccess()
{
    // A function-local static, built on the first call and shared by every later caller.
    static CPosixFileAccess access;
    return access;
}

} // namespace kavrin
