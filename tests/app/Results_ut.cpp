// The results of a run in the main window: the summary, the row states, copying, saving,
// re-checking and sorting, driven on the real window over real files.
#include "app/KavrinDlg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "engine/Crc32.h"
#include "res/resource.h"
#include "shell/TrayIcon.h"
#include "win/Handle.h"
#include "win/ListView.h"
#include "win/WideString.h"

namespace {

// Narrows each wide character of the checksum text to one byte, so it can be joined into the
// narrow SFV text the tests write.
std::string Checksum(const std::string& data)
{
    const std::wstring text = kavrin::CrcText(kavrin::Crc32(data.data(), data.size()));
    return std::string(text.begin(), text.end());
}

// Sent, not posted: the dialog has handled the command, including any message box it shows, before
// this returns.
void Command(HWND hwnd, int id)
{
    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

std::wstring Summary(HWND hwnd)
{
    return test::ItemText(hwnd, IDC_SUMMARY);
}

// A row as the list shows it: size text, listed checksum, status word, image.
struct Shown {
    // image starts at -1. A name looked up in the map that no row has then reads as empty texts
    // and image -1, so the comparison fails instead of matching by chance.
    std::wstring size, checksum, status;
    int image = -1;
};

// Keyed by the first column, so rows are found by name whatever the sort order; two rows with the
// same name would leave only the later one.
std::map<std::wstring, Shown> Rows(HWND hwnd)
{
    std::map<std::wstring, Shown> rows;
    const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows[list.GetItemText(i, 0)] = {list.GetItemText(i, 1), list.GetItemText(i, 2), list.GetItemText(i, 3),
                                        list.GetItemImage(i)};
    return rows;
}

// Names in the order the list shows them, used to check sort orders.
std::vector<std::wstring> Names(HWND hwnd)
{
    std::vector<std::wstring> names;
    const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
    for (int i = 0; i < list.GetItemCount(); ++i)
        names.push_back(list.GetItemText(i, 0));
    return names;
}

// Clears every row's selection (index -1), then selects and focuses each row whose name is in
// names; the last match ends up with the focus.
void Select(HWND hwnd, const std::vector<std::wstring>& names)
{
    const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (int i = 0; i < list.GetItemCount(); ++i)
        for (const auto& name : names)
            if (list.GetItemText(i, 0) == name)
                list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Returns a marker text when the clipboard cannot be opened, so the comparison fails with a
// reason. With no Unicode text on the clipboard the result is empty.
std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    if (!::OpenClipboard(owner))
        return L"(clipboard not opened)";
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        // The text is copied into the string before GlobalUnlock, because the pointer must not be
        // used after the unlock.
        text = static_cast<const wchar_t*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// Handles this thread's messages for a while as the dialog manager's loop does: the message
// filter (where the window sees keys first), then the dialog's own keyboard handling.
void PumpAsDialog(HWND dialog, DWORD ms)
{
    const DWORD start = ::GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps. When the
    // queue is empty, the loop waits up to 10 ms for new input rather than spinning.
    while (::GetTickCount() - start < ms) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message that the filter hooks or IsDialogMessage have handled is not dispatched
            // again, just as in the dialog manager's own loop.
            if (::CallMsgFilterW(&msg, MSGF_DIALOGBOX) || ::IsDialogMessageW(dialog, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A key pressed in the window, with Control (and Shift) held as the keyboard state says.
void PressKey(HWND target, UINT key, bool control, bool shift = false)
{
    // GetKeyState on this thread reads this keyboard state, so the window sees Control or Shift as
    // held while it handles the posted key.
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    // The high bit 0x80 marks a key as down.
    state[VK_CONTROL] = control ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(state);
    ::PostMessageW(target, WM_KEYDOWN, key, 1);
    ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    // The key-down carries a repeat count of 1, and the key-up also sets the previous-state and
    // transition bits. Pumping for 100 ms as the root dialog lets both keys reach its accelerators
    // and keyboard handling.
    PumpAsDialog(::GetAncestor(target, GA_ROOT), 100);
    // Both keys are released afterwards so that later key presses are not read as chords.
    state[VK_CONTROL] = 0;
    state[VK_SHIFT] = 0;
    ::SetKeyboardState(state);
}

// Fixture shared by the results tests: a temporary folder for the files, the named pause event,
// and the program's arguments.
struct ResultsTest : ::testing::Test {
    test::CTempFolder folder;
    // The shared pause event, held by the test so that it can hold a run before its first read.
    win::CHandle pauseEvent{::CreateEventW(nullptr, TRUE, TRUE, L"KavrinThreadEvent")};

    void SetUp() override
    {
        // Static, so argv still points at them after SetUp returns; the dialog sees a single
        // argument, the program path.
        static wchar_t program[] = L"C:\\kavrin.exe";
        static wchar_t* argv[] = {program};
        CAppArgs::Instance()->argv = argv;
        CAppArgs::Instance()->argc = 1;
    }
    // The pause event is manual-reset and starts signalled, so runs go on unless a test resets it.
    // Setting it here means a test that failed while holding a run leaves nothing held.
    void TearDown() override
    {
        ::SetEvent(pauseEvent.Get());
        CAppArgs::Instance()->argv = nullptr;
        CAppArgs::Instance()->argc = 0;
    }
    // Pumps messages until the dialog has no run; each caller checks the result with EXPECT_TRUE.
    static bool WaitForRunEnd(const CKavrinDlg& dialog)
    {
        return test::PumpUntil([&] { return !dialog.HasCurrentRun(); });
    }
    // A list of intact, damaged, missing and unreadable files; the holder keeps locked.bin
    // open for writing so that it cannot be read.
    std::wstring MixedList(win::CFileHandle& holder)
    {
        test::WriteFileBytes(folder / L"good.bin", "good");
        test::WriteFileBytes(folder / L"also good.bin", "also");
        test::WriteFileBytes(folder / L"bad.bin", "changed");
        test::WriteFileBytes(folder / L"locked.bin", "locked");
        // bad.bin is listed with the checksum of "original" but holds "changed", so it is damaged.
        // missing.bin is never written. locked.bin is listed with its right checksum but cannot be
        // read while held.
        test::WriteFileBytes(folder / L"list.sfv", "good.bin " + Checksum("good") + "\r\nalso good.bin "
                                                       + Checksum("also") + "\r\nbad.bin " + Checksum("original")
                                                       + "\r\nmissing.bin 12345678\r\nlocked.bin "
                                                       + Checksum("locked") + "\r\n");
        // No sharing is allowed, so another open for reading fails while holder keeps the handle.
        holder.Reset(::CreateFileW((folder / L"locked.bin").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
        return folder / L"list.sfv";
    }
};

TEST_F(ResultsTest, TheSummaryCountsEveryStateAndTheStatusColumnNamesIt)
{
    win::CFileHandle holder;
    // Two intact files and one of each failure, so every count in the summary and every status
    // word, image and size text is checked.
    const std::wstring list = MixedList(holder);
    CKavrinDlg dialog;
    std::wstring summary;
    std::map<std::wstring, Shown> rows;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(list);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        summary = Summary(hwnd);
        rows = Rows(hwnd);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(summary, L"2 intact, 1 damaged, 1 missing, 1 unreadable");
    struct Expect { const wchar_t* name; const wchar_t* status; int image; const wchar_t* size; };
    // An unreadable row shares the missing image, and neither shows a size: its size column names
    // the state instead. The four-byte files show as 1 kB.
    const Expect expected[] = {
        {L"good.bin", L"Intact", ImageOk, L"1 kB"},
        {L"also good.bin", L"Intact", ImageOk, L"1 kB"},
        {L"bad.bin", L"Damaged", ImageBad, L"1 kB"},
        {L"missing.bin", L"Missing", ImageMissing, L"Not found"},
        {L"locked.bin", L"Unreadable", ImageMissing, L"Unreadable"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(std::string(e.name, e.name + wcslen(e.name)));
        EXPECT_EQ(rows[e.name].status, e.status);
        EXPECT_EQ(rows[e.name].image, e.image);
        EXPECT_EQ(rows[e.name].size, e.size);
    }
}

TEST_F(ResultsTest, SummariesOfWholeListsAndDuringARun)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"b.bin", "b");
    struct Case { const char* name; std::string text; const wchar_t* summary; };
    // Every file intact gives "All N files intact.", a single intact file the singular form, a
    // list with no entries an empty summary, and a mix a count of each state.
    const Case cases[] = {
        {"two.sfv", "a.bin " + Checksum("a") + "\r\nb.bin " + Checksum("b") + "\r\n", L"All 2 files intact."},
        {"one.sfv", "a.bin " + Checksum("a") + "\r\n", L"1 file intact."},
        {"empty.sfv", "; nothing listed\r\n", L""},
        {"damaged.sfv", "a.bin " + Checksum("a") + "\r\nb.bin 00000000\r\n", L"1 intact, 1 damaged"},
    };
    CKavrinDlg dialog;
    std::vector<std::wstring> summaries;
    std::wstring held, afterFailedLoad;
    // Answers any message box the dialog shows with OK, so no box blocks the test.
    test::CMessageBoxAnswerer answerer(IDOK);
    test::RunDialog(dialog, [&](HWND hwnd) {
        for (const Case& c : cases) {
            const std::wstring path = folder / std::wstring(c.name, c.name + strlen(c.name));
            test::WriteFileBytes(path, c.text);
            dialog.LoadSfv(path);
            EXPECT_TRUE(WaitForRunEnd(dialog));
            summaries.push_back(Summary(hwnd));
        }
        // Held before its first read, a run has everything to go.
        ::ResetEvent(pauseEvent.Get());
        dialog.LoadSfv(folder / L"two.sfv");
        // Read while the paused run has read neither a.bin nor b.bin, so both are still to go.
        held = Summary(hwnd);
        ::SetEvent(pauseEvent.Get());
        EXPECT_TRUE(WaitForRunEnd(dialog));
        // A list that cannot be loaded clears the summary.
        dialog.LoadSfv(folder / L"none.sfv");
        afterFailedLoad = Summary(hwnd);
        Command(hwnd, IDCANCEL);
    });
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(summaries[i], cases[i].summary) << cases[i].name;
    EXPECT_EQ(held, L"2 to go");
    EXPECT_EQ(afterFailedLoad, L"");
}

TEST_F(ResultsTest, SavedResultsAreTheRowsShownAsUtf8CsvWithFormulasDisarmed)
{
    // =cmd.bin begins like a spreadsheet formula, and a,b.bin holds the CSV separator.
    test::WriteFileBytes(folder / L"=cmd.bin", "x");
    test::WriteFileBytes(folder / L"a,b.bin", "ab");
    // a,b.bin is listed with a wrong checksum, and gone.bin is listed with -1 and has no file.
    test::WriteFileBytes(folder / L"list.sfv", "=cmd.bin " + Checksum("x") + "\r\na,b.bin 0000000A\r\n"
                                                   "gone.bin -1\r\n");
    CKavrinDlg dialog;
    bool saved = false, savedOverReadOnly = true;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        saved = dialog.SaveResults(folder / L"out.csv");
        test::WriteFileBytes(folder / L"kept.csv", "old");
        ::SetFileAttributesW((folder / L"kept.csv").c_str(), FILE_ATTRIBUTE_READONLY);
        // The second save aims at a read-only file: it must fail and leave the old bytes.
        savedOverReadOnly = dialog.SaveResults(folder / L"kept.csv");
        ::SetFileAttributesW((folder / L"kept.csv").c_str(), FILE_ATTRIBUTE_NORMAL);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(saved);
    // A UTF-8 byte order mark and a header come first, then one CRLF line per row. Text starting
    // with = or - gets a leading apostrophe, and a name with a comma is quoted. Size holds the
    // byte count (1, 2) rather than kB, and a missing file leaves Size and Computed empty.
    const std::string expected = "\xEF\xBB\xBF"
                                 "Status,File,Size,Listed,Computed\r\n"
                                 "Intact,'=cmd.bin,1," + Checksum("x") + "," + Checksum("x") + "\r\n"
                                 "Damaged,\"a,b.bin\",2,0000000A," + Checksum("ab") + "\r\n"
                                 "Missing,gone.bin,,'-1,\r\n";
    EXPECT_EQ(test::ReadFileBytes(folder / L"out.csv"), expected);
    EXPECT_FALSE(savedOverReadOnly);
    EXPECT_EQ(test::ReadFileBytes(folder / L"kept.csv"), "old") << "a failed save keeps the old file";
}

TEST_F(ResultsTest, SaveResultsProposesTheListsNameBesideIt)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"my list.sfv", "a.bin " + Checksum("a") + "\r\n");
    CKavrinDlg dialog;
    std::wstring proposed;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // Ctrl+S opens Save As, proposing the list's base name plus -results.csv in its folder:
        // "my list.sfv" gives "my list-results.csv", and accepting it writes the CSV there.
        dialog.LoadSfv(folder / L"my list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        // The save dialog is modal inside the command: it is answered from another thread.
        std::thread user([&] {
            HWND save = nullptr;
            // Polls for the dialog up to 200 times, 25 ms apart, then waits 100 ms for it to fill
            // in its file name before reading it. If no dialog appears, the thread returns and the
            // expectations below fail.
            for (int i = 0; i < 200 && !save; ++i, ::Sleep(25))
                save = ::FindWindowW(L"#32770", L"Save As");
            if (!save)
                return;
            ::Sleep(100);
            // Posting OK from this thread accepts the proposed name, which ends the modal loop
            // running inside PressKey's pump.
            proposed = win::GetWindowTextString(::GetDlgItem(save, 0x47C));
            ::PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        PressKey(::GetDlgItem(hwnd, IDC_RESULTS), 'S', true);
        // Joined before the dialog closes, so the thread never outlives the values it writes.
        user.join();
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(proposed, L"my list-results.csv");
    EXPECT_EQ(test::ReadFileBytes(folder / L"my list-results.csv"),
              "\xEF\xBB\xBF" "Status,File,Size,Listed,Computed\r\nIntact,a.bin,1," + Checksum("a") + ","
                  + Checksum("a") + "\r\n");
}

TEST_F(ResultsTest, ARepairedFileTurnsIntactByRecheckFailedAndIntactRowsAreLeftAlone)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"b.bin", "b");
    test::WriteFileBytes(folder / L"c.bin", "broken");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin " + Checksum("a") + "\r\nb.bin " + Checksum("b")
                                                   + "\r\nc.bin " + Checksum("c") + "\r\n");
    CKavrinDlg dialog;
    test::CMessageBoxAnswerer answerer(IDOK);
    std::wstring before, during, after, totalDuring;
    std::map<std::wstring, Shown> rows;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        before = Summary(hwnd);
        test::WriteFileBytes(folder / L"c.bin", "c");  // repaired
        // Were the intact rows verified again, this would turn them damaged.
        test::WriteFileBytes(folder / L"a.bin", "changed meanwhile");
        ::ResetEvent(pauseEvent.Get());
        // Only c.bin, the one failed row, is checked again. The intact a.bin stays intact though
        // its bytes changed, and the reset pause event holds the run before its first read.
        Command(hwnd, ID_FILE_RECHECKFAILED);
        // Read while held: the two intact rows stay counted and c.bin is still to go.
        during = Summary(hwnd);
        // The total label counts only the rows being checked again: 0 of 1 now, 1 of 1 after the
        // run.
        totalDuring = test::ItemText(hwnd, IDC_LABEL_TOTAL);
        // Refused while it runs.
        Command(hwnd, ID_FILE_RECHECKFAILED);
        ::SetEvent(pauseEvent.Get());
        EXPECT_TRUE(WaitForRunEnd(dialog));
        after = Summary(hwnd);
        rows = Rows(hwnd);
        totalDuring += L" / " + test::ItemText(hwnd, IDC_LABEL_TOTAL);
        // Nothing failed is left: refused.
        Command(hwnd, ID_FILE_RECHECKFAILED);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(before, L"2 intact, 1 damaged");
    EXPECT_EQ(during, L"2 intact, 1 to go");
    EXPECT_EQ(after, L"All 3 files intact.");
    EXPECT_EQ(totalDuring, L"Total progress (0 of 1 files) / Total progress (1 of 1 files)");
    EXPECT_EQ(rows[L"c.bin"].image, ImageOk);
    EXPECT_EQ(rows[L"a.bin"].image, ImageOk);
    // The refusal during the run and the refusal with nothing failed left are the only two boxes,
    // in that order.
    const auto boxes = answerer.Seen();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"Files can be checked again once the current check has ended.");
    EXPECT_EQ(boxes[1].text, L"There are no damaged, missing, unreadable or unverified files to check again.");
}

TEST_F(ResultsTest, CopySelectAllAndRecheckSelectedWorkOnTheSelectedRows)
{
    win::CFileHandle holder;
    const std::wstring list = MixedList(holder);
    CKavrinDlg dialog;
    std::wstring copied, copiedAll, afterRecheck;
    int selectedByKey = 0;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(list);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        const HWND listView = ::GetDlgItem(hwnd, IDC_RESULTS);
        ::SetFocus(listView);
        // Ctrl+C copies only the selected rows in shown order, one tab-separated line each ending
        // in CRLF. Each line holds status, name, size text, listed and computed checksum; the
        // computed field is empty for the missing file.
        Select(hwnd, {L"bad.bin", L"missing.bin"});
        PressKey(listView, 'C', true);
        copied = ClipboardText(hwnd);
        // Ctrl+A selects all five rows, so Copy then gives five lines.
        PressKey(listView, 'A', true);
        selectedByKey = win::CListView(listView).GetSelectedCount();
        Command(hwnd, ID_RESULTS_COPY);
        copiedAll = ClipboardText(hwnd);
        // The lock is let go; only the selected row is verified again.
        holder.Reset();
        test::WriteFileBytes(folder / L"bad.bin", "original");
        Select(hwnd, {L"locked.bin"});
        Command(hwnd, ID_RESULTS_RECHECKSELECTED);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        afterRecheck = Summary(hwnd);
        Command(hwnd, IDCANCEL);
    });
    const std::string listed = Checksum("original"), computed = Checksum("changed");
    EXPECT_EQ(copied, L"Damaged\tbad.bin\t1 kB\t" + std::wstring(listed.begin(), listed.end()) + L"\t"
                          + std::wstring(computed.begin(), computed.end())
                          + L"\r\nMissing\tmissing.bin\tNot found\t12345678\t\r\n");
    EXPECT_EQ(selectedByKey, 5);
    EXPECT_EQ(std::count(copiedAll.begin(), copiedAll.end(), L'\n'), 5);
    EXPECT_EQ(afterRecheck, L"3 intact, 1 damaged, 1 missing");
}

TEST_F(ResultsTest, SortingAndSelectingDuringARunChangeNothingItVerifies)
{
    std::string sfv;
    std::map<std::wstring, int> expected;
    // Twelve files, f10.bin to f21.bin, sized 1200 bytes down to 100. Every third one (f10, f13,
    // f16, f19) is listed with 00000000 and turns damaged, giving 8 intact and 4 damaged.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "f" + std::to_string(10 + i) + ".bin";
        const std::string data(static_cast<std::size_t>(100 * (12 - i)), static_cast<char>('a' + i));
        test::WriteFileBytes(folder / std::wstring(name.begin(), name.end()), data);
        const bool intact = i % 3 != 0;
        sfv += name + " " + (intact ? Checksum(data) : std::string("00000000")) + "\r\n";
        expected[std::wstring(name.begin(), name.end())] = intact ? ImageOk : ImageBad;
    }
    test::WriteFileBytes(folder / L"list.sfv", sfv);
    CKavrinDlg dialog;
    std::map<std::wstring, Shown> rows;
    std::vector<std::wstring> order;
    std::wstring summary;
    test::RunDialog(dialog, [&](HWND hwnd) {
        ::ResetEvent(pauseEvent.Get());
        // The run is held before its first read while the columns are clicked and rows are
        // selected.
        dialog.LoadSfv(folder / L"list.sfv");
        const HWND listView = ::GetDlgItem(hwnd, IDC_RESULTS);
        NMLISTVIEW click{};
        click.hdr.hwndFrom = listView;
        click.hdr.idFrom = IDC_RESULTS;
        click.hdr.code = LVN_COLUMNCLICK;
        for (const int column : {1, 0, 0, 3}) {  // size, name, name reversed, status
            click.iSubItem = column;
            ::SendMessageW(hwnd, WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&click));
        }
        // Selected while the run is held; the images checked below show that the selection changes
        // nothing the run verifies.
        Select(hwnd, {L"f12.bin", L"f15.bin"});
        ::SetEvent(pauseEvent.Get());
        EXPECT_TRUE(WaitForRunEnd(dialog));
        rows = Rows(hwnd);
        order = Names(hwnd);
        summary = Summary(hwnd);
        Command(hwnd, IDCANCEL);
    });
    for (const auto& [name, image] : expected)
        EXPECT_EQ(rows[name].image, image) << std::string(name.begin(), name.end());
    EXPECT_EQ(summary, L"8 intact, 4 damaged");
    // Sorted by status before the run had verified anything, the order stays as it was then:
    // all rows not verified compare equal, so name order reversed.
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order.front(), L"f21.bin");
    EXPECT_EQ(order.back(), L"f10.bin");
}

