/*
 * Helpers for driving the Create dialog from tests on the dialog's own thread: reading the list
 * rows, imitating shell drops, and running a whole creation with a fixed date, answered message
 * boxes and a poll for the progress dialog. CreateSfv ties these together by installing the date
 * source, a text watcher and a message-box answerer before RunDialog, then dropping, filling the
 * path, clicking Create and recording what happened. CHoldRuns holds CPauseEventLock as a member,
 * so the cross-process lock is taken before the named event is reset and given up only after the
 * event is set again. CTextWatcher keeps a per-thread chain of watchers that share one hook.
 */
#include "create/CreateSupport.h"

#include <memory>

#include "res/resource.h"
#include "win/ListView.h"
#include "win/WideString.h"

namespace test {

const char kHeader[] = "; This file were created with Kavrin on 2006-05-04\r\n";

// Only the year, month and day are set; every other field stays zero from the
// value-initialisation.
SYSTEMTIME May4th2006()
{
    SYSTEMTIME date{};
    date.wYear = 2006;
    date.wMonth = 5;
    date.wDay = 4;
    return date;
}

// Each wchar_t is narrowed to char one at a time, which keeps ASCII names readable in gtest
// failure output.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << std::string(row.name.begin(), row.name.end()) << " in " << std::string(row.folder.begin(), row.folder.end());
}

// Column 0 is read as the name and column 1 as the folder, in the list's current row order.
std::vector<Row> Rows(HWND dialog)
{
    const win::CListView list(::GetDlgItem(dialog, IDC_FILES));
    std::vector<Row> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1)});
    return rows;
}

// SendMessageW is used rather than a post, so the list has handled the drop before this returns.
void Drop(HWND dialog, const std::vector<std::wstring>& paths)
{
    ::SendMessageW(::GetDlgItem(dialog, IDC_FILES), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
}

CreateOutcome CreateSfv(CKavrinCreate& dialog, const std::vector<std::wstring>& drops, const wchar_t* sfvPath,
                        const std::function<void(HWND, HWND)>& onProgress)
{
    // Fixing the date makes the written header match kHeader byte for byte.
    dialog.SetDateSource(May4th2006);
    CreateOutcome outcome;
    // The progress poll may outlive this call when no progress dialog ever shows.
    const auto alive = std::make_shared<bool>(true);
    // Built before the dialog runs so that it sees every box the run raises.
    CMessageBoxAnswerer answerer(IDOK, true);
    // The progress dialog of a fast run may come and go between two looks for it: its set-up,
    // seen as it happens, tells that it was shown.
    CTextWatcher shown([&outcome](HWND control, const std::wstring&) {
        // Only controls of the progress dialog have that parent title, so one text set there is
        // enough to mark the dialog as seen.
        if (win::GetWindowTextString(::GetParent(control)) == L"Progress")
            outcome.sawProgress = true;
    });
    outcome.result = RunDialog(
        dialog,
        [&](HWND hwnd) {
            // An empty list of drops leaves the list untouched.
            if (!drops.empty())
                Drop(hwnd, drops);
            // A null path leaves the field as the drops left it, which may include a proposed
            // path.
            if (sfvPath)
                ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, sfvPath);
            // Returning true ends the poll: either the dialog was found or tries passed 200, that
            // is after 201 misses.
            RunLater(10, [&outcome, &onProgress, alive, hwnd, tries = 0]() mutable {
                // Once CreateSfv has returned, outcome and onProgress no longer exist; the shared
                // flag stops the poll before either is touched.
                if (!*alive)
                    return true;
                const HWND progress = FindOwnDialog(L"Progress");
                if (progress) {
                    outcome.sawProgress = true;
                    // Finding the dialog ends the poll, so onProgress runs at most once.
                    if (onProgress)
                        onProgress(progress, hwnd);
                }
                return progress != nullptr || ++tries > 200;
            });
            // The click returns once the run has ended and its message has been answered.
            ::SendMessageW(::GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
            // Read only after the click has returned, so the final box of the run is already in
            // the list.
            outcome.boxes = answerer.Seen();
            outcome.rows = Rows(hwnd);
            outcome.path = ItemText(hwnd, IDC_SFV_PATH);
            // Success is judged only by the text of the last box; no box at all counts as failure.
            const bool succeeded = !outcome.boxes.empty()
                                   && outcome.boxes.back().text == L"The SFV file was created successfully.";
            // Only a failed run is cancelled here, so that RunDialog can return.
            if (!succeeded)
                ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        },
        30000);
    *alive = false;
    return outcome;
}

// The mutex is named, so every test process shares it; the constructor waits up to 60000 ms for
// another process to let it go.
CPauseEventLock::CPauseEventLock() : m_hMutex(::CreateMutexW(nullptr, FALSE, L"KavrinTestsPauseEventLock"))
{
    // Taken before any run of this process has started: nothing can be waiting for this thread.
    ::WaitForSingleObject(m_hMutex, 60000);
}

// A mutex is owned by a thread, so this must run on the thread that took it.
CPauseEventLock::~CPauseEventLock()
{
    ::ReleaseMutex(m_hMutex);
    ::CloseHandle(m_hMutex);
}

// Opening an existing named event ignores the initial state, so the ResetEvent that follows is
// what puts runs on hold in either case.
CHoldRuns::CHoldRuns() : m_hEvent(::CreateEventW(nullptr, TRUE, TRUE, L"KavrinCreateEvent"))
{
    ::ResetEvent(m_hEvent);
}

CHoldRuns::~CHoldRuns()
{
    // Setting the event before closing it frees any held run even if the test never called
    // Release; setting an already set event changes nothing.
    Release();
    ::CloseHandle(m_hEvent);
}

void CHoldRuns::Release()
{
    ::SetEvent(m_hEvent);
}

namespace {

// The innermost live watcher of this thread; each watcher links to the one that was innermost when
// it was built.
thread_local CTextWatcher* t_pWatcher = nullptr;

} // namespace

CTextWatcher::CTextWatcher(std::function<void(HWND, const std::wstring&)> onText)
    : m_pOuter(t_pWatcher), m_onText(std::move(onText))
{
    t_pWatcher = this;
    // Only the outermost watcher installs the hook; nested ones are reached through the chain from
    // t_pWatcher.
    if (!m_pOuter)
        m_hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, Proc, nullptr, ::GetCurrentThreadId());
}

CTextWatcher::~CTextWatcher()
{
    if (m_hHook)
        ::UnhookWindowsHookEx(m_hHook);
    // Watchers must end in the reverse order of their construction, as scoped locals do, or the
    // chain would point at a destroyed watcher.
    t_pWatcher = m_pOuter;
}

LRESULT CALLBACK CTextWatcher::Proc(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // A WM_SETTEXT with a null lParam carries no text and is skipped.
    if (code == HC_ACTION && message->message == WM_SETTEXT && message->lParam) {
        // Every watcher is called, innermost first.
        for (CTextWatcher* watcher = t_pWatcher; watcher; watcher = watcher->m_pOuter)
            watcher->m_onText(message->hwnd, reinterpret_cast<const wchar_t*>(message->lParam));
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace test
