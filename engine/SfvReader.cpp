#include "engine/SfvReader.h"

#include <cstdint>

#include "engine/UnicodeText.h"

namespace kavrin {

namespace {

// The blanks trimmed from both ends of a line.
bool IsBlank(wchar_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
}

std::wstring_view Trim(std::wstring_view line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

// Cuts the text at a DOS end-of-file mark: a 0x1A after which come only blanks, NULs and 0x1A.
void CutAtEndOfFileMark(std::wstring& text)
{
    std::size_t tail = text.size();
    while (tail > 0 && (IsBlank(text[tail - 1]) || text[tail - 1] == L'\0' || text[tail - 1] == L'\x1A'))
        --tail;
    const auto mark = text.find(L'\x1A', tail);
    if (mark != std::wstring::npos)
        text.resize(mark);
}

bool IsWideEncoding(SfvEncoding encoding)
{
    return encoding != SfvEncoding::Windows1252 && encoding != SfvEncoding::Utf8;
}

// The code units of a UTF-16 or UTF-32 text; an unfinished last unit holds no character.
std::wstring DecodeUnits(std::string_view bytes, SfvEncoding encoding)
{
    const bool little = encoding == SfvEncoding::Utf16LE || encoding == SfvEncoding::Utf32LE;
    const std::size_t width = encoding == SfvEncoding::Utf16LE || encoding == SfvEncoding::Utf16BE ? 2 : 4;
    const auto unitAt = [&](std::size_t at) {
        std::uint32_t unit = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::uint32_t byte = static_cast<unsigned char>(bytes[at + i]);
            unit |= byte << (8 * (little ? i : width - 1 - i));
        }
        return unit;
    };
    if (width == 2) {
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
            units.push_back(static_cast<char16_t>(unitAt(at)));
        return WideFromUtf16(units);
    }
    std::wstring text;
    text.reserve(bytes.size() / 4);
    for (std::size_t at = 0; at + 3 < bytes.size(); at += 4) {
        const char32_t cp = unitAt(at);
        AppendCodePoint(text, IsScalarValue(cp) ? cp : 0xFFFD);
    }
    return text;
}

void AddLine(std::wstring_view raw, SfvContent& content)
{
    // A NUL ends the line's text.
    if (const auto nul = raw.find(L'\0'); nul != std::wstring_view::npos)
        raw = raw.substr(0, nul);
    const std::wstring_view line = Trim(raw);
    if (line.empty())
        return;
    if (line.front() == L';') {
        if (!content.comments.empty())
            content.comments += L"\r\n";
        content.comments += line;
        return;
    }
    SfvEntry entry;
    const auto space = line.rfind(L' ');
    if (space == std::wstring_view::npos) {
        entry.checksum = line;
    } else {
        entry.name = line.substr(0, space);
        entry.checksum = line.substr(space + 1);
    }
    content.entries.push_back(std::move(entry));
}

} // namespace

SfvEncoding DetectSfvEncoding(std::string_view bytes, std::size_t& markLength)
{
    struct Mark { std::string_view bytes; SfvEncoding encoding; };
    // UTF-32 LE's mark begins with UTF-16 LE's: it is tried first.
    static constexpr Mark kMarks[] = {
        {"\xEF\xBB\xBF", SfvEncoding::Utf8},
        {std::string_view("\xFF\xFE\0\0", 4), SfvEncoding::Utf32LE},
        {std::string_view("\0\0\xFE\xFF", 4), SfvEncoding::Utf32BE},
        {"\xFF\xFE", SfvEncoding::Utf16LE},
        {"\xFE\xFF", SfvEncoding::Utf16BE},
    };
    for (const Mark& mark : kMarks) {
        if (bytes.substr(0, mark.bytes.size()) == mark.bytes) {
            markLength = mark.bytes.size();
            return mark.encoding;
        }
    }
    markLength = 0;
    bool multiByte = false;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        char32_t cp = 0;
        if (!DecodeUtf8Sequence(bytes, at, cp))
            return SfvEncoding::Windows1252;
        multiByte = multiByte || at - start > 1;
    }
    return multiByte ? SfvEncoding::Utf8 : SfvEncoding::Windows1252;
}

std::wstring DecodeSfvBytes(std::string_view bytes)
{
    std::size_t markLength = 0;
    const SfvEncoding encoding = DetectSfvEncoding(bytes, markLength);
    bytes.remove_prefix(markLength);
    std::wstring text;
    if (encoding == SfvEncoding::Windows1252) {
        text.reserve(bytes.size());
        for (const char byte : bytes)
            text.push_back(Windows1252Char(static_cast<unsigned char>(byte)));
    } else if (encoding == SfvEncoding::Utf8) {
        text.reserve(bytes.size());
        for (std::size_t at = 0; at < bytes.size();) {
            char32_t cp = 0;
            if (!DecodeUtf8Sequence(bytes, at, cp)) {
                cp = 0xFFFD;
                ++at;
            }
            AppendCodePoint(text, cp);
        }
    } else {
        text = DecodeUnits(bytes, encoding);
    }
    CutAtEndOfFileMark(text);
    // CR LF reads as one line feed.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        text[kept++] = text[i];
    }
    text.resize(kept);
    return text;
}

SfvContent ParseSfvText(std::wstring_view text)
{
    SfvContent content;
    while (!text.empty()) {
        const auto lf = text.find(L'\n');
        if (lf == std::wstring_view::npos) {
            AddLine(text, content);
            break;
        }
        AddLine(text.substr(0, lf), content);
        text.remove_prefix(lf + 1);
    }
    return content;
}

SfvContent ReadSfv(std::string_view bytes)
{
    return ParseSfvText(DecodeSfvBytes(bytes));
}

SfvContent ReadSfvCompleteLines(std::string_view bytes)
{
    std::size_t markLength = 0;
    if (IsWideEncoding(DetectSfvEncoding(bytes, markLength))) {
        // A byte 0x0A can be part of any UTF-16 or UTF-32 unit: the lines are found in the text.
        std::wstring text = DecodeSfvBytes(bytes);
        const auto lf = text.rfind(L'\n');
        text.resize(lf == std::wstring::npos ? 0 : lf + 1);
        return ParseSfvText(text);
    }
    // In UTF-8 and one byte per character, 0x0A is always a line feed of its own; cutting there
    // first also keeps an unfinished UTF-8 sequence at the end from changing the encoding.
    const auto lf = bytes.rfind('\n');
    return ReadSfv(lf == std::string_view::npos ? std::string_view{} : bytes.substr(0, lf + 1));
}

} // namespace kavrin