TEST_F(ResultsTest, ColumnClicksSortAndAgainReverse)
{
    test::WriteFileBytes(folder / L"a.bin", std::string(3000, 'a'));
    test::WriteFileBytes(folder / L"b.bin", "b");
    test::WriteFileBytes(folder / L"c.bin", std::string(2000, 'c'));
    // a.bin is listed with 00000000 and turns damaged, b.bin and c.bin are intact, and d.bin has
    // no file, so it is missing and has no size.
    test::WriteFileBytes(folder / L"list.sfv", "b.bin " + Checksum("b") + "\r\na.bin 00000000\r\nc.bin "
                                                   + Checksum(std::string(2000, 'c')) + "\r\nd.bin 1\r\n");
    CKavrinDlg dialog;
    std::vector<std::vector<std::wstring>> orders;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        NMLISTVIEW click{};
        click.hdr.hwndFrom = ::GetDlgItem(hwnd, IDC_RESULTS);
        click.hdr.idFrom = IDC_RESULTS;
        click.hdr.code = LVN_COLUMNCLICK;
        orders.push_back(Names(hwnd));
        // Status twice, Size twice, then File; each order is read right after its click.
        for (const int column : {3, 3, 1, 1, 0}) {
            click.iSubItem = column;
            ::SendMessageW(hwnd, WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&click));
            orders.push_back(Names(hwnd));
        }
        Command(hwnd, IDCANCEL);
    });
    using V = std::vector<std::wstring>;
    ASSERT_EQ(orders.size(), 6u);
    EXPECT_EQ(orders[0], (V{L"a.bin", L"b.bin", L"c.bin", L"d.bin"}));
    EXPECT_EQ(orders[1], (V{L"a.bin", L"d.bin", L"b.bin", L"c.bin"})) << "problems first";
    // Clicking Status again reverses the whole order, so the intact rows now lead in reverse name
    // order.
    EXPECT_EQ(orders[2], (V{L"c.bin", L"b.bin", L"d.bin", L"a.bin"}));
    EXPECT_EQ(orders[3], (V{L"b.bin", L"c.bin", L"a.bin", L"d.bin"})) << "by size, unknown last";
    // Size reversed puts the sizeless d.bin first, then 3000, 2000 and 1 byte.
    EXPECT_EQ(orders[4], (V{L"d.bin", L"a.bin", L"c.bin", L"b.bin"}));
    // A new column starts ascending, so File after Size gives plain name order.
    EXPECT_EQ(orders[5], (V{L"a.bin", L"b.bin", L"c.bin", L"d.bin"}));
}

