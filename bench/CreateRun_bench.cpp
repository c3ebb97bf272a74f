// End to end under Wine: the real Create dialog, driven in-process, lists one folder (dropped on
// its list as the shell drops it) into a new SFV file with its real creation run and progress
// dialog. Prints how long the Create press took: counting, hashing, writing, and the answer to
// the closing message, and the longest answer to WM_NULL sent every 10 ms from another thread
// meanwhile.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "WindowPing.h"

#include "TestSupport.h"
#include "app/AppArgs.h"
#include "create/CreateSupport.h"
#include "create/KavrinCreate.h"
#include "res/resource.h"

namespace {

using bench::Now;
using bench::Ping;
using bench::PingState;

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: kavrin_create_bench FOLDER NEW.sfv\n", stderr);
        return 2;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    wchar_t* programArgs[] = {argv[0]};
    CAppArgs::Instance()->argv = programArgs;
    CAppArgs::Instance()->argc = 1;
    // The closing message ("created successfully" or the error) is answered OK at once.
    test::CMessageBoxAnswerer answerer(IDOK, true);

    const std::wstring folder = argv[1], sfv = argv[2];
    double seconds = 0;
    PingState ping;
    bool succeeded = false;
    CKavrinCreate dialog;
    test::RunDialog(
        dialog,
        [&](HWND hwnd) {
            test::Drop(hwnd, {folder});
            ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, sfv.c_str());
            ping.window = hwnd;
            const HANDLE pinger = ::CreateThread(nullptr, 0, Ping, &ping, 0, nullptr);
            const double t0 = Now();
            // Returns once the run has ended and its message has been answered.
            ::SendMessageW(::GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
            seconds = Now() - t0;
            ping.stop = true;
            // The pinger may be sending to this very thread: answer it while waiting.
            while (::MsgWaitForMultipleObjects(1, &pinger, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
                MSG msg;
                while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageW(&msg);
                }
            }
            ::CloseHandle(pinger);
            const auto boxes = answerer.Seen();
            succeeded = !boxes.empty() && boxes.back().text == L"The SFV file was created successfully.";
            if (!succeeded)
                ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        },
        24 * 3600 * 1000);
    CAppArgs::Instance()->argv = nullptr;
    CAppArgs::Instance()->argc = 0;
    std::printf("run_s=%.6f created=%d longest_answer_ms=%.1f\n", seconds, succeeded ? 1 : 0, ping.longest * 1000);
    return succeeded ? 0 : 3;
}
