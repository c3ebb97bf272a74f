// The main window driven in-process: loading, verifying, the run controls and closing.
#include "app/KavrinDlg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "HeldReads.h"
#include "TestSupport.h"
#include "create/CreateSupport.h"
#include "engine/CheckThread.h"
#include "engine/Crc32.h"
#include "engine/FilePathToOpen.h"
#include "res/resource.h"
#include "shell/TrayIcon.h"
#include "win/ListView.h"
#include "win/ProgressBar.h"
#include "win/Handle.h"
#include "win/WideString.h"

namespace {

// CrcText's wide hex text is narrowed character by character, which is exact for hex digits; the
// result is the checksum as it goes into an SFV line.
std::string Checksum(const std::string& data)
{
    const std::wstring text = kavrin::CrcText(kavrin::Crc32(data.data(), data.size()));
    return std::string(text.begin(), text.end());
}

// What one results row shows besides its name: the text of columns 1 and 2 and the row's image.
struct Row {
    std::wstring size;
    std::wstring checksum;
    int image;
};

// Everything a test reads back from the window.
struct Snapshot {
    std::vector<std::wstring> names;  // in list order
    // Keyed by name, so a test can look a row up without knowing its place; the names vector keeps
    // the order.
    std::map<std::wstring, Row> rows;
    std::wstring totalLabel, fileLabel, pause, close, toggle, comments;
    bool pauseEnabled = false, toggleVisible = false, commentsVisible = false;
    // The window's outer width and the total progress bar's position and upper bound.
    int width = 0, totalPos = 0, totalHigh = 0;
};

// Takes everything in one pass on the window's thread, so the values belong to one moment of the
// run.
Snapshot Read(HWND hwnd)
{
    Snapshot s;
    const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const std::wstring name = list.GetItemText(i, 0);
        s.names.push_back(name);
        // Column 1 holds the size or a state such as "Not found", column 2 the listed checksum.
        s.rows[name] = Row{list.GetItemText(i, 1), list.GetItemText(i, 2), list.GetItemImage(i)};
    }
    s.totalLabel = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_LABEL_TOTAL));
    s.fileLabel = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_LABEL_FILE));
    s.pause = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_PAUSE));
    s.close = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_CLOSE));
    s.toggle = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_COMMENTS_TOGGLE));
    s.comments = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_COMMENTS));
    // IsWindowEnabled and IsWindowVisible return BOOL, which converts to these bool fields.
    s.pauseEnabled = ::IsWindowEnabled(::GetDlgItem(hwnd, IDC_PAUSE));
    s.toggleVisible = ::IsWindowVisible(::GetDlgItem(hwnd, IDC_COMMENTS_TOGGLE));
    s.commentsVisible = ::IsWindowVisible(::GetDlgItem(hwnd, IDC_COMMENTS));
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    s.width = rc.right - rc.left;
    const win::CProgressBar total(::GetDlgItem(hwnd, IDC_PROGRESS_TOTAL));
    s.totalPos = total.GetPos();
    // The bar's upper bound is the number of files: 9 in a list of nine rows.
    s.totalHigh = total.GetRangeHigh();
    return s;
}