TEST_F(ResultsTest, OpenContainingFolderShowsTheSelectedFile)
{
    test::WriteFileBytes(folder / L"sub\\a.bin", "a");
    test::WriteFileBytes(folder / L"list.sfv", "sub\\a.bin " + Checksum("a") + "\r\n");
    CKavrinDlg dialog;
    std::vector<std::wstring> shown;
    // Replaces the shell call with a recorder, so the test sees the full paths the dialog would
    // show instead of opening a folder window.
    dialog.m_pfnShowInFolder = [&](const std::wstring& path) {
        shown.push_back(path);
        return true;
    };
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, ID_RESULTS_OPENFOLDER);  // nothing selected: nothing shown
        Select(hwnd, {L"sub\\a.bin"});
        // The selected row gives its full path: the list's folder joined with the listed
        // sub\a.bin.
        Command(hwnd, ID_RESULTS_OPENFOLDER);
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = ::GetDlgItem(hwnd, IDC_RESULTS);
        activate.hdr.idFrom = IDC_RESULTS;
        // A double-click on row 0 shows the same file a second time.
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = 0;
        ::SendMessageW(hwnd, WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&activate));
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(shown, (std::vector<std::wstring>{folder / L"sub\\a.bin", folder / L"sub\\a.bin"}));
}

