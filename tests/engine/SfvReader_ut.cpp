/*
 * Drives ReadSfv, DetectSfvEncoding, DecodeSfvBytes and ReadSfvCompleteLines with hand-built bytes
 * and checks the entries, comments, encoding and decoded text they give. Bytes, Utf16Bytes and
 * Utf32Bytes build those inputs: Bytes keeps embedded NULs, and the other two write a byte-order
 * mark and then each code unit in the chosen byte order. The expectations fix how a line splits
 * into name and checksum, what is trimmed, where a NUL or a 0x1A ends text, and how the encoding
 * is chosen from a mark or from the bytes.
 */
#include "engine/SfvReader.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, so N - 1 takes every byte written in the source,
    // embedded NULs included.
    return std::string(text, N - 1);
}

TEST(SfvReader, OneLineAtATime)
{
    enum Kind { Entry, Comment, Nothing };
    struct Case { std::string line; Kind kind; std::wstring name; std::wstring checksum; };
    // Each case is a whole one-line file. Only the last space splits name from checksum, so the
    // extra spaces of the second case stay in the name, a tab splits nothing, and text without a
    // space becomes a checksum with an empty name. Spaces, tabs and the Windows-1252 no-break
    // space 0xA0 are trimmed from the ends; ';' marks a comment only as the first character left,
    // and a lone CR inside a line is kept.
    const Case cases[] = {
        {"my file.txt 1a2b3c4d", Entry, L"my file.txt", L"1a2b3c4d"},
        {"file.txt   1A2B3C4D", Entry, L"file.txt  ", L"1A2B3C4D"},
        {"file.txt\t1a2b3c4d", Entry, L"", L"file.txt\t1a2b3c4d"},
        {"\r\n", Nothing, L"", L""},
        {" \t \xA0", Nothing, L"", L""},
        {"  ; note  ", Comment, L"", L""},
        {"x ; y", Entry, L"x ;", L"y"},
        {"name 0x1a2b3c4d", Entry, L"name", L"0x1a2b3c4d"},
        {"\xE9t\xE9.txt 00000000", Entry, L"\u00e9t\u00e9.txt", L"00000000"},
        // A NUL ends the line's text.
        {Bytes("a\0b 12345678"), Entry, L"", L"a"},
        {Bytes("a.bin 12345678\0\0"), Entry, L"a.bin", L"12345678"},
        {Bytes("\0a.bin 12345678"), Nothing, L"", L""},
        {Bytes(" \t\0 a.bin 1"), Nothing, L"", L""},
        {Bytes("  ; note  \0x"), Comment, L"", L""},
        {"solo\r 1", Entry, L"solo\r", L"1"},
    };
    for (const auto& c : cases) {
        const SfvContent content = ReadSfv(c.line);
        SCOPED_TRACE(c.line);
        // A comment comes back with its outer blanks trimmed, and every other case leaves comments
        // empty.
        EXPECT_EQ(content.comments, c.kind == Comment ? L"; note" : L"");
        if (c.kind != Entry) {
            EXPECT_TRUE(content.entries.empty());
        } else {
            ASSERT_EQ(content.entries.size(), 1u);
            EXPECT_EQ(content.entries[0].name, c.name);
            EXPECT_EQ(content.entries[0].checksum, c.checksum);
        }
    }
}

TEST(SfvReader, LineEndsCommentsAndEndOfText)
{
    // Lines may end in CR LF, a bare LF or CR CR LF, and the last needs no line feed; the extra CR
    // is not left on the checksum.
    const std::string text =
        "; a\r\n"
        "one.bin 00000001\n"
        ";b\r\n"
        "two.bin 00000002\r\r\n"
        "last.bin 00000003";  // no final line feed
    const SfvContent content = ReadSfv(text);
    ASSERT_EQ(content.entries.size(), 3u);
    EXPECT_EQ(content.entries[0].name, L"one.bin");
    EXPECT_EQ(content.entries[1].checksum, L"00000002");
    EXPECT_EQ(content.entries[2].name, L"last.bin");
    // Comments are joined with CR LF, with none after the last.
    EXPECT_EQ(content.comments, L"; a\r\n;b");
}

