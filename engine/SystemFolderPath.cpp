/*
 * Rewrites a full path by text alone: it trims trailing backslashes from windowsFolder so
 * "C:\Windows\" still builds "C:\Windows\System32", looks past an optional "\\?\" prefix, and
 * swaps a leading System32 folder for Sysnative while keeping the prefix and the rest unchanged.
 */
#include "engine/SystemFolderPath.h"

#include "engine/TextCase.h"

namespace kavrin {

std::wstring WithoutSystem32Redirection(std::wstring_view fullPath, std::wstring_view windowsFolder)
{
    while (!windowsFolder.empty() && windowsFolder.back() == L'\\')
        windowsFolder.remove_suffix(1);
    if (windowsFolder.empty())
        return std::wstring(fullPath);
    constexpr std::wstring_view kPrefix = L"\\\\?\\";
    const std::size_t skip = fullPath.substr(0, kPrefix.size()) == kPrefix ? kPrefix.size() : 0;
    const std::wstring system32 = std::wstring(windowsFolder) + L"\\System32";
    const std::wstring_view rest = fullPath.substr(skip);
    // The match must end the path or be followed by a backslash, so "C:\Windows\System32x\a.dll"
    // is returned as it is.
    if (rest.size() < system32.size() || !EqualsNoCase(rest.substr(0, system32.size()), system32)
        || (rest.size() > system32.size() && rest[system32.size()] != L'\\'))
        return std::wstring(fullPath);
    return std::wstring(fullPath.substr(0, skip)) + std::wstring(windowsFolder) + L"\\Sysnative"
           + std::wstring(rest.substr(system32.size()));
}

} // namespace kavrin
