/*
 * Appends entry lines to an SFV file's bytes without altering any existing byte. The bytes are
 * decoded into characters tagged with their byte offsets, which give the insertion point and the
 * line end to use. The added text is encoded in each candidate encoding and spliced in at that
 * offset. ReadSfv then reads the result back, and the first splice whose entries equal the old
 * ones followed by the new ones is kept.
 */
#include "engine/SfvAppend.h"

#include "engine/Crc32.h"
#include "engine/SfvReader.h"
#include "engine/UnicodeText.h"

namespace kavrin {

namespace {

// A character of the list and the offset of its first byte.
struct Placed {
    char32_t cp;
    std::size_t offset;
};

std::size_t UnitWidth(SfvEncoding encoding)
{
    switch (encoding) {
    case SfvEncoding::Utf16LE:
    case SfvEncoding::Utf16BE: return 2;
    case SfvEncoding::Utf32LE:
    case SfvEncoding::Utf32BE: return 4;
    default: return 1;
    }
}

bool IsLittleEndian(SfvEncoding encoding)
{
    return encoding == SfvEncoding::Utf16LE || encoding == SfvEncoding::Utf32LE;
}

// The characters of the bytes after the mark, as the reader sees them; UTF-16 units one by one
// (the characters that matter here are all below U+D800).
std::vector<Placed> PlaceCharacters(std::string_view bytes, std::size_t start, SfvEncoding encoding)
{
    std::vector<Placed> placed;
    // One character per byte is the most there can be, so this reserve is an upper bound.
    placed.reserve(bytes.size() - start);
    if (encoding == SfvEncoding::Windows1252) {
        for (std::size_t at = start; at < bytes.size(); ++at)
            placed.push_back({static_cast<char32_t>(Windows1252Char(static_cast<unsigned char>(bytes[at]))), at});
    } else if (encoding == SfvEncoding::Utf8) {
        for (std::size_t at = start; at < bytes.size();) {
            const std::size_t offset = at;
            char32_t cp = 0;
            // An invalid byte becomes U+FFFD and the walk moves on one byte, as DecodeSfvBytes
            // does, so these characters match what the reader sees.
            if (!DecodeUtf8Sequence(bytes, at, cp)) {
                cp = 0xFFFD;
                ++at;
            }
            placed.push_back({cp, offset});
        }
    } else {
        const std::size_t width = UnitWidth(encoding);
        const bool little = IsLittleEndian(encoding);
        // An unfinished last unit, such as one odd byte at the end of a UTF-16 list, gets no
        // entry, as the reader drops it too.
        for (std::size_t at = start; at + width <= bytes.size(); at += width) {
            char32_t unit = 0;
            // For UTF-16 BE bytes 00 41, byte 0 shifts by 8 and byte 1 by 0, giving 0x41; in LE,
            // bytes 41 00 give the same unit.
            for (std::size_t i = 0; i < width; ++i)
                unit |= static_cast<char32_t>(static_cast<unsigned char>(bytes[at + i]))
                        << (8 * (little ? i : width - 1 - i));
            placed.push_back({unit, at});
        }
    }
    return placed;
}

bool IsTailCharacter(char32_t cp)
{
    // The same set the reader skips when it looks for a DOS end-of-file mark: blanks, NUL and
    // 0x1A.
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0 || cp == 0x1A;
}

// The byte of cp in Windows-1252, as Windows1252Char maps bytes to characters; false when none.
bool Windows1252Byte(char32_t cp, unsigned char& byte)
{
    // ASCII and 0xA0 to 0xFF map to themselves; only 0x80 to 0x9F are searched, so the byte found
    // reads back as cp.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (unsigned value = 0x80; value < 0xA0; ++value) {
        if (static_cast<char32_t>(Windows1252Char(static_cast<unsigned char>(value))) == cp) {
            byte = static_cast<unsigned char>(value);
            return true;
        }
    }
    return false;
}

void AppendUnit(std::string& out, char32_t unit, std::size_t width, bool little)
{
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<char>((unit >> (8 * (little ? i : width - 1 - i))) & 0xFF));
}

// text in the encoding; false when it cannot hold a character of it.
bool EncodeIn(std::wstring_view text, SfvEncoding encoding, std::string& out)
{
    for (std::size_t at = 0; at < text.size();) {
        const char32_t cp = NextCodePoint(text, at);
        // A code point that is not a Unicode scalar value refuses the whole text, whatever the
        // encoding.
        if (!IsScalarValue(cp))
            return false;
        switch (encoding) {
        case SfvEncoding::Windows1252: {
            unsigned char byte = 0;
            if (!Windows1252Byte(cp, byte))
                return false;
            out.push_back(static_cast<char>(byte));
            break;
        }
        case SfvEncoding::Utf8:
            AppendUtf8(out, cp);
            break;
        case SfvEncoding::Utf16LE:
        case SfvEncoding::Utf16BE:
            if (cp >= 0x10000) {
                const char32_t value = cp - 0x10000;
                // For U+1F600, value is 0xF600: high unit 0xD800 + 0x3D = 0xD83D, low unit 0xDC00
                // + 0x200 = 0xDE00.
                AppendUnit(out, 0xD800 + (value >> 10), 2, IsLittleEndian(encoding));
                AppendUnit(out, 0xDC00 + (value & 0x3FF), 2, IsLittleEndian(encoding));
            } else {
                AppendUnit(out, cp, 2, IsLittleEndian(encoding));
            }
            break;
        case SfvEncoding::Utf32LE:
        case SfvEncoding::Utf32BE:
            AppendUnit(out, cp, 4, IsLittleEndian(encoding));
            break;
        }
    }
    return true;
}

