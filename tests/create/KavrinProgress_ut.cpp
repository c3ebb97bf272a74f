// The creation progress dialog driven in-process, its run side from a real second thread.
#include "create/KavrinProgress.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "create/CreateSupport.h"
#include "res/resource.h"
#include "win/Handle.h"
#include "win/WideString.h"

namespace {

// Opens the named event only for waiting and polls it with a zero timeout, so the check never
// blocks; the wait runs only when the opened handle tests true.
bool IsSignalled(const wchar_t* name)
{
    const win::CHandle event(::OpenEventW(SYNCHRONIZE, FALSE, name));
    return event && ::WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0;
}

int BarHigh(HWND dialog, int id)
{
    // With wParam FALSE, PBM_GETRANGE returns the high limit as a full int, so a range such as
    // 70000 comes back intact rather than cut to 16 bits.
    return static_cast<int>(::SendDlgItemMessageW(dialog, id, PBM_GETRANGE, FALSE, 0));
}

int BarPos(HWND dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessageW(dialog, id, PBM_GETPOS, 0, 0));
}

// total goes to SetFileCount, finished is how many FileFinished calls follow, and label is the
// total label expected after both.
struct TotalCase {
    int total;
    int finished;
    std::wstring label;  // once the run's reports are drawn
};

class ProgressTotals : public ::testing::TestWithParam<TotalCase> {};

TEST_P(ProgressTotals, CountingThenTheRunsTotalsAreDrawnAndOnlyTheRunEndClosesIt)
{
    const TotalCase& c = GetParam();
    CKavrinProgress progress;
    kavrin::CRunControl control(nullptr);
    progress.SetAbortFlag(&control);
    std::wstring counting, drawn;
    int barHigh = 0, barPos = 0;
    bool openAtTotal = false;
    std::atomic<bool> reported{false};
    std::thread run;
    // Reads the total label before any report is sent, then starts the run thread that reports
    // while the dialog's own thread keeps polling.
    progress.SetOnReady([&] {
        counting = test::ItemText(progress.GetSafeHwnd(), IDC_LABEL_TOTAL);
        // Captures by reference and is joined after DoModal returns; a std::thread still joinable
        // at its destruction calls std::terminate.
        run = std::thread([&] {
            progress.SetFileCount(c.total);
            for (int i = 0; i < c.finished; ++i)
                progress.FileFinished();
            // Atomic because it is written here and read on the dialog thread; it is set only
            // after every report call has returned.
            reported = true;
        });
        test::RunLater(20, [&] {
            const HWND hwnd = progress.GetSafeHwnd();
            // Both must hold: the reports can be finished while the label still shows an older
            // text, so returning false keeps the check pending.
            if (!reported || test::ItemText(hwnd, IDC_LABEL_TOTAL) != c.label)
                return false;
            drawn = test::ItemText(hwnd, IDC_LABEL_TOTAL);
            barHigh = BarHigh(hwnd, IDC_PROGRESS_TOTAL);
            barPos = BarPos(hwnd, IDC_PROGRESS_TOTAL);
            // With 3 of 3 files reported, the dialog must still be visible, since only the run's
            // end closes it.
            openAtTotal = ::IsWindowVisible(hwnd) != FALSE;
            // Stands in for the run's end; the dialog then returns IDCANCEL, as the next
            // assertions expect.
            progress.PostClose();
            return true;
        });
    });
    const INT_PTR result = progress.DoModal(nullptr);
    run.join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(counting, L"Counting files...");
    EXPECT_EQ(drawn, c.label);
    EXPECT_EQ(barHigh, c.total) << "the bar's range is not cut to 16 bits";
    EXPECT_EQ(barPos, c.finished);
    EXPECT_TRUE(openAtTotal) << "the dialog waits for the run's end, not for the last file";
    // Nothing was pressed, so the run control passed to SetAbortFlag must not carry an abort
    // request.
    EXPECT_FALSE(control.IsAbortRequested());
}

// The cases are three finished files, a total above the 16-bit range with one file done, and zero
// files; each is named from its total, for example Total70000.
INSTANTIATE_TEST_SUITE_P(
    Totals, ProgressTotals,
    ::testing::Values(TotalCase{3, 3, L"Total progress (3 of 3 files)"},
                      TotalCase{70000, 1, L"Total progress (1 of 70000 files)"},
                      TotalCase{0, 0, L"Total progress (0 of 0 files)"}),
    [](const ::testing::TestParamInfo<TotalCase>& info) { return "Total" + std::to_string(info.param.total); });

