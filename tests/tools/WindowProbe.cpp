// Tells from outside what a started kavrin.exe shows first: the association question or its main
// window. Used by the package and desktop tests, which start the installed program as a user would.
//   window-probe.exe            prints "question" or "window" for the first one shown, "none" when
//                               neither comes within two minutes (exit code 1)
//   window-probe.exe --verified [N]
//                               also waits until the main window has loaded a list (of N files
//                               where given) and its run over it has ended, and prints the total
//                               label, e.g. "Total progress (3 of 3 files)"
// The window is left open; the caller ends the program.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "res/resource.h"

namespace {

constexpr int kPollMs = 50;
constexpr int kPolls = 2400;  // two minutes: a bound for a slow start, not a measure of anything

HWND FindShown()
{
    for (HWND h = ::FindWindowExW(nullptr, nullptr, L"#32770", L"Kavrin"); h;
         h = ::FindWindowExW(nullptr, h, L"#32770", L"Kavrin")) {
        if (::IsWindowVisible(h))
            return h;
    }
    return nullptr;
}

std::wstring TextOf(HWND h)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(h, text, 256);
    return text;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool waitVerified = argc > 1 && std::wcscmp(argv[1], L"--verified") == 0;
    const long files = waitVerified && argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 0;

    HWND shown = nullptr;
    for (int i = 0; i < kPolls && !shown; ++i) {
        shown = FindShown();
        if (!shown)
            ::Sleep(kPollMs);
    }
    if (!shown) {
        std::puts("none");
        return 1;
    }
    // A message box holds its text in control 0xFFFF; the main window has the results list.
    if (::GetDlgItem(shown, 0xFFFF) != nullptr && ::GetDlgItem(shown, IDC_RESULTS) == nullptr) {
        std::puts("question");
        return 0;
    }
    std::puts("window");
    if (!waitVerified)
        return 0;
    // The window loads a list and starts its run in one go, so a list seen with rows has its run
    // started; the run's end gives the Abort button back its "Close".
    long rows = 0;
    bool ended = false;
    for (int i = 0; i < kPolls && !ended; ++i) {
        rows = static_cast<long>(::SendMessageW(::GetDlgItem(shown, IDC_RESULTS), LVM_GETITEMCOUNT, 0, 0));
        ended = rows > 0 && (files == 0 || rows == files) && TextOf(::GetDlgItem(shown, IDC_CLOSE)) == L"Close";
        if (!ended)
            ::Sleep(kPollMs);
    }
    std::printf("%ls\n", TextOf(::GetDlgItem(shown, IDC_LABEL_TOTAL)).c_str());
    std::fflush(stdout);
    return ended ? 0 : 1;
}
