/*
 * Wraps POSIX calls for stat, folder listing and positioned reads, with CFd closing each
 * descriptor on every return path. FromStat turns a struct stat into the NodeInfo all lookups
 * report. OpenRegularFile hands its descriptor to the caller, who reads it through ReadAt and may
 * call FileSize or AdviseSequential on it.
 */
#include "posix/PosixFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace posix {

namespace {

// Anything neither a regular file nor a folder, such as a FIFO, socket or device, becomes Other.
NodeInfo FromStat(const struct stat& st)
{
    NodeInfo info;
    if (S_ISREG(st.st_mode))
        info.type = NodeType::Regular;
    else if (S_ISDIR(st.st_mode))
        info.type = NodeType::Directory;
    else
        info.type = NodeType::Other;
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    info.size = static_cast<std::uint64_t>(st.st_size);
    return info;
}

} // namespace

void CFd::Reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

NodeInfo StatNode(const std::string& path)
{
    struct stat st {};
    // A failed stat gives a default NodeInfo: type Missing and every number zero.
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return FromStat(st);
}

bool NodeExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool ListDirectory(const std::string& folder, std::vector<DirEntry>& entries)
{
    CFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return false;
    DIR* dir = ::fdopendir(fd.Get());
    // When fdopendir fails, fd still owns the descriptor and closes it on return.
    if (!dir)
        return false;
    fd.Release();  // the stream owns it now
    bool ok = true;
    for (;;) {
        // readdir returns null both at the end and on an error; errno, cleared first, tells the
        // two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        DirEntry item{name, {}};
        struct stat st {};
        // Flag 0 follows links; when fstatat fails the entry is still listed, with its node left
        // Missing.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, 0) == 0)
            item.node = FromStat(st);
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return ok;
}

CFd OpenRegularFile(const std::string& path, std::uint64_t& size)
{
    // O_NONBLOCK changes nothing for a regular file.
    CFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd)
        return fd;
    struct stat st {};
    // Returning an empty CFd lets fd's destructor close what was opened.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return CFd();
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::uint32_t capacity, std::uint32_t& got)
{
    for (;;) {
        // A short count is no error: got may be below capacity, and is 0 at end of file.
        const ssize_t n = ::pread(fd, buffer, capacity, static_cast<off_t>(offset));
        if (n >= 0) {
            got = static_cast<std::uint32_t>(n);
            return true;
        }
        if (errno != EINTR) {
            got = 0;
            return false;
        }
    }
}

bool FileSize(int fd, std::uint64_t& size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

// Offset 0 with length 0 covers the whole file, and the call's result is ignored.
void AdviseSequential(int fd)
{
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

} // namespace posix
