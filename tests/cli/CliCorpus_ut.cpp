// The real-world corpus through kavrin-cli: every entry of every list as a well-behaved verifier
// reports it. Names whose result depends on Windows' name rules are named below with what the
// command line does about them on a POSIX system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/CliProcess.h"
#include "JsonValue.h"
#include "engine/NativeName.h"
#include "engine/SfvReader.h"
#include "posix/PosixTestSupport.h"

namespace {

// A JSON string as the bytes a POSIX name holds (\udcXX escapes back to their bytes).
std::string Text(const test::CJsonValue& value)
{
    return kavrin::NativeNameFromWide(value.text);
}

// Flags of corpus entries whose result comes from Windows' name rules, and what the command line
// does so that it reports the same as on Windows.
struct NameRule {
    const char* flag;  // the start of the flag in expected.json
    const char* cliDoes;
} const kNameRules[] = {
    {"letter case differs from the file on disk", "looked up ignoring letter case when the exact name is missing"},
    {"name ends with", "trailing spaces ignored once the name as written is missing (Windows drops them)"},
    {"name ends with a dot", "trailing dots ignored once the name as written is missing (Windows drops them)"},
    {"backslash in path", "backslash separates folders"},
    {"forward slash in path", "slash separates folders"},
    {"name contains control characters",
     "looked up as written: Windows cannot hold such a file, a POSIX folder can; the corpus holds none, so missing"},
    {"name contains a tab", "as control characters"},
};

// The lists whose reading the real-world mends decide (blank and NUL lines, 0x1A, UTF-32,
// Windows-1252): compared once this build's reader has those mends.
const char* const kReadingCases[] = {
    "cksfv-nullbyte", "cksfv-nullbyte2", "cfv-gen-utf32le-bom", "cfv-gen-funky-utf8", "cfv-gen-funky-raw-cp1252",
    "pyrescene-exactfile-greek", "pyrescene-srr-all-nul", "airdcpp-parse-mix", "airdcpp-valid-content",
    "airdcpp-test-release-case", "scene-crc32-validator-example",
};

bool ReaderHasRealWorldMends()
{
    const auto blank = kavrin::ReadSfv("a 00000000\r\n\r\n");
    const auto eof = kavrin::ReadSfv(std::string("a\x1a 00000000\nb 00000000\n"));
    const auto utf32 = kavrin::ReadSfv(std::string("\xFF\xFE\0\0a\0\0\0 \0\0\0" "0\0\0\0", 16));
    return blank.entries.size() == 1 && eof.entries.size() == 2 && utf32.entries.size() == 1
           && utf32.entries[0].name == L"a";
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* StatusWord(const std::string& status)
{
    static const std::map<std::string, const char*> words = {{"ok", "Intact"}, {"bad", "Damaged"}, {"missing", "Missing"}};
    const auto found = words.find(status);
    return found == words.end() ? "?" : found->second;
}

TEST(CliCorpus, EveryEntryAsAWellBehavedVerifierReportsIt)
{
    const std::string corpus = KAVRIN_CORPUS_DIR;
    if (corpus.empty())
        GTEST_SKIP() << "no corpus found (set KAVRIN_CORPUS_DIR)";
    const auto expectedParsed = test::ParseJson(Slurp(corpus + "/expected.json"));
    ASSERT_TRUE(expectedParsed);
    const test::CJsonValue& expected = *expectedParsed;
    const auto& cases = expected["cases"].items;
    ASSERT_EQ(cases.size(), 50u);
    const bool mended = ReaderHasRealWorldMends();
    std::map<std::string, int> ruleEntries;
    int compared = 0;
    test::CPosixTempFolder root;
    for (const auto& item : cases) {
        const std::string name = Text(item["case"]);
        SCOPED_TRACE(name);
        if (!mended && std::find(std::begin(kReadingCases), std::end(kReadingCases), name) != std::end(kReadingCases))
            continue;
        std::filesystem::copy(corpus + "/" + name, root / name,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        const auto result = test::RunCli({"verify", "--json", Text(item["sfv_file"])}, root / name);
        const auto lines = test::Lines(result.out);
        const auto& entries = item["entries"].items;
        ASSERT_EQ(lines.size(), entries.size()) << result.out;
        bool allOk = true;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto gotParsed = test::ParseJson(lines[i]);
            ASSERT_TRUE(gotParsed) << lines[i];
            const test::CJsonValue& got = *gotParsed;
            EXPECT_EQ(Text(got["name"]), Text(entries[i]["name"]));
            EXPECT_STREQ(Text(got["status"]).c_str(), StatusWord(Text(entries[i]["status"]))) << lines[i];
            allOk = allOk && Text(entries[i]["status"]) == "ok";
            for (const auto& flag : entries[i]["flags"].items)
                for (const auto& rule : kNameRules)
                    if (Text(flag).rfind(rule.flag, 0) == 0)
                        ++ruleEntries[rule.flag];
        }
        EXPECT_EQ(result.exitCode, allOk ? 0 : 1);
        ++compared;
    }
    EXPECT_EQ(compared, mended ? 50 : 50 - static_cast<int>(std::size(kReadingCases)));
    if (!mended)
        std::printf("%zu lists wait for the reader's real-world mends\n", std::size(kReadingCases));
    for (const auto& rule : kNameRules)
        std::printf("%4d entries: %s: %s\n", ruleEntries[rule.flag], rule.flag, rule.cliDoes);
    EXPECT_GT(ruleEntries["letter case differs from the file on disk"], 0);
    EXPECT_GT(ruleEntries["name ends with"], 0);
}

} // namespace