// Sent as a button click with BN_CLICKED, so the window handles it as if the button had been
// pressed; SendMessageW returns only once the handling is done, any modal loop inside it included.
void Command(HWND hwnd, int id)
{
    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// The fixture gives each test a fresh temporary folder and a command line of the program's path
// alone.
struct MainWindowTest : ::testing::Test {
    test::CTempFolder folder;
    std::vector<std::wstring> args;
    std::vector<wchar_t*> argv;
    // The shared pause event, held by the test so that it can hold a run before its first read.
    win::CHandle pauseEvent{::CreateEventW(nullptr, TRUE, TRUE, L"KavrinThreadEvent")};

    // argv is rebuilt from args every time, because its pointers go into args' strings; CAppArgs
    // then points at argv's buffer, which lives as long as the fixture.
    void SetArguments(std::vector<std::wstring> values)
    {
        args = std::move(values);
        argv.clear();
        for (auto& a : args)
            argv.push_back(a.data());
        CAppArgs::Instance()->argv = argv.data();
        CAppArgs::Instance()->argc = static_cast<int>(argv.size());
    }
    void SetUp() override { SetArguments({L"C:\\kavrin.exe"}); }
    // The shared event is set again at the end, so a test that leaves it reset cannot hold the
    // runs of the next test.
    void TearDown() override
    {
        ::SetEvent(pauseEvent.Get());
        CAppArgs::Instance()->argv = nullptr;
        CAppArgs::Instance()->argc = 0;
    }
    // Pumps this thread's messages while waiting, so the run's messages to the window are handled;
    // false if the run is still current after the default time-out.
    static bool WaitForRunEnd(const CKavrinDlg& dialog)
    {
        return test::PumpUntil([&] { return !dialog.HasCurrentRun(); });
    }
    // The shared event is created manual-reset and set; reset means paused, and a zero wait tells
    // which without blocking.
    bool IsPaused() const { return ::WaitForSingleObject(pauseEvent.Get(), 0) == WAIT_TIMEOUT; }
    // Opens a fresh main window, verifies the SFV file in it and reads the window back.
    static Snapshot LoadAndVerify(const std::wstring& sfv)
    {
        CKavrinDlg checker;
        Snapshot s;
        test::RunDialog(checker, [&](HWND hwnd) {
            checker.LoadSfv(sfv);
            EXPECT_TRUE(WaitForRunEnd(checker));
            s = Read(hwnd);
            // IDCANCEL ends the modal loop, so RunDialog returns with the snapshot filled in.
            Command(hwnd, IDCANCEL);
        });
        return s;
    }
};

TEST_F(MainWindowTest, FreshStartIsNarrowEmptyAndIdle)
{
    CKavrinDlg dialog;
    Snapshot s;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        s = Read(hwnd);
        Command(hwnd, ID_FILE_EXIT);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The widths in these tests are the 96-DPI values: 396 narrow and 707 with the comments panel.
    EXPECT_EQ(s.width, 396);
    EXPECT_TRUE(s.names.empty());
    EXPECT_EQ(s.pause, L"Pause");
    // No run, so there is nothing to pause.
    EXPECT_FALSE(s.pauseEnabled);
    EXPECT_EQ(s.close, L"Close");
    // The comments toggle stays hidden until a list with comments is loaded.
    EXPECT_FALSE(s.toggleVisible);
}

TEST_F(MainWindowTest, VerifiesEveryListedFile)
{
    const std::wstring dir = folder / L"set";
    test::WriteFileBytes(dir + L"\\good.bin", "good data");
    test::WriteFileBytes(dir + L"\\bad.bin", "changed data");
    // 1025 bytes show as "2 kB": the size is rounded up to whole kB, as one byte shows as "1 kB"
    // and an empty file as "0 kB".
    test::WriteFileBytes(dir + L"\\upper.bin", std::string(1025, 'u'));
    test::WriteFileBytes(dir + L"\\extra.bin", "x");
    test::WriteFileBytes(dir + L"\\empty.bin", "");
    test::WriteFileBytes(dir + L"\\sub\\deep.bin", "deep");
    test::WriteFileBytes(folder / L"other\\o.bin", "other");
    test::WriteFileBytes(dir + L"\\locked.bin", "locked");
    // The same checksum in upper case must verify too.
    std::string upper = Checksum(std::string(1025, 'u'));
    for (auto& c : upper)
        c = static_cast<char>(toupper(c));
    // Each kind of line once: comments, a 0x prefix, paths into a subfolder and out to a sibling
    // folder, a missing file, a locked one, and lines that hold no entry.
    const std::string sfv = "; made for a test\r\n"
                            "good.bin " + Checksum("good data") + "\r\n"
                            "bad.bin " + Checksum("original data") + "\r\n"
                            "upper.bin " + upper + "\r\n"
                            "extra.bin 0x" + Checksum("x") + "\r\n"
                            "empty.bin 00000000\r\n"
                            ".\\sub\\deep.bin " + Checksum("deep") + "\r\n"
                            "..\\other\\o.bin " + Checksum("other") + "\r\n"
                            "missing.bin 12345678\r\n"
                            "locked.bin " + Checksum("locked") + "\r\n"
                            "\r\n"
                            ";second comment\n"
                            + std::string(3, '\0') + "\r\n"  // a line of NULs
                            " \t\r\n"
                            "\x1A";  // a DOS end-of-file mark
    test::WriteFileBytes(dir + L"\\list.sfv", sfv);
    // Another program holds this one open for writing, so it cannot be read.
    win::CFileHandle holder(::CreateFileW((dir + L"\\locked.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    // The list is named in upper case among other arguments; the rows come from it alone, so the
    // .SFV extension is matched regardless of case.
    SetArguments({L"C:\\kavrin.exe", L"notes.txt", dir + L"\\LIST.SFV", folder / L"none.sfv"});

    CKavrinDlg dialog;
    Snapshot s;
    test::RunDialog(dialog, [&](HWND hwnd) {
        EXPECT_TRUE(WaitForRunEnd(dialog));
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    // Blank lines, a line of NULs and the end-of-file mark hold no entry: no nameless row.
    const std::vector<std::wstring> sorted = {L"..\\other\\o.bin", L".\\sub\\deep.bin", L"bad.bin",
                                              L"empty.bin",        L"extra.bin",        L"good.bin",
                                              L"locked.bin",       L"missing.bin",      L"upper.bin"};
    // Punctuation sorts before letters: "..\" before ".\" before "bad.bin".
    EXPECT_EQ(s.names, sorted);
    struct Expect { const wchar_t* name; int image; const wchar_t* size; };
    const Expect expected[] = {
        {L"..\\other\\o.bin", ImageOk, L"1 kB"},
        {L".\\sub\\deep.bin", ImageOk, L"1 kB"},
        {L"bad.bin", ImageBad, L"1 kB"},
        {L"empty.bin", ImageOk, L"0 kB"},
        {L"extra.bin", ImageBad, L"1 kB"},
        {L"good.bin", ImageOk, L"1 kB"},
        // Loading looks files up without opening them; the run then shows the one it cannot open
        // as unreadable.
        {L"locked.bin", ImageMissing, L"Unreadable"},
        {L"missing.bin", ImageMissing, L"Not found"},
        {L"upper.bin", ImageOk, L"2 kB"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.name, e.name + wcslen(e.name)));
        // "..\other\o.bin" verifies, so relative names resolve against the SFV file's folder and
        // not the current one.
        EXPECT_EQ(s.rows[e.name].image, e.image);
        EXPECT_EQ(s.rows[e.name].size, e.size);
    }
    EXPECT_EQ(s.rows[L"missing.bin"].checksum, L"12345678");
    // Missing and unreadable rows count as done: the total reaches 9 of 9.
    EXPECT_EQ(s.totalLabel, L"Total progress (9 of 9 files)");
    EXPECT_EQ(s.totalPos, 9);
    EXPECT_EQ(s.totalHigh, 9);
    // The current-file label ends at 100% once the run is over.
    EXPECT_EQ(s.fileLabel, L"Current file (100%)");
    EXPECT_FALSE(s.pauseEnabled);
    EXPECT_EQ(s.close, L"Close");
    EXPECT_TRUE(s.toggleVisible);
    // Comment lines come out in file order, joined by CR LF, with the LF-only line included and no
    // line break at the end.
    EXPECT_EQ(s.comments, L"; made for a test\r\n;second comment");
}

TEST_F(MainWindowTest, LastRowMissingAtRunTimeLeavesTheTotalAtTheLastVerifiedRow)
{
    for (const wchar_t* name : {L"a.bin", L"b.bin", L"c.bin"})
        test::WriteFileBytes(folder / name, "same");
    const std::string line = " " + Checksum("same") + "\r\n";
    // Listed as c, a, b, but sorted as a, b, c, so c.bin is the last row of the list.
    test::WriteFileBytes(folder / L"list.sfv", "c.bin" + line + "a.bin" + line + "b.bin" + line);
    ::ResetEvent(pauseEvent.Get());  // the run waits before its first read

    CKavrinDlg dialog;
    Snapshot s;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // Loading finds c.bin while it still exists; the shared event holds the run until the file
        // is gone.
        dialog.LoadSfv(folder / L"list.sfv");
        ::DeleteFileW((folder / L"c.bin").c_str());
        ::SetEvent(pauseEvent.Get());
        EXPECT_TRUE(WaitForRunEnd(dialog));
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    // The missing last row does not move the total: two of the three rows verified.
    EXPECT_EQ(s.totalLabel, L"Total progress (2 of 3 files)");
    EXPECT_EQ(s.rows[L"a.bin"].image, ImageOk);
    // Gone since loading: the run finds it missing.
    EXPECT_EQ(s.rows[L"c.bin"].image, ImageMissing);
    EXPECT_EQ(s.rows[L"c.bin"].size, L"Not found");
}

TEST_F(MainWindowTest, PauseTwiceTogglesTheButtonAndTheSharedEvent)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin 00000000\r\n");
    ::ResetEvent(pauseEvent.Get());  // holds the run before its first read
    CKavrinDlg dialog;
    std::vector<std::wstring> texts;
    std::vector<bool> paused;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        ::SetEvent(pauseEvent.Get());
        // Each click flips the shared event, and the button names the next action: "Continue"
        // while paused.
        for (int i = 0; i < 2; ++i) {
            Command(hwnd, IDC_PAUSE);
            texts.push_back(win::GetWindowTextString(::GetDlgItem(hwnd, IDC_PAUSE)));
            paused.push_back(IsPaused());
        }
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Continue", L"Pause"}));
    // The event follows the button: reset after the first click, set after the second.
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}

TEST_F(MainWindowTest, APausedRunShowsEveryRowItHasVerified)
{
    // Many small files before one whose reads wait until the test lets them go, and some after
    // it: the run verifies the first ones, several between two drawings, and is held in that file.
    constexpr int kBefore = 2000, kAfter = 20;
    const std::wstring heldName = L"held.bin";
    test::WriteFileBytes(folder / heldName, "held");
    // Reads of held.bin wait on this object: WaitReached(0) polls whether a read is waiting, Let
    // lets one go on, and Release makes the next one fail.
    test::CHeldReads held(L"\\" + heldName);
    std::string sfv = "held.bin 00000000\r\n";
    std::vector<std::wstring> names;
    for (int i = 0; i < kBefore + kAfter; ++i) {
        // "!" sorts before "held.bin", "z" after it.
        const std::string name = (i < kBefore ? "!f" : "z") + std::to_string(10000 + i) + ".bin";
        test::WriteFileBytes(folder / std::wstring(name.begin(), name.end()), name);
        names.emplace_back(name.begin(), name.end());
        sfv += name + " " + Checksum(name) + "\r\n";
    }
    test::WriteFileBytes(folder / L"list.sfv", sfv);
    // 2021 rows: 2000 before the held file, the held file, and 20 after it.
    const int total = kBefore + kAfter + 1;
    CKavrinDlg dialog;
    Snapshot atPause, laterWhilePaused, end;
    int top = 0, perPage = 0;
    bool readWhilePaused = true;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
        // Every row before the held file is verified; the run is at that file now, or in it.
        const std::wstring reached = win::Format(L"Total progress (%d of %d files)", kBefore, total);
        // Waits until the label reads "2000 of 2021", so every row before the held file has been
        // verified.
        EXPECT_TRUE(test::PumpUntil([&] { return test::ItemText(hwnd, IDC_LABEL_TOTAL) == reached; }));
        Command(hwnd, IDC_PAUSE);
        atPause = Read(hwnd);
        // The first visible row and the number of rows a page shows, to check that the last
        // verified row has been scrolled into view.
        top = static_cast<int>(::SendMessageW(list.GetSafeHwnd(), LVM_GETTOPINDEX, 0, 0));
        perPage = static_cast<int>(::SendMessageW(list.GetSafeHwnd(), LVM_GETCOUNTPERPAGE, 0, 0));
        // The files after the held one go: only a row verified but not shown would still come out
        // intact after Continue.
        for (int i = kBefore; i < kBefore + kAfter; ++i)
            ::DeleteFileW((folder / names[i]).c_str());
        // The held read goes on: the run, paused by this window, reads no further.
        EXPECT_TRUE(test::PumpUntil([&] { return held.WaitReached(0); }));
        held.Let();
        // A predicate that never holds makes this a 200 ms wait that keeps handling messages.
        test::PumpUntil([] { return false; }, 200);
        // Still false means the paused run did not start another read of the held file.
        readWhilePaused = held.WaitReached(0);
        laterWhilePaused = Read(hwnd);
        // Continue: the run goes on into the held file's next read, which Release then makes fail.
        Command(hwnd, IDC_PAUSE);
        held.Release();  // the held file's next read fails
        EXPECT_TRUE(WaitForRunEnd(dialog));
        end = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    for (int i = 0; i < kBefore; ++i)
        ASSERT_EQ(atPause.rows[names[i]].image, ImageOk) << i;
    EXPECT_EQ(atPause.pause, L"Continue");
    EXPECT_EQ(atPause.totalPos, kBefore);
    // Row 1999, the last verified one, must lie between the top row and the last row of the page.
    EXPECT_LE(top, kBefore - 1);
    EXPECT_LT(kBefore - 1, top + perPage) << "the last verified row is in view";
    EXPECT_EQ(laterWhilePaused.totalLabel, atPause.totalLabel) << "a paused run moves nothing";
    // The files gone after the pause show as missing: none was verified unseen.
    for (int i = kBefore; i < kBefore + kAfter; ++i)
        ASSERT_EQ(end.rows[names[i]].image, ImageMissing) << i;
    EXPECT_FALSE(readWhilePaused) << "a paused run reads no further";
    EXPECT_EQ(end.rows[heldName].image, ImageMissing) << "a read that fails part-way shows the row unreadable";
    // The failed held file does not move the total, which stays where the pause left it.
    EXPECT_EQ(end.totalLabel, atPause.totalLabel);
}

TEST_F(MainWindowTest, AbortWhilePausedEndsTheRunAtOnceWithoutReleasingOtherCopies)
{
    // Two blocks of 65536 bytes give a file larger than one small read.
    test::WriteFileBytes(folder / L"big.bin", std::string(2 * 65536, 'b'));
    test::WriteFileBytes(folder / L"z.bin", "");
    test::WriteFileBytes(folder / L"list.sfv", "big.bin 00000000\r\nz.bin 00000000\r\n");
    // Another copy holds the shared event: the run waits before its first read.
    ::ResetEvent(pauseEvent.Get());
    CKavrinDlg dialog;
    // An unnamed manual-reset event, so the drive callback can poll with a zero wait whether the
    // run has reached its wait.
    const win::CHandle waiting(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The callback only sets the event; whichever thread calls it, the check is made here.
    dialog.SetOnRunWait([&waiting] { ::SetEvent(waiting.Get()); });
    std::wstring closeText, pauseText;
    bool stillOpen = false;
    bool reachedWait = false;
    Snapshot end;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        pauseText = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_PAUSE));
        // The abort comes once the run waits.
        reachedWait = test::PumpUntil([&] { return ::WaitForSingleObject(waiting.Get(), 0) == WAIT_OBJECT_0; });
        // With a run going on, Close aborts the run rather than closing the window, as closeText
        // and stillOpen show below.
        Command(hwnd, IDC_CLOSE);
        closeText = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_CLOSE));
        EXPECT_TRUE(WaitForRunEnd(dialog)) << "the abort releases the paused run";
        end = Read(hwnd);
        stillOpen = ::IsWindowVisible(hwnd);
        Command(hwnd, IDC_CLOSE);  // no run now: this one closes the window
    });
    EXPECT_TRUE(reachedWait);
    EXPECT_EQ(pauseText, L"Continue") << "the button shows the shared event as it stands";
    EXPECT_EQ(closeText, L"Close");
    EXPECT_TRUE(stillOpen);
    // The shared event is still reset after the abort: ending this run did not continue the other
    // copy.
    EXPECT_TRUE(IsPaused()) << "the other copy's pause stays";
    EXPECT_EQ(end.rows[L"big.bin"].image, ImagePending);
    // Both rows stay pending, so the abort stopped the run before it read either file.
    EXPECT_EQ(end.rows[L"z.bin"].image, ImagePending) << "no row after the abort is verified";
    EXPECT_FALSE(end.pauseEnabled);
    EXPECT_EQ(end.close, L"Close");
}