TEST(SfvReader, A0x1AEndsTheTextOnlyAsTheLastThingInTheFile)
{
    // 0x1A ends the text only when nothing but blanks, NULs, line ends and more 0x1A bytes follow
    // it; otherwise it is an ordinary character kept in the checksum. In the last case the NUL
    // cuts the line, but the x after it still counts as later text, so the 0x1A stays.
    struct Case { const char* what; std::string bytes; std::vector<std::wstring> checksums; };
    const Case cases[] = {
        {"in the middle: an ordinary character", "a.txt 1\r\nb.txt 2\x1A\r\nc.txt 3\r\n", {L"1", L"2\x1A", L"3"}},
        {"on a line of its own before more lines", "a.txt 1\r\n\x1A\r\nc.txt 3\r\n", {L"1", L"\x1A", L"3"}},
        {"at the start of a name", "\x1A" "a.txt 1\r\n", {L"1"}},
        {"after the last line", "a.txt 1\r\nb.txt 2\r\n\x1A", {L"1", L"2"}},
        {"ending the last line", "a.txt 1\r\nb.txt 2\x1A", {L"1", L"2"}},
        {"followed by blanks, NULs and more marks", Bytes("a.txt 1\x1A\r\n\0\0 \t\x1A\xA0\x1A\r\n"), {L"1"}},
        {"followed by text after a NUL", Bytes("a.txt 1\x1A\0x"), {L"1\x1A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> checksums;
        for (const SfvEntry& entry : ReadSfv(c.bytes).entries)
            checksums.push_back(entry.checksum);
        EXPECT_EQ(checksums, c.checksums);
    }
    // A name holding 0x1A is read whole, and a name after it too.
    const SfvContent content = ReadSfv("1a\x1A 00000001\r\n1b\x1B 00000002\r\n");
    ASSERT_EQ(content.entries.size(), 2u);
    EXPECT_EQ(content.entries[0].name, L"1a\x1A");
    EXPECT_EQ(content.entries[1].name, L"1b\x1B");
}

TEST(SfvReader, AUtf8MarkIsNotTextSoAHeaderCommentStaysAComment)
{
    // The mark bytes are taken off before lines are split, so the first line still starts with ';'
    // and reads as a comment.
    const SfvContent content = ReadSfv("\xEF\xBB\xBF; header\r\nx 1\r\n");
    ASSERT_EQ(content.entries.size(), 1u);
    EXPECT_EQ(content.entries[0].name, L"x");
    EXPECT_EQ(content.comments, L"; header");
}

// UTF-16 bytes of text, little or big end first, behind the mark.
std::string Utf16Bytes(std::u16string_view text, bool little)
{
    // The mark comes first; each unit then goes out as its low and high byte in the chosen order.
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // A braced char list keeps a zero byte, which every ASCII unit gives as its high byte.
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// UTF-32 bytes of text, little or big end first, behind the mark.
std::string Utf32Bytes(std::u32string_view text, bool little)
{
    // Bytes is needed because both marks contain NULs.
    std::string bytes = little ? Bytes("\xFF\xFE\0\0") : Bytes("\0\0\xFE\xFF");
    for (const char32_t cp : text) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((cp >> (8 * (little ? i : 3 - i))) & 0xFF));
    }
    return bytes;
}

TEST(SfvReader, EveryEncodingGivesTheSameEntriesAndComments)
{
    // Cyrillic, Greek, CJK, an emoji (a surrogate pair in UTF-16) and Latin-1, CR LF line ends.
    const std::string utf8 =
        "; \xD0\x9F\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBA\xD0\xB0 \xCE\xB1\xCE\xB2\r\n"
        "\xD0\x96\xD1\x83\xD0\xBA.txt 1a2b3c4d\r\n"
        "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.bin 00000000\r\n"
        "\xE6\x97\xA5\xE6\x9C\xAC\\\xE5\x86\x99\xE7\x9C\x9F.jpg ffffffff\r\n"
        "\xF0\x9F\x98\x80 caf\xC3\xA9.txt 12345678\r\n";
    const std::u16string utf16 =
        u"; \u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430 \u03b1\u03b2\r\n"
        u"\u0416\u0443\u043a.txt 1a2b3c4d\r\n"
        u"\u03a9\u03bc\u03ad\u03b3\u03b1.bin 00000000\r\n"
        u"\u65e5\u672c\\\u5199\u771f.jpg ffffffff\r\n"
        u"\U0001F600 caf\u00e9.txt 12345678\r\n";
    const std::u32string utf32 =
        U"; \u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430 \u03b1\u03b2\r\n"
        U"\u0416\u0443\u043a.txt 1a2b3c4d\r\n"
        U"\u03a9\u03bc\u03ad\u03b3\u03b1.bin 00000000\r\n"
        U"\u65e5\u672c\\\u5199\u771f.jpg ffffffff\r\n"
        U"\U0001F600 caf\u00e9.txt 12345678\r\n";
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-8 without a mark", utf8},
        {"UTF-16 LE", Utf16Bytes(utf16, true)},
        {"UTF-16 BE", Utf16Bytes(utf16, false)},
        {"UTF-32 LE", Utf32Bytes(utf32, true)},
        {"UTF-32 BE", Utf32Bytes(utf32, false)},
    };
    // Every encoding must read to the same comment and four entries, the backslash and the space
    // inside names included.
    for (const auto& [kind, bytes] : files) {
        SCOPED_TRACE(kind);
        const SfvContent content = ReadSfv(bytes);
        EXPECT_EQ(content.comments, L"; \u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430 \u03b1\u03b2");
        ASSERT_EQ(content.entries.size(), 4u);
        EXPECT_EQ(content.entries[0].name, L"\u0416\u0443\u043a.txt");
        EXPECT_EQ(content.entries[0].checksum, L"1a2b3c4d");
        EXPECT_EQ(content.entries[1].name, L"\u03a9\u03bc\u03ad\u03b3\u03b1.bin");
        EXPECT_EQ(content.entries[2].name, L"\u65e5\u672c\\\u5199\u771f.jpg");
        EXPECT_EQ(content.entries[3].name, L"\U0001F600 caf\u00e9.txt");
        EXPECT_EQ(content.entries[3].checksum, L"12345678");
    }
}

