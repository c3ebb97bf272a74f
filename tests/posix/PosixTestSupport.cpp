/*
 * Creates a uniquely named scratch folder for tests, removes it with everything in it, and reads
 * and writes whole files. The constructor has mkdtemp make the folder under TMPDIR or /tmp. The
 * destructor first gives the owner full rights on each folder below it, so remove_all can descend,
 * and then deletes the tree. The file helpers create parent folders first and never report an
 * error.
 */
#include "posix/PosixTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

CPosixTempFolder::CPosixTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so the pattern must
    // be a writable string.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kavrin-test-XXXXXX";
    // If mkdtemp fails, m_path stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

CPosixTempFolder::~CPosixTempFolder()
{
    std::error_code error;
    if (!m_path.empty()) {
        // Folders made unreadable by a test must be readable again to be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 m_path, std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
}

void MakeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    MakeFolders(std::filesystem::path(path).parent_path().string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace test
