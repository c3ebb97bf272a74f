// Helpers for native tests over real files.
#pragma once
#include <string>

namespace test {

// A fresh folder under $TMPDIR (or /tmp), deleted with its contents at the end.
class CPosixTempFolder {
public:
    CPosixTempFolder();
    ~CPosixTempFolder();
    CPosixTempFolder(const CPosixTempFolder&) = delete;
    CPosixTempFolder& operator=(const CPosixTempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes bytes to a file, creating its folders first.
void WriteFile(const std::string& path, const std::string& bytes);
// A whole file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Creates a folder and those above it.
void MakeFolders(const std::string& path);

} // namespace test
