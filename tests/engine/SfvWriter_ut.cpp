/*
 * Checks that the writer's pieces build a list the reader gives back unchanged. SfvHeaderLine and
 * SfvEntryLine each return one LF-ended line of wide text, SfvPathForm shapes an entry name from
 * two folders and a file name, and EncodeSfvText turns the text into bytes with CR LF line ends.
 * It writes one byte per character while every character is at most U+00FF and decodes back the
 * same, otherwise UTF-8 without a mark, and fails, as IsSfvEncodable reports, on a lone surrogate.
 */
#include "engine/SfvWriter.h"

#include <gtest/gtest.h>

#include "engine/Crc32.h"
#include "engine/RelativePath.h"
#include "engine/SfvReader.h"

namespace kavrin {
namespace {

TEST(SfvWriter, ExampleFileByteForByte)
{
    std::wstring text = SfvHeaderLine(2006, 5, 4);
    // When both folders are equal the name stays bare; a folder one level below gives a '.\' path.
    // Checksums are written as eight lower-case hex digits.
    text += SfvEntryLine(SfvPathForm(L"D:\\data", L"D:\\data", L"a.txt"), Crc32("a", 1));
    text += SfvEntryLine(SfvPathForm(L"D:\\data", L"D:\\data\\sub", L"b.bin"), Crc32("", 0));
    text += SfvEntryLine(SfvPathForm(L"D:\\data", L"D:\\data", L"x.dat"), 0xFFFFFFFFu);
    std::string bytes;
    // Each LF of the text becomes CR LF in the bytes.
    ASSERT_TRUE(EncodeSfvText(text, bytes));
    EXPECT_EQ(bytes,
              "; This file were created with Kavrin on 2006-05-04\r\n"
              "a.txt e8b7be43\r\n"
              ".\\sub\\b.bin 00000000\r\n"
              "x.dat ffffffff\r\n");

    // Read back: the header is a comment, the lines are entries.
    const SfvContent back = ReadSfv(bytes);
    EXPECT_EQ(back.comments, L"; This file were created with Kavrin on 2006-05-04");
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.entries[1].name, L".\\sub\\b.bin");
}

TEST(SfvWriter, HeaderPadsTheDate)
{
    // The year is padded to four digits, month and day to two.
    EXPECT_EQ(SfvHeaderLine(987, 1, 9), L"; This file were created with Kavrin on 0987-01-09\n");
}

TEST(SfvWriter, LatinOneIsOneBytePerCharacter)
{
    std::string bytes;
    ASSERT_TRUE(EncodeSfvText(L"\u00e9\u00ff\n", bytes));
    EXPECT_EQ(bytes, "\xE9\xFF\r\n");
}

TEST(SfvWriter, OneCharacterAboveLatinOneMakesTheWholeFileUtf8WithoutAMark)
{
    // The euro sign is above U+00FF, so the é before it goes out as two UTF-8 bytes too.
    std::wstring text = SfvHeaderLine(2006, 5, 4);
    text += SfvEntryLine(L"caf\u00e9.txt", 0x1a2b3c4du);
    text += SfvEntryLine(L"\u20ac.txt", 0);
    std::string bytes;
    ASSERT_TRUE(EncodeSfvText(text, bytes));
    EXPECT_EQ(bytes,
              "; This file were created with Kavrin on 2006-05-04\r\n"
              "caf\xC3\xA9.txt 1a2b3c4d\r\n"
              "\xE2\x82\xAC.txt 00000000\r\n");
}

TEST(SfvWriter, NamesInAnyScriptReadBackAsWritten)
{
    const std::wstring names[] = {
        L"\u0416\u0443\u0440\u043d\u0430\u043b.txt",  // Cyrillic
        L"\u0391\u03b8\u03ae\u03bd\u03b1.jpg",         // Greek
        L"\u5199\u771f\\\u65e5\u672c.png",            // CJK, in a subfolder
        L"\U0001F600 smile.txt",                          // above U+FFFF: a surrogate pair in UTF-16
        L"\u00e9t\u00e9 \u00e0 la plage.txt",            // Latin-1 beside the others
    };
    std::wstring text = SfvHeaderLine(2024, 1, 2);
    for (const auto& name : names)
        text += SfvEntryLine(name, 0xdeadbeefu);
    std::string bytes;
    ASSERT_TRUE(EncodeSfvText(text, bytes));
    EXPECT_EQ(bytes.substr(0, 3), "; T") << "no byte-order mark";
    const SfvContent back = ReadSfv(bytes);
    EXPECT_EQ(back.comments, L"; This file were created with Kavrin on 2024-01-02");
    ASSERT_EQ(back.entries.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(back.entries[i].name, names[i]);
        EXPECT_EQ(back.entries[i].checksum, L"deadbeef");
    }
}

TEST(SfvWriter, EveryCharacterUpToU00FFReadsBackAsWritten)
{
    // Each in a name of its own, as the one character beyond ASCII of the whole list. A line feed
    // would end the line and a NUL the line's text: neither is a character of a name.
    for (wchar_t c = 0x01; c <= 0xFF; ++c) {
        if (c == L'\n')
            continue;
        const std::wstring name = std::wstring(L"x") + c + L".bin";
        std::string bytes;
        // Whether the character is written as one byte or as UTF-8, the reader must recover it
        // exactly.
        ASSERT_TRUE(EncodeSfvText(SfvHeaderLine(2024, 1, 2) + SfvEntryLine(name, 0x1234abcdu), bytes));
        const SfvContent back = ReadSfv(bytes);
        SCOPED_TRACE(static_cast<int>(c));
        ASSERT_EQ(back.entries.size(), 1u);
        EXPECT_EQ(back.entries[0].name, name);
        EXPECT_EQ(back.entries[0].checksum, L"1234abcd");
    }
}

TEST(SfvWriter, TextsThatOneBytePerCharacterWouldNotCarryAreWrittenInUtf8)
{
    struct Case { const char* what; std::wstring text; std::string bytes; };
    // One byte per character is used only when those bytes decode back to the same text: 0x80
    // would read as the euro sign, C3 A9 would be taken for UTF-8 é, and FF FE at the start for a
    // UTF-16 mark, so each of these goes out as UTF-8.
    const Case cases[] = {
        {"a C1 control, which would read as the euro sign", L"caf\u00e9 \u0080.txt 1\n",
         "caf\xC3\xA9 \xC2\x80.txt 1\r\n"},
        {"the undefined U+0081 too", L"\u0081 1\n", "\xC2\x81 1\r\n"},
        {"A tilde, copyright: bytes that form UTF-8", L"\u00c3\u00a9 1\n", "\xC3\x83\xC2\xA9 1\r\n"},
        {"y diaeresis, thorn: bytes that form a mark", L"\u00ff\u00fe 1\n", "\xC3\xBF\xC3\xBE 1\r\n"},
        {"Latin-1 that stays one byte per character", L"\u00e9t\u00e9 \u00a0\u00ff 1\n",
         "\xE9t\xE9 \xA0\xFF 1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        ASSERT_TRUE(EncodeSfvText(c.text, bytes));
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(DecodeSfvBytes(bytes), c.text) << "read back as written";
    }
}

TEST(SfvWriter, ALoneSurrogateIsNeverWrittenAsASubstitute)
{
    // A low surrogate alone, and a low before a high, have no UTF-8 form; EncodeSfvText refuses
    // them rather than substituting a character.
    const std::wstring lone{L'a', static_cast<wchar_t>(0xDC00), L'b'};
    const std::wstring swapped{static_cast<wchar_t>(0xDC00), static_cast<wchar_t>(0xD800)};
    for (const auto& text : {lone, swapped}) {
        std::string bytes;
        EXPECT_FALSE(IsSfvEncodable(text));
        EXPECT_FALSE(EncodeSfvText(text + L"\n", bytes));
    }
    // A proper pair, U+0100 and U+00FF are all encodable.
    EXPECT_TRUE(IsSfvEncodable(L"\U0001F600\u0100\u00ff"));
}

} // namespace
} // namespace kavrin