TEST_F(ResultsTest, TheContextMenuOpensFromTheKeyboardWithItsItems)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin " + Checksum("a") + "\r\n");
    CKavrinDlg dialog;
    std::vector<std::vector<std::wstring>> menus;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        const HWND listView = ::GetDlgItem(hwnd, IDC_RESULTS);
        ::SetFocus(listView);
        Select(hwnd, {L"a.bin"});
        // Both keyboard ways to open a context menu: the Apps key first, then Shift+F10.
        for (const bool menuKey : {true, false}) {
            std::vector<std::wstring> items;
            // Scheduled before the key press. It retries until the popup menu window exists, reads
            // each item's text by position through MN_GETHMENU, and closes the menu so the key
            // press returns.
            test::RunLater(50, [&] {
                const HWND popup = ::FindWindowW(L"#32768", nullptr);
                if (!popup)
                    return false;
                const HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
                for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
                    wchar_t text[64] = {};
                    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                    items.push_back(text);
                }
                ::EndMenu();
                return true;
            });
            if (menuKey)
                PressKey(listView, VK_APPS, false);
            else
                PressKey(listView, VK_F10, false, true);
            // Waits up to 3000 ms for the items to be read.
            test::PumpUntil([&] { return !items.empty(); }, 3000);
            menus.push_back(items);
        }
        Command(hwnd, IDCANCEL);
    });
    // The separator reads as an empty string; accelerator texts follow a tab.
    const std::vector<std::wstring> expected{L"&Copy\tCtrl+C", L"Select &All\tCtrl+A", L"",
                                             L"&Open Containing Folder", L"&Re-check Selected"};
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], expected);
    EXPECT_EQ(menus[1], expected);
}

} // namespace