TEST_F(MainWindowTest, ClosingDuringARunEndsItWithoutReleasingOtherCopies)
{
    test::WriteFileBytes(folder / L"a.bin", std::string(3 * 65536, 'a'));
    test::WriteFileBytes(folder / L"list.sfv", "a.bin 00000000\r\n");
    // Each command closes the window while its run is held; Enter on the list ends the dialog with
    // IDOK and not IDCANCEL.
    struct Case { int command; INT_PTR result; };
    const Case cases[] = {
        {ID_FILE_EXIT, IDCANCEL},
        {IDCANCEL, IDCANCEL},  // Escape or the close box
        {IDOK, IDOK},          // Enter on the list
    };
    for (const auto& c : cases) {
        ::ResetEvent(pauseEvent.Get());  // another copy of the program holds the shared event paused
        CKavrinDlg dialog;
        const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
            dialog.LoadSfv(folder / L"list.sfv");
            // Sent at once after loading, so the window closes during a run that is held before
            // its first read.
            Command(hwnd, c.command);
        });
        EXPECT_EQ(result, c.result);
        // The global run pointer is null once the dialog has returned.
        EXPECT_EQ(g_pCheckThread.load(), nullptr);
        EXPECT_TRUE(IsPaused()) << "closing must not set the shared pause event";
        ::SetEvent(pauseEvent.Get());
    }
}

TEST_F(MainWindowTest, APauseOfThisWindowEndsWithItsRunAndANewRunShowsTheEventAsItStands)
{
    test::WriteFileBytes(folder / L"a.bin", std::string(3 * 65536, 'a'));
    test::WriteFileBytes(folder / L"list.sfv", "a.bin 00000000\r\n");
    // Closing while this window holds the pause, then loading while it holds it.
    for (const int command : {ID_FILE_EXIT, 0}) {
        // Command 0 stands for loading again instead of closing.
        SCOPED_TRACE(command);
        CKavrinDlg dialog;
        bool pausedHere = false;
        std::wstring afterReload;
        test::RunDialog(dialog, [&](HWND hwnd) {
            dialog.LoadSfv(folder / L"list.sfv");
            Command(hwnd, IDC_PAUSE);
            // The click reset the shared event: this window now holds the pause.
            pausedHere = IsPaused();
            // A non-zero command closes the window; returning right after it leaves the rest to
            // the other pass.
            if (command) {
                Command(hwnd, command);
                return;
            }
            // A second load while this window's pause is in force ends the old run and starts a
            // new one.
            dialog.LoadSfv(folder / L"list.sfv");
            afterReload = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_PAUSE));
            EXPECT_TRUE(WaitForRunEnd(dialog));
            Command(hwnd, IDCANCEL);
        });
        EXPECT_TRUE(pausedHere);
        // In both passes the event is set again afterwards, whether the window closed or reloaded.
        EXPECT_FALSE(IsPaused()) << "a window's pause does not outlive its run";
        if (!command) {
            // The new run shows the event as it stands, which is set, so the button reads "Pause".
            EXPECT_EQ(afterReload, L"Pause");
        }
    }
}

TEST_F(MainWindowTest, ThePauseButtonFollowsAnotherCopysPauseAndContinueDuringARun)
{
    // The run stays current: its only file's reads wait until the test lets them fail.
    test::WriteFileBytes(folder / L"held.bin", "held");
    test::CHeldReads held(L"\\held.bin");
    test::WriteFileBytes(folder / L"list.sfv", "held.bin 00000000\r\n");
    CKavrinDlg dialog;
    std::vector<std::wstring> texts;
    // Overwritten with the event's state just after Exit.
    bool pausedAtExit = true;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        const HWND pause = ::GetDlgItem(hwnd, IDC_PAUSE);
        texts.push_back(win::GetWindowTextString(pause));
        ::ResetEvent(pauseEvent.Get());  // another copy pauses
        // The button follows the event while the run goes on, not at once, so the test pumps
        // messages until it changes.
        EXPECT_TRUE(test::PumpUntil([&] { return win::GetWindowTextString(pause) == L"Continue"; }));
        texts.push_back(win::GetWindowTextString(pause));
        ::SetEvent(pauseEvent.Get());  // and continues
        EXPECT_TRUE(test::PumpUntil([&] { return win::GetWindowTextString(pause) == L"Pause"; }));
        texts.push_back(win::GetWindowTextString(pause));
        // This window pauses, the other copy continues: the pause is no longer this window's.
        Command(hwnd, IDC_PAUSE);
        ::SetEvent(pauseEvent.Get());
        // After the outside continue, the button goes back to "Pause" even though the last click
        // was this window's.
        EXPECT_TRUE(test::PumpUntil([&] { return win::GetWindowTextString(pause) == L"Pause"; }));
        ::ResetEvent(pauseEvent.Get());  // the other copy pauses once more
        // Once the pause is no longer this window's, an outside reset shows as "Continue" again.
        EXPECT_TRUE(test::PumpUntil([&] { return win::GetWindowTextString(pause) == L"Continue"; }));
        // Exit while the run is still inside its held read.
        Command(hwnd, ID_FILE_EXIT);
        pausedAtExit = IsPaused();
    });
    // Released only after RunDialog has returned, so the run outlives its window.
    held.Release();  // the left-behind run's read fails and it ends
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Pause", L"Continue", L"Pause"}));
    EXPECT_TRUE(pausedAtExit) << "the window leaves the other copy's pause alone";
}

TEST_F(MainWindowTest, ExitDoesNotHangOnARunStuckInARead)
{
    // A file whose read never returns until the test lets it fail: a dead network share.
    test::WriteFileBytes(folder / L"stuck.bin", "never read");
    test::CHeldReads held(L"\\stuck.bin");
    test::WriteFileBytes(folder / L"list.sfv", "stuck.bin 00000000\r\n");
    CKavrinDlg dialog;
    bool runningBeforeExit = false;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        // Waits until the run is blocked in the read, so Exit comes during the read and not before
        // it.
        EXPECT_TRUE(test::PumpUntil([&] { return held.WaitReached(0); }));
        runningBeforeExit = dialog.HasCurrentRun();
        Command(hwnd, ID_FILE_EXIT);  // returns although the run goes on: the window waits for no run
    });
    EXPECT_TRUE(runningBeforeExit);
    // The global run pointer is null once the window has gone, although the run's thread is still
    // in its read.
    EXPECT_EQ(g_pCheckThread.load(), nullptr);
    // The read fails once released; the cut-off run then ends without touching anything.
    held.Release();
    ::Sleep(200);
}

