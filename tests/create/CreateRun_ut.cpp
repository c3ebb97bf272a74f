// Whole creation runs through the Create dialog: real files, real drops, the written bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cstdio>
#include <map>

#include "create/CreateSupport.h"
#include "engine/Crc32.h"
#include "engine/CrcPaths.h"
#include "res/resource.h"
#include "win/Handle.h"

namespace {

// These are compared verbatim against the boxes shown, so each must match the dialog's text
// character for character.
const wchar_t kSuccess[] = L"The SFV file was created successfully.";
const wchar_t kError[] =
    L"An error occured while creating the SFV file!\nSFV may be corrupt or checksum for file may be missing.";

// Another program holds the file open without sharing it: it cannot be opened for reading.
win::CFileHandle Lock(const std::wstring& path)
{
    // With share mode 0, every other attempt to open the file fails while this handle stays open.
    return win::CFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Returns the names of the plain files directly in folder, in the order FindFirstFileW and
// FindNextFileW give them. Directories, including . and .., are skipped, and a folder that cannot
// be listed gives an empty vector.
std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    win::CFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (find) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(data.cFileName);
        } while (::FindNextFileW(find.Get(), &data));
    }
    return names;
}

// This is a void helper, so a failed ASSERT returns only from it and the calling test goes on; the
// owner is checked only when one is passed.
void ExpectOneBox(const test::CreateOutcome& outcome, const wchar_t* text, HWND owner = nullptr)
{
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, text);
    EXPECT_EQ(outcome.boxes[0].caption, L"Kavrin");
    if (owner) {
        EXPECT_EQ(outcome.boxes[0].owner, owner);
    }
}

// Whether the shared pause event of creation runs is reset.
bool IsCreateEventHeld()
{
    const win::CHandle event(::OpenEventW(SYNCHRONIZE, FALSE, L"KavrinCreateEvent"));
    // An event that does not exist cannot be opened and counts as not held; a zero-timeout wait
    // that times out means the event is reset.
    return event && ::WaitForSingleObject(event.Get(), 0) == WAIT_TIMEOUT;
}

// Each test gets a fresh temporary folder and dialog; members are destroyed in reverse order, so
// the dialog goes before the folder.
struct CreateRun : ::testing::Test {
    test::CTempFolder folder;
    CKavrinCreate dialog;
};