namespace {

TEST_F(ResultsTest, TheListFollowsTheRunOnlyUntilTheUserMovesInIt)
{
    std::string sfv;
    // 150 rows, enough that following the last row needs the list to scroll down.
    for (int i = 0; i < 150; ++i) {
        const std::string name = "f" + std::to_string(1000 + i) + ".bin";
        test::WriteFileBytes(folder / std::wstring(name.begin(), name.end()), name);
        sfv += name + " " + Checksum(name) + "\r\n";
    }
    test::WriteFileBytes(folder / L"list.sfv", sfv);
    CKavrinDlg dialog;
    int followedTop = -1, leftTop = -1;
    test::RunDialog(dialog, [&](HWND hwnd) {
        const HWND listView = ::GetDlgItem(hwnd, IDC_RESULTS);
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        // Left alone during the first run, the list scrolled along with it, so the top row index
        // is past 100.
        followedTop = static_cast<int>(::SendMessageW(listView, LVM_GETTOPINDEX, 0, 0));
        // Held before its first read, the run waits while the user goes to the top.
        ::ResetEvent(pauseEvent.Get());
        dialog.LoadSfv(folder / L"list.sfv");
        ::SetFocus(listView);
        // Home moves to the first row while the second run is held. From then on the list no
        // longer follows the run, and its top index stays 0.
        PressKey(listView, VK_HOME, false);
        ::SetEvent(pauseEvent.Get());
        EXPECT_TRUE(WaitForRunEnd(dialog));
        leftTop = static_cast<int>(::SendMessageW(listView, LVM_GETTOPINDEX, 0, 0));
        Command(hwnd, IDCANCEL);
    });
    EXPECT_GT(followedTop, 100) << "left alone, the list follows the run to its last row";
    EXPECT_EQ(leftTop, 0);
}

TEST_F(ResultsTest, F5VerifiesTheListAgainAndControlOOpensOne)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin " + Checksum("a") + "\r\n");
    CKavrinDlg dialog;
    std::wstring before, after;
    bool openSeen = false;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        before = Summary(hwnd);
        test::WriteFileBytes(folder / L"a.bin", "damaged");
        const HWND close = ::GetDlgItem(hwnd, IDC_CLOSE);
        // F5 pressed on the Close button, away from the list, verifies the loaded list again and
        // finds a.bin damaged.
        PressKey(close, VK_F5, false);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        after = Summary(hwnd);
        // The Open dialog is modal inside Ctrl+O's handling, so another thread finds it and
        // cancels it; openSeen records that it appeared.
        std::thread user([&] {
            HWND open = nullptr;
            for (int i = 0; i < 200 && !open; ++i, ::Sleep(25))
                open = ::FindWindowW(L"#32770", L"Open");
            openSeen = open != nullptr;
            if (open)
                ::PostMessageW(open, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        PressKey(close, 'O', true);
        user.join();
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(before, L"1 file intact.");
    EXPECT_EQ(after, L"1 damaged");
    EXPECT_TRUE(openSeen);
}

} // namespace

namespace {

// Adds a Find Unlisted step to the results fixture.
struct UnlistedTest : ResultsTest {
    // Finds the unlisted files of the loaded list and waits for the walk's end.
    static void FindUnlisted(HWND hwnd, const CKavrinDlg& dialog)
    {
        Command(hwnd, ID_FILE_FINDUNLISTED);
        EXPECT_TRUE(WaitForRunEnd(dialog));
    }
};

TEST_F(UnlistedTest, FilesNoEntryNamesAreFoundOnceAndListsResultsAndTemporaryFilesLeftOut)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"sub\\b.bin", "b");
    test::WriteFileBytes(folder / L"new.bin", "new");
    test::WriteFileBytes(folder / L"sub\\deep\\c.bin", "c");
    // Another SFV list, a results CSV named after the list, and a temporary file named after it
    // all lie in the folder but are not reported.
    test::WriteFileBytes(folder / L"other.sfv", "x 00000000\r\n");
    test::WriteFileBytes(folder / L"list-results.csv", "x");
    test::WriteFileBytes(folder / L"list.sfv.1-0.tmp", "x");
    // Listed with another letter case and a trailing dot, as Windows finds them.
    test::WriteFileBytes(folder / L"list.sfv", "A.BIN " + Checksum("a") + "\r\nsub\\b.bin. " + Checksum("b") + "\r\n");
    CKavrinDlg dialog;
    std::wstring summary, again, pauseDuring;
    std::map<std::wstring, Shown> rows;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        // Listed as A.BIN and sub\b.bin., the files a.bin and sub\b.bin are matched and not
        // reported. new.bin and sub\deep\c.bin are reported, giving four rows.
        FindUnlisted(hwnd, dialog);
        summary = Summary(hwnd);
        rows = Rows(hwnd);
        // A second walk adds nothing, so the summary stays the same.
        FindUnlisted(hwnd, dialog);
        again = Summary(hwnd);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(summary, L"2 intact, 2 not listed");
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[L"new.bin"].status, L"Not listed");
    EXPECT_EQ(rows[L"new.bin"].size, L"Not listed");
    EXPECT_EQ(rows[L".\\sub\\deep\\c.bin"].status, L"Not listed");
    EXPECT_EQ(again, summary) << "files found before are not added again";
}

