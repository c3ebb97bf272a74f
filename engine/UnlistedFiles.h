// Files beside a list that none of its entries names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// A full path in the form in which two paths that Windows takes for the same file are equal:
// an extended-length prefix left out, "." and ".." components applied, both slashes as one separator, trailing dots and spaces of each
// component left out, letters in one case (D:\Data\A.TXT. and d:\data\sub\..\a.txt agree).
std::wstring ComparablePath(std::wstring_view fullPath);

// Whether the walk for unlisted files leaves a file out whatever the list names: the list itself
// (sfvPath), another SFV file, a results file (*-results.csv), or a temporary file (*.tmp,
// *.temp, a name beginning with "~$" or ending with "~").
bool IsLeftOutOfUnlisted(std::wstring_view fullPath, std::wstring_view sfvPath);

// Collects the files a list names and picks out the found files it does not.
class CUnlistedFiles {
public:
    explicit CUnlistedFiles(std::wstring sfvPath) : m_strSfvPath(std::move(sfvPath)) {}

    // A listed file, by its full path.
    void AddListed(std::wstring_view fullPath);
    // Whether a found file (full path) belongs among the unlisted ones.
    bool IsUnlisted(std::wstring_view fullPath) const;
    // The found files that are unlisted, in the order given.
    std::vector<std::wstring> Pick(const std::vector<std::wstring>& found) const;

private:
    std::wstring m_strSfvPath;
    mutable std::vector<std::wstring> m_listed;  // comparable paths, sorted when first asked
    mutable bool m_bSorted = true;
};

} // namespace kavrin