TEST(KavrinProgress, TheRunsEndDrawsItsLastStateExactlyBeforeTheDialogCloses)
{
    CKavrinProgress progress;
    std::map<int, std::wstring> lastText;
    // Stores the latest text per control id, so each later text overwrites the earlier one and the
    // map ends with what was shown last.
    test::CTextWatcher watcher([&](HWND control, const std::wstring& text) {
        lastText[::GetDlgCtrlID(control)] = text;
    });
    std::thread run;
    progress.SetOnReady([&] {
        // Everything at once, the close right after the last file: no timer comes in between.
        run = std::thread([&] {
            // Reports three files, each through 0, 57 and 100 percent, then closes at once; the
            // last state must still reach both labels.
            progress.SetFileCount(3);
            for (int i = 0; i < 3; ++i) {
                progress.SetFilePercent(0);
                progress.SetFilePercent(57);
                progress.SetFilePercent(100);
                progress.FileFinished();
            }
            progress.PostClose();
        });
    });
    const INT_PTR result = progress.DoModal(nullptr);
    run.join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(lastText[IDC_LABEL_TOTAL], L"Total progress (3 of 3 files)");
    EXPECT_EQ(lastText[IDC_LABEL_FILE], L"Current file (100%)");
}

TEST(KavrinProgress, SetUpShowsThePercentageAsGiven)
{
    CKavrinProgress progress;
    std::wstring label37, label100;
    int pos37 = 0, high = 0;
    // Runs on the dialog's thread, so each percentage is drawn only when PumpUntil lets messages
    // through.
    const INT_PTR result = test::RunDialog(progress, [&](HWND hwnd) {
        // Before any percentage is set, the label shows no number.
        EXPECT_EQ(test::ItemText(hwnd, IDC_LABEL_FILE), L"Current file");
        high = BarHigh(hwnd, IDC_PROGRESS_FILE);
        progress.SetFilePercent(37);
        EXPECT_TRUE(test::PumpUntil([&] { return test::ItemText(hwnd, IDC_LABEL_FILE) == L"Current file (37%)"; }));
        label37 = test::ItemText(hwnd, IDC_LABEL_FILE);
        pos37 = BarPos(hwnd, IDC_PROGRESS_FILE);
        progress.SetFilePercent(100);
        // Waits for any change from the 37 percent text, so the assertion on label100 checks what
        // was drawn.
        EXPECT_TRUE(test::PumpUntil([&] { return test::ItemText(hwnd, IDC_LABEL_FILE) != label37; }));
        label100 = test::ItemText(hwnd, IDC_LABEL_FILE);
        progress.PostClose();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(high, 100);
    EXPECT_EQ(label37, L"Current file (37%)");
    EXPECT_EQ(pos37, 37);
    EXPECT_EQ(label100, L"Current file (100%)");
}

// Counts the messages that change the current file's bar and label.
struct ShownCounter {
    // Static because plain window procedures carry no object; the saved old procedures forward
    // every message unchanged.
    static inline WNDPROC s_oldBar = nullptr, s_oldLabel = nullptr;
    static inline int s_nPositions = 0;
    static inline std::vector<std::wstring> s_texts;
    static LRESULT CALLBACK BarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == PBM_SETPOS)
            ++s_nPositions;
        return ::CallWindowProcW(s_oldBar, hwnd, msg, wp, lp);
    }
    static LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        // For WM_SETTEXT, lp points to the new text, which is copied before forwarding.
        if (msg == WM_SETTEXT)
            s_texts.emplace_back(reinterpret_cast<const wchar_t*>(lp));
        return ::CallWindowProcW(s_oldLabel, hwnd, msg, wp, lp);
    }
    // Resets the counters, because static members keep their values from any earlier use, then
    // subclasses both controls and keeps each returned old procedure for forwarding.
    static void Attach(HWND dialog)
    {
        s_nPositions = 0;
        s_texts.clear();
        s_oldBar = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
            ::GetDlgItem(dialog, IDC_PROGRESS_FILE), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BarProc)));
        s_oldLabel = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
            ::GetDlgItem(dialog, IDC_LABEL_FILE), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelProc)));
    }
};