TEST_F(UnlistedTest, TheWalkIsHeldByPauseAndEndedByAbort)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin " + Checksum("a") + "\r\n");
    CKavrinDlg dialog;
    bool heldRunning = false;
    std::wstring closeDuring, closeAfter, summary;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        test::WriteFileBytes(folder / L"z.bin", "z");
        ::ResetEvent(pauseEvent.Get());  // another copy's pause holds the walk at its first file
        Command(hwnd, ID_FILE_FINDUNLISTED);
        // A predicate that never holds just pumps messages for 200 ms, giving the walk time to
        // start and stop at the event.
        test::PumpUntil([] { return false; }, 200);
        heldRunning = dialog.HasCurrentRun() && ::IsWindowEnabled(::GetDlgItem(hwnd, IDC_PAUSE));
        closeDuring = test::ItemText(hwnd, IDC_CLOSE);
        // While a run goes, the Close button reads Abort and ends the run; afterwards it reads
        // Close again.
        Command(hwnd, IDC_CLOSE);  // abort
        EXPECT_TRUE(WaitForRunEnd(dialog));
        closeAfter = test::ItemText(hwnd, IDC_CLOSE);
        summary = Summary(hwnd);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_TRUE(heldRunning);
    EXPECT_EQ(closeDuring, L"Abort");
    EXPECT_EQ(closeAfter, L"Close");
    EXPECT_EQ(summary, L"1 file intact.") << "the walk ended before it reached z.bin";
}

