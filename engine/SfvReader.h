// Reading SFV text: lenient, line based.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

struct SfvEntry {
    std::wstring name;      // everything before the last space; empty when the line has none
    std::wstring checksum;  // everything after the last space, kept as text
};

struct SfvContent {
    std::vector<SfvEntry> entries;  // in file order
    std::wstring comments;          // comment lines joined by CR LF
};

// How the bytes of an SFV file are read.
enum class SfvEncoding {
    Windows1252,  // unmarked and not UTF-8: one byte per character, as Windows code page 1252
    Utf8,         // marked by EF BB BF, or unmarked, valid and with a multi-byte sequence
    Utf16LE,      // marked by FF FE (and not FF FE 00 00)
    Utf16BE,      // marked by FE FF
    Utf32LE,      // marked by FF FE 00 00
    Utf32BE,      // marked by 00 00 FE FF
};

// The encoding of bytes and the length of its byte-order mark (0 when unmarked). Without a mark,
// the bytes are UTF-8 when all of them form valid UTF-8 with at least one multi-byte sequence;
// anything else is Windows-1252.
SfvEncoding DetectSfvEncoding(std::string_view bytes, std::size_t& markLength);

// Bytes to text in the detected encoding, the mark left out; CR LF becomes LF. A 0x1A followed by
// nothing but blanks, NULs and further 0x1A ends the text (a DOS end-of-file mark); anywhere else
// it is an ordinary character. Invalid sequences in a marked UTF-8 text and UTF-32 units that are
// not scalar values become U+FFFD; UTF-16 units pass unchanged.
std::wstring DecodeSfvBytes(std::string_view bytes);

// Splits decoded text into entries and comments. A NUL ends the text of its line; a line that is
// then empty once trimmed is no entry.
SfvContent ParseSfvText(std::wstring_view text);

// DecodeSfvBytes then ParseSfvText.
SfvContent ReadSfv(std::string_view bytes);

// What is safe to read of a file whose reading failed part-way: the lines of bytes that end
// with a line feed; an unfinished last line is left out.
SfvContent ReadSfvCompleteLines(std::string_view bytes);

} // namespace kavrin