TEST_F(CreateRun, TheExampleLayoutByteForByteWithAnUnreadableFile)
{
    test::WriteFileBytes(folder / L"data\\a.txt", "a");
    test::WriteFileBytes(folder / L"data\\sub\\b.bin", "");
    test::WriteFileBytes(folder / L"data\\x.dat", "locked");
    // Without the lock, the run would read x.dat and never reach the error path.
    const win::CFileHandle lock = Lock(folder / L"data\\x.dat");
    ASSERT_TRUE(lock);
    const std::wstring sfv = folder / L"data\\data.sfv";
    const auto outcome = test::CreateSfv(
        dialog, {folder / L"data\\a.txt", folder / L"data\\sub", folder / L"data\\x.dat"}, sfv.c_str());
    // Expects the header, then one line per file with CRLF endings; the locked file still gets a
    // line, with ffffffff.
    EXPECT_EQ(test::ReadFileBytes(sfv), std::string(test::kHeader)
                                            + "a.txt e8b7be43\r\n"
                                              ".\\sub\\b.bin 00000000\r\n"
                                              "x.dat ffffffff\r\n");
    ExpectOneBox(outcome, kError);
    EXPECT_EQ(outcome.boxes[0].icon, ::LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(outcome.result, IDCANCEL) << "the dialog stays open after an error";
    EXPECT_EQ(outcome.rows.size(), 3u);
    EXPECT_EQ(outcome.path, sfv);
    EXPECT_TRUE(outcome.sawProgress);
}

TEST_F(CreateRun, BareRelativeAndAbsolutePathsThenSuccess)
{
    const std::wstring sfvFolder = folder / L"data\\sfv";
    test::WriteFileBytes(sfvFolder + L"\\here.txt", "123456789");
    test::WriteFileBytes(sfvFolder + L"\\;semi.txt", "a");
    test::WriteFileBytes(sfvFolder + L"\\deep\\d.txt", "");
    test::WriteFileBytes(folder / L"data\\up.txt", "a");
    test::WriteFileBytes(folder / L"other\\o.txt", "a");
    // Another drive: Wine's Z: is the Unix root.
    const std::wstring remote = L"Z:\\tmp\\kavrin-remote-" + std::to_wstring(::GetCurrentProcessId());
    // The process id in the folder name keeps test processes that run at the same time apart.
    test::WriteFileBytes(remote + L"\\far.txt", "a");
    const std::map<std::wstring, std::string> lines = {
        {L"here.txt", "here.txt cbf43926\r\n"},
        {L";semi.txt", ".\\;semi.txt e8b7be43\r\n"},
        {L"deep", ".\\deep\\d.txt 00000000\r\n"},
        {L"up.txt", "..\\up.txt e8b7be43\r\n"},
        {L"o.txt", "..\\..\\other\\o.txt e8b7be43\r\n"},
        {L"far.txt", "Z:\\tmp\\kavrin-remote-" + std::to_string(::GetCurrentProcessId()) + "\\far.txt e8b7be43\r\n"},
    };
    const std::wstring sfv = sfvFolder + L"\\list.sfv";
    const auto outcome = test::CreateSfv(dialog,
                                         {sfvFolder + L"\\here.txt", sfvFolder + L"\\;semi.txt", sfvFolder + L"\\deep",
                                          folder / L"data\\up.txt", folder / L"other\\o.txt", remote + L"\\far.txt"},
                                         sfv.c_str());
    ::DeleteFileW((remote + L"\\far.txt").c_str());
    ::RemoveDirectoryW(remote.c_str());
    ExpectOneBox(outcome, kSuccess);
    EXPECT_EQ(outcome.result, IDOK);
    // The lines follow the rows, which the list keeps sorted by name.
    std::string expected = test::kHeader;
    ASSERT_EQ(outcome.rows.size(), lines.size());
    for (const auto& row : outcome.rows)
        expected += lines.at(row.name);
    EXPECT_EQ(test::ReadFileBytes(sfv), expected);
}

TEST_F(CreateRun, AFolderIsListedDepthFirstWithDotFilesAndAnEmptyOneGivesTheHeaderOnly)
{
    // Dot files must be listed like any other file.
    for (const wchar_t* name : {L"set\\.dot", L"set\\a.txt", L"set\\in\\b.txt", L"set\\in\\.c", L"set\\z.txt"})
        test::WriteFileBytes(folder / name, "a");
    ::CreateDirectoryW((folder / L"set\\in\\empty").c_str(), nullptr);
    ::CreateDirectoryW((folder / L"void").c_str(), nullptr);

    const std::wstring sfv = folder / L"set.sfv";
    const auto outcome = test::CreateSfv(dialog, {folder / L"set"}, sfv.c_str());
    ExpectOneBox(outcome, kSuccess);
    const std::string text = test::ReadFileBytes(sfv);
    for (const char* line : {".\\set\\.dot e8b7be43\r\n", ".\\set\\a.txt e8b7be43\r\n", ".\\set\\in\\b.txt e8b7be43\r\n",
                             ".\\set\\in\\.c e8b7be43\r\n", ".\\set\\z.txt e8b7be43\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    std::size_t lineCount = 0;
    // Counts CRLF pairs, stepping past each one so that none is counted twice.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lineCount;
    EXPECT_EQ(lineCount, 6u) << "the header and five files, no folder lines";
    // Depth first: the subfolder's two files are next to each other.
    const std::size_t first = text.find(".\\set\\in\\");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.compare(text.find("\r\n", first) + 2, 9, ".\\set\\in\\"), 0) << text;

    CKavrinCreate second;
    const std::wstring empty = folder / L"void.sfv";
    const auto none = test::CreateSfv(second, {folder / L"void"}, empty.c_str());
    ExpectOneBox(none, kSuccess);
    // An empty folder adds no lines, so the file is the header alone.
    EXPECT_EQ(test::ReadFileBytes(empty), test::kHeader);
}

// Enough files for the run to try reading ahead on a helper thread, of sizes around its two
// reads of a file: every one listed in the walk's order with its own checksum.
TEST_F(CreateRun, ManyFilesOfEverySizeAreListedInOrderWithTheirOwnChecksums)
{
    const std::size_t sizes[] = {0, 1, 4096, 65535, 65536, 65537, 140000};
    ::CreateDirectoryW((folder / L"many").c_str(), nullptr);
    std::map<std::wstring, std::uint32_t> crcs;
    for (int i = 0; i < 150; ++i) {
        // 7 and 150 share no factor, so (i * 7) % 150 takes every value from 0 to 149 once. That
        // gives 150 distinct names, created out of order: i = 1 gives f1007 and i = 22 gives
        // f1004.
        const std::wstring name = L"f" + std::to_wstring(1000 + i * 7 % 150) + L".bin";
        // Sizes cycle through the seven entries, so each size is used 21 or 22 times.
        std::string bytes(sizes[i % std::size(sizes)], '\0');
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>(k * 31 + i);
        test::WriteFileBytes(folder / (L"many\\" + name), bytes);
        // The expected checksum is computed here with the engine's table path, apart from the run.
        crcs[name] = kavrin::CrcFinal(kavrin::CrcUpdateOn(kavrin::CrcPath::Table, kavrin::kCrcInitial, bytes.data(),
                                                          bytes.size()));
    }
    const std::wstring sfv = folder / L"many.sfv";
    const auto outcome = test::CreateSfv(dialog, {folder / L"many"}, sfv.c_str());
    ExpectOneBox(outcome, kSuccess);
    std::string expected = test::kHeader;
    // The expected order is the order FilesIn sees, and the run's walk must follow it.
    for (const std::wstring& name : FilesIn(folder / L"many")) {
        char crc[9];
        // Eight lowercase hex digits; nine chars leave room for the terminating null.
        std::snprintf(crc, sizeof crc, "%08x", crcs.at(name));
        // The names are ASCII, so widening each character into a char keeps them intact.
        expected += ".\\many\\" + std::string(name.begin(), name.end()) + " " + crc + "\r\n";
    }
    EXPECT_EQ(test::ReadFileBytes(sfv), expected);
}

} // namespace

namespace {

// One way of ending the run; name becomes the suffix of the test's name.
struct AbortCase {
    const char* name;
    // Acts on the progress window while the run is paused.
    void (*abort)(HWND progress);
};

class CreateAbort : public ::testing::TestWithParam<AbortCase> {};

TEST_P(CreateAbort, EndsAPausedRunAtOnceWritesNothingAndLeavesTheDialogAsItWas)
{
    const AbortCase& c = GetParam();
    test::CTempFolder folder;
    test::WriteFileBytes(folder / L"big.bin", std::string(4 * 65536, 'b'));
    test::WriteFileBytes(folder / L"small.txt", "a");
    const std::wstring sfv = folder / L"old.sfv";
    // An existing list that an aborted run must leave exactly as it was.
    test::WriteFileBytes(sfv, "old content\r\n");
    CKavrinCreate dialog;
    test::CHoldRuns hold;  // another copy's pause: the run stops at its first read, inside big.bin
    std::wstring pauseText;
    const auto outcome = test::CreateSfv(dialog, {folder / L"big.bin", folder / L"small.txt"}, sfv.c_str(),
                                         [&](HWND progress, HWND) {
                                             pauseText = test::ItemText(progress, IDOK);
                                             c.abort(progress);
                                         });
    EXPECT_TRUE(outcome.sawProgress);
    EXPECT_EQ(pauseText, L"Continue") << "the button shows the shared event as it stands";
    EXPECT_TRUE(IsCreateEventHeld()) << "an abort never sets the shared event";
    EXPECT_TRUE(outcome.boxes.empty()) << "an abort shows no message";
    EXPECT_EQ(outcome.result, IDCANCEL);
    EXPECT_EQ(outcome.rows.size(), 2u);
    EXPECT_EQ(outcome.path, sfv);
    EXPECT_EQ(test::ReadFileBytes(sfv), "old content\r\n");
    // The three files are big.bin, small.txt and old.sfv, and nothing else.
    EXPECT_EQ(FilesIn(folder.Path()).size(), 3u) << "no temporary file left behind";
}

// The three cases are the Abort button, an IDCANCEL command as Escape sends, and WM_CLOSE as the
// close box sends.
INSTANTIATE_TEST_SUITE_P(
    Ways, CreateAbort,
    ::testing::Values(
        AbortCase{"Abort", [](HWND p) { ::SendDlgItemMessageW(p, IDC_ABORT, BM_CLICK, 0, 0); }},
        AbortCase{"Escape", [](HWND p) { ::SendMessageW(p, WM_COMMAND, IDCANCEL, 0); }},
        AbortCase{"CloseBox", [](HWND p) { ::SendMessageW(p, WM_CLOSE, 0, 0); }}),
    [](const ::testing::TestParamInfo<AbortCase>& info) { return info.param.name; });

TEST_F(CreateRun, TheTargetInsideAListedFolderIsLeftOut)
{
    test::WriteFileBytes(folder / L"data\\a.txt", "a");
    // The name differs from the target only in case, which Windows file names ignore, so this is
    // the target itself inside the listed folder.
    test::WriteFileBytes(folder / L"data\\DATA.SFV", "old list\r\n");
    std::vector<std::wstring> totals;
    // Collects each text set on the total label, in order.
    test::CTextWatcher watcher([&](HWND control, const std::wstring& text) {
        if (::GetDlgCtrlID(control) == IDC_LABEL_TOTAL)
            totals.push_back(text);
    });
    const auto outcome = test::CreateSfv(dialog, {folder / L"data"}, (folder / L"data\\data.sfv").c_str());
    ExpectOneBox(outcome, kSuccess);
    // The existing file keeps its upper-case name and receives the new list, which has no line for
    // the list itself.
    EXPECT_EQ(test::ReadFileBytes(folder / L"data\\DATA.SFV"), std::string(test::kHeader) + "a.txt e8b7be43\r\n");
    // Counting, then the one file (the old list is not counted) as the run ends.
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.front(), L"Counting files...");
    EXPECT_EQ(totals.back(), L"Total progress (1 of 1 files)");
}

TEST_F(CreateRun, ATypedRelativePathIsResolvedOnceAgainstTheCurrentFolder)
{
    test::WriteFileBytes(folder / L"sub\\f.txt", "a");
    test::WriteFileBytes(folder / L"g.txt", "a");
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.Path().c_str()));
    // The path sub\out.sfv is relative, so it resolves against folder.
    const auto outcome = test::CreateSfv(dialog, {folder / L"sub\\f.txt", folder / L"g.txt"}, L"sub\\out.sfv");
    ::SetCurrentDirectoryW(previous);
    ExpectOneBox(outcome, kSuccess);  // and no current-directory warning
    EXPECT_EQ(test::ReadFileBytes(folder / L"sub\\out.sfv"),
              std::string(test::kHeader) + "f.txt e8b7be43\r\n..\\g.txt e8b7be43\r\n");
    // Resolving the path a second time would have written to sub\sub\out.sfv.
    EXPECT_TRUE(test::ReadFileBytes(folder / L"sub\\sub\\out.sfv").empty());
}

