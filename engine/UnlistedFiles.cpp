/*
 * Decides which found files a list leaves unnamed by comparing paths in one normalized form.
 * ComparablePath folds each path to that form, and IsLeftOutOfUnlisted drops lists, results files
 * and temporary files by name before any comparison. CUnlistedFiles stores the normalized listed
 * paths, sorts them on the first query after an addition, and answers each query with a binary
 * search; Pick applies that query to a whole vector of found files.
 */
#include "engine/UnlistedFiles.h"

#include <algorithm>

#include "engine/TextCase.h"

namespace kavrin {

namespace {

bool EndsWithNoCase(std::wstring_view text, std::wstring_view end)
{
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

std::wstring_view NameOf(std::wstring_view path)
{
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::wstring ComparablePath(std::wstring_view path)
{
    std::wstring plain(path);
    // Erasing six characters turns "\\?\UNC\srv\share" into "\\srv\share", so both spellings
    // agree; a plain "\\?\" prefix is removed whole.
    if (plain.rfind(L"\\\\?\\UNC\\", 0) == 0)
        plain.erase(2, 6);
    else if (plain.rfind(L"\\\\?\\", 0) == 0)
        plain.erase(0, 4);
    std::wstring_view fullPath = plain;
    // The root ("D:", "\\server\share" as two components) stays as it is, but for its case.
    std::vector<std::wstring> parts;
    std::size_t rootParts = 0;
    std::wstring prefix;
    if (fullPath.size() >= 2 && (fullPath[0] == L'\\' || fullPath[0] == L'/')
        && (fullPath[1] == L'\\' || fullPath[1] == L'/')) {
        prefix = L"\\\\";
        fullPath.remove_prefix(2);
        rootParts = 2;
    }
    while (true) {
        const auto slash = fullPath.find_first_of(L"\\/");
        std::wstring_view part = fullPath.substr(0, slash);
        // rootParts is 2 only for network paths, so ".." there never climbs above the server and
        // share: "\\srv\share\.." stays "\\srv\share".
        if (part == L"..") {
            if (parts.size() > rootParts)
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            // The first component (a drive such as "D:"), or the server and share, keeps its
            // trailing dots and spaces; every later one loses them, so "A.TXT. " becomes "a.txt".
            if (parts.size() >= std::max<std::size_t>(rootParts, 1)) {
                while (!part.empty() && (part.back() == L'.' || part.back() == L' '))
                    part.remove_suffix(1);
            }
            std::wstring folded(part);
            for (wchar_t& c : folded)
                c = FoldCase(c);
            parts.push_back(std::move(folded));
        }
        if (slash == std::wstring_view::npos)
            break;
        fullPath.remove_prefix(slash + 1);
    }
    // Empty components were skipped above, and the rest are joined with single backslashes, so
    // "d:/data//a.txt" becomes "d:\data\a.txt"; a network path gets its "\\" back in front.
    std::wstring comparable = prefix;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            comparable += L'\\';
        comparable += parts[i];
    }
    return comparable;
}

bool IsLeftOutOfUnlisted(std::wstring_view fullPath, std::wstring_view sfvPath)
{
    const std::wstring_view name = NameOf(fullPath);
    if (EndsWithNoCase(name, L".sfv") || EndsWithNoCase(name, L"-results.csv") || EndsWithNoCase(name, L".tmp")
        || EndsWithNoCase(name, L".temp") || name.substr(0, 2) == L"~$" || (!name.empty() && name.back() == L'~'))
        return true;
    // Both sides pass through ComparablePath, so the list itself is left out however its path is
    // spelled.
    return ComparablePath(fullPath) == ComparablePath(sfvPath);
}

void CUnlistedFiles::AddListed(std::wstring_view fullPath)
{
    m_listed.push_back(ComparablePath(fullPath));
    // Adding only marks the vector unsorted; the sort waits for the next IsUnlisted, so many
    // additions cost one sort.
    m_bSorted = false;
}

bool CUnlistedFiles::IsUnlisted(std::wstring_view fullPath) const
{
    // A left-out file counts as listed, so Pick never returns it.
    if (IsLeftOutOfUnlisted(fullPath, m_strSfvPath))
        return false;
    // The sort runs inside a const method, which is why m_listed and m_bSorted are mutable;
    // duplicate listed paths do no harm to binary_search.
    if (!m_bSorted) {
        std::sort(m_listed.begin(), m_listed.end());
        m_bSorted = true;
    }
    return !std::binary_search(m_listed.begin(), m_listed.end(), ComparablePath(fullPath));
}

std::vector<std::wstring> CUnlistedFiles::Pick(const std::vector<std::wstring>& found) const
{
    std::vector<std::wstring> unlisted;
    for (const std::wstring& path : found)
        if (IsUnlisted(path))
            unlisted.push_back(path);
    return unlisted;
}

} // namespace kavrin