TEST_F(MainWindowTest, RowsVerifiedBeforeAFileThatTakesLongAreShownWhileItIsRead)
{
    // A file that delivers nothing until the test lets its read fail: a file on a slow share.
    test::WriteFileBytes(folder / L"slow.bin", "slow");
    test::CHeldReads held(L"\\slow.bin");
    test::WriteFileBytes(folder / L"!1.bin", "one");
    test::WriteFileBytes(folder / L"!2.bin", "two");
    test::WriteFileBytes(folder / L"list.sfv",
                         "slow.bin 00000000\r\n!1.bin " + Checksum("one") + "\r\n!2.bin " + Checksum("2") + "\r\n");
    CKavrinDlg dialog;
    Snapshot during, end;
    bool stillRunning = false;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
        EXPECT_TRUE(test::PumpUntil([&] { return held.WaitReached(0); }));
        // Row 1 is "!2.bin" in sorted order; the wait ends once it is drawn, or after 3 seconds,
        // and the checks below tell which.
        test::PumpUntil([&] { return list.GetItemImage(1) != ImagePending; }, 3000);
        during = Read(hwnd);
        stillRunning = dialog.HasCurrentRun();
        held.Release();  // the read fails and the run goes on to its end
        EXPECT_TRUE(WaitForRunEnd(dialog));
        end = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    ASSERT_EQ(during.names, (std::vector<std::wstring>{L"!1.bin", L"!2.bin", L"slow.bin"}));
    EXPECT_TRUE(stillRunning) << "the run is in the slow file";
    EXPECT_EQ(during.rows[L"!1.bin"].image, ImageOk);
    EXPECT_EQ(during.rows[L"!2.bin"].image, ImageBad);
    // The two rows before the slow file count; the file being read does not yet.
    EXPECT_EQ(during.totalLabel, L"Total progress (2 of 3 files)");
    EXPECT_EQ(during.totalPos, 2);
    EXPECT_EQ(during.rows[L"slow.bin"].image, ImagePending);
    // A failed read shows the missing image with "Unreadable", whereas a row not reached stays
    // pending.
    EXPECT_EQ(end.rows[L"slow.bin"].image, ImageMissing) << "a failed read is shown apart from a row not reached";
    EXPECT_EQ(end.rows[L"slow.bin"].size, L"Unreadable");
    EXPECT_EQ(end.totalLabel, L"Total progress (2 of 3 files)");
}

TEST_F(MainWindowTest, NamesThatReachAnotherComputerOrADeviceAreNeverLookedUpOrOpened)
{
    // A pipe that would notice a client: the list names it.
    const std::wstring pipePath = L"\\\\.\\pipe\\kavrin-listed-" + std::to_wstring(::GetCurrentProcessId());
    // Opened for overlapped use, so the ConnectNamedPipe at the end returns at once instead of
    // waiting for a client.
    win::CHandle pipe(::CreateNamedPipeW(pipePath.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr));
    ASSERT_NE(pipe.Get(), INVALID_HANDLE_VALUE);
    test::WriteFileBytes(folder / L"good.bin", "good");
    const std::string pipeName(pipePath.begin(), pipePath.end());
    // Pipes, UNC and device paths, NT prefixes and reserved DOS device names, some with an
    // extension or inside a folder.
    const std::vector<std::wstring> untrusted = {pipePath, L"\\\\server\\share\\x.bin", L"//server/share/y.bin",
                                                 L"\\\\?\\GLOBALROOT\\Device\\Null", L"\\\\.\\PhysicalDrive0",
                                                 L"\\??\\C:\\x.bin", L"con.txt", L"sub\\NUL", L"COM1", L"lpt\u00B9.bin",
                                                 L"CONOUT$"};
    std::string sfv = "good.bin " + Checksum("good") + "\r\n";
    for (const std::wstring& name : untrusted) {
        // The names are ASCII but for the superscript one, which goes as UTF-8.
        std::string bytes;
        for (const wchar_t c : name)
            bytes += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("\xC2\xB9");
        sfv += bytes + " 00000000\r\n";
    }
    // Wine's drive Z: reaches /dev: a device found there is opened, seen to be no file and left
    // unread (its reading would never end).
    sfv += "Z:\\dev\\zero 00000000\r\n";
    test::WriteFileBytes(folder / L"list.sfv", sfv);
    CKavrinDlg dialog;
    Snapshot s;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    // Two rows beyond the untrusted names: good.bin and Z:\dev\zero.
    ASSERT_EQ(s.names.size(), untrusted.size() + 2);
    for (const std::wstring& name : untrusted) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(s.rows[name].image, ImageMissing);
        // "Not checked" sets these rows apart from files that were looked up and not found.
        EXPECT_EQ(s.rows[name].size, L"Not checked");
    }
    EXPECT_EQ(s.rows[L"good.bin"].image, ImageOk);
    EXPECT_EQ(s.rows[L"Z:\\dev\\zero"].image, ImageMissing) << "a device is shown unreadable";
    EXPECT_EQ(s.close, L"Close");
    // Nobody ever connected to the pipe: connecting now still waits for a first client.
    win::CHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED connect{};
    connect.hEvent = event.Get();
    // On an overlapped pipe with no client yet, ConnectNamedPipe fails with ERROR_IO_PENDING; a
    // pipe that a client had already opened would give ERROR_PIPE_CONNECTED.
    EXPECT_FALSE(::ConnectNamedPipe(pipe.Get(), &connect));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING)) << "the pipe was opened";
    ::CancelIo(pipe.Get());
}

TEST_F(MainWindowTest, System32IsLookedUpAndReadPastTheRedirectionOfA32BitProgram)
{
    // Wine has no redirection: the test makes the process one with it, its Windows folder inside
    // the test folder. System32 holds what a 32-bit program would be shown, Sysnative the real files.
    const std::wstring windows = folder / L"Windows";
    // The two copies differ in content and size, so the size and the checksum show which one was
    // read.
    test::WriteFileBytes(windows + L"\\System32\\sys.dll", "shown to 32-bit programs");
    const std::string real(1500, 'r');
    test::WriteFileBytes(windows + L"\\Sysnative\\sys.dll", real);
    const std::wstring listed = windows + L"\\System32\\sys.dll";
    // Listed by its System32 path, with the checksum of the Sysnative copy.
    test::WriteFileBytes(folder / L"list.sfv", std::string(listed.begin(), listed.end()) + " " + Checksum(real) + "\r\n");
    // Set before the window opens and cleared after it closes, so no other test sees the
    // redirection.
    kavrin::SetRedirectedWindowsFolder(windows);
    CKavrinDlg dialog;
    Snapshot s;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    kavrin::SetRedirectedWindowsFolder(L"");
    // 1500 bytes show as "2 kB"; the 24-byte System32 copy would show "1 kB".
    EXPECT_EQ(s.rows[listed].size, L"2 kB") << "the size of the real file";
    EXPECT_EQ(s.rows[listed].image, ImageOk);
}

TEST_F(MainWindowTest, LoadingDuringARunEndsTheOldRunFirst)
{
    test::WriteFileBytes(folder / L"one\\a.bin", "a");
    test::WriteFileBytes(folder / L"one\\list.sfv", "a.bin " + Checksum("a") + "\r\n");
    test::WriteFileBytes(folder / L"two\\b.bin", "b");
    test::WriteFileBytes(folder / L"two\\c.bin", "c");
    test::WriteFileBytes(folder / L"two\\list.sfv",
                         "b.bin " + Checksum("b") + "\r\nc.bin " + Checksum("c") + "\r\n");
    ::ResetEvent(pauseEvent.Get());
    CKavrinDlg dialog;
    Snapshot s;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // The first run is held before its first read, because the shared event is reset.
        dialog.LoadSfv(folder / L"one\\list.sfv");
        Command(hwnd, IDC_PAUSE);
        ::SetEvent(pauseEvent.Get());
        // Dropped on the list while the first run is paused.
        ::SendMessageW(::GetDlgItem(hwnd, IDC_RESULTS), WM_DROPFILES,
                       reinterpret_cast<WPARAM>(test::MakeDrop({folder / L"two\\list.sfv"})), 0);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    // Only the second list's rows remain, and both verify.
    EXPECT_EQ(s.names, (std::vector<std::wstring>{L"b.bin", L"c.bin"}));
    EXPECT_EQ(s.rows[L"b.bin"].image, ImageOk);
    EXPECT_EQ(s.rows[L"c.bin"].image, ImageOk);
    // The new run shows the event as it stands, which was set again before the drop.
    EXPECT_EQ(s.pause, L"Pause") << "a new run starts unpaused";
    EXPECT_EQ(s.totalLabel, L"Total progress (2 of 2 files)");
}