TEST_F(CreateRun, AFileThatCannotBeWrittenIsAnErrorAndNothingIsLost)
{
    test::WriteFileBytes(folder / L"a.txt", "a");
    ::CreateDirectoryW((folder / L"taken.sfv").c_str(), nullptr);
    test::WriteFileBytes(folder / L"taken.sfv\\inside", "kept");
    const auto outcome = test::CreateSfv(dialog, {folder / L"a.txt"}, (folder / L"taken.sfv").c_str());
    ExpectOneBox(outcome, kError);
    EXPECT_EQ(test::ReadFileBytes(folder / L"taken.sfv\\inside"), "kept");
    // taken.sfv is a folder and is not listed, so only a.txt remains among the plain files.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::wstring>{L"a.txt"}) << "no temporary file left behind";

    // In a folder that does not exist: the run warns from its own thread, then fails to write.
    CKavrinCreate second;
    const auto missing = test::CreateSfv(second, {folder / L"a.txt"}, (folder / L"nowhere\\x.sfv").c_str());
    ASSERT_EQ(missing.boxes.size(), 2u);
    EXPECT_EQ(missing.boxes[0].text, L"Could not set current directory. Check may fail.");
    EXPECT_EQ(missing.boxes[0].owner, nullptr);
    EXPECT_NE(missing.boxes[0].threadId, ::GetCurrentThreadId());
    EXPECT_EQ(missing.boxes[1].text, kError);
}

