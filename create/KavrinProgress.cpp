/*
 * Shows a creation run's progress. The run's thread only records counts and percentages in
 * m_record, and a 40 ms timer on the dialog's thread takes them and redraws only what changed.
 * Pause and Continue reset and set a named manual-reset event that the run's control waits on, and
 * each tick refreshes the button from that event. Abort asks the control to stop and arms a second
 * timer that may give the run up through m_fnAbandon. PostClose sets a flag and posts WM_CLOSE, so
 * the dialog draws the last records and ends.
 */
#include "create/KavrinProgress.h"

#include "res/resource.h"
#include "win/WideString.h"
#include "win/WindowPlacement.h"

namespace {

constexpr COLORREF kBackground = RGB(246, 247, 250);
// How often the dialog draws what the run has done.
constexpr UINT_PTR kShowProgressTimer = 1;
constexpr UINT kShowProgressEveryMs = 40;
constexpr UINT_PTR kAbandonTimer = 2;

} // namespace

CKavrinProgress::CKavrinProgress() : win::CDialog(IDD_PROGRESS_DIALOG)
{
    m_brush.Reset(::CreateSolidBrush(kBackground));
    m_pArgs = CAppArgs::Instance();
}

CKavrinProgress::~CKavrinProgress()
{
    // The event is shared by name: a pause left behind would hold another program's run.
    if (m_bPaused && m_hPauseEvent)
        ::SetEvent(m_hPauseEvent.Get());
}

void CKavrinProgress::SetAbortFlag(kavrin::CRunControl* control)
{
    m_pControl = control;
}

void CKavrinProgress::SetOnReady(std::function<void()> onReady)
{
    m_onReady = std::move(onReady);
}

BOOL CKavrinProgress::OnInitDialog()
{
    m_stcCurrent = GetItem(IDC_LABEL_FILE);
    m_stcTotal = GetItem(IDC_LABEL_TOTAL);
    m_progCurrent.Attach(GetItem(IDC_PROGRESS_FILE));
    m_progTotal.Attach(GetItem(IDC_PROGRESS_TOTAL));
    m_btnPause = GetItem(IDOK);

    m_progCurrent.SetRange32(0, 100);
    // Manual-reset and created signaled, so a new run starts unpaused. If another program already
    // made the event under this name, it is opened as it stands, and a pause held there shows at
    // once as Continue.
    m_hPauseEvent.Reset(::CreateEventW(nullptr, TRUE, TRUE, L"KavrinCreateEvent"));
    if (m_pControl)
        m_pControl->SetPauseEvent(m_hPauseEvent.Get());
    ShowPauseState();
    ::SetWindowTextW(m_stcTotal, L"Counting files...");
    ::SetTimer(m_hWnd, kShowProgressTimer, kShowProgressEveryMs, nullptr);
    win::CenterWindow(m_hWnd);
    // Runs after the control has been handed the pause event, so anything started here finds it in
    // place.
    if (m_onReady)
        m_onReady();
    return TRUE;
}

void CKavrinProgress::SetFileCount(int total)
{
    m_record.SetFileCount(total);
}

void CKavrinProgress::FileFinished()
{
    m_record.FileFinished();
}

void CKavrinProgress::SetFilePercent(int percent)
{
    m_record.SetFilePercent(percent);
}

