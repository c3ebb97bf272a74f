// The main window under load and bad timing: big lists, closing and reloading at any moment.
#include "app/KavrinDlg.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HeldReads.h"
#include "TestSupport.h"
#include "create/CreateSupport.h"
#include "engine/CheckThread.h"
#include "engine/Crc32.h"
#include "res/resource.h"
#include "win/Handle.h"
#include "win/ListView.h"
#include "win/WideString.h"

namespace {

// Turns the CRC-32 text for data into a narrow string by copying each wide character into one
// char, so it can be joined into list lines written as bytes.
std::string Checksum(const std::string& data)
{
    const std::wstring text = kavrin::CrcText(kavrin::Crc32(data.data(), data.size()));
    return std::string(text.begin(), text.end());
}

// Memory this process has committed for itself.
SIZE_T PrivateBytes()
{
    // The structure is zeroed and cb set to the size of the extended variant, which lets
    // GetProcessMemoryInfo fill PrivateUsage; the call takes the base pointer type, hence the
    // cast.
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof counters);
    return counters.PrivateUsage;
}

// Every test gets its own temporary folder; SetUp empties the shared argument holder's argc and
// argv so each dialog starts with no command-line arguments.
struct StressTest : ::testing::Test {
    test::CTempFolder folder;
    void SetUp() override
    {
        CAppArgs::Instance()->argv = nullptr;
        CAppArgs::Instance()->argc = 0;
    }
};

TEST_F(StressTest, AListOfAHundredThousandEntriesLoadsAndVerifies)
{
    // A thousand small files, each listed a hundred times, the list in reverse order.
    std::string sfv;
    // Reserves room for 100,000 lines of up to 24 bytes each, so the hundred appends per file do
    // not keep reallocating the buffer.
    sfv.reserve(100000 * 24);
    // Files go into the list from f999 down to f000, yet the first row expected is f000 and the
    // last f999: the rows do not keep the list's order.
    for (int f = 999; f >= 0; --f) {
        char name[32];
        snprintf(name, sizeof name, "f%03d.bin", f);
        // Content is f % 7 bytes of the letter 'a' + f % 26, so sizes run from 0 to 6 bytes; f =
        // 999 gives five 'l's, and f = 0 gives an empty file.
        const std::string content(static_cast<std::size_t>(f % 7), static_cast<char>('a' + f % 26));
        test::WriteFileBytes(folder / std::wstring(name, name + strlen(name)), content);
        // One line is reused for all hundred copies of a file, so every one of the 100,000 entries
        // must come out intact.
        const std::string line = std::string(name) + " " + Checksum(content) + "\r\n";
        for (int copy = 0; copy < 100; ++copy)
            sfv += line;
    }
    test::WriteFileBytes(folder / L"big.sfv", sfv);

    CKavrinDlg dialog;
    int rows = 0, intact = 0, totalPos = 0;
    bool ended = false;
    std::wstring first, last, totalLabel;
    DWORD loadTook = 0, runTook = 0;
    SIZE_T memoryBefore = 0, memoryLoaded = 0, memoryVerified = 0;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        // Private bytes are sampled before the load, after it and after the run, to separate the
        // memory the rows take from whatever the verification leaves behind.
        memoryBefore = PrivateBytes();
        const DWORD start = ::GetTickCount();
        dialog.LoadSfv(folder / L"big.sfv");
        // Differences of GetTickCount stay correct across its wrap because the subtraction is
        // unsigned DWORD arithmetic.
        loadTook = ::GetTickCount() - start;
        memoryLoaded = PrivateBytes();
        // Pumps messages until the dialog has no current run, for at most 90 seconds; ended stays
        // false if that bound is hit.
        ended = test::PumpUntil([&] { return !dialog.HasCurrentRun(); }, 90000);
        // Time since the start minus the load time, so runTook counts only the verification after
        // LoadSfv returned.
        runTook = ::GetTickCount() - start - loadTook;
        memoryVerified = PrivateBytes();
        const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
        rows = list.GetItemCount();
        first = list.GetItemText(0, 0);
        last = list.GetItemText(rows - 1, 0);
        for (int i = 0; i < rows; ++i)
            intact += list.GetItemImage(i) == ImageOk;
        totalLabel = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_LABEL_TOTAL));
        // PBM_GETPOS reads the total progress bar; the expected 100000 means the bar advances once
        // per entry, not per byte.
        totalPos = static_cast<int>(::SendMessageW(::GetDlgItem(hwnd, IDC_PROGRESS_TOTAL), PBM_GETPOS, 0, 0));
        ::SendMessageW(hwnd, WM_COMMAND, ID_FILE_EXIT, 0);
    }, 120000);
    // The File menu's Exit item ends the dialog with IDCANCEL.
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_TRUE(ended) << "the run did not end";
    EXPECT_EQ(rows, 100000);
    EXPECT_EQ(first, L"f000.bin");
    EXPECT_EQ(last, L"f999.bin");
    EXPECT_EQ(intact, 100000);
    EXPECT_EQ(totalLabel, L"Total progress (100000 of 100000 files)");
    EXPECT_EQ(totalPos, 100000);
    // Memory goes with the rows (a few hundred bytes each), not with the files' sizes or more,
    // and the run adds nothing that stays.
    const auto grown = [&](SIZE_T to) { return to - std::min(to, memoryBefore); };
    // grown clamps at zero when memory shrank. A 64 MiB bound over 100,000 rows allows about 671
    // bytes per row.
    EXPECT_LT(grown(memoryLoaded), static_cast<SIZE_T>(64) << 20) << grown(memoryLoaded) / 1024 << " KiB";
    // After the run, private bytes may exceed the loaded figure by less than 4 MiB.
    EXPECT_LT(grown(memoryVerified), grown(memoryLoaded) + (static_cast<SIZE_T>(4) << 20))
        << grown(memoryVerified) / 1024 << " KiB after the run";
    std::printf("100,000 entries: loaded in %lu ms, verified in %lu ms\n", loadTook, runTook);
    // Once the dialog has closed, the global check-thread pointer must be null again, so no worker
    // outlives the window.
    EXPECT_EQ(g_pCheckThread.load(), nullptr);
}