TEST_F(CreateRun, VanishedItemsAreLeftOutAndReported)
{
    test::WriteFileBytes(folder / L"a.txt", "a");
    test::WriteFileBytes(folder / L"gone.txt", "g");
    std::vector<std::wstring> totals;
    test::CTextWatcher watcher([&](HWND control, const std::wstring& text) {
        if (::GetDlgCtrlID(control) == IDC_LABEL_TOTAL)
            totals.push_back(text);
    });
    const std::wstring sfv = folder / L"list.sfv";
    // Runs the dialog by hand instead of through CreateSfv, so the file can be deleted between the
    // drop and the click.
    CKavrinCreate& d = dialog;
    d.SetDateSource(test::May4th2006);
    test::CMessageBoxAnswerer answerer;
    std::vector<test::MessageBoxSeen> boxes;
    test::RunDialog(d, [&](HWND hwnd) {
        // gone.txt becomes a row, then is deleted before the run starts.
        test::Drop(hwnd, {folder / L"a.txt", folder / L"gone.txt"});
        ::DeleteFileW((folder / L"gone.txt").c_str());
        ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, sfv.c_str());
        ::SendDlgItemMessageW(hwnd, IDOK, BM_CLICK, 0, 0);
        // The boxes are taken once the click has been handled, and then the dialog is closed.
        boxes = answerer.Seen();
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kError);
    // Only a.txt gets a line.
    EXPECT_EQ(test::ReadFileBytes(sfv), std::string(test::kHeader) + "a.txt e8b7be43\r\n");
    // The vanished row counts no file.
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.front(), L"Counting files...");
    EXPECT_EQ(totals.back(), L"Total progress (1 of 1 files)");
}

