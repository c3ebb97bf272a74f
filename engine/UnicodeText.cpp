/*
 * Converts between code points and their encoded forms. NextCodePoint and AppendCodePoint read and
 * write one code point in a wide string, pairing surrogates only where wchar_t has 16 bits, and
 * WideFromUtf16 repacks UTF-16 units through AppendCodePoint. DecodeUtf8Sequence and AppendUtf8
 * read and write UTF-8 bytes, and Windows1252Char maps one byte. No state is shared: each function
 * works only on the text and position it is handed.
 */
#include "engine/UnicodeText.h"

namespace kavrin {

namespace {

constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

void AppendCodePoint(std::wstring& text, char32_t cp)
{
    if (kWideIsUtf16 && cp > 0xFFFF) {
        // Example: U+1F600 less 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low
        // ten bits 0x200 give 0xDE00.
        cp -= 0x10000;
        text.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        text.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        return;
    }
    text.push_back(static_cast<wchar_t>(cp));
}

char32_t NextCodePoint(std::wstring_view text, std::size_t& at)
{
    // Masking to 16 bits where wchar_t has that width keeps a negative wchar_t from turning into a
    // large value; with 32-bit wchar_t the whole value is kept.
    const char32_t unit = static_cast<char32_t>(text[at++]) & (kWideIsUtf16 ? 0xFFFFu : 0xFFFFFFFFu);
    // A high surrogate at the end of text, or one followed by anything but a low surrogate, falls
    // through and comes back alone with at moved one unit.
    if (kWideIsUtf16 && IsHighSurrogate(unit) && at < text.size()) {
        const char32_t low = static_cast<char32_t>(text[at]) & 0xFFFFu;
        if (IsLowSurrogate(low)) {
            ++at;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

std::wstring WideFromUtf16(std::u16string_view units)
{
    std::wstring text;
    text.reserve(units.size());
    for (std::size_t at = 0; at < units.size(); ++at) {
        char32_t cp = units[at];
        // Where wchar_t has 16 bits, AppendCodePoint splits the combined value back into the same
        // two units, so the text comes out unchanged.
        if (IsHighSurrogate(cp) && at + 1 < units.size() && IsLowSurrogate(units[at + 1]))
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++at] - 0xDC00);
        AppendCodePoint(text, cp);
    }
    return text;
}

bool DecodeUtf8Sequence(std::string_view bytes, std::size_t& at, char32_t& cp)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        cp = lead;
        ++at;
        return true;
    }
    // Leads C0 and C1 could only begin an overlong two-byte form, and leads above F4 would give
    // values beyond U+10FFFF, so they fail at once, as does a stray continuation byte 80-BF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return false;
    }
    // Too few bytes left for the whole sequence fails before any continuation byte is read, so no
    // read goes past the end; at must already lie inside bytes.
    if (bytes.size() - at < length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (next & 0x3F);
    }
    // smallest rejects overlong forms: E0 80 80 decodes to 0 but a three-byte form needs at least
    // 0x800. IsScalarValue rejects ED A0 80, which gives U+D800, and F4 90 80 80, which gives
    // U+110000.
    if (value < smallest || !IsScalarValue(value))
        return false;
    cp = value;
    at += length;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    const auto put = [&](char32_t b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
    // Example: U+00E9 is below 0x800 and gives 0xC0 | 0x03 = C3, then 0x80 | 0x29 = A9.
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

wchar_t Windows1252Char(unsigned char byte)
{
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
    };
    if (byte >= 0x80 && byte <= 0x9F)
        return static_cast<wchar_t>(kHigh[byte - 0x80]);
    return static_cast<wchar_t>(byte);
}

} // namespace kavrin
