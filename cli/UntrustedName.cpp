#include "cli/UntrustedName.h"

#include <string>
#include <vector>

#include "engine/TextCase.h"

namespace kavrin::cli {

namespace {

std::wstring WithBackslashes(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        if (c == L'/')
            c = L'\\';
    return out;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsDeviceName(std::wstring_view component)
{
    // The part before the first dot, as Windows matches device names, without trailing spaces.
    std::wstring_view base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    for (const wchar_t* device : {L"CON", L"NUL", L"AUX", L"PRN", L"CONIN$", L"CONOUT$"})
        if (EqualsNoCase(base, device))
            return true;
    if (base.size() == 4 && (StartsWithNoCase(base, L"COM") || StartsWithNoCase(base, L"LPT"))) {
        const wchar_t digit = base[3];
        return (digit >= L'1' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 || digit == 0x00B3;
    }
    return false;
}

// "\\server\share" of a UNC path, empty when it is none.
std::wstring ShareOf(std::wstring_view path)
{
    if (path.size() < 3 || path[0] != L'\\' || path[1] != L'\\')
        return {};
    const auto server = path.find(L'\\', 2);
    if (server == std::wstring_view::npos || server == 2)
        return {};
    const auto share = path.find(L'\\', server + 1);
    return std::wstring(path.substr(0, share));
}

} // namespace

bool IsUntrustedListedName(std::wstring_view name, std::wstring_view listFolder)
{
    const std::wstring path = WithBackslashes(name);
    if (StartsWithNoCase(path, L"\\??\\"))
        return true;
    if (StartsWithNoCase(path, L"\\\\?\\") || StartsWithNoCase(path, L"\\\\.\\")) {
        const bool driveForm = path.size() >= 7 && path[2] == L'?' && path[5] == L':' && path[6] == L'\\'
                               && ((path[4] >= L'A' && path[4] <= L'Z') || (path[4] >= L'a' && path[4] <= L'z'));
        if (!driveForm)
            return true;
    } else if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        const std::wstring share = ShareOf(path);
        const std::wstring listShare = ShareOf(WithBackslashes(listFolder));
        if (share.empty() || listShare.empty() || !EqualsNoCase(share, listShare))
            return true;
    }
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find(L'\\', at);
        if (slash == std::wstring::npos)
            slash = path.size();
        if (IsDeviceName(std::wstring_view(path).substr(at, slash - at)))
            return true;
        at = slash + 1;
    }
    return false;
}

} // namespace kavrin::cli