// Copies the UTF-8 code units into a std::string unchanged, because char8_t text does not convert
// to std::string on its own.
std::string Utf8(std::u8string_view text)
{
    return std::string(text.begin(), text.end());
}

struct ScriptCase {
    const char* name;
    std::map<std::wstring, std::string> lines;  // by dropped file name: its line in the SFV file
};

class CreateNames : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(CreateNames, AreWrittenInOneByteWhereTheyFitAndOtherwiseTheWholeFileInUtf8)
{
    const ScriptCase& c = GetParam();
    test::CTempFolder folder;
    std::vector<std::wstring> drops;
    // Files are created and dropped in the map's order, which is sorted by wide name.
    for (const auto& [name, line] : c.lines) {
        test::WriteFileBytes(folder / name, "a");
        drops.push_back(folder / name);
    }
    CKavrinCreate dialog;
    const std::wstring sfv = folder / L"list.sfv";
    const auto outcome = test::CreateSfv(dialog, drops, sfv.c_str());
    ExpectOneBox(outcome, kSuccess);
    std::string expected = test::kHeader;
    ASSERT_EQ(outcome.rows.size(), c.lines.size());
    for (const auto& row : outcome.rows)
        expected += c.lines.at(row.name);
    EXPECT_EQ(test::ReadFileBytes(sfv), expected);
}

