#include "engine/SfvWriter.h"

#include <cwchar>

#include "engine/Crc32.h"
#include "engine/SfvReader.h"
#include "engine/UnicodeText.h"

namespace kavrin {

std::wstring SfvHeaderLine(int year, int month, int day)
{
    wchar_t line[96];
    std::swprintf(line, sizeof line / sizeof line[0],
                  L"; This file were created with %ls on %.4d-%.2d-%.2d\n", L"Kavrin", year, month,
                  day);
    return line;
}

std::wstring SfvEntryLine(std::wstring_view pathForm, std::uint32_t crc)
{
    std::wstring line(pathForm);
    line += L' ';
    line += CrcText(crc);
    line += L'\n';
    return line;
}

bool IsSfvEncodable(std::wstring_view text)
{
    for (std::size_t at = 0; at < text.size();)
        if (!IsScalarValue(NextCodePoint(text, at)))
            return false;
    return true;
}

namespace {

// Every character as the byte of the same value, LF as CR LF; false when that would not read back
// as the same text: a character above U+00FF, one of U+0080-U+009F (which the reader takes as
// Windows-1252's typographic characters), or bytes that happen to form a byte-order mark or
// UTF-8 (U+00C3 U+00A9 as the bytes C3 A9 read as U+00E9).
bool EncodeOneBytePerCharacter(std::wstring_view text, std::string& out)
{
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code > 0xFF || (code >= 0x80 && code <= 0x9F))
            return false;
        if (c == L'\n')
            out.push_back('\r');
        out.push_back(static_cast<char>(static_cast<unsigned char>(code)));
    }
    std::size_t markLength = 0;
    return DetectSfvEncoding(out, markLength) == SfvEncoding::Windows1252;
}

} // namespace

bool EncodeSfvText(std::wstring_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size() + text.size() / 16);
    if (EncodeOneBytePerCharacter(text, out))
        return true;
    out.clear();
    for (std::size_t at = 0; at < text.size();) {
        const char32_t cp = NextCodePoint(text, at);
        if (!IsScalarValue(cp))
            return false;
        if (cp == U'\n')
            out.push_back('\r');
        AppendUtf8(out, cp);
    }
    return true;
}

} // namespace kavrin