TEST_F(MainWindowTest, DropsLoadOnlyTheFirstSfvFile)
{
    test::WriteFileBytes(folder / L"first.SFV", "one.bin 00000000\r\n");
    test::WriteFileBytes(folder / L"second.sfv", "two.bin 00000000\r\n");
    test::WriteFileBytes(folder / L"notes.txt", "text");
    ::CreateDirectoryW((folder / L"dir").c_str(), nullptr);
    // Answers any box with OK and records it; this test expects none.
    test::CMessageBoxAnswerer answerer(IDOK);
    CKavrinDlg dialog;
    Snapshot afterFolders, afterFiles;
    test::RunDialog(dialog, [&](HWND hwnd) {
        const HWND list = ::GetDlgItem(hwnd, IDC_RESULTS);
        ::SendMessageW(list, WM_DROPFILES, reinterpret_cast<WPARAM>(test::MakeDrop({folder / L"dir"})), 0);
        afterFolders = Read(hwnd);
        ::SendMessageW(list, WM_DROPFILES,
                       reinterpret_cast<WPARAM>(test::MakeDrop(
                           {folder / L"notes.txt", folder / L"first.SFV", folder / L"second.sfv"})),
                       0);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        afterFiles = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(afterFolders.names.empty());
    // notes.txt is skipped, first.SFV loads whatever the case of its extension, and second.sfv is
    // ignored.
    EXPECT_EQ(afterFiles.names, std::vector<std::wstring>{L"one.bin"});
    // Neither drop shows a message box.
    EXPECT_TRUE(answerer.Seen().empty());
}

// UTF-16 bytes of text behind its byte-order mark.
std::string Utf16File(std::u16string_view text, bool little)
{
    // A little-endian mark is FF FE and a big-endian one FE FF; each UTF-16 unit then goes out as
    // two bytes in that order, surrogate pairs as two units.
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// UTF-32 bytes of text behind its byte-order mark.
std::string Utf32File(std::u32string_view text, bool little)
{
    // The length of 4 is given explicitly because the marks hold NUL bytes, which would end a
    // plain string literal.
    std::string bytes = little ? std::string("\xFF\xFE\0\0", 4) : std::string("\0\0\xFE\xFF", 4);
    for (const char32_t cp : text)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((cp >> (8 * (little ? i : 3 - i))) & 0xFF));
    return bytes;
}

std::string Utf8(std::u8string_view text)
{
    // A u8string_view does not convert to std::string, so its bytes are copied one by one.
    return std::string(text.begin(), text.end());
}

TEST_F(MainWindowTest, ListsInEveryEncodingVerifyAndShowTheirComments)
{
    // Each file holds "a", so every listed name carries the same checksum.
    for (const wchar_t* name : {L"\u0416\u0443\u043a.txt", L"\u00e9t\u00e9.txt", L"plain.txt", L"\u20ac \u201cq\u201d.txt"})
        test::WriteFileBytes(folder / name, "a");
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> names;  // in list order
        std::wstring comments;
    };
    const Case cases[] = {
        {"UTF-8 with a mark and a header comment: no row for the mark",
         "\xEF\xBB\xBF" + Utf8(u8"; \u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430 \u03b1\u03b2 \u65e5\u672c\r\n"
                                u8"\u0416\u0443\u043a.txt e8b7be43\r\n"),
         {L"\u0416\u0443\u043a.txt"},
         L"; \u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430 \u03b1\u03b2 \u65e5\u672c"},
        {"UTF-8 without a mark",
         Utf8(u8"\u0416\u0443\u043a.txt e8b7be43\n\u00e9t\u00e9.txt e8b7be43\n; \u0395\u03bb\u03bb\u03ac\u03b4\u03b1\n"),
         {L"\u00e9t\u00e9.txt", L"\u0416\u0443\u043a.txt"},
         L"; \u0395\u03bb\u03bb\u03ac\u03b4\u03b1"},
        {"UTF-16 LE with CR LF",
         Utf16File(u"; \u0395\u03bb\u03bb\u03ac\u03b4\u03b1\r\n\u0416\u0443\u043a.txt e8b7be43\r\nplain.txt E8B7BE43\r\n", true),
         {L"plain.txt", L"\u0416\u0443\u043a.txt"},
         L"; \u0395\u03bb\u03bb\u03ac\u03b4\u03b1"},
        {"UTF-16 BE", Utf16File(u"\u00e9t\u00e9.txt e8b7be43\r\n", false), {L"\u00e9t\u00e9.txt"}, L""},
        {"UTF-32 LE", Utf32File(U"; \u0395\u03bb\u03bb\u03ac\u03b4\u03b1\n\u0416\u0443\u043a.txt e8b7be43\n", true),
         {L"\u0416\u0443\u043a.txt"}, L"; \u0395\u03bb\u03bb\u03ac\u03b4\u03b1"},
        {"UTF-32 BE", Utf32File(U"\u00e9t\u00e9.txt e8b7be43\r\n", false), {L"\u00e9t\u00e9.txt"}, L""},
        {"Windows-1252: a euro sign and quotation marks", "; \x84" "caf\xE9\x93\r\n\x80 \x93q\x94.txt e8b7be43\r\n",
         {L"\u20ac \u201cq\u201d.txt"}, L"; \u201ecaf\u00e9\u201c"},
        {"Latin-1 e acute, one byte per character as before", "; caf\xE9\r\n\xE9t\xE9.txt e8b7be43\r\n",
         {L"\u00e9t\u00e9.txt"}, L"; caf\u00e9"},
        {"all ASCII", "; note\r\nplain.txt e8b7be43\r\n", {L"plain.txt"}, L"; note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFileBytes(folder / L"list.sfv", c.bytes);
        CKavrinDlg dialog;
        Snapshot s;
        test::RunDialog(dialog, [&](HWND hwnd) {
            dialog.LoadSfv(folder / L"list.sfv");
            EXPECT_TRUE(WaitForRunEnd(dialog));
            // Opens the panel only when its toggle is shown, which a list without comments does
            // not do.
            if (::IsWindowVisible(::GetDlgItem(hwnd, IDC_COMMENTS_TOGGLE)))
                Command(hwnd, IDC_COMMENTS_TOGGLE);
            s = Read(hwnd);
            Command(hwnd, IDCANCEL);
        });
        // The expected order puts accented Latin before Cyrillic and plain ASCII before Cyrillic.
        EXPECT_EQ(s.names, c.names);
        for (const auto& name : c.names)
            EXPECT_EQ(s.rows[name].image, ImageOk);
        // The toggle is shown exactly when the list has comments.
        EXPECT_EQ(s.toggleVisible, !c.comments.empty());
        EXPECT_EQ(s.comments, c.comments);
    }
}

TEST_F(MainWindowTest, PathsOfMoreThan300CharactersVerifyAndADroppedOneArrivesWhole)
{
    // A path of at least 300 characters, longer than MAX_PATH, made of folder names of about 50
    // characters each.
    const std::wstring deep = test::DeepFolder(folder / L"set", 300);
    test::WriteFileBytes(deep + L"\\f.txt", "a");
    test::WriteFileBytes(deep + L"\\g.txt", "a");
    // Listed in the deep folder itself: a trailing space and a way out and back in.
    const std::wstring last = deep.substr(deep.find_last_of(L'\\') + 1);
    // Goes up out of the deep folder and back into it by its own name, so the path still ends at
    // g.txt.
    const std::wstring back = L"..\\" + last + L"\\g.txt";
    test::WriteFileBytes(deep + L"\\deep.sfv",
                         "f.txt  e8b7be43\r\n" + std::string(back.begin(), back.end()) + " e8b7be43\r\n");
    // Listed from above, by a relative path longer than 260 characters.
    const std::wstring relative = L"." + deep.substr(folder.Path().size()) + L"\\f.txt";
    test::WriteFileBytes(folder / L"above.sfv", std::string(relative.begin(), relative.end()) + " e8b7be43\r\n");

    CKavrinDlg dialog;
    Snapshot dropped, above;
    test::RunDialog(dialog, [&](HWND hwnd) {
        ::SendMessageW(::GetDlgItem(hwnd, IDC_RESULTS), WM_DROPFILES,
                       reinterpret_cast<WPARAM>(test::MakeDrop({deep + L"\\deep.sfv"})), 0);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        dropped = Read(hwnd);
        dialog.LoadSfv(folder / L"above.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        above = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    // Two spaces after "f.txt" leave the name with one trailing space, since only the last space
    // separates it from the checksum; "..\" sorts before "f".
    EXPECT_EQ(dropped.names, (std::vector<std::wstring>{back, L"f.txt "}));
    EXPECT_EQ(dropped.rows[L"f.txt "].image, ImageOk);
    EXPECT_EQ(dropped.rows[back].image, ImageOk);
    // One byte shows as "1 kB", here at the end of the long path.
    EXPECT_EQ(dropped.rows[back].size, L"1 kB");
    // The long relative name is kept as it was listed and resolved against the list's folder.
    EXPECT_EQ(above.names, std::vector<std::wstring>{relative});
    EXPECT_EQ(above.rows[relative].image, ImageOk);
}

TEST_F(MainWindowTest, UnreadableSfvFileIsReported)
{
    const std::wstring missing = folder / L"gone.sfv";
    test::CMessageBoxAnswerer answerer(IDOK);
    // The missing list is named on the command line, so the box comes up while the window starts.
    SetArguments({L"C:\\kavrin.exe", missing});
    CKavrinDlg dialog;
    Snapshot s;
    test::RunDialog(dialog, [&](HWND hwnd) {
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    const auto boxes = answerer.Seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Kavrin");
    // The message names the full path of the list it could not open.
    EXPECT_EQ(boxes[0].text, L"Failed to open file " + missing);
    EXPECT_EQ(boxes[0].icon, ::LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(s.names.empty());
    // A list that cannot be opened leaves the window without rows and without a run.
    EXPECT_FALSE(s.pauseEnabled) << "no run";
}

TEST_F(MainWindowTest, ReadErrorKeepsTheRowsReadAndStartsNoRun)
{
    // A pipe whose writer goes away in the middle of a line: reading it fails after the data.
    const std::wstring path = L"\\\\.\\pipe\\kavrin-test-" + std::to_wstring(::GetCurrentProcessId()) + L".sfv";
    // A single instance with 65536-byte buffers, so the writer's text fits in the pipe at once.
    win::CHandle pipe(::CreateNamedPipeW(path.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                         65536, 65536, 0, nullptr));
    ASSERT_NE(pipe.Get(), INVALID_HANDLE_VALUE);
    // ConnectNamedPipe blocks until the window opens the pipe; two full lines and part of a third
    // are written, and then the pipe is disconnected so the window's read fails.
    std::thread writer([&] {
        ::ConnectNamedPipe(pipe.Get(), nullptr);
        const std::string text = "a.bin 00000001\r\nb.bin 00000002\r\nc.bin 0000";
        DWORD written = 0;
        ::WriteFile(pipe.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::FlushFileBuffers(pipe.Get());
        ::DisconnectNamedPipe(pipe.Get());
    });
    test::CMessageBoxAnswerer answerer(IDOK);
    CKavrinDlg dialog;
    Snapshot s;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(path);
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    // Joined after the window has closed; by then the writer has disconnected.
    writer.join();
    const auto boxes = answerer.Seen();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().text.find(path), std::wstring::npos) << "the message names the file";
    EXPECT_EQ(boxes.back().icon, ::LoadIconW(nullptr, IDI_ERROR));
    // The two full lines become rows; the cut-off "c.bin 0000" does not.
    EXPECT_EQ(s.names, (std::vector<std::wstring>{L"a.bin", L"b.bin"}));
    EXPECT_FALSE(s.pauseEnabled) << "no run";
}

TEST_F(MainWindowTest, EmptyAndCommentOnlyFilesRunOverNoRows)
{
    test::WriteFileBytes(folder / L"empty.sfv", "");
    test::WriteFileBytes(folder / L"notes.sfv", "; only\r\n; comments\r\n");
    CKavrinDlg dialog;
    Snapshot empty, notes;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"empty.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        empty = Read(hwnd);
        dialog.LoadSfv(folder / L"notes.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        notes = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    // A list with no rows still gets a run, which shows 0 of 0.
    EXPECT_EQ(empty.totalLabel, L"Total progress (0 of 0 files)");
    EXPECT_FALSE(empty.toggleVisible);
    EXPECT_EQ(notes.totalLabel, L"Total progress (0 of 0 files)");
    // Comments alone bring up the toggle.
    EXPECT_TRUE(notes.toggleVisible);
    EXPECT_FALSE(notes.pauseEnabled);
}

TEST_F(MainWindowTest, CheckSfvLoadsTheChosenFileWhateverItsExtension)
{
    const std::wstring chosen = folder / L"list.txt";
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(chosen, "a.bin " + Checksum("a") + "\r\n");
    CKavrinDlg dialog;
    Snapshot s;
    bool dialogFound = false;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // The open-file dialog is modal inside the command: fill it in from another thread.
        std::thread user([&] {
            // Polls for a dialog captioned "Open" every 25 ms, at most 200 times, about 5 seconds
            // in all.
            HWND open = nullptr;
            for (int i = 0; i < 200 && !open; ++i, ::Sleep(25))
                open = ::FindWindowW(L"#32770", L"Open");
            dialogFound = open != nullptr;
            if (!open)
                return;
            ::Sleep(100);
            ::SendMessageW(::GetDlgItem(open, 0x47C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
            ::PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        // The command blocks inside the open-file dialog until the thread's posted OK ends it; the
        // thread is joined only after that.
        Command(hwnd, ID_FILE_CHECKSFV);
        user.join();
        EXPECT_TRUE(WaitForRunEnd(dialog));
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(dialogFound);
    // The list loads from its .txt name, so a chosen file is not judged by its extension.
    EXPECT_EQ(s.names, std::vector<std::wstring>{L"a.bin"});
    EXPECT_EQ(s.rows[L"a.bin"].image, ImageOk);
}

TEST_F(MainWindowTest, CommentsPanelOpensClosesAndNeverGoesStale)
{
    test::WriteFileBytes(folder / L"with.sfv", "; hello\r\n");
    test::WriteFileBytes(folder / L"without.sfv", "x.bin 00000000\r\n");
    CKavrinDlg dialog;
    std::vector<Snapshot> steps;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"with.sfv");
        // The toggle is clicked while hidden; the click still opens the panel.
        Command(hwnd, IDC_COMMENTS_TOGGLE);
        steps.push_back(Read(hwnd));
        Command(hwnd, IDC_COMMENTS_TOGGLE);
        steps.push_back(Read(hwnd));
        Command(hwnd, IDC_COMMENTS_TOGGLE);
        // Loading a list without comments while the panel is closed leaves it closed, and empties
        // and hides it.
        dialog.LoadSfv(folder / L"without.sfv");
        steps.push_back(Read(hwnd));
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, IDCANCEL);
    });
    ASSERT_EQ(steps.size(), 3u);
    // The open panel widens the window to 707; the next step shows it back at 396.
    EXPECT_EQ(steps[0].width, 707);
    EXPECT_EQ(steps[0].toggle, L"Comments <<");
    EXPECT_TRUE(steps[0].commentsVisible);
    EXPECT_EQ(steps[0].comments, L"; hello");
    EXPECT_EQ(steps[1].width, 396);
    EXPECT_EQ(steps[1].toggle, L"Comments >>");
    EXPECT_FALSE(steps[1].commentsVisible);
    EXPECT_EQ(steps[2].width, 396) << "a file without comments closes the panel";
    EXPECT_FALSE(steps[2].commentsVisible);
    EXPECT_FALSE(steps[2].toggleVisible);
    EXPECT_EQ(steps[2].comments, L"");
}

TEST_F(MainWindowTest, SfvFileInADriveRootResolvesAgainstThatRoot)
{
    // The test prefix maps K: to a folder of its own.
    const std::wstring tag = std::to_wstring(::GetCurrentProcessId());
    // The process id keeps the names apart from those of other runs in the same drive.
    const std::wstring sfv = L"K:\\root-" + tag + L".sfv";
    const std::wstring file = L"r-" + tag + L".bin";
    test::WriteFileBytes(L"K:\\" + file, "root");
    test::WriteFileBytes(sfv, std::string(file.begin(), file.end()) + " " + Checksum("root") + "\r\n");
    ::SetCurrentDirectoryW(folder.Path().c_str());
    CKavrinDlg dialog;
    Snapshot s;
    wchar_t current[MAX_PATH] = {};
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(sfv);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        ::GetCurrentDirectoryW(MAX_PATH, current);
        s = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    ::SetCurrentDirectoryW(L"C:\\");
    ::DeleteFileW(sfv.c_str());
    ::DeleteFileW((L"K:\\" + file).c_str());
    // After the load, the current folder is the root that holds the list, written with its
    // trailing backslash.
    EXPECT_STREQ(current, L"K:\\");
    EXPECT_EQ(s.rows[file].image, ImageOk);
}

} // namespace

namespace {

// Stands in for the notification area, which Wine's null graphics driver does not have.
struct TrayCall {
    // The message and a by-value copy of the data, so the recorded text outlives the caller's
    // structure.
    DWORD message;
    NOTIFYICONDATAW data;
};
// Cleared only by the test that reads it; other tests that install the recorder add to it.
std::vector<TrayCall> g_trayCalls;

BOOL WINAPI RecordTrayCall(DWORD message, PNOTIFYICONDATAW data)
{
    // Reports success so that the tray code goes on as if the icon existed.
    g_trayCalls.push_back({message, *data});
    return TRUE;
}

TEST_F(MainWindowTest, ListsLoadedWhileInTheNotificationAreaOpenAndCloseTheCommentsAsOnScreen)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"with.sfv", "; packed by hand\r\na.bin " + Checksum("a") + "\r\n");
    test::WriteFileBytes(folder / L"without.sfv", "a.bin " + Checksum("a") + "\r\n");
    // The recorder replaces the shell call until the previous function is put back after the
    // window closes.
    const PFN_SHELL_NOTIFY_ICON previous = CTrayIcon::SetShellNotifyFunction(RecordTrayCall);
    CKavrinDlg dialog;
    Snapshot withComments, withoutComments;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"with.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        // The panel is opened on screen before the window goes to the tray.
        Command(hwnd, IDC_COMMENTS_TOGGLE);  // the panel open on screen
        ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // The same list is loaded again while in the tray; the panel must stay open with the new
        // list's comments.
        dialog.LoadSfv(folder / L"with.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        ::SendMessageW(hwnd, WM_USER, IDR_MAINMENU, WM_LBUTTONUP);
        withComments = Read(hwnd);
        ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // Then a list without comments is loaded while in the tray; the window comes back with the
        // panel closed.
        dialog.LoadSfv(folder / L"without.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        ::SendMessageW(hwnd, WM_USER, IDR_MAINMENU, WM_LBUTTONUP);
        withoutComments = Read(hwnd);
        Command(hwnd, IDCANCEL);
    });
    CTrayIcon::SetShellNotifyFunction(previous);
    // Still open, with the new list's comments and its toggle to close it.
    EXPECT_EQ(withComments.width, 707);
    EXPECT_TRUE(withComments.commentsVisible);
    EXPECT_TRUE(withComments.toggleVisible);
    EXPECT_EQ(withComments.toggle, L"Comments <<");
    EXPECT_NE(withComments.comments.find(L"packed by hand"), std::wstring::npos);
    // No comments: closed, not left open and empty with no toggle.
    EXPECT_EQ(withoutComments.width, 396);
    EXPECT_FALSE(withoutComments.commentsVisible);
    EXPECT_FALSE(withoutComments.toggleVisible);
    EXPECT_EQ(withoutComments.toggle, L"Comments >>");
}

// What a plain dialog of the main window's template answers to the dialog manager's query for
// its default button.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // Returning FALSE leaves every message to default dialog processing, so the plain dialog
    // answers as the template alone makes it.
    return FALSE;
}

LRESULT PlainDefaultButtonAnswer()
{
    // A modeless copy of the main window's template with no owner, destroyed as soon as it has
    // answered.
    const HWND plain = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_KAVRIN_DIALOG), nullptr,
                                            PlainDialogProc, 0);
    // Default dialog processing answers DM_GETDEFID from the template's default push button.
    const LRESULT answer = ::SendMessageW(plain, DM_GETDEFID, 0, 0);
    ::DestroyWindow(plain);
    return answer;
}

TEST_F(MainWindowTest, TheDefaultButtonQueryGetsTheDialogsAnswerNotTheIcons)
{
    // DM_GETDEFID is WM_USER, the icon's callback message; only what carries the icon's id is
    // the icon's.
    const LRESULT expected = PlainDefaultButtonAnswer();
    CKavrinDlg dialog;
    LRESULT answer = 0;
    bool visible = false;
    test::RunDialog(dialog, [&](HWND hwnd) {
        answer = ::SendMessageW(hwnd, DM_GETDEFID, 0, 0);
        visible = ::IsWindowVisible(hwnd) != FALSE;
        Command(hwnd, IDCANCEL);
    });
    // The answer must differ from 1, and its high word must be DC_HASDEFID, which the dialog
    // manager sets when there is a default button.
    EXPECT_NE(answer, 1);
    EXPECT_EQ(HIWORD(answer), DC_HASDEFID);
    // The main window must answer just as the plain dialog does.
    EXPECT_EQ(answer, expected);
    EXPECT_TRUE(visible);
}

TEST_F(MainWindowTest, MinimiseGoesToTheNotificationAreaAndTheIconRestores)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"b.bin", "b");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin " + Checksum("a") + "\r\nb.bin 00000000\r\n");
    // The recorder's list is emptied first, because earlier tests may have filled it.
    g_trayCalls.clear();
    const PFN_SHELL_NOTIFY_ICON previous = CTrayIcon::SetShellNotifyFunction(RecordTrayCall);
    ::ResetEvent(pauseEvent.Get());
    CKavrinDlg dialog;
    bool hiddenWhileMinimised = true, visibleAfterRestore = false;
    int restoredWidth = 0;
    Snapshot restored;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // The toggle is clicked while hidden, so the window is wide when it goes to the tray.
        Command(hwnd, IDC_COMMENTS_TOGGLE);  // hidden button, but the width change is what counts
        ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // Holds whether the window is still visible after minimising; it must not be, since the
        // window goes to the tray.
        hiddenWhileMinimised = ::IsWindowVisible(hwnd) != FALSE;
        // A list without comments, loaded while the window is in the tray (its run ends there).
        dialog.LoadSfv(folder / L"list.sfv");
        ::SetEvent(pauseEvent.Get());
        EXPECT_TRUE(WaitForRunEnd(dialog));
        ::SendMessageW(hwnd, WM_USER, IDR_MAINMENU, WM_LBUTTONUP);
        visibleAfterRestore = ::IsWindowVisible(hwnd) && !::IsIconic(hwnd);
        restored = Read(hwnd);
        restoredWidth = restored.width;
        Command(hwnd, IDCANCEL);
    });
    CTrayIcon::SetShellNotifyFunction(previous);
    EXPECT_FALSE(hiddenWhileMinimised);
    EXPECT_TRUE(visibleAfterRestore);
    // The list loaded meanwhile has no comments: the panel closed, as it does on screen, rather
    // than staying open, empty, with its toggle hidden.
    EXPECT_EQ(restoredWidth, 396);
    EXPECT_FALSE(restored.commentsVisible);
    EXPECT_FALSE(restored.toggleVisible);
    EXPECT_EQ(restored.toggle, L"Comments >>");
    // At least three calls: the icon added, a balloon at the run's end, and the icon removed on
    // restore.
    ASSERT_GE(g_trayCalls.size(), 3u);
    EXPECT_EQ(g_trayCalls.front().message, static_cast<DWORD>(NIM_ADD));
    EXPECT_STREQ(g_trayCalls.front().data.szTip, L"Kavrin");
    EXPECT_EQ(g_trayCalls.front().data.uCallbackMessage, static_cast<UINT>(WM_USER));
    bool balloon = false;
    for (const auto& call : g_trayCalls) {
        if (call.message == NIM_MODIFY && (call.data.uFlags & NIF_INFO)) {
            balloon = true;
            // b.bin holds "b" but is listed with 00000000, so one of the two files is ok.
            EXPECT_STREQ(call.data.szInfo, L"1 of 2 files ok.");
            EXPECT_STREQ(call.data.szInfoTitle, L"Operation complete");
        }
    }
    EXPECT_TRUE(balloon);
    // The last call removes the icon.
    EXPECT_EQ(g_trayCalls.back().message, static_cast<DWORD>(NIM_DELETE));
}

} // namespace