TEST_F(StressTest, ClosingReloadingAndAbortingAtAnyMomentNeverHangsOrCrashes)
{
    // Three 1 MiB files give each run enough reading to still be going when the random delay ends.
    for (const wchar_t* name : {L"a.bin", L"b.bin", L"c.bin"})
        test::WriteFileBytes(folder / name, std::string(1 << 20, 'x'));
    // All three files hold the same bytes, so one checksum suffix serves every line of both lists.
    const std::string line = " " + Checksum(std::string(1 << 20, 'x')) + "\r\n";
    test::WriteFileBytes(folder / L"one.sfv", "a.bin" + line + "b.bin" + line + "c.bin" + line);
    // The second list names only two of the files, in another order, so a reload replaces the run
    // with a different one.
    test::WriteFileBytes(folder / L"two.sfv", "c.bin" + line + "b.bin" + line);
    // A fixed seed makes the 40 rounds' actions and delays the same on every run, so a failing
    // round can be repeated by its number.
    std::mt19937 random(20261211);
    int closedInTime = 0, rounds = 0;
    for (int round = 0; round < 40; ++round, ++rounds) {
        CKavrinDlg dialog;
        // action picks the path: 0 to 2 close right after the delay by different commands, 3
        // reloads first, and 4 pauses, sends Close while paused and presses Pause again; delay is
        // 0 to 24 ms.
        const int action = static_cast<int>(random() % 5);
        const DWORD delay = random() % 25;
        DWORD took = 0;
        const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
            dialog.LoadSfv(folder / L"one.sfv");
            // A predicate that is never true makes PumpUntil simply pump messages for delay
            // milliseconds while the run goes on.
            test::PumpUntil([] { return false; }, delay);
            if (action == 3) {
                dialog.LoadSfv(folder / L"two.sfv");  // reload during the run
                test::PumpUntil([] { return false; }, delay);
            } else if (action == 4) {
                ::SendMessageW(hwnd, WM_COMMAND, IDC_PAUSE, 0);
                ::SendMessageW(hwnd, WM_COMMAND, IDC_CLOSE, 0);  // abort while paused
                ::SendMessageW(hwnd, WM_COMMAND, IDC_PAUSE, 0);
                // The run has ended; the Close button below then closes the window.
                EXPECT_TRUE(test::PumpUntil([&] { return !dialog.HasCurrentRun(); }, 5000));
            }
            // Indexed by action, so the reload round closes through File Exit and the abort round
            // through the Close button, which closes the window once the run has ended.
            const int close[] = {ID_FILE_EXIT, IDCANCEL, IDOK, ID_FILE_EXIT, IDC_CLOSE};
            const DWORD start = ::GetTickCount();
            ::SendMessageW(hwnd, WM_COMMAND, close[action], 0);
            // SendMessageW returns only after the close has been handled, so took is how long
            // closing blocked the caller.
            took = ::GetTickCount() - start;
        }, 20000);
        // IDABORT would mean the test had to end the window itself: the close did not take.
        EXPECT_NE(result, IDABORT) << "round " << round << ", action " << action;
        // A round counts as closed in time when that took less than 2.5 seconds.
        closedInTime += took < 2500;
        // ASSERT stops at the first round whose worker pointer is still set, because later rounds
        // would start with a run left over.
        ASSERT_EQ(g_pCheckThread.load(), nullptr) << "round " << round;
    }
    EXPECT_EQ(closedInTime, rounds);
    ::Sleep(100);  // any run still winding down ends without a window to touch
}

