#include "engine/UntrustedName.h"

#include <string>

#include "engine/PathText.h"

namespace kavrin {

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

wchar_t Upper(wchar_t c)
{
    // Only ASCII letters are raised, which is enough because every name compared against is
    // spelled in ASCII capitals.
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool EqualsUpper(std::wstring_view text, std::wstring_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Upper(text[i]) != upper[i])
            return false;
    return true;
}

bool IsDigitOneToNine(wchar_t c)
{
    // The superscript digits ¹, ² and ³ count as well, so "COM¹" is reserved like "COM1", and 0 is
    // left out, so "LPT0" is not reserved.
    return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

// "\\server\share" of a network path (separators as written), or empty when it is none.
std::wstring ServerShare(std::wstring_view path)
{
    // A third separator, as in "\\\x", or a path shorter than three characters is not taken as a
    // network path.
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || IsSeparator(path[2]))
        return {};
    std::wstring share;
    int parts = 0;
    // The loop runs to path.size() inclusive, so the end of the text closes a part like a
    // separator: "\\srv\share\x" gives "SRV\SHARE", while "\\srv" reaches only one part and gives
    // empty.
    for (std::size_t i = 2; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (++parts == 2)
                break;
            share += L'\\';
            continue;
        }
        share += Upper(path[i]);
    }
    return parts == 2 ? share : std::wstring();
}

} // namespace

bool IsReservedDeviceName(std::wstring_view part)
{
    // The name before its first dot (its extension) or colon, without trailing spaces: "nul.txt",
    // "CON " and "com1:" all name devices.
    const std::size_t end = part.find_first_of(L".:");
    // When there is no dot or colon, end is npos and substr keeps the whole part.
    std::wstring_view base = part.substr(0, end);
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    if (EqualsUpper(base, L"CON") || EqualsUpper(base, L"PRN") || EqualsUpper(base, L"AUX")
        || EqualsUpper(base, L"NUL") || EqualsUpper(base, L"CONIN$") || EqualsUpper(base, L"CONOUT$"))
        return true;
    // Example: "lpt3.log" trims to the base "lpt3", four characters with prefix LPT and digit 3,
    // so it is reserved; "COM10" has five characters and is not.
    return base.size() == 4 && (EqualsUpper(base.substr(0, 3), L"COM") || EqualsUpper(base.substr(0, 3), L"LPT"))
           && IsDigitOneToNine(base[3]);
}

bool IsUntrustedName(std::wstring_view name, std::wstring_view sfvFolder)
{
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        if (name.size() >= 3 && (name[2] == L'?' || name[2] == L'.')) {
            // "\\?\X:\..." is an ordinary drive path written at any length; every other
            // "\\?\" or "\\.\" path reaches the device namespace.
            const bool drivePath = name[2] == L'?' && name.size() >= 7 && IsSeparator(name[3]) && name[5] == L':'
                                   && IsSeparator(name[6])
                                   && ((name[4] >= L'A' && name[4] <= L'Z') || (name[4] >= L'a' && name[4] <= L'z'));
            if (!drivePath)
                return true;
        } else {
            const std::wstring share = ServerShare(name);
            // A network name whose share cannot be read (empty) is untrusted even when the
            // folder's share is empty too; otherwise the two shares must be equal, compared in
            // capitals.
            if (share.empty() || share != ServerShare(WithoutExtendedPrefix(sfvFolder)))
                return true;
        }
    }
    if (name.size() >= 4 && IsSeparator(name[0]) && name[1] == L'?' && name[2] == L'?' && IsSeparator(name[3]))
        return true;
    std::size_t start = 0;
    // Running to name.size() inclusive checks the last component too; an empty component between
    // two separators is checked but never matches a reserved name.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsSeparator(name[i])) {
            if (IsReservedDeviceName(name.substr(start, i - start)))
                return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace kavrin