TEST_F(UnlistedTest, UpdateSfvAppendsTheUnlistedFilesKeepingEveryByteOfTheList)
{
    struct Case { const char* what; std::string list; std::string added; };
    const std::string a = "a.bin " + Checksum("a");
    // Four endings of the list. Appended lines follow a final line end as it is; a CRLF comes
    // first when the last line has none; the lines go before an end-of-file mark 0x1A; and a list
    // using bare LF gets LF line ends.
    const Case cases[] = {
        {"ends with a line end", "; made by hand\r\n" + a + "\r\n", ""},
        {"no final line end", a, "\r\n"},
        {"an end-of-file mark", a + "\r\n\x1A", ""},
        {"line feeds alone", a + "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, dialog and answerer, so nothing carries over between
        // cases.
        test::CTempFolder here;
        test::WriteFileBytes(here / L"a.bin", "a");
        test::WriteFileBytes(here / L"new.bin", "new");
        test::WriteFileBytes(here / L"sub\\n2.bin", "n2");
        test::WriteFileBytes(here / L"list.sfv", c.list);
        test::CMessageBoxAnswerer answerer(IDOK);
        CKavrinDlg dialog;
        std::wstring summary, reloaded;
        test::RunDialog(dialog, [&](HWND hwnd) {
            dialog.LoadSfv(here / L"list.sfv");
            EXPECT_TRUE(WaitForRunEnd(dialog));
            Command(hwnd, ID_FILE_FINDUNLISTED);
            EXPECT_TRUE(WaitForRunEnd(dialog));
            Command(hwnd, ID_FILE_UPDATESFV);
            EXPECT_TRUE(WaitForRunEnd(dialog));
            summary = Summary(hwnd);
            dialog.LoadSfv(here / L"list.sfv");
            EXPECT_TRUE(WaitForRunEnd(dialog));
            reloaded = Summary(hwnd);
            Command(hwnd, IDCANCEL);
        });
        // A list counts as LF-only when it has a line feed but no CRLF; only the fourth case does.
        const bool lf = c.list.find("\r\n") == std::string::npos && c.list.find('\n') != std::string::npos;
        const std::string end = lf ? "\n" : "\r\n";
        std::string expected = c.list;
        // The expected lines are new.bin, then the subfolder file written as .\sub\n2.bin, each
        // with its checksum.
        const std::string lines = c.added + "new.bin " + Checksum("new") + end + ".\\sub\\n2.bin " + Checksum("n2") + end;
        const auto mark = expected.find('\x1A');
        // Inserted before the end-of-file mark when there is one, otherwise at the very end.
        expected.insert(mark == std::string::npos ? expected.size() : mark, lines);
        EXPECT_EQ(test::ReadFileBytes(here / L"list.sfv"), expected);
        // Once added, the two files count as intact along with a.bin, both right after the update
        // and after the list is loaded again.
        EXPECT_EQ(summary, L"All 3 files intact.");
        EXPECT_EQ(reloaded, L"All 3 files intact.");
        const auto boxes = answerer.Seen();
        // One box asks before adding, naming the count and the list; the other reports what was
        // added.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, L"Add 2 unlisted files with their checksums to " + here / L"list.sfv" + L"?");
        EXPECT_EQ(boxes[1].text, L"2 files were added to the SFV file.");
    }
}

TEST_F(UnlistedTest, UpdateSfvRefusesNamesTheListsEncodingCannotHoldAndSkipsUnreadableFiles)
{
    // A Windows-1252 list cannot hold a Cyrillic name: nothing is written.
    const std::string cafe = "caf\xE9.bin";
    test::WriteFileBytes(folder / L"one\\caf\u00e9.bin", "c");
    test::WriteFileBytes(folder / L"one\\\u0416.bin", "zh");
    // The listed name holds byte 0xE9, which matches café.bin once the list is read as
    // Windows-1252. The unlisted Ж.bin has no form in that encoding.
    const std::string list = cafe + " " + Checksum("c") + "\r\n";
    test::WriteFileBytes(folder / L"one\\list.sfv", list);
    // Another list with an unlisted file that cannot be read.
    test::WriteFileBytes(folder / L"two\\a.bin", "a");
    test::WriteFileBytes(folder / L"two\\fine.bin", "fine");
    test::WriteFileBytes(folder / L"two\\locked.bin", "locked");
    test::WriteFileBytes(folder / L"two\\list.sfv", "a.bin " + Checksum("a") + "\r\n");
    test::CMessageBoxAnswerer answerer(IDOK);
    CKavrinDlg dialog;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"one\\list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, ID_FILE_FINDUNLISTED);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, ID_FILE_UPDATESFV);
        EXPECT_TRUE(WaitForRunEnd(dialog));

        dialog.LoadSfv(folder / L"two\\list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, ID_FILE_FINDUNLISTED);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        // locked.bin is held only after the walk has found it, so it is read during the update. It
        // is skipped and reported, while fine.bin is added.
        win::CFileHandle holder(::CreateFileW((folder / L"two\\locked.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        Command(hwnd, ID_FILE_UPDATESFV);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, IDCANCEL);
    });
    // The refused update left every byte of the first list as it was.
    EXPECT_EQ(test::ReadFileBytes(folder / L"one\\list.sfv"), list);
    EXPECT_EQ(test::ReadFileBytes(folder / L"two\\list.sfv"),
              "a.bin " + Checksum("a") + "\r\nfine.bin " + Checksum("fine") + "\r\n");
    const auto boxes = answerer.Seen();
    // Each update asks first (boxes 0 and 2), then reports the refusal or the result (boxes 1 and
    // 3).
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[1].text, L"The SFV file was not changed: its encoding cannot hold the name \u0416.bin.");
    EXPECT_EQ(boxes[3].text,
              L"1 files were added to the SFV file.\r\n\r\nThese files could not be read and were not added:\r\nlocked.bin");
}

TEST_F(UnlistedTest, CommandsThatDoNotApplyAreRefusedPolitely)
{
    test::CMessageBoxAnswerer answerer(IDOK);
    CKavrinDlg dialog;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // No list loaded: nothing to save, look beside, update or check again.
        for (const int command : {ID_FILE_SAVERESULTS, ID_FILE_FINDUNLISTED, ID_FILE_UPDATESFV, ID_FILE_RECHECKFAILED})
            Command(hwnd, command);
        // Nothing selected: copying, opening and checking again do nothing or say so.
        Command(hwnd, ID_RESULTS_COPY);
        Command(hwnd, ID_RESULTS_OPENFOLDER);
        Command(hwnd, ID_RESULTS_RECHECKSELECTED);
        Command(hwnd, IDCANCEL);
    });
    std::vector<std::wstring> texts;
    for (const auto& box : answerer.Seen()) {
        texts.push_back(box.text);
        EXPECT_EQ(box.caption, L"Kavrin");
    }
    // Seven commands give five boxes, all captioned Kavrin; Copy and Open Containing Folder with
    // nothing selected show none.
    EXPECT_EQ(texts, (std::vector<std::wstring>{
                         L"There are no results to save: check an SFV file first.",
                         L"Check an SFV file first: the files it does not list are looked for in its folder.",
                         L"There are no unlisted files to add. Find Unlisted Files looks for them.",
                         L"There are no damaged, missing, unreadable or unverified files to check again.",
                         L"Select the listed files to check again.",
                     }));
}

} // namespace