// The first case fits one byte per character and is written that way. Every other case has a name
// that forces UTF-8 for every line, café included.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CreateNames,
    ::testing::Values(
        ScriptCase{"LatinOneOnly",
                   {{L"caf\u00e9.txt", "caf\xE9.txt e8b7be43\r\n"},
                    {L"\u00dcber.txt", "\xDC" "ber.txt e8b7be43\r\n"},
                    {L"plain.txt", "plain.txt e8b7be43\r\n"}}},
        ScriptCase{"CyrillicGreekCjkAndAnEmoji",
                   {{L"\u0416\u0443\u0440\u043d\u0430\u043b.txt", Utf8(u8"\u0416\u0443\u0440\u043d\u0430\u043b.txt e8b7be43\r\n")},
                    {L"\u0391\u03b8\u03ae\u03bd\u03b1.jpg", Utf8(u8"\u0391\u03b8\u03ae\u03bd\u03b1.jpg e8b7be43\r\n")},
                    {L"\u5199\u771f.png", Utf8(u8"\u5199\u771f.png e8b7be43\r\n")},
                    {L"\U0001F600.txt", "\xF0\x9F\x98\x80.txt e8b7be43\r\n"},
                    // Written in UTF-8 too, since the file is.
                    {L"caf\u00e9.txt", "caf\xC3\xA9.txt e8b7be43\r\n"}}},
        // One byte per character would read back as Windows-1252's typographic characters.
        ScriptCase{"AC1Control",
                   {{L"x\u0085\u0092.txt", "x\xC2\x85\xC2\x92.txt e8b7be43\r\n"},
                    {L"caf\u00e9.txt", "caf\xC3\xA9.txt e8b7be43\r\n"}}},
        // One byte per character would read back as UTF-8 (U+00C3 U+00A9 as U+00E9).
        ScriptCase{"LatinOneThatWouldFormUtf8",
                   {{L"\u00c3\u00a9.txt", "\xC3\x83\xC2\xA9.txt e8b7be43\r\n"}}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

TEST_F(CreateRun, APathOfMoreThan300CharactersIsListedWholeAndTheListWrittenThere)
{
    const std::wstring deep = test::DeepFolder(folder / L"set", 300);
    test::WriteFileBytes(deep + L"\\f.txt", "a");
    const std::wstring relative = L"." + deep.substr(folder.Path().size()) + L"\\f.txt";
    // The path is longer than MAX_PATH, so a fixed 260-character buffer could not hold it.
    ASSERT_GT(relative.size(), 260u);

    const std::wstring above = folder / L"above.sfv";
    const auto fromAbove = test::CreateSfv(dialog, {folder / L"set"}, above.c_str());
    ExpectOneBox(fromAbove, kSuccess);
    EXPECT_EQ(test::ReadFileBytes(above),
              std::string(test::kHeader) + std::string(relative.begin(), relative.end()) + " e8b7be43\r\n");

    // The second run writes into the deep folder itself, where the file's line is just its bare
    // name.
    CKavrinCreate inside;
    const std::wstring there = deep + L"\\there.sfv";
    const auto fromInside = test::CreateSfv(inside, {deep + L"\\f.txt"}, there.c_str());
    ExpectOneBox(fromInside, kSuccess);
    // The row holds the file's name and its deep folder.
    EXPECT_EQ(fromInside.rows, (std::vector<test::Row>{{L"f.txt", deep}}));
    EXPECT_EQ(test::ReadFileBytes(there), std::string(test::kHeader) + "f.txt e8b7be43\r\n");
}

TEST_F(CreateRun, TheProgressDialogIsCentredOnTheDisabledCreateDialog)
{
    test::WriteFileBytes(folder / L"big.bin", std::string(2 * 65536, 'b'));
    // The run pauses at its first read, which keeps the progress dialog up until the callback
    // releases it.
    test::CHoldRuns hold;
    RECT progressRect{}, createRect{};
    bool createEnabled = true;
    const auto outcome = test::CreateSfv(dialog, {folder / L"big.bin"}, (folder / L"big.sfv").c_str(),
                                         [&](HWND progress, HWND create) {
                                             ::GetWindowRect(progress, &progressRect);
                                             ::GetWindowRect(create, &createRect);
                                             createEnabled = ::IsWindowEnabled(create) != FALSE;
                                             // Released only after measuring, so the run can then
                                             // finish with success.
                                             hold.Release();
                                         });
    ExpectOneBox(outcome, kSuccess);
    EXPECT_FALSE(createEnabled);
    // The centres are compared within 1 pixel, to allow for rounding when odd sizes are halved.
    EXPECT_NEAR((progressRect.left + progressRect.right) / 2, (createRect.left + createRect.right) / 2, 1);
    EXPECT_NEAR((progressRect.top + progressRect.bottom) / 2, (createRect.top + createRect.bottom) / 2, 1);
}

} // namespace


namespace {

// The run's own message box about the list's folder (a folder that does not exist yet) holds it
// before it counts: no abort reaches it there. The test makes the folder, then acts(progress,
// box) and returns the run's thread, once it has ended, with the Create dialog's own boxes.
struct HeldRun {
    // The thread that showed the run's folder box, found through that box.
    DWORD thread = 0;
    std::vector<test::MessageBoxSeen> boxes;
    // Whether the Create dialog was still visible once the click had been handled.
    bool createStillOpen = false;
};

HeldRun CreateHeldAtTheFolderBox(CKavrinCreate& dialog, const std::vector<std::wstring>& drops,
                                 const std::wstring& later, const std::function<void(HWND, HWND)>& act)
{
    dialog.SetDateSource(test::May4th2006);
    test::CMessageBoxAnswerer answerer;  // this thread's boxes only
    HeldRun held;
    test::RunDialog(dialog, [&](HWND hwnd) {
        test::Drop(hwnd, drops);
        ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, (later + L"\\list.sfv").c_str());
        // The callback returns false while either window is missing, and true once it has acted.
        test::RunLater(10, [&] {
            const HWND progress = test::FindOwnDialog(L"Progress");
            const HWND box = test::FindOwnDialog(L"Kavrin");
            if (!progress || !box)
                return false;
            // The box belongs to the run, so the thread of its window is the run's thread.
            held.thread = ::GetWindowThreadProcessId(box, nullptr);
            // Were the run to go on to its end, it would write the list here.
            ::CreateDirectoryW(later.c_str(), nullptr);
            act(progress, box);
            return true;
        });
        ::SendMessageW(::GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
        held.boxes = answerer.Seen();
        // Read before the cancel below closes the dialog.
        held.createStillOpen = ::IsWindowVisible(hwnd) != FALSE;
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    return held;
}

TEST(CreateHeld, AnAbortOnlyChecksBetweenFilesCanSeeStillWritesNothing)
{
    // What the run has left to do after the abort reads nothing: files that fail to open and an
    // empty folder. Only the checks between files can see the abort.
    test::CTempFolder folder;
    test::WriteFileBytes(folder / L"b.dat", "b");
    test::WriteFileBytes(folder / L"c.dat", "c");
    ::CreateDirectoryW((folder / L"d-empty").c_str(), nullptr);
    // Both files are locked, so nothing left to do after the abort reads any bytes.
    const win::CFileHandle lockB = Lock(folder / L"b.dat");
    const win::CFileHandle lockC = Lock(folder / L"c.dat");
    const std::wstring later = folder / L"later";
    CKavrinCreate dialog;
    dialog.SetAbandonAfter(10 * 60 * 1000);  // however busy the machine, the run ends before it is given up
    const HeldRun held = CreateHeldAtTheFolderBox(
        dialog, {folder / L"b.dat", folder / L"c.dat", folder / L"d-empty"}, later, [](HWND progress, HWND box) {
            ::SendDlgItemMessageW(progress, IDC_ABORT, BM_CLICK, 0, 0);
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    // The run's box was found, so the action did take place.
    EXPECT_NE(held.thread, 0u);
    EXPECT_TRUE(held.boxes.empty()) << "an abort shows no message";
    EXPECT_TRUE(held.createStillOpen);
    // The folder was created only after the run's box showed, so an empty folder means no list was
    // written.
    EXPECT_TRUE(FilesIn(later).empty());
}

TEST(CreateHeld, ARunThatCannotSeeItsAbortIsGivenUpAndNeverWritesTheList)
{
    // The unanswered box stands for a read that does not return.
    test::CTempFolder folder;
    test::WriteFileBytes(folder / L"a.txt", "a");
    const std::wstring later = folder / L"later";
    CKavrinCreate dialog;
    HWND runBox = nullptr;
    // The box is kept and left unanswered, so the run stays blocked after the abort.
    const HeldRun held = CreateHeldAtTheFolderBox(dialog, {folder / L"a.txt"}, later, [&](HWND progress, HWND box) {
        runBox = box;
        ::SendDlgItemMessageW(progress, IDC_ABORT, BM_CLICK, 0, 0);
    });
    ASSERT_NE(held.thread, 0u);
    ASSERT_EQ(held.boxes.size(), 1u);
    // With the run blocked, the dialog gives it up and says so.
    EXPECT_EQ(held.boxes[0].text, L"The SFV file could not be created: a file did not answer.");
    EXPECT_EQ(held.boxes[0].caption, L"Kavrin");
    EXPECT_TRUE(held.createStillOpen);
    // The run is let go; it ends without touching the dialogs, which are gone.
    const win::CHandle thread(::OpenThread(SYNCHRONIZE, FALSE, held.thread));
    ASSERT_TRUE(thread);
    ::PostMessageW(runBox, WM_COMMAND, IDOK, 0);
    // Answering the box lets the run go on, and it must end within 10 seconds.
    ASSERT_EQ(::WaitForSingleObject(thread.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(FilesIn(later).empty()) << "an abandoned run never writes the list";
}

TEST(CreateHeld, AProgressWindowEndedByAQuitGivesItsRunUpAndTheListIsNeverWritten)
{
    test::CTempFolder folder;
    test::WriteFileBytes(folder / L"a.txt", "a");
    const std::wstring later = folder / L"later";
    CKavrinCreate dialog;
    HWND runBox = nullptr;
    const HeldRun held = CreateHeldAtTheFolderBox(dialog, {folder / L"a.txt"}, later, [&](HWND, HWND box) {
        runBox = box;
        ::PostQuitMessage(0);  // ends the progress window's loop while the run goes on
    });
    MSG quit;
    // Drains any WM_QUIT left in this thread's queue, so it cannot end a later message loop.
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ASSERT_NE(held.thread, 0u);
    const win::CHandle thread(::OpenThread(SYNCHRONIZE, FALSE, held.thread));
    ASSERT_TRUE(thread);
    // Whatever boxes the dialog showed, none of them reports success.
    for (const test::MessageBoxSeen& box : held.boxes)
        EXPECT_NE(box.text, kSuccess);
    // Let go, the run finds itself given up and ends without writing.
    ::PostMessageW(runBox, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(::WaitForSingleObject(thread.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(FilesIn(later).empty()) << "a run given up never writes the list";
}

} // namespace

namespace {

struct CreateRunOnce : ::testing::Test {
    test::CTempFolder folder;
    CKavrinCreate dialog;
};

TEST_F(CreateRunOnce, AFolderAndAFileInsideItAreListedOnceAndTheTotalIsReached)
{
    test::WriteFileBytes(folder / L"data\\a.txt", "a");
    test::WriteFileBytes(folder / L"data\\sub\\b.txt", "");
    std::vector<std::wstring> totals;
    test::CTextWatcher watcher([&](HWND control, const std::wstring& text) {
        if (::GetDlgCtrlID(control) == IDC_LABEL_TOTAL)
            totals.push_back(text);
    });
    const std::wstring sfv = folder / L"list.sfv";
    // The folder and both of its files are dropped, yet each file must appear only once.
    const auto outcome =
        test::CreateSfv(dialog, {folder / L"data", folder / L"data\\sub\\b.txt", folder / L"data\\a.txt"}, sfv.c_str());
    ExpectOneBox(outcome, kSuccess);
    const std::string text = test::ReadFileBytes(sfv);
    // The length equals the header plus the two lines, so no line is repeated.
    EXPECT_EQ(text.size(), std::string(test::kHeader).size()
                               + std::string(".\\data\\a.txt e8b7be43\r\n.\\data\\sub\\b.txt 00000000\r\n").size())
        << text;
    EXPECT_NE(text.find(".\\data\\a.txt e8b7be43\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(".\\data\\sub\\b.txt 00000000\r\n"), std::string::npos) << text;
    // The count and the files done agree: each file counted once, and the total reached.
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), L"Total progress (2 of 2 files)");
}

} // namespace