namespace {

// Fills in the Create dialog once it is up: drops the paths, types the SFV path, presses Create
// (or Cancel when sfvPath is empty).
// mainHidden: whether main was hidden while the Create dialog was open.
void FillCreateDialogLater(std::vector<std::wstring> drops, std::wstring sfvPath, bool* seen,
                           RECT* placed = nullptr, HWND main = nullptr, bool* mainHidden = nullptr)
{
    // Captures by value, since the function runs after this one has returned, from the loop of
    // whichever dialog is then modal; it returns false and is tried again every 30 ms until the
    // Create dialog is visible.
    test::RunLater(30, [drops, sfvPath, seen, placed, main, mainHidden] {
        const HWND create = test::FindOwnDialog(L"Create SFV file");
        if (!create || !::IsWindowVisible(create))
            return false;
        *seen = true;
        // Reads the main window's visibility while the Create dialog is up, and only when a flag
        // was given.
        if (mainHidden)
            *mainHidden = !::IsWindowVisible(main);
        if (placed)
            ::GetWindowRect(create, placed);
        // An empty SFV path cancels the dialog without filling it in.
        if (sfvPath.empty()) {
            ::PostMessageW(create, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        }
        ::SendMessageW(::GetDlgItem(create, IDC_FILES), WM_DROPFILES,
                       reinterpret_cast<WPARAM>(test::MakeDrop(drops)), 0);
        ::SetDlgItemTextW(create, IDC_SFV_PATH, sfvPath.c_str());
        ::PostMessageW(create, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The drop, the path and a posted Create; true ends the repeats.
        return true;
    });
}

TEST_F(MainWindowTest, CreatedSetVerifiesIntactAndASuccessEndsTheProgram)
{
    test::WriteFileBytes(folder / L"set\\a.txt", "a");
    test::WriteFileBytes(folder / L"set\\sub\\b.bin", std::string(70000, 'b'));
    // A file whose name begins with a dot is listed like any other.
    test::WriteFileBytes(folder / L"set\\.hidden", "dot");
    test::WriteFileBytes(folder / L"other\\c.dat", "c");
    const std::wstring sfv = folder / L"set\\set.sfv";
    test::CMessageBoxAnswerer answerer(IDOK);
    bool createSeen = false, hiddenMeanwhile = false;
    CKavrinDlg creator;
    const INT_PTR result = test::RunDialog(creator, [&](HWND hwnd) {
        FillCreateDialogLater({folder / L"set", folder / L"other\\c.dat"}, sfv, &createSeen, nullptr, hwnd,
                              &hiddenMeanwhile);
        // The command stays inside the Create dialog's modal loop, from which the filler runs;
        // after a success the program ends, and RunDialog returns.
        Command(hwnd, ID_FILE_CREATESFV);
    });
    EXPECT_TRUE(createSeen);
    EXPECT_TRUE(hiddenMeanwhile) << "the main window hides while the Create dialog is open";
    // A successful creation ends the main window with IDCANCEL.
    EXPECT_EQ(result, IDCANCEL) << "after a successful creation the program ends";
    const auto boxes = answerer.Seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"The SFV file was created successfully.");

    // The round trip: the new list verifies every file as intact.
    Snapshot s = LoadAndVerify(sfv);
    // ".." sorts before ".\", and ".hidden" before "a.txt"; the file from the other folder is
    // listed by a path out of the set.
    EXPECT_EQ(s.names, (std::vector<std::wstring>{L"..\\other\\c.dat", L".\\sub\\b.bin", L".hidden", L"a.txt"}));
    for (const auto& name : s.names)
        EXPECT_EQ(s.rows[name].image, ImageOk) << std::string(name.begin(), name.end());
    EXPECT_EQ(s.totalLabel, L"Total progress (4 of 4 files)");
}

TEST_F(MainWindowTest, NamesInCyrillicGreekCjkAndAnEmojiRoundTripFromCreateToVerify)
{
    const std::wstring set = folder / L"\u0421\u0435\u0442";
    const std::wstring files[] = {
        L"\u0416\u0443\u0440\u043d\u0430\u043b.txt",
        L"\u0391\u03b8\u03ae\u03bd\u03b1.jpg",
        L"\u5199\u771f\\\u65e5\u672c\u306e\u5c71.png",
        L"\U0001F600 smile.txt",
    };
    for (const auto& file : files)
        test::WriteFileBytes(set + L"\\" + file, std::string(70000, static_cast<char>(file.size())));
    CKavrinCreate creator;
    const std::wstring sfv = set + L"\\\u5217\u8868.sfv";
    // Creates the list through the dialog and returns its result and the message boxes shown.
    const auto created = test::CreateSfv(creator, {set}, sfv.c_str());
    ASSERT_FALSE(created.boxes.empty());
    EXPECT_EQ(created.boxes.back().text, L"The SFV file was created successfully.");

    Snapshot s = LoadAndVerify(sfv);
    ASSERT_EQ(s.names.size(), std::size(files));
    for (const auto& file : files) {
        // The bare name beside the SFV file, a relative path below it.
        const std::wstring listed = file.find(L'\\') == std::wstring::npos ? file : L".\\" + file;
        // The message shows how many rows have that name, which helps when the name does not
        // match.
        EXPECT_EQ(s.rows[listed].image, ImageOk) << s.rows.count(listed);
        EXPECT_EQ(s.rows[listed].size, L"69 kB");
    }
    EXPECT_EQ(s.totalLabel, L"Total progress (4 of 4 files)");
}

TEST_F(MainWindowTest, AFileWhoseChecksumIsFfffffffIsCreatedAndVerifiedIntact)
{
    // Four 0xFF bytes have the CRC-32 ffffffff, the value that also stands for a file that could
    // not be opened.
    test::WriteFileBytes(folder / L"ff.bin", std::string(4, '\xFF'));
    test::WriteFileBytes(folder / L"a.txt", "a");
    CKavrinCreate creator;
    const std::wstring sfv = folder / L"set.sfv";
    const auto created = test::CreateSfv(creator, {folder / L"ff.bin", folder / L"a.txt"}, sfv.c_str());
    ASSERT_EQ(created.boxes.size(), 1u);
    EXPECT_EQ(created.boxes[0].text, L"The SFV file was created successfully.") << "no failure counted";
    EXPECT_EQ(created.result, IDOK);
    const std::string written = test::ReadFileBytes(sfv);
    // The name stands on a line of its own, between CR LFs, with its checksum in lower case.
    EXPECT_NE(written.find("\r\nff.bin ffffffff\r\n"), std::string::npos) << written;

    Snapshot s = LoadAndVerify(sfv);
    ASSERT_EQ(s.names, (std::vector<std::wstring>{L"a.txt", L"ff.bin"}));
    EXPECT_EQ(s.rows[L"ff.bin"].image, ImageOk);
    // The checksum column shows the value as listed.
    EXPECT_EQ(s.rows[L"ff.bin"].checksum, L"ffffffff");
    EXPECT_EQ(s.rows[L"a.txt"].image, ImageOk);
    EXPECT_EQ(s.totalLabel, L"Total progress (2 of 2 files)");
}

TEST_F(MainWindowTest, CancelledCreateBringsTheWindowBack)
{
    bool createSeen = false;
    bool visibleAfter = false;
    RECT placed{};
    CKavrinDlg dialog;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        // An empty SFV path makes the filler cancel; placed gets the dialog's rectangle while it
        // is up.
        FillCreateDialogLater({}, L"", &createSeen, &placed);
        Command(hwnd, ID_FILE_CREATESFV);
        // Read after the command returns, that is, after the Create dialog has closed.
        visibleAfter = ::IsWindowVisible(hwnd) != FALSE;
        Command(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(createSeen);
    EXPECT_TRUE(visibleAfter);
    EXPECT_EQ(result, IDCANCEL);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    ::GetMonitorInfoW(::MonitorFromRect(&placed, MONITOR_DEFAULTTOPRIMARY), &screen);
    // The horizontal centre must be within one pixel of the work area's centre on the monitor that
    // holds the dialog.
    EXPECT_NEAR((placed.left + placed.right) / 2, (screen.rcWork.left + screen.rcWork.right) / 2, 1)
        << "the Create dialog opens centred";
}

TEST_F(MainWindowTest, OnlyAPressOfTheSpaceBarOpensCreate)
{
    bool createSeen = false;
    CKavrinDlg dialog;
    bool openedByOthers = false;
    test::RunDialog(dialog, [&](HWND hwnd) {
        const HWND close = ::GetDlgItem(hwnd, IDC_CLOSE);
        // A mouse move with the first extra button held also carries 32 in its first parameter.
        ::PostMessageW(close, WM_MOUSEMOVE, MK_XBUTTON1, 0);
        ::PostMessageW(::GetDlgItem(hwnd, IDC_RESULTS), WM_MOUSEMOVE, MK_XBUTTON1, MAKELPARAM(5, 5));
        // A 200 ms wait that handles messages, so both mouse moves are handled before the check.
        test::PumpUntil([] { return false; }, 200);
        openedByOthers = test::FindOwnDialog(L"Create SFV file") != nullptr;
        // Queued before the keys, so it runs from the Create dialog's loop if the space bar opens
        // it.
        FillCreateDialogLater({}, L"", &createSeen);
        ::PostMessageW(close, WM_KEYDOWN, VK_SPACE, 0);
        ::PostMessageW(close, WM_KEYUP, VK_SPACE, 0xC0000001);
        // Tries every 50 ms until the Create dialog has been seen and the main window is visible
        // again, then closes the main window.
        test::RunLater(50, [&] {
            if (!createSeen || !::IsWindowVisible(hwnd))
                return false;
            ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        });
    });
    EXPECT_FALSE(openedByOthers);
    // The mouse moves opened nothing; the space bar on the focused Close button did.
    EXPECT_TRUE(createSeen) << "the space bar on the focused Close button opens the Create dialog";
}

TEST_F(MainWindowTest, CreateFromTheNotificationAreaLeavesTheWindowHidden)
{
    test::WriteFileBytes(folder / L"a.txt", "a");
    const PFN_SHELL_NOTIFY_ICON previous = CTrayIcon::SetShellNotifyFunction(RecordTrayCall);
    test::CMessageBoxAnswerer answerer(IDOK);
    // Once with a creation and once with a cancel; both must leave the window hidden.
    for (bool succeed : {true, false}) {
        bool createSeen = false, hiddenAfter = false;
        CKavrinDlg dialog;
        test::RunDialog(dialog, [&](HWND hwnd) {
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            // A non-empty SFV path creates a.sfv; an empty one cancels.
            FillCreateDialogLater({folder / L"a.txt"}, succeed ? folder / L"a.sfv" : L"", &createSeen);
            Command(hwnd, ID_FILE_CREATESFV);  // as the icon's menu sends it
            hiddenAfter = !::IsWindowVisible(hwnd);
            Command(hwnd, IDCANCEL);
        });
        EXPECT_TRUE(createSeen);
        EXPECT_TRUE(hiddenAfter) << (succeed ? "after a creation" : "after a cancel");
    }
    CTrayIcon::SetShellNotifyFunction(previous);
    // The first 30 bytes of the list written in the first pass, its opening comment.
    EXPECT_EQ(test::ReadFileBytes(folder / L"a.sfv").substr(0, 30), "; This file were created with ");
}

} // namespace
