// What the platform charges the runs for the things they must do on every read and every update:
// a synchronous update of a control on the user-interface thread from a worker, and a wait on a
// signalled named manual-reset event (the pause event). Run under Wine to see Wine's costs.
// Optionally also one 64 KiB ReadFile of a page-cached file, for scale, and what the calls made per
// file cost over a folder of small files.
// Usage: kavrin_wine_costs [BIG-FILE [FOLDER-OF-SMALL-*.bin-FILES]]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Clock.h"

namespace {

// With seven batches, the median is the fourth time once they are sorted.
constexpr int kBatches = 7;

using bench::Now;

// Median over the batches of the mean time of one call, in microseconds.
double MicrosecondsPerCall(int calls, const std::function<void(int)>& call)
{
    std::vector<double> batches;
    for (int b = 0; b < kBatches; ++b) {
        const double start = Now();
        for (int i = 0; i < calls; ++i)
            call(i);
        // Each batch's total time becomes microseconds per call: 5000 calls in 0.01 s give 2.00.
        batches.push_back((Now() - start) * 1e6 / calls);
    }
    std::sort(batches.begin(), batches.end());
    // Index size / 2 is 3 for seven batches, the middle value, so one slow batch cannot move the
    // result.
    return batches[batches.size() / 2];
}

void Print(const char* what, int calls, double us)
{
    std::printf("%-62s %9.2f us/call (median of %d batches of %d)\n", what, us, kBatches, calls);
    // Flushed so that each line appears as soon as it is measured, before the next measurement,
    // which may be a long one, starts.
    std::fflush(stdout);
}

// Filled in by wmain before the worker starts and only read by the worker afterwards.
struct Controls {
    HWND bar = nullptr;
    HWND label = nullptr;
    DWORD uiThread = 0;
    const wchar_t* readPath = nullptr;
    const wchar_t* smallFolder = nullptr;
};

// What each thing done per file costs over a folder of small files: the look-ups loading may use,
// and the calls a run makes on a file.
void PerFileCosts(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // Returns without printing anything when the folder has no *.bin file or cannot be searched.
    HANDLE find = ::FindFirstFileW((folder + L"\\*.bin").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // Collects at most 2000 names, so each per-call batch below stays bounded.
    do
        names.push_back(folder + L"\\" + data.cFileName);
    while (::FindNextFileW(find, &data) && names.size() < 2000);
    ::FindClose(find);
    const int n = static_cast<int>(names.size());
    char what[96];
    std::snprintf(what, sizeof what, "FindFirstFileW/FindNextFileW walk, per file (%d files)", n);
    // The whole walk is timed as one call and divided by n; it lists folder\* and stops after n
    // entries, so the figure is a cost per entry.
    Print(what, 1, MicrosecondsPerCall(1, [&](int) {
              int count = 0;
              HANDLE walk = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
              do
                  ++count;
              while (::FindNextFileW(walk, &data) && count < n);
              ::FindClose(walk);
          }) / n);
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    Print("GetFileAttributesExW", n, MicrosecondsPerCall(n, [&](int i) {
              ::GetFileAttributesExW(names[i].c_str(), GetFileExInfoStandard, &attributes);
          }));
    Print("CreateFileW + CloseHandle", n, MicrosecondsPerCall(n, [&](int i) {
              ::CloseHandle(::CreateFileW(names[i].c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr));
          }));
    Print("CreateFileW + GetFileSizeEx + CloseHandle", n, MicrosecondsPerCall(n, [&](int i) {
              HANDLE file = ::CreateFileW(names[i].c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr);
              LARGE_INTEGER size;
              ::GetFileSizeEx(file, &size);
              ::CloseHandle(file);
          }));
    Print("CreateFileW + GetFileType + CloseHandle", n, MicrosecondsPerCall(n, [&](int i) {
              HANDLE file = ::CreateFileW(names[i].c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr);
              ::GetFileType(file);
              ::CloseHandle(file);
          }));
    std::vector<char> buffer(65536);
    // The files are expected to be shorter than 64 KiB, so the first read returns everything and
    // the second returns zero bytes, the end-of-file check a read loop makes.
    Print("CreateFileW + ReadFile 64 KiB (short) + ReadFile (0) + CloseHandle", n, MicrosecondsPerCall(n, [&](int i) {
              HANDLE file = ::CreateFileW(names[i].c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr);
              DWORD got = 0;
              ::ReadFile(file, buffer.data(), 65536, &got, nullptr);
              ::ReadFile(file, buffer.data(), 65536, &got, nullptr);
              ::CloseHandle(file);
          }));
    // The same as the line above, plus the type and size queries, so the difference between the
    // two lines is what those queries cost.
    Print("... + GetFileType + GetFileSizeEx", n, MicrosecondsPerCall(n, [&](int i) {
              HANDLE file = ::CreateFileW(names[i].c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr);
              ::GetFileType(file);
              LARGE_INTEGER size;
              ::GetFileSizeEx(file, &size);
              DWORD got = 0;
              ::ReadFile(file, buffer.data(), 65536, &got, nullptr);
              ::ReadFile(file, buffer.data(), 65536, &got, nullptr);
              ::CloseHandle(file);
          }));
}

// Runs on a second thread, so its SendMessageW and SetWindowTextW calls cross to the thread that
// owns the controls, which dispatches them from its GetMessageW loop; when it finishes, it posts
// WM_QUIT to end that loop.
DWORD WINAPI Worker(void* param)
{
    const Controls& c = *static_cast<Controls*>(param);
    wchar_t text[64];
    Print("cross-thread SendMessageW(PBM_SETPOS)", 5000,
          MicrosecondsPerCall(5000, [&](int i) { ::SendMessageW(c.bar, PBM_SETPOS, i % 101, 0); }));
    Print("cross-thread SetWindowTextW(label)", 5000, MicrosecondsPerCall(5000, [&](int i) {
              wsprintfW(text, L"Current file (%d%%)", i % 101);
              ::SetWindowTextW(c.label, text);
          }));

    // The event is manual-reset and created signalled, so every wait below returns at once, and
    // each figure is the cost of a wait that never blocks.
    const HANDLE pause = ::CreateEventW(nullptr, TRUE, TRUE, L"KavrinBenchPauseEvent");
    // release is never signalled; with bWaitAll FALSE, the signalled pause event alone satisfies
    // the wait.
    const HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE both[2] = {pause, release};
    Print("WaitForMultipleObjects(pause, release), pause signalled", 20000,
          MicrosecondsPerCall(20000, [&](int) { ::WaitForMultipleObjects(2, both, FALSE, INFINITE); }));
    Print("WaitForSingleObject(pause), signalled", 20000,
          MicrosecondsPerCall(20000, [&](int) { ::WaitForSingleObject(pause, INFINITE); }));
    ::CloseHandle(release);
    ::CloseHandle(pause);

    if (c.readPath) {
        std::vector<char> buffer(65536);
        HANDLE file = ::CreateFileW(c.readPath, FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // A failed or zero-byte read moves the position back to the start, so all 4000 reads
            // stay on cached data whatever the file's size; that rewinding call is counted in the
            // time too.
            Print("ReadFile 64 KiB, page-cached, sequential", 4000, MicrosecondsPerCall(4000, [&](int) {
                      DWORD got = 0;
                      if (!::ReadFile(file, buffer.data(), 65536, &got, nullptr) || got == 0)
                          ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
                  }));
            ::CloseHandle(file);
        }
    }
    if (c.smallFolder)
        PerFileCosts(c.smallFolder);
    ::PostThreadMessageW(c.uiThread, WM_QUIT, 0, 0);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Registers the progress bar class and the standard classes before any control is created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    Controls c;
    // A popup without WS_VISIBLE, so the parent and its controls are never shown.
    const HWND parent =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    c.bar = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 10, parent, nullptr, nullptr,
                              nullptr);
    c.label = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 20, 200, 10, parent, nullptr, nullptr,
                                nullptr);
    ::SendMessageW(c.bar, PBM_SETRANGE32, 0, 100);
    // The worker needs this thread's id to post WM_QUIT to it.
    c.uiThread = ::GetCurrentThreadId();
    c.readPath = argc > 1 ? argv[1] : nullptr;
    c.smallFolder = argc > 2 ? argv[2] : nullptr;

    // Measured before the worker exists, as the baseline for the cross-thread figure.
    Print("same-thread SendMessageW(PBM_SETPOS)", 20000,
          MicrosecondsPerCall(20000, [&](int i) { ::SendMessageW(c.bar, PBM_SETPOS, i % 101, 0); }));

    // The worker measures while this thread handles its sent messages, as a run's window does.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // The PeekMessageW call above gives this thread a message queue before the worker starts, so
    // the worker's PostThreadMessageW has a queue to post to.
    const HANDLE worker = ::CreateThread(nullptr, 0, Worker, &c, 0, nullptr);
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop; messages the worker
    // sends are dispatched inside GetMessageW while it waits.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::WaitForSingleObject(worker, INFINITE);
    ::CloseHandle(worker);
    ::DestroyWindow(parent);
    return 0;
}
