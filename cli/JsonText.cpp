#include "cli/JsonText.h"

#include <cstdio>

#include "engine/UnicodeText.h"

namespace kavrin::cli {

namespace {

void AppendEscape(std::wstring& out, unsigned unit)
{
    wchar_t escape[8];
    std::swprintf(escape, 8, L"\\u%04x", unit & 0xFFFFu);
    out += escape;
}

} // namespace

std::wstring JsonString(std::wstring_view text)
{
    std::wstring out = L"\"";
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const char32_t cp = NextCodePoint(text, at);
        if (cp == L'"' || cp == L'\\') {
            out += L'\\';
            out += static_cast<wchar_t>(cp);
        } else if (cp == L'\n') {
            out += L"\\n";
        } else if (cp == L'\r') {
            out += L"\\r";
        } else if (cp == L'\t') {
            out += L"\\t";
        } else if (cp < 0x20 || cp == 0x7F || !IsScalarValue(cp)) {
            AppendEscape(out, static_cast<unsigned>(cp));
        } else {
            out.append(text.substr(start, at - start));
        }
    }
    out += L'"';
    return out;
}

} // namespace kavrin::cli