TEST(SfvReader, WhichEncodingTheBytesAreReadIn)
{
    // mark is the number of leading bytes taken as a byte-order mark.
    struct Case { const char* what; std::string bytes; SfvEncoding encoding; std::size_t mark; };
    // Without a mark the bytes count as UTF-8 only when all of them, those after a 0x1A too, are
    // valid UTF-8 with at least one non-ASCII sequence; ASCII, empty input, overlong forms,
    // encoded surrogates, values above U+10FFFF and cut or stray bytes fall back to Windows-1252.
    // The UTF-32 LE mark beats the UTF-16 LE mark it starts with, but three bytes are too few for
    // it.
    const Case cases[] = {
        {"empty", "", SfvEncoding::Windows1252, 0},
        {"all ASCII", "a.txt 00000000\r\n", SfvEncoding::Windows1252, 0},
        {"Latin-1 e acute", "\xE9t\xE9.txt 1", SfvEncoding::Windows1252, 0},
        {"UTF-8 mark", "\xEF\xBB\xBF" "a 1", SfvEncoding::Utf8, 3},
        {"UTF-8 mark on ASCII", "\xEF\xBB\xBF", SfvEncoding::Utf8, 3},
        {"UTF-16 LE mark", Bytes("\xFF\xFE" "a\0"), SfvEncoding::Utf16LE, 2},
        {"UTF-16 BE mark", Bytes("\xFE\xFF\0a"), SfvEncoding::Utf16BE, 2},
        {"UTF-32 LE mark", Bytes("\xFF\xFE\0\0" "a\0\0\0"), SfvEncoding::Utf32LE, 4},
        {"UTF-32 LE mark alone", Bytes("\xFF\xFE\0\0"), SfvEncoding::Utf32LE, 4},
        {"UTF-32 BE mark", Bytes("\0\0\xFE\xFF\0\0\0a"), SfvEncoding::Utf32BE, 4},
        {"UTF-16 LE mark and a NUL", Bytes("\xFF\xFE\0"), SfvEncoding::Utf16LE, 2},
        {"valid UTF-8, two bytes", "\xC3\xA9 1", SfvEncoding::Utf8, 0},
        {"valid UTF-8, four bytes", "\xF0\x9F\x98\x80 1", SfvEncoding::Utf8, 0},
        {"UTF-8 then one Windows-1252 byte", "\xC3\xA9 \xE9 1", SfvEncoding::Windows1252, 0},
        {"overlong slash", "\xC0\xAF 1", SfvEncoding::Windows1252, 0},
        {"encoded surrogate", "\xED\xA0\x80 1", SfvEncoding::Windows1252, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80 1", SfvEncoding::Windows1252, 0},
        {"unfinished sequence", "a 1\r\n\xC3", SfvEncoding::Windows1252, 0},
        {"stray continuation", "\x80 1", SfvEncoding::Windows1252, 0},
        {"the text after a 0x1A counts too", "\xC3\xA9 1\x1A\xFF", SfvEncoding::Windows1252, 0},
        {"UTF-8 after a 0x1A", "a 1\x1A\r\n\xC3\xA9 2", SfvEncoding::Utf8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded with 99 so a call that never sets mark fails even where 0 is expected.
        std::size_t mark = 99;
        EXPECT_EQ(DetectSfvEncoding(c.bytes, mark), c.encoding);
        EXPECT_EQ(mark, c.mark);
    }
}

TEST(SfvReader, DecodingCornerCases)
{
    // In UTF-16 and UTF-32, line ends and 0x1A are sought in whole code units, so the 0x1A and
    // 0x0A bytes inside U+011A and U+010A do nothing. A lone CR and a lone UTF-16 surrogate are
    // kept, UTF-32 surrogates or values above U+10FFFF become U+FFFD, and a trailing partial unit
    // is dropped.
    struct Case { const char* what; std::string bytes; std::wstring text; };
    // CR LF becomes LF, and a final 0x1A is dropped with the line ends after it while one followed
    // by text stays. The bytes Windows-1252 leaves undefined map to the same code point, and UTF-8
    // counts only when the whole input is valid, as one stray 0xE9 shows in the second case.
    const Case cases[] = {
        // Latin-1 text that happens to be valid UTF-8 is read as UTF-8.
        {"A tilde, copyright", "\xC3\xA9", L"\u00e9"},
        {"not UTF-8 as a whole", "\xC3\xA9\xE9", L"\u00c3\u00a9\u00e9"},
        {"marked UTF-8 with a bad byte", "\xEF\xBB\xBF" "a\xFF" "b", L"a\ufffdb"},
        {"UTF-8 CR LF and 0x1A", "\xC3\xA9\r\nx\x1Ay\x1A\r\n", L"\u00e9\nx\x1Ay"},
        {"Windows-1252, with the five bytes it leaves undefined",
         "\x80\x81\x82\x8D\x8F\x90\x92\x96\x99\x9D\x9F\xA0\xE9\xFF",
         L"\u20ac\u0081\u201a\u008d\u008f\u0090\u2019\u2013\u2122\u009d\u0178\u00a0\u00e9\u00ff"},
        {"UTF-16 LE: U+011A holds a byte 0x1A", Utf16Bytes(u"\u011a\u001ax\u001a\r\n", true),
         L"\u011a\u001ax"},
        {"UTF-16 LE: U+010A holds a byte 0x0A", Utf16Bytes(u"\u010a\r\n", true), L"\u010a\n"},
        {"UTF-16: an odd last byte", Utf16Bytes(u"ab", false) + std::string(1, '\0'), L"ab"},
        {"UTF-16: a lone CR stays", Utf16Bytes(u"a\rb", true), L"a\rb"},
        {"UTF-16: a lone surrogate stays", Utf16Bytes(u"a\xD800" u"b", true),
         std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}},
        {"UTF-16: only a mark", "\xFF\xFE", L""},
        {"UTF-32 LE", Utf32Bytes(U"a\u00e9\U0001F600\r\n", true), L"a\u00e9\U0001F600\n"},
        {"UTF-32 BE", Utf32Bytes(U"a\u00e9\U0001F600\r\n", false), L"a\u00e9\U0001F600\n"},
        {"UTF-32: not scalar values", Utf32Bytes(U"a", true) + Bytes("\0\xD8\0\0\0\0\x11\0"),
         L"a\ufffd\ufffd"},
        {"UTF-32: an unfinished last unit", Utf32Bytes(U"ab", false) + Bytes("\0\0\0"), L"ab"},
        {"UTF-32: only a mark", Bytes("\xFF\xFE\0\0"), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeSfvBytes(c.bytes), c.text);
    }
}

TEST(SfvReader, ANoBreakSpaceIsTrimmedInUtf8AsInWindows1252)
{
    // The first line's lone 0xA0 is not UTF-8, so it reads as Windows-1252; the second is valid
    // UTF-8 with the two-byte no-break space. Only the first character of the name is compared
    // because the names differ.
    for (const std::string line : {"\xA0x 1\xA0", "\xC2\xA0x\xC3\xA9 1\xC2\xA0"}) {
        const SfvContent content = ReadSfv(line);
        ASSERT_EQ(content.entries.size(), 1u);
        EXPECT_EQ(content.entries[0].checksum, L"1");
        EXPECT_EQ(content.entries[0].name.substr(0, 1), L"x");
    }
}

TEST(SfvReader, EmptyTextAndBlankLinesHoldNoEntry)
{
    struct Case { const char* what; std::string bytes; std::size_t entries; };
    // Blank lines, NUL-only lines and trailing empty lines add neither entries nor comments.
    const Case cases[] = {
        {"empty", "", 0},
        {"line ends only", "\r\n\n", 0},
        {"blanks only", " \r\n\t\r\n\xA0\n", 0},
        {"NULs only", std::string(5632, '\0'), 0},
        {"a blank line, a NUL line and a final blank line", Bytes("a.bin 1\r\n\r\n\0\r\n\r\n"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SfvContent content = ReadSfv(c.bytes);
        EXPECT_EQ(content.entries.size(), c.entries);
        EXPECT_TRUE(content.comments.empty());
    }
}

TEST(SfvReader, AfterAReadErrorOnlyCompleteLinesCount)
{
    // Only lines ended by a line feed count, so a partial last line gives no entry. Encoding is
    // judged on those complete lines, and line feeds are sought in whole code units.
    struct Case { const char* what; std::string bytes; std::vector<std::wstring> names; };
    const Case cases[] = {
        {"one byte per character", "a 1\r\nb 2\r\nc", {L"a", L"b"}},
        {"no line feed at all", "no line feed", {}},
        // The unfinished sequence after the last line feed must not make the rest Latin-1.
        {"UTF-8 cut inside a character", "\xC3\xA9 1\r\n\xC3", {L"\u00e9"}},
        // 0x0A inside U+010A is not a line feed.
        {"UTF-16 LE", Utf16Bytes(u"\u017e 1\r\n\u010a 2", true), {L"\u017e"}},
        {"UTF-16 BE", Utf16Bytes(u"a 1\nb 2\n", false), {L"a", L"b"}},
        // 0x0A inside U+0A0A is not a line feed either.
        {"UTF-32 LE", Utf32Bytes(U"a 1\n\u0a0a 2", true), {L"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> names;
        for (const SfvEntry& entry : ReadSfvCompleteLines(c.bytes).entries)
            names.push_back(entry.name);
        EXPECT_EQ(names, c.names);
    }
}

} // namespace
} // namespace kavrin