void CKavrinProgress::PostClose()
{
    m_bCloseRequested = true;
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CKavrinProgress::ShowProgress()
{
    const kavrin::CRunProgress progress = m_record.Take();
    // A negative count means the run is still counting. The total bar's range is reset only when
    // the count changes; a count of 5 with 2 done shows "2 of 5 files".
    if (progress.nFileCount >= 0 && (progress.nFileCount != m_nFileCount || progress.nFilesDone != m_nFilesDone)) {
        if (progress.nFileCount != m_nFileCount)
            m_progTotal.SetRange32(0, progress.nFileCount);
        m_nFileCount = progress.nFileCount;
        m_nFilesDone = progress.nFilesDone;
        ::SetWindowTextW(m_stcTotal,
                         win::Format(L"Total progress (%d of %d files)", m_nFilesDone, m_nFileCount).c_str());
        m_progTotal.SetPos(m_nFilesDone);
    }
    // A negative percentage means none has been recorded yet.
    if (progress.nFilePercent >= 0 && progress.nFilePercent != m_nShownPercent) {
        m_nShownPercent = progress.nFilePercent;
        m_progCurrent.SetPos(m_nShownPercent);
        ::SetWindowTextW(m_stcCurrent, win::Format(L"Current file (%d%%)", m_nShownPercent).c_str());
    }
}

void CKavrinProgress::ShowPauseState()
{
    if (!m_hPauseEvent)
        return;
    // With a zero timeout, a reset event reports WAIT_TIMEOUT at once, which means some copy is
    // holding the pause.
    const bool held = ::WaitForSingleObject(m_hPauseEvent.Get(), 0) == WAIT_TIMEOUT;
    if (m_bPaused && !held) {
        // Another copy continued: the pause is no longer this dialog's to undo.
        m_bPaused = false;
        if (m_pControl)
            m_pControl->SetPausedHere(false);
    }
    ::SetWindowTextW(m_btnPause, held ? L"Continue" : L"Pause");
}

bool CKavrinProgress::OnCommand(int id, int, HWND)
{
    switch (id) {
    case IDOK:
        OnPause();
        return true;
    case IDC_ABORT:
    case IDCANCEL:  // Escape, and the close box through WM_CLOSE: the same as Abort
        OnAbort();
        return true;
    default:
        return false;
    }
}

bool CKavrinProgress::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message == WM_TIMER && wParam == kShowProgressTimer) {
        ShowProgress();
        ShowPauseState();
        result = 0;
        return true;
    }
    if (message == WM_TIMER && wParam == kAbandonTimer) {
        // Leaving the timer running means the callback is asked again every kAbandonAfterMs until
        // the run either closes or is given up.
        if (m_bCloseRequested || !m_fnAbandon || !m_fnAbandon())
            return true;  // the run ends by itself
        ::KillTimer(m_hWnd, kAbandonTimer);
        m_bAbandoned = true;
        ::KillTimer(m_hWnd, kShowProgressTimer);
        EndDialog(IDCANCEL);
        result = 0;
        return true;
    }
    // Only a close that PostClose requested ends the dialog here; any other WM_CLOSE goes on to
    // default handling.
    if (message != WM_CLOSE || !m_bCloseRequested)
        return false;
    ::KillTimer(m_hWnd, kShowProgressTimer);
    ::KillTimer(m_hWnd, kAbandonTimer);
    // Draws whatever was recorded since the last tick, so the final counts are what the user sees
    // before the dialog ends.
    ShowProgress();
    EndDialog(IDCANCEL);
    result = 0;
    return true;
}

void CKavrinProgress::OnPause()
{
    if (!m_hPauseEvent)
        return;
    const bool held = ::WaitForSingleObject(m_hPauseEvent.Get(), 0) == WAIT_TIMEOUT;
    // A pause held by another copy also counts as held, so Continue here sets the shared event and
    // releases that copy's run as well.
    if (m_bPaused || held) {
        m_bPaused = false;
        if (m_pControl)
            m_pControl->SetPausedHere(false);
        ::SetEvent(m_hPauseEvent.Get());
        ::SetWindowTextW(m_btnPause, L"Pause");
    } else {
        ::ResetEvent(m_hPauseEvent.Get());
        m_bPaused = true;
        if (m_pControl)
            m_pControl->SetPausedHere(true);
        ::SetWindowTextW(m_btnPause, L"Continue");
    }
}

void CKavrinProgress::OnAbort()
{
    if (!m_pControl)
        return;
    // Ends a paused wait at once, without setting the shared event.
    m_pControl->RequestAbort();
    // The timer is armed only on the first abort, so repeated clicks do not restart the wait.
    if (!m_bAbortRequested && m_hWnd)
        ::SetTimer(m_hWnd, kAbandonTimer, kAbandonAfterMs, nullptr);
    m_bAbortRequested = true;
}

HBRUSH CKavrinProgress::OnCtlColor(HDC dc, HWND, UINT message)
{
    if (message == WM_CTLCOLORSTATIC) {
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, kBackground);
        ::SetBkMode(dc, OPAQUE);
    }
    return static_cast<HBRUSH>(m_brush.Get());
}
