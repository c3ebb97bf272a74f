/*
 * Converts full paths to and from the extended-length prefix form, working on the strings alone.
 */
#include "win/PathForm.h"

namespace win {

std::wstring ExtendedLengthForm(std::wstring_view fullPath)
{
    // Example: a 259-character path comes back unchanged, and one of 260 gets the prefix.
    if (fullPath.size() < kClassicPathLimit)
        return std::wstring(fullPath);
    const bool hasDrive = fullPath.size() >= 3 && fullPath[1] == L':' && fullPath[2] == L'\\';
    const bool isUnc = fullPath.size() > 2 && fullPath[0] == L'\\' && fullPath[1] == L'\\'
                       && fullPath[2] != L'?' && fullPath[2] != L'.';
    if (hasDrive)
        return L"\\\\?\\" + std::wstring(fullPath);
    // One leading backslash is dropped: "\\srv\s" becomes "\\?\UNC\srv\s".
    if (isUnc)
        return L"\\\\?\\UNC" + std::wstring(fullPath.substr(1));
    return std::wstring(fullPath);
}

std::wstring WithoutExtendedPrefix(std::wstring_view path)
{
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kPrefix = L"\\\\?\\";
    if (path.substr(0, kUnc.size()) == kUnc)
        return L"\\" + std::wstring(path.substr(kUnc.size() - 1));
    if (path.substr(0, kPrefix.size()) == kPrefix)
        return std::wstring(path.substr(kPrefix.size()));
    return std::wstring(path);
}

} // namespace win
