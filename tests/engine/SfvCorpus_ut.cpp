// The reader over real-world lists: every entry and comment as the corpus expects it.
#include <gtest/gtest.h>

#include "JsonValue.h"
#include "SfvCorpus.h"
#include "engine/SfvReader.h"

namespace kavrin {
namespace {

// Loads every case in the corpus's expected results and compares what ReadSfv makes of each list
// with the entries and comments recorded for it.
TEST(SfvCorpus, EveryListReadsAsExpected)
{
    const std::vector<test::CorpusCase> cases = test::LoadCorpus();
    // The fixed totals here and at the end catch a corpus that loads short, which the per-case
    // comparison alone would not notice.
    ASSERT_EQ(cases.size(), 50u) << "third_party/sfv-corpus/expected.json";
    std::size_t entries = 0;
    for (const test::CorpusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = test::ReadCorpusFile(c.name + "/" + c.sfvFile);
        const SfvContent content = ReadSfv(bytes);
        // Both sides become name and checksum pairs, so one comparison covers order, count and
        // contents and prints the whole difference.
        std::vector<std::pair<std::wstring, std::wstring>> read, expected;
        for (const SfvEntry& entry : content.entries)
            read.emplace_back(entry.name, entry.checksum);
        for (const test::CorpusEntry& entry : c.entries)
            expected.emplace_back(entry.name, entry.checksum);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(content.comments, c.comments);
        entries += read.size();
    }
    EXPECT_EQ(entries, 796u);
}

TEST(JsonValue, ReadsWhatTheCorpusUses)
{
    // One document uses each JSON feature the corpus loader needs: a number above 32 bits, an
    // exponent, each literal, every escape including a surrogate pair, raw UTF-8 and an empty
    // object.
    const auto value = test::ParseJson(
        R"( {"a": [1, 4294967299, -2.5e1, true, false, null], "s": "x\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00\u20ac)"
        "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\", \"o\": {}} ");
    ASSERT_TRUE(value.has_value());
    const auto& a = (*value)["a"].items;
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[1].number, 4294967299.0);
    EXPECT_EQ(a[2].number, -25.0);
    EXPECT_TRUE(a[3].boolean);
    EXPECT_FALSE(a[4].boolean);
    // false must still be a Bool, not a missing or null value.
    EXPECT_EQ(a[4].kind, test::CJsonValue::Kind::Bool);
    EXPECT_TRUE(a[5].IsNull());
    EXPECT_EQ((*value)["s"].text, L"x\"\\/\b\f\n\r\tA\u00e9\U0001F600\u20ac\u00e9\u20ac\U0001F600");
    EXPECT_EQ((*value)["o"].kind, test::CJsonValue::Kind::Object);
    // A missing key reads as null rather than failing.
    EXPECT_TRUE((*value)["none"].IsNull());
    // Each must be rejected: empty input, an unclosed object, a trailing comma, a missing colon, a
    // raw control byte, an unknown escape, trailing text and a cut-off literal.
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"\x01\"", "\"\\x\"", "1 2", "nul"})
        EXPECT_FALSE(test::ParseJson(bad).has_value()) << bad;
}

} // namespace
} // namespace kavrin