TEST_F(StressTest, CreationRunsStoppedAtAnyMomentWriteAllOrNothing)
{
    // Two 1 MiB files and a one-byte file in a subfolder make a run long enough to stop at
    // different points.
    test::WriteFileBytes(folder / L"in\\a.bin", std::string(1 << 20, 'a'));
    test::WriteFileBytes(folder / L"in\\b.bin", std::string(1 << 20, 'b'));
    test::WriteFileBytes(folder / L"in\\sub\\c.bin", "c");
    const std::wstring sfv = folder / L"out.sfv";
    // The old content is the marker an aborted run must leave untouched; it is written again at
    // the start of every round.
    const std::string old = "; old list\r\n";
    std::mt19937 random(7);
    int aborted = 0, completed = 0;
    for (int round = 0; round < 15; ++round) {
        test::WriteFileBytes(sfv, old);
        // way picks the stop: 0 clicks the progress window's Abort button, 1 sends it IDCANCEL,
        // and 2 sends it WM_CLOSE.
        const int way = static_cast<int>(random() % 3);
        const DWORD delay = random() % 20;
        CKavrinCreate dialog;
        const auto outcome = test::CreateSfv(dialog, {folder / L"in"}, sfv.c_str(), [&](HWND progress, HWND) {
            test::PumpUntil([] { return false; }, delay);
            // If the run finished within the delay, the progress window is already gone, nothing
            // is sent and the round counts as completed.
            if (!::IsWindow(progress))
                return;
            if (way == 0)
                ::SendDlgItemMessageW(progress, IDC_ABORT, BM_CLICK, 0, 0);
            else if (way == 1)
                ::SendMessageW(progress, WM_COMMAND, IDCANCEL, 0);
            else
                ::SendMessageW(progress, WM_CLOSE, 0, 0);
        });
        const std::string written = test::ReadFileBytes(sfv);
        if (outcome.result == IDOK) {
            ++completed;
            EXPECT_EQ(written.substr(0, std::strlen(test::kHeader)), test::kHeader);
            // Every line of a finished list ends with a newline, so the header plus the three
            // files found under in gives 4.
            EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4) << "header and three files";
        } else {
            ++aborted;
            EXPECT_TRUE(outcome.boxes.empty()) << "an abort shows no message";
            EXPECT_EQ(written, old) << "an aborted run leaves the old file as it was";
        }
    }
    EXPECT_EQ(aborted + completed, 15);
}

TEST_F(StressTest, AFileThatFailsMidReadIsNeverCountedAsIntact)
{
    // Its second read fails, as a file on a share that goes away after some data.
    const std::string data(70000, 'p');
    test::WriteFileBytes(folder / L"breaks.bin", data);
    test::CHeldReads breaks(L"\\breaks.bin", 1);
    breaks.Release();
    // Listed with the checksum of exactly the bytes the reader gets before the error.
    test::WriteFileBytes(folder / L"list.sfv", "breaks.bin " + Checksum(data.substr(0, 65536)) + "\r\n");
    CKavrinDlg dialog;
    int image = -1;
    std::wstring total;
    test::RunDialog(dialog, [&](HWND hwnd) {
        dialog.LoadSfv(folder / L"list.sfv");
        EXPECT_TRUE(test::PumpUntil([&] { return !dialog.HasCurrentRun(); }, 10000));
        image = win::CListView(::GetDlgItem(hwnd, IDC_RESULTS)).GetItemImage(0);
        total = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_LABEL_TOTAL));
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    // WaitReached(0) confirms the run actually met the held read, so the checks below are not
    // passing for some other reason.
    EXPECT_TRUE(breaks.WaitReached(0)) << "the run met the broken read";
    // The listed checksum matches the bytes read before the error, so a reader that took the error
    // for the end of the file would have shown this row as intact.
    EXPECT_NE(image, ImageOk);
    // The label counts intact rows against all rows, hence 0 of 1.
    EXPECT_EQ(total, L"Total progress (0 of 1 files)") << "the row is not counted";
}

} // namespace