// Ten percentages sent with no drawing between them must produce one label text and one bar
// position, both for the last value, 7.
TEST(KavrinProgress, PercentagesBetweenTwoDrawingsCostOneUpdate)
{
    CKavrinProgress progress;
    std::wstring label;
    int pos = 0;
    const INT_PTR result = test::RunDialog(progress, [&](HWND hwnd) {
        // Must come before the SetFilePercent calls, or the single update could be missed.
        ShownCounter::Attach(hwnd);
        // On the dialog's own thread, so no drawing comes in between.
        for (int percent : {0, 0, 0, 5, 5, 100, 100, 100, 0, 7})
            progress.SetFilePercent(percent);
        EXPECT_TRUE(test::PumpUntil([&] { return !ShownCounter::s_texts.empty(); }));
        label = test::ItemText(hwnd, IDC_LABEL_FILE);
        pos = BarPos(hwnd, IDC_PROGRESS_FILE);
        progress.PostClose();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ShownCounter::s_texts, (std::vector<std::wstring>{L"Current file (7%)"}));
    EXPECT_EQ(ShownCounter::s_nPositions, 1);
    EXPECT_EQ(label, L"Current file (7%)");
    EXPECT_EQ(pos, 7);
}

TEST(KavrinProgress, PauseAndContinueHoldAndReleaseTheNamedEvent)
{
    const test::CPauseEventLock lock;
    CKavrinProgress progress;
    std::vector<std::wstring> buttons;
    std::vector<bool> signalled;
    bool signalledAtStart = false;
    const INT_PTR result = test::RunDialog(progress, [&](HWND hwnd) {
        // The event starts signalled, before any click.
        signalledAtStart = IsSignalled(L"KavrinCreateEvent");
        const HWND pause = ::GetDlgItem(hwnd, IDOK);
        ::SendMessageW(pause, BM_CLICK, 0, 0);
        buttons.push_back(win::GetWindowTextString(pause));
        signalled.push_back(IsSignalled(L"KavrinCreateEvent"));
        ::SendMessageW(pause, BM_CLICK, 0, 0);
        buttons.push_back(win::GetWindowTextString(pause));
        signalled.push_back(IsSignalled(L"KavrinCreateEvent"));
        // Enter goes to the default button, Pause, through the dialog manager.
        ::SetFocus(pause);
        ::PostMessageW(pause, WM_KEYDOWN, VK_RETURN, 0);
        // Read later so that the posted Enter key has been handled; the click then releases the
        // pause before the close.
        test::RunLater(50, [&, pause] {
            buttons.push_back(win::GetWindowTextString(pause));
            ::SendMessageW(pause, BM_CLICK, 0, 0);
            progress.PostClose();
            return true;
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(signalledAtStart);
    EXPECT_EQ(buttons, std::vector<std::wstring>({L"Continue", L"Pause", L"Continue"}));
    EXPECT_EQ(signalled, std::vector<bool>({false, true}));
}

TEST(KavrinProgress, AbortEscapeAndTheCloseBoxRequestTheAbortAndLeaveTheClosingToTheRun)
{
    using Press = void (*)(HWND);
    // Captureless lambdas convert to the Press function pointer, so all three ways fit one array.
    const std::pair<const char*, Press> ways[] = {
        {"Abort", [](HWND hwnd) { ::SendMessageW(::GetDlgItem(hwnd, IDC_ABORT), BM_CLICK, 0, 0); }},
        {"Escape", [](HWND hwnd) { ::PostMessageW(::GetDlgItem(hwnd, IDC_ABORT), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", [](HWND hwnd) { ::PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    // Each way gets a fresh dialog and run control, so one way's abort request cannot carry over
    // to the next.
    for (const auto& [name, press] : ways) {
        SCOPED_TRACE(name);
        CKavrinProgress progress;
        kavrin::CRunControl control(nullptr);
        progress.SetAbortFlag(&control);
        bool stillOpen = false;
        const INT_PTR result = test::RunDialog(progress, [&](HWND hwnd) {
            press(hwnd);
            // After 100 ms, the dialog must still be open although the abort was requested.
            test::RunLater(100, [&, hwnd] {
                stillOpen = ::IsWindowVisible(hwnd) != FALSE;
                // The run sees the flag and ends; only then does the dialog close.
                progress.PostClose();
                return true;
            });
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(control.IsAbortRequested());
        EXPECT_TRUE(stillOpen);
    }
}

} // namespace
