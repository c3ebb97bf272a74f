/*
 * Tests AppendSfvEntries, which adds "name crc" lines to the bytes of an SFV list. The new lines
 * follow the list's line ending, its text encoding and any trailing 0x1A byte. Each result is read
 * back with ReadSfv to show the old entries are intact and the new ones come last. Names the
 * list's encoding cannot hold give NotEncodable, with the output emptied and the refused name
 * returned. A UTF-16 list cut inside a character gives NotReadBack.
 */
#include "engine/SfvAppend.h"

#include <gtest/gtest.h>

#include "engine/SfvReader.h"

namespace kavrin {
namespace {

using namespace std::string_literals;

TEST(SfvAppend, NewLinesFollowEveryByteOfTheListInItsOwnForm)
{
    struct Case {
        const char* what;
        std::string original;
        std::vector<SfvNewEntry> entries;
        std::string expected;
    };
    // The CRC is written as eight lowercase hex digits, so 0x0badf00d gives 0badf00d.
    const std::vector<SfvNewEntry> one{{L"new.bin", 0x0badf00du}};
    // A list with no line end gets CRLF. A missing final line end is added before the new lines. A
    // trailing 0x1A, and any bytes after it, move behind the new lines, while a 0x1A inside a line
    // stays. A plain ASCII list takes Windows-1252 bytes, such as é as E9. It uses UTF-8 when a
    // character has no single byte, or when the single bytes would themselves read as UTF-8: Ã©
    // would be C3 A9. Wide lists keep their byte order, and U+1F600 becomes the surrogate pair
    // D83D DE00.
    const Case cases[] = {
        {"CR LF list", "; c\r\na.bin 00000001\r\n", one, "; c\r\na.bin 00000001\r\nnew.bin 0badf00d\r\n"},
        {"LF list", "a.bin 00000001\nb.bin 2\n", one, "a.bin 00000001\nb.bin 2\nnew.bin 0badf00d\n"},
        {"no final line end", "a.bin 00000001\r\nb.bin 2", one, "a.bin 00000001\r\nb.bin 2\r\nnew.bin 0badf00d\r\n"},
        {"one line, no line end", "a.bin 00000001", one, "a.bin 00000001\r\nnew.bin 0badf00d\r\n"},
        {"empty list", "", one, "new.bin 0badf00d\r\n"},
        {"final 0x1A", "a.bin 1\r\n\x1A", one, "a.bin 1\r\nnew.bin 0badf00d\r\n\x1A"},
        {"0x1A after a line without end", "a.bin 1\x1A\r\n\0\0"s, one, "a.bin 1\r\nnew.bin 0badf00d\r\n\x1A\r\n\0\0"s},
        {"0x1A inside the text stays", "a\x1A" "b 1\r\n", one, "a\x1A" "b 1\r\nnew.bin 0badf00d\r\n"},
        {"blank lines at the end", "a 1\r\n\r\n  \t", one, "a 1\r\n\r\n  \t\r\nnew.bin 0badf00d\r\n"},
        {"two entries, a folder", "a 1\r\n", {{L"x.bin", 0}, {L".\\sub\\y.bin", 0xffffffffu}},
         "a 1\r\nx.bin 00000000\r\n.\\sub\\y.bin ffffffff\r\n"},
        {"Windows-1252", "caf\xE9 1\r\n", {{L"\u20ac\u00e9.bin", 2}}, "caf\xE9 1\r\n\x80\xE9.bin 00000002\r\n"},
        {"unmarked UTF-8", "caf\xC3\xA9 1\n", {{L"\u4e2d.bin", 2}}, "caf\xC3\xA9 1\n\xE4\xB8\xAD.bin 00000002\n"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" "a 1\r\n", {{L"\u00e9", 2}}, "\xEF\xBB\xBF" "a 1\r\n\xC3\xA9 00000002\r\n"},
        {"ASCII takes one byte per character", "a 1\r\n", {{L"\u00e9.bin", 2}}, "a 1\r\n\xE9.bin 00000002\r\n"},
        {"ASCII takes UTF-8 where one byte cannot", "a 1\r\n", {{L"\u0416.bin", 2}},
         "a 1\r\n\xD0\x96.bin 00000002\r\n"},
        {"ASCII: bytes that would read as UTF-8 go as UTF-8", "a 1\r\n", {{L"\u00c3\u00a9", 2}},
         "a 1\r\n\xC3\x83\xC2\xA9 00000002\r\n"},
        {"UTF-16 LE", "\xFF\xFE" "a\0 \0" "1\0\r\0\n\0"s, {{L"\u00e9", 2}},
         "\xFF\xFE" "a\0 \0" "1\0\r\0\n\0" "\xE9\0 \0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "2\0\r\0\n\0"s},
        {"UTF-16 BE, no final line end, a pair", "\xFE\xFF\0a\0 \0" "1"s, {{L"\U0001F600", 0x12345678}},
         "\xFE\xFF\0a\0 \0" "1\0\r\0\n\xD8\x3D\xDE\x00\0 \0" "1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0\r\0\n"s},
        {"UTF-32 LE, final 0x1A", "\xFF\xFE\0\0" "a\0\0\0\n\0\0\0\x1A\0\0\0"s, {{L"b", 1}},
         "\xFF\xFE\0\0" "a\0\0\0\n\0\0\0" "b\0\0\0 \0\0\0" "0\0\0\0" "0\0\0\0" "0\0\0\0" "0\0\0\0" "0\0\0\0"
         "0\0\0\0" "0\0\0\0" "1\0\0\0\n\0\0\0\x1A\0\0\0"s},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(AppendSfvEntries(c.original, c.entries, out), SfvAppendResult::Appended) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
        // What was there reads as before, followed by the new entries.
        const auto before = ReadSfv(c.original).entries;
        const auto after = ReadSfv(out).entries;
        ASSERT_EQ(after.size(), before.size() + c.entries.size()) << c.what;
        EXPECT_EQ(after.back().name, c.entries.back().pathForm) << c.what;
    }
}

TEST(SfvAppend, NamesTheListsEncodingCannotHoldAreRefused)
{
    struct Case { const char* what; std::string original; std::wstring name; };
    // In Windows-1252, byte 0x80 stands for the euro sign, so U+0080 has no byte. A lone surrogate
    // cannot be written as UTF-8.
    const Case cases[] = {
        {"Windows-1252 and Cyrillic", "caf\xE9 1\r\n", L"\u0416.bin"},
        {"Windows-1252 and a character 1252 gives another byte", "caf\xE9 1\r\n", L"\u0080.bin"},
        {"a lone surrogate", "\xEF\xBB\xBF" "a 1\r\n", std::wstring(1, static_cast<wchar_t>(0xD800)) + L".bin"},
    };
    for (const Case& c : cases) {
        // The output starts non-empty to show that a refusal clears it.
        std::string out = "left over";
        std::wstring refused;
        // The refused name is the first one that cannot be encoded. In the 1252 cases U+0417 fails
        // too, but it comes later.
        const std::vector<SfvNewEntry> entries{{L"fine.bin", 1}, {c.name, 2}, {L"\u0417.bin", 3}};
        EXPECT_EQ(AppendSfvEntries(c.original, entries, out, &refused), SfvAppendResult::NotEncodable) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_EQ(refused, c.name) << c.what;
    }
}

TEST(SfvAppend, AWideListCutInACharacterIsNotExtended)
{
    std::string out;
    // The final LF lacks its second byte, so the UTF-16 list has an odd length.
    EXPECT_EQ(AppendSfvEntries("\xFF\xFE" "a\0 \0" "1\0\n"s, {{L"b", 1}}, out), SfvAppendResult::NotReadBack);
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace kavrin