namespace {

// Balloon texts captured by RecordBalloon, cleared at the start of the test that reads them.
std::vector<std::wstring> g_balloons;

// Takes the place of the shell's notify call. It records the text of each modify that carries a
// balloon and reports success so the tray code goes on.
BOOL WINAPI RecordBalloon(DWORD message, PNOTIFYICONDATAW data)
{
    if (message == NIM_MODIFY && (data->uFlags & NIF_INFO))
        g_balloons.push_back(data->szInfo);
    return TRUE;
}

TEST_F(ResultsTest, AfterReCheckingFromTheNotificationAreaTheBalloonCountsTheWholeList)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"b.bin", "b");
    test::WriteFileBytes(folder / L"c.bin", "broken");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin " + Checksum("a") + "\r\nb.bin " + Checksum("b")
                                                   + "\r\nc.bin " + Checksum("c") + "\r\n");
    g_balloons.clear();
    // Swapped in before the dialog exists; the function returned here is restored afterwards.
    const PFN_SHELL_NOTIFY_ICON previous = CTrayIcon::SetShellNotifyFunction(RecordBalloon);
    CKavrinDlg dialog;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        test::WriteFileBytes(folder / L"c.bin", "c");
        // Only c.bin is checked again, after its repair, yet the single balloon counts all three
        // rows of the list.
        Command(hwnd, ID_FILE_RECHECKFAILED);  // as the icon's menu sends it
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Command(hwnd, IDCANCEL);
    });
    CTrayIcon::SetShellNotifyFunction(previous);
    EXPECT_EQ(g_balloons, std::vector<std::wstring>{L"3 of 3 files ok."});
}

} // namespace

namespace {

TEST_F(ResultsTest, NamesNeverLookedUpAreNotCheckedAndStaySoThroughReChecks)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    // A network path and the device name NUL are never looked up, so they stay not checked;
    // missing.bin has no file.
    test::WriteFileBytes(folder / L"list.sfv", "a.bin " + Checksum("a") + "\r\n\\\\server\\share\\x.bin 00000000\r\n"
                                                   "NUL 00000000\r\nmissing.bin 00000000\r\n");
    test::CMessageBoxAnswerer answerer(IDOK);
    CKavrinDlg dialog;
    std::wstring summary, afterRecheck;
    std::map<std::wstring, Shown> rows;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(WaitForRunEnd(dialog));
        summary = Summary(hwnd);
        rows = Rows(hwnd);
        // Re-check Failed checks the still-absent missing.bin again, leaves the not-checked rows
        // as they were, and shows no box.
        Command(hwnd, ID_FILE_RECHECKFAILED);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        Select(hwnd, {L"NUL"});
        Command(hwnd, ID_RESULTS_RECHECKSELECTED);  // refused: never looked up
        afterRecheck = Summary(hwnd);
        Command(hwnd, IDCANCEL);
    });
    EXPECT_EQ(summary, L"1 intact, 1 missing, 2 not checked");
    EXPECT_EQ(rows[L"NUL"].status, L"Not checked");
    EXPECT_EQ(rows[L"NUL"].size, L"Not checked");
    EXPECT_EQ(rows[L"\\\\server\\share\\x.bin"].status, L"Not checked");
    EXPECT_EQ(afterRecheck, summary);
    const auto boxes = answerer.Seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Select the listed files to check again.");
}

} // namespace

namespace {

TEST_F(ResultsTest, TheFileMenuEnablesWhatAppliesNow)
{
    test::WriteFileBytes(folder / L"a.bin", "a");
    test::WriteFileBytes(folder / L"extra.bin", "x");
    test::WriteFileBytes(folder / L"list.sfv", "a.bin 00000000\r\n");
    CKavrinDlg dialog;
    // Save, Re-check Failed, Find Unlisted, Update, as the menu shows them when opened.
    std::vector<std::vector<bool>> states;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // The File menu is the first popup of the menu bar.
        const HMENU popup = ::GetSubMenu(::GetMenu(hwnd), 0);
        // Sends WM_INITMENUPOPUP as opening the menu would, so the dialog sets each item's state,
        // then reads whether each item is grayed.
        const auto read = [&] {
            ::SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
            std::vector<bool> enabled;
            for (const UINT id : {ID_FILE_SAVERESULTS, ID_FILE_RECHECKFAILED, ID_FILE_FINDUNLISTED, ID_FILE_UPDATESFV})
                enabled.push_back((::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) == 0);
            states.push_back(enabled);
        };
        read();  // nothing loaded
        ::ResetEvent(pauseEvent.Get());
        dialog.LoadSfv(folder / L"list.sfv");
        read();  // a run is going
        ::SetEvent(pauseEvent.Get());
        EXPECT_TRUE(WaitForRunEnd(dialog));
        read();  // a.bin damaged
        Command(hwnd, ID_FILE_FINDUNLISTED);
        EXPECT_TRUE(WaitForRunEnd(dialog));
        read();  // extra.bin not listed
        Command(hwnd, IDCANCEL);
    });
    using V = std::vector<bool>;
    ASSERT_EQ(states.size(), 4u);
    // With nothing loaded, every item is off. During the run only Save is on. After the run with
    // a.bin damaged, Save, Re-check Failed and Find Unlisted are on. Once extra.bin is found
    // unlisted, Update is on too.
    EXPECT_EQ(states[0], (V{false, false, false, false}));
    EXPECT_EQ(states[1], (V{true, false, false, false}));
    EXPECT_EQ(states[2], (V{true, true, true, false}));
    EXPECT_EQ(states[3], (V{true, true, true, true}));
}

} // namespace
