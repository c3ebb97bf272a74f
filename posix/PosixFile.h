// Files and folders through POSIX calls: names are bytes, as the kernel keeps them.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace posix {

// Owns one file descriptor and closes it exactly once.
class CFd {
public:
    CFd() = default;
    explicit CFd(int fd) : m_fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    CFd(CFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    CFd& operator=(CFd&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~CFd() { Reset(); }
    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void Reset(int fd = -1);
    // Gives up ownership.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

enum class NodeType { Missing, Regular, Directory, Other };

// What stat(2) says of a path, symbolic links followed.
struct NodeInfo {
    NodeType type = NodeType::Missing;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
};

// stat(2) of path, links followed; type Missing when it fails (a dangling link included).
NodeInfo StatNode(const std::string& path);

// Whether path names something, a dangling symbolic link included (lstat(2)).
bool NodeExists(const std::string& path);

// One entry of a folder listing, its node as stat(2) sees it through links; a dangling link has
// type Missing.
struct DirEntry {
    std::string name;
    NodeInfo node;
};

// The entries of folder in the order readdir(3) yields them, without "." and ".."; false when the
// folder cannot be opened or the listing fails before its end (entries then holds what was read).
bool ListDirectory(const std::string& folder, std::vector<DirEntry>& entries);

// Opens path for reading when it is a regular file, and gives its size; the caller has looked
// first, so that a FIFO or a device is never opened: should one have taken the name since, the
// open does not wait on it and it is closed unread. -1 when it is not a regular file or cannot be
// opened.
CFd OpenRegularFile(const std::string& path, std::uint64_t& size);

// Reads up to capacity bytes at offset (pread(2), interrupted calls repeated); false on an error.
bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::uint32_t capacity, std::uint32_t& got);

// The size of an open file; false when fstat(2) fails.
bool FileSize(int fd, std::uint64_t& size);

// Tells the kernel the file will be read from start to end (more read-ahead).
void AdviseSequential(int fd);

} // namespace posix