bool SameEntries(const std::vector<SfvEntry>& a, const std::vector<SfvEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].checksum != b[i].checksum)
            return false;
    return true;
}

} // namespace

SfvAppendResult AppendSfvEntries(std::string_view original, const std::vector<SfvNewEntry>& entries,
                                 std::string& out, std::wstring* refused)
{
    // out is assigned only on success, so it stays empty on every failure.
    out.clear();
    std::size_t markLength = 0;
    const SfvEncoding encoding = DetectSfvEncoding(original, markLength);
    const std::vector<Placed> text = PlaceCharacters(original, markLength, encoding);

    // The new lines go before a final end-of-file mark, else at the very end.
    std::size_t tail = text.size();
    // Backs up over trailing blanks, line ends, NULs and 0x1A; the first 0x1A at or after that
    // point is the mark. For "x 1234abcd\r\n\x1A" the new lines go after the CR LF and before the
    // 0x1A.
    while (tail > 0 && IsTailCharacter(text[tail - 1].cp))
        --tail;
    std::size_t insertAt = text.size();
    for (std::size_t i = tail; i < text.size(); ++i) {
        if (text[i].cp == 0x1A) {
            insertAt = i;
            break;
        }
    }
    // Without a mark the bytes go at the very end, after any unfinished last unit; that splice
    // then fails the read-back.
    const std::size_t insertOffset = insertAt < text.size() ? text[insertAt].offset : original.size();

    std::wstring lineEnd = L"\r\n";
    // Only the first LF decides: CR LF if a CR precedes it, else LF alone; a list with no LF keeps
    // the CR LF default.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i].cp == U'\n') {
            lineEnd = i > 0 && text[i - 1].cp == U'\r' ? L"\r\n" : L"\n";
            break;
        }
    }
    std::wstring added;
    // If the character before the insertion point is not LF, a line end is added first, so the
    // first new entry does not join the last old line.
    if (insertAt > 0 && text[insertAt - 1].cp != U'\n')
        added = lineEnd;
    std::vector<SfvEntry> expected = ReadSfv(original).entries;
    for (const SfvNewEntry& entry : entries) {
        added += entry.pathForm;
        added += L' ';
        added += CrcText(entry.crc);
        added += lineEnd;
        expected.push_back({entry.pathForm, CrcText(entry.crc)});
    }

    // An unmarked list of ASCII alone is as much UTF-8 as Windows-1252: it takes names as a new
    // list does, one byte per character first.
    std::vector<SfvEncoding> tried{encoding};
    // DetectSfvEncoding calls an unmarked all-ASCII list Windows-1252. A name such as "é" then
    // encodes as one byte, which keeps the file invalid UTF-8 and reads back. A name Windows-1252
    // cannot hold fails that encoding, and UTF-8 is tried; its multi-byte sequences make the whole
    // file detect as UTF-8.
    bool ascii = markLength == 0;
    for (std::size_t i = 0; ascii && i < original.size(); ++i)
        ascii = static_cast<unsigned char>(original[i]) < 0x80;
    if (ascii)
        tried = {SfvEncoding::Windows1252, SfvEncoding::Utf8};

    bool encoded = false;
    for (const SfvEncoding as : tried) {
        std::string bytes;
        // encoded records whether any candidate could hold the text, which later tells
        // NotEncodable from NotReadBack.
        if (!EncodeIn(added, as, bytes))
            continue;
        encoded = true;
        std::string result;
        result.reserve(original.size() + bytes.size());
        result.append(original.substr(0, insertOffset));
        result += bytes;
        result.append(original.substr(insertOffset));
        // The whole result is detected and decoded afresh, so a splice that changes the detected
        // encoding or splits a unit fails here.
        if (SameEntries(ReadSfv(result).entries, expected)) {
            out = std::move(result);
            return SfvAppendResult::Appended;
        }
    }
    // Each name is tried alone in every candidate, and the first that none can hold is named. On
    // NotReadBack each name encodes as part of the added text, so refused ends up cleared and
    // empty.
    if (refused) {
        refused->clear();
        for (const SfvNewEntry& entry : entries) {
            bool held = false;
            for (const SfvEncoding as : tried) {
                std::string bytes;
                held = held || EncodeIn(entry.pathForm, as, bytes);
            }
            if (!held) {
                *refused = entry.pathForm;
                break;
            }
        }
    }
    return encoded ? SfvAppendResult::NotReadBack : SfvAppendResult::NotEncodable;
}

} // namespace kavrin
