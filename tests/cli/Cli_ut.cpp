// kavrin-cli over real files in temporary folders: lines, exit codes, names, round trips, JSON.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "cli/Cli.h"
#include "cli/CliProcess.h"
#include "JsonValue.h"
#include "cli/ParallelHash.h"
#include "engine/Crc32.h"
#include "engine/NativeName.h"
#include "posix/PosixTestSupport.h"

namespace {

// A JSON string as the bytes a POSIX name holds (\udcXX escapes back to their bytes).
std::string Text(const test::CJsonValue& value)
{
    return kavrin::NativeNameFromWide(value.text);
}

using test::CPosixTempFolder;
using test::Lines;
using test::RunCli;
using Strings = std::vector<std::string>;

// The checksum of bytes as narrow text, the form it takes in a list line.
std::string CrcOf(const std::string& bytes)
{
    return kavrin::NativeNameFromWide(kavrin::CrcText(kavrin::Crc32(bytes.data(), bytes.size())));
}

// The first line of a list the program writes, dated today in local time; localtime_r counts years
// from 1900 and months from 0, hence the additions.
std::string Header()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[80];
    std::snprintf(text, sizeof text, "; This file were created with Kavrin on %.4d-%.2d-%.2d\r\n", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday);
    return text;
}

// Files left in a folder (a temporary file left behind shows here).
std::set<std::string> NamesIn(const std::string& folder)
{
    // Collects the names directly inside folder, without descending into subfolders.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CliUsage, BadUsageIsExit2AndHelpIsExit0)
{
    CPosixTempFolder root;
    // Each of these must end with exit 2, the help hint on the error stream and nothing on
    // standard output: an unknown command, missing lists, --quiet with --status, zero, missing or
    // non-numeric jobs, an unknown option, -o with verify, create without -o or inputs, and
    // --quiet with create.
    const std::vector<Strings> bad = {
        {},
        {"check", "x.sfv"},
        {"verify"},
        {"verify", "--quiet", "--status", "x.sfv"},
        {"verify", "-j", "0", "x.sfv"},
        {"verify", "-j"},
        {"verify", "--jobs=many", "x.sfv"},
        {"verify", "--frobnicate", "x.sfv"},
        {"verify", "-o", "x.sfv", "y.sfv"},
        {"create", "a.txt"},
        {"create", "-o", "out.sfv"},
        {"create", "--quiet", "-o", "out.sfv", "a.txt"},
    };
    for (const auto& args : bad) {
        const auto result = RunCli(args, root.Path());
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("Try 'kavrin-cli --help'"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // Help is exit 0 and starts with the verify usage however it is asked for, even create -h.
    for (const Strings& args : {Strings{"--help"}, Strings{"verify", "--help"}, Strings{"create", "-h"}}) {
        const auto help = RunCli(args, root.Path());
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind("Usage: kavrin-cli verify", 0), 0u) << help.out;
    }
}

struct CliVerify : ::testing::Test {
    CPosixTempFolder root;
    void SetUp() override
    {
        test::WriteFile(root / "good.bin", "123456789");
        test::WriteFile(root / "bad.bin", "changed");
        // good.bin is listed in lowercase hex here and in uppercase in fine.sfv, and both must
        // verify, so hex case does not matter; bad.bin carries the same checksum, so its different
        // content fails; gone.bin does not exist.
        test::WriteFile(root / "mixed.sfv", "; comment\r\ngood.bin cbf43926\r\nbad.bin CBF43926\r\ngone.bin 00000000\r\n");
        test::WriteFile(root / "fine.sfv", "good.bin CBF43926\n");
        test::WriteFile(root / "empty.sfv", "; nothing listed\r\n");
    }
};

TEST_F(CliVerify, OneLinePerEntryASummaryAndTheExitCodes)
{
    const auto mixed = RunCli({"verify", "mixed.sfv"}, root.Path());
    // One mismatched and one unreadable entry give exit 1, with one line per entry on standard
    // output and the missing file plus a summary on the error stream.
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_EQ(Lines(mixed.out), (Strings{"good.bin: OK", "bad.bin: FAILED", "gone.bin: FAILED open or read"}));
    EXPECT_EQ(Lines(mixed.err), (Strings{"kavrin-cli: gone.bin: no such file",
                                         "kavrin-cli: WARNING: 1 computed checksum did NOT match, 1 listed file could not be read"}));

    // --quiet across two lists prints only the failures, so fine.sfv's OK line is suppressed.
    const auto quiet = RunCli({"verify", "--quiet", "mixed.sfv", "fine.sfv"}, root.Path());
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(Lines(quiet.out), (Strings{"bad.bin: FAILED", "gone.bin: FAILED open or read"}));

    // --status prints nothing on either stream, and only the exit code tells the result.
    const auto status = RunCli({"verify", "--status", "mixed.sfv"}, root.Path());
    EXPECT_EQ(status.exitCode, 1);
    EXPECT_TRUE(status.out.empty());
    EXPECT_TRUE(status.err.empty()) << status.err;

    const auto fine = RunCli({"verify", "fine.sfv"}, root.Path());
    EXPECT_EQ(fine.exitCode, 0);
    EXPECT_EQ(fine.out, "good.bin: OK\n");
    EXPECT_TRUE(fine.err.empty());

    // A list that names no file is not a failure: exit 0 with a warning.
    const auto empty = RunCli({"verify", "empty.sfv"}, root.Path());
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.out.empty());
    EXPECT_EQ(empty.err, "kavrin-cli: empty.sfv: WARNING: the list names no file\n");

    // A list that cannot be read is exit 2, and the other lists are still verified.
    const auto unreadable = RunCli({"verify", "nowhere.sfv", "fine.sfv"}, root.Path());
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_EQ(unreadable.out, "good.bin: OK\n");
    EXPECT_EQ(unreadable.err, "kavrin-cli: nowhere.sfv: cannot read the list\n");
    EXPECT_EQ(RunCli({"verify", "nowhere.sfv", "mixed.sfv"}, root.Path()).exitCode, 2) << "2 outranks 1";

    // Names are resolved against the list's folder, not the current one.
    test::MakeFolders(root / "elsewhere");
    // Run from a subfolder with ../fine.sfv, good.bin is still found beside the list.
    EXPECT_EQ(RunCli({"verify", "../fine.sfv"}, root / "elsewhere").out, "good.bin: OK\n");
}

TEST_F(CliVerify, JsonLinesParseBackWithEveryField)
{
    // A name with quotes and a tab checks that JSON escaping round-trips, and NUL in odd.sfv is a
    // device name.
    test::WriteFile(root / "odd \"name\"\t.bin", "a");
    test::WriteFile(root / "odd.sfv", "odd \"name\"\t.bin e8b7be43\nNUL 00000000\n");
    const auto result = RunCli({"verify", "--json", "mixed.sfv", "odd.sfv"}, root.Path());
    EXPECT_EQ(result.exitCode, 1);
    const auto lines = Lines(result.out);
    // Three entries from mixed.sfv and two from odd.sfv, in list order.
    ASSERT_EQ(lines.size(), 5u) << result.out;
    struct Want {
        const char *status, *name;
        double size;  // -1: null
        const char *listed, *computed;
    } const want[] = {
        {"Intact", "good.bin", 9, "cbf43926", "cbf43926"},
        {"Damaged", "bad.bin", 7, "CBF43926", nullptr},
        {"Missing", "gone.bin", -1, "00000000", nullptr},
        {"Intact", "odd \"name\"\t.bin", 1, "e8b7be43", "e8b7be43"},
        {"Not checked", "NUL", -1, "00000000", nullptr},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto valueParsed = test::ParseJson(lines[i]);
        ASSERT_TRUE(valueParsed) << lines[i];
        const test::CJsonValue& value = *valueParsed;
        EXPECT_EQ(Text(value["status"]), want[i].status) << lines[i];
        EXPECT_EQ(Text(value["name"]), want[i].name) << lines[i];
        EXPECT_EQ(Text(value["listed"]), want[i].listed) << lines[i];
        // Missing and Not checked entries have neither a size nor a computed checksum, so both
        // must be JSON null.
        if (want[i].size < 0) {
            EXPECT_TRUE(value["size"].IsNull()) << lines[i];
            EXPECT_TRUE(value["computed"].IsNull()) << lines[i];
        } else {
            EXPECT_EQ(value["size"].number, want[i].size) << lines[i];
            // bad.bin's want has no computed value, so the expected one is the checksum of its
            // actual content, "changed".
            EXPECT_EQ(Text(value["computed"]), want[i].computed ? want[i].computed : CrcOf("changed")) << lines[i];
        }
    }
}

// What the command line does with names whose meaning comes from Windows' name rules.
TEST_F(CliVerify, NamesAreFoundAsWindowsWouldFindThem)
{
    // On a case-sensitive file system, Exact.txt and exact.txt are two files, and Twin.txt and
    // TWIN.txt are two matches for one name; contents differ except the twins', so a wrong pick
    // shows as a mismatch.
    test::WriteFile(root / "set/Exact.txt", "1");
    test::WriteFile(root / "set/exact.txt", "2");
    test::WriteFile(root / "set/Only.TXT", "3");
    test::WriteFile(root / "set/Twin.txt", "4");
    test::WriteFile(root / "set/TWIN.txt", "4");
    test::WriteFile(root / "set/sub/Deep.bin", "5");
    test::WriteFile(root / "set/dots", "6");
    test::WriteFile(root / "set/trail", "7");
    test::WriteFile(root / "set/Ünïcode.txt", "8");
    // A FIFO stands for a file that must never be opened, since opening it for reading would
    // block.
    ASSERT_EQ(::mkfifo((root / "set/pipe").c_str(), 0600), 0);
    // Each case lists name with the checksum of content, so OK proves the lookup reached the file
    // holding that content, not just some file.
    struct Case {
        std::string name, content, line;
    } const cases[] = {
        {"Exact.txt", "1", "OK"},                             // an exact match wins over a match ignoring case
        {"exact.txt", "2", "OK"},
        {"ONLY.txt", "3", "OK"},                              // letter case ignored, as on Windows
        {"twin.TXT", "4", "FAILED open or read"},             // two files match ignoring case, none exactly
        {"SUB\\deep.BIN", "5", "OK"},                         // backslash separates folders
        {"sub/Deep.bin", "5", "OK"},                          // so does slash
        {"./sub/../sub\\Deep.bin", "5", "OK"},                // "." and ".." by their text
        {"dots...", "6", "OK"},                               // trailing dots ignored, as on Windows
        {"trail  ", "7", "OK"},                               // trailing spaces ignored, as on Windows
        {"ÜNÏCODE.TXT", "8", "OK"},                           // case beyond ASCII ignored too
        {root / "set/Only.TXT", "3", "OK"},                   // an absolute POSIX path
        {"C:\\set\\Only.TXT", "3", "FAILED open or read"},    // drive letters mean nothing here
        {"\\\\server\\share\\x.bin", "", "FAILED open or read"},  // another computer: never looked up
        {"//server/share/x.bin", "", "FAILED open or read"},
        {"\\\\?\\GLOBALROOT\\x", "", "FAILED open or read"},
        {"sub\\COM1.txt", "", "FAILED open or read"},         // device names, in any folder
        {"con", "", "FAILED open or read"},
        {"pipe", "", "FAILED open or read"},                  // a FIFO is never opened
        {"sub", "", "FAILED open or read"},                   // a folder is not a file
        {"nothing.txt", "", "FAILED open or read"},
    };
    std::string list;
    Strings expected;
    // Builds the list and, in the same order, the lines the program must print.
    for (const auto& c : cases) {
        list += c.name + " " + CrcOf(c.content) + "\r\n";
        expected.push_back(c.name + ": " + c.line);
    }
    test::WriteFile(root / "set/names.sfv", list);
    // Run inside set, where the list is, so relative names resolve against it.
    const auto result = RunCli({"verify", "names.sfv"}, root / "set");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Lines(result.out), expected);
    EXPECT_NE(result.err.find("kavrin-cli: twin.TXT: several files match it ignoring letter case"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("kavrin-cli: pipe: not a regular file: not opened"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("kavrin-cli: con: not looked up"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("10 listed files could not be read"), std::string::npos) << result.err;
}

TEST_F(CliVerify, CtrlCEndsTheRunWith130)
{
    // The list is a FIFO, so reading it blocks until text arrives, holding the run where SIGINT
    // can reach it.
    ASSERT_EQ(::mkfifo((root / "held.sfv").c_str(), 0600), 0);
    const auto result = RunCli({"verify", "held.sfv"}, root.Path(), [&](int pid) {
        // The open returns once kavrin-cli has the list open; it then waits for text that never comes.
        const int fd = ::open((root / "held.sfv").c_str(), O_WRONLY);
        ::kill(pid, SIGINT);
        ::close(fd);
    });
    // 130 is both 128 plus SIGINT's 2, as RunCli reports a death by signal, and the code the
    // in-process interrupted run below returns.
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_TRUE(result.out.empty());
}

struct CliCreate : ::testing::Test {
    CPosixTempFolder root;
};

TEST_F(CliCreate, CreateThenVerifyWithEveryPathForm)
{
    test::WriteFile(root / "up.txt", "a");
    test::WriteFile(root / "data/a.txt", "123456789");
    test::WriteFile(root / "data/;semi.txt", "a");
    test::WriteFile(root / "data/ lead.txt", "a");
    test::WriteFile(root / "data/café.txt", "");
    test::WriteFile(root / "data/sub/deeper/x.bin", "a");
    test::WriteFile(root / "data/sub/.dot", "a");
    test::WriteFile(root / "other/o.txt", "a");
    test::MakeFolders(root / "links");
    // A symbolic link to data/a.txt, given as an input beside data and data/a.txt.
    ASSERT_EQ(::symlink((root / "data/a.txt").c_str(), (root / "links/link-to-a").c_str()), 0);
    // The folder, files inside it again (by path and by link), the parent's file, a sibling folder.
    const auto made = RunCli({"create", "-o", "data/list.sfv", "data", "data/a.txt", "links/link-to-a",
                              "up.txt", "other"},
                             root.Path());
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(made.out.empty());
    EXPECT_TRUE(made.err.empty()) << made.err;
    const std::string text = test::ReadFile(root / "data/list.sfv");
    // The list must begin with today's header line.
    ASSERT_EQ(text.rfind(Header(), 0), 0u) << text;
    auto lines = Lines(text.substr(Header().size()));
    for (auto& line : lines) {
        ASSERT_FALSE(line.empty());
        // Lines keeps the '\r' of each CRLF, so every line must end with one before it is
        // stripped.
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
    }
    // Entry order is not part of the check, so both sides are sorted.
    std::sort(lines.begin(), lines.end());
    // Paths are relative to the list's folder, data: files met by walking get ".\" and files
    // outside it get "..\"; a.txt, given directly, by link and inside data, appears once, bare;
    // café is written as the single byte 0xE9.
    Strings expected = {".\\ lead.txt e8b7be43", ".\\;semi.txt e8b7be43", ".\\sub\\.dot e8b7be43",
                              ".\\sub\\deeper\\x.bin e8b7be43", "..\\other\\o.txt e8b7be43", "..\\up.txt e8b7be43",
                              "a.txt cbf43926", "caf\xE9.txt 00000000"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << "each file once; Latin-1 names written one byte per character";

    const auto verified = RunCli({"verify", "data/list.sfv"}, root.Path());
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_EQ(Lines(verified.out).size(), 8u);

    // A name beyond Latin-1 makes the whole list UTF-8, and it still verifies.
    test::WriteFile(root / "data/日本.txt", "a");
    // Once a name beyond Latin-1 is added, the whole list is written as UTF-8, so café now appears
    // as its UTF-8 bytes.
    ASSERT_EQ(RunCli({"create", "-o", "data/list.sfv", "data"}, root.Path()).exitCode, 0);
    const std::string utf8 = test::ReadFile(root / "data/list.sfv");
    EXPECT_NE(utf8.find("日本.txt e8b7be43\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("café.txt 00000000\r\n"), std::string::npos);
    EXPECT_EQ(RunCli({"verify", "data/list.sfv"}, root.Path()).exitCode, 0);
}

TEST_F(CliCreate, NamesAListCannotCarryAreLeftOutAndNamed)
{
    test::WriteFile(root / "set/fine.txt", "a");
    // A backslash, a line break and a byte 0xE9 that is not valid UTF-8 are names this list cannot
    // carry.
    test::WriteFile(root / "set/back\\slash.txt", "a");
    test::WriteFile(root / "set/line\nbreak.txt", "a");
    test::WriteFile(root / "set/latin1-\xE9.txt", "a");
    const auto made = RunCli({"create", "--json", "-o", "list.sfv", "set"}, root.Path());
    // Anything left out makes the exit code 1, although the list is still written.
    EXPECT_EQ(made.exitCode, 1);
    // The list in root holds only the header and fine.txt, with the path relative to root.
    EXPECT_EQ(test::ReadFile(root / "list.sfv"), Header() + ".\\set\\fine.txt e8b7be43\r\n");
    for (const char* name : {"back\\slash.txt", "latin1-\xE9.txt"})
        EXPECT_NE(made.err.find(std::string(name) + ": left out: "), std::string::npos) << made.err;
    EXPECT_NE(made.err.find("break.txt: left out: a list cannot carry a line break in a name"), std::string::npos);
    std::set<std::string> leftOut;
    int written = 0;
    for (const auto& line : Lines(made.out)) {
        const auto valueParsed = test::ParseJson(line);
        ASSERT_TRUE(valueParsed) << line;
        const test::CJsonValue& value = *valueParsed;
        // A JSON line whose reason is null is a written entry; any other line reports a left-out
        // file.
        if (value["reason"].IsNull()) {
            ++written;
            EXPECT_EQ(Text(value["name"]), ".\\set\\fine.txt");
            EXPECT_EQ(value["size"].number, 1);
            EXPECT_EQ(Text(value["computed"]), "e8b7be43");
        } else {
            leftOut.insert(Text(value["name"]));
        }
    }
    EXPECT_EQ(written, 1);
    // Left-out files are reported by full path, not relative to the list.
    EXPECT_EQ(leftOut, (std::set<std::string>{root / "set/back\\slash.txt", root / "set/line\nbreak.txt",
                                               root / "set/latin1-\xE9.txt"}))
        << "a name that is not UTF-8 is escaped, never dropped";
    EXPECT_NE(made.out.find("latin1-\\udce9.txt"), std::string::npos) << made.out;
}

TEST_F(CliCreate, UnreadableFilesAreListedAsFfffffffAndVanishedPathsNamed)
{
    test::WriteFile(root / "set/a.txt", "a");
    ASSERT_EQ(::mkfifo((root / "set/pipe").c_str(), 0600), 0);
    const auto made = RunCli({"create", "-o", "set/list.sfv", "set", "gone.txt"}, root.Path());
    EXPECT_EQ(made.exitCode, 1);
    const std::string text = test::ReadFile(root / "set/list.sfv");
    // The FIFO still gets a line, with ffffffff as its checksum, and a warning; together with the
    // missing gone.txt, that makes exit 1.
    EXPECT_NE(text.find("pipe ffffffff\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a.txt e8b7be43\r\n"), std::string::npos) << text;
    EXPECT_NE(made.err.find("set/pipe: could not be read: listed as ffffffff"), std::string::npos) << made.err;
    EXPECT_NE(made.err.find("gone.txt: no such file or folder"), std::string::npos) << made.err;
}

TEST_F(CliCreate, AListThatCannotBeWrittenIsExit2AndLeavesNothing)
{
    test::WriteFile(root / "a.txt", "a");
    // A folder holds the output's name, so the list cannot be written there.
    test::MakeFolders(root / "taken.sfv");
    const auto onFolder = RunCli({"create", "-o", "taken.sfv", "a.txt"}, root.Path());
    EXPECT_EQ(onFolder.exitCode, 2);
    EXPECT_EQ(onFolder.err, "kavrin-cli: taken.sfv: cannot write the list\n");
    // Only the two original entries remain, so a failed write leaves no temporary file beside the
    // target.
    EXPECT_EQ(NamesIn(root.Path()), (std::set<std::string>{"a.txt", "taken.sfv"})) << "no temporary file left";
    const auto noFolder = RunCli({"create", "-o", "nowhere/x.sfv", "a.txt"}, root.Path());
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(root / "nowhere"));
}

// In-process: the run interrupted between two files.
class CStringSink : public kavrin::cli::ITextSink {
public:
    // Collects all text written to this sink.
    void Write(std::wstring_view text) override { m_text += text; }
    // Reports that it is not a terminal, as for redirected output.
    bool IsTerminal() const override { return false; }
    std::wstring m_text;
};

TEST_F(CliCreate, AnInterruptedCreationWritesNothingAndLeavesTheOldList)
{
    for (const char* name : {"set/a.txt", "set/b.txt", "set/c.txt"})
        test::WriteFile(root / name, "a");
    test::WriteFile(root / "list.sfv", "old list\r\n");
    CStringSink out, err;
    std::atomic<bool> interrupted{false};
    // The last member is a callback that raises interrupted when called, so the run is stopped
    // from within while it works.
    kavrin::cli::CliIo io{out, err, interrupted, kavrin::PlatformFileAccess(), [&](std::size_t) { interrupted = true; }};
    const std::wstring list = kavrin::WideFromNativeName(root / "list.sfv");
    const std::wstring set = kavrin::WideFromNativeName(root / "set");
    // One job keeps the work in a single thread, and the interrupted run returns 130.
    EXPECT_EQ(kavrin::cli::RunCli({L"create", L"-j", L"1", L"-o", list, set}, io), 130);
    // The old list keeps its text and no other file appears, so nothing was written.
    EXPECT_EQ(test::ReadFile(root / "list.sfv"), "old list\r\n");
    EXPECT_EQ(NamesIn(root.Path()), (std::set<std::string>{"list.sfv", "set"}));
}

TEST_F(CliCreate, ALongFileReadInPiecesByFourThreadsGivesTheWholeFilesChecksum)
{
    // Sparse: long without costing the disk; a tail of data so the pieces differ.
    const std::uint64_t size = 2 * kavrin::cli::CParallelHash::kPieceSize + 12345;
    {
        // Writing "tail" near the end sets the length without filling the gap, and "head" makes
        // the first piece differ from the zero-filled second.
        const int fd = ::open((root / "long.bin").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "tail", 4, static_cast<off_t>(size - 4)), 4);
        ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
        ::close(fd);
    }
    // The reference checksum reads the file front to back in 1 MiB chunks through CrcUpdate from
    // kCrcInitial, and CrcFinal finishes it.
    std::vector<std::uint8_t> chunk(1 << 20, 0);
    std::uint32_t state = kavrin::kCrcInitial;
    std::uint64_t done = 0;
    const int fd = ::open((root / "long.bin").c_str(), O_RDONLY);
    for (ssize_t got; (got = ::read(fd, chunk.data(), chunk.size())) > 0; done += static_cast<std::uint64_t>(got))
        state = kavrin::CrcUpdate(state, chunk.data(), static_cast<std::size_t>(got));
    ::close(fd);
    // The reads must have covered all size bytes, so the reference stands for the whole file.
    ASSERT_EQ(done, size);
    const std::string crc = kavrin::NativeNameFromWide(kavrin::CrcText(kavrin::CrcFinal(state)));
    // One job and four jobs must write the same line, so the pieces are combined into the whole
    // file's checksum.
    for (const char* jobs : {"1", "4"}) {
        const auto made = RunCli({"create", "-j", jobs, "-o", "list.sfv", "long.bin"}, root.Path());
        EXPECT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(test::ReadFile(root / "list.sfv"), Header() + "long.bin " + crc + "\r\n") << jobs;
    }
}

} // namespace
