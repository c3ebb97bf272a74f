// The creation run's progress dialog: the current file, the files done, Pause/Continue, Abort.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>

#include "app/AppArgs.h"
#include "engine/CreateProgress.h"
#include "engine/RunRecord.h"
#include "win/Dialog.h"
#include "win/Handle.h"
#include "win/ProgressBar.h"

class CKavrinProgress : public win::CDialog, public ICreateProgress {
public:
    // How long an aborted run may go on (in a read that does not return) before the dialog
    // gives it up, when it was given a way to (SetOnAbandon).
    static constexpr UINT kAbandonAfterMs = 2000;

    CKavrinProgress();
    ~CKavrinProgress() override;

    // Called on the dialog's thread once its window and pause event exist, before it is shown.
    void SetOnReady(std::function<void()> onReady);
    // Gives an aborted run that has not ended kAbandonAfterMs after the abort up: tryAbandon
    // returns true when the run is given up (the dialog then closes), false when it is about to
    // end by itself.
    void SetOnAbandon(std::function<bool()> tryAbandon) { m_fnAbandon = std::move(tryAbandon); }
    // Whether the dialog closed by giving its run up.
    bool Abandoned() const { return m_bAbandoned; }
    // The named pause event the run waits on; null before set-up or when it could not be made.
    HANDLE PauseEvent() const { return m_hPauseEvent.Get(); }

    // The run's side: each only records; the dialog draws on its timer and when it closes.
    // The run's controls (Pause, Continue and Abort work on them); they must outlive the dialog.
    void SetAbortFlag(kavrin::CRunControl* control) override;
    // The total number of files; until it comes the dialog shows that the run is counting.
    void SetFileCount(int total) override;
    // One more file is done.
    void FileFinished() override;
    // The current file's percentage.
    void SetFilePercent(int percent) override;
    // The run has ended: the dialog draws what it did and closes.
    void PostClose() override;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT message) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPause();
    void OnAbort();
    // Draws what the run has recorded since the last time.
    void ShowProgress();
    // The Pause button's text as the shared event stands, unless this dialog paused it.
    void ShowPauseState();

    win::CHandle m_hPauseEvent;
    win::CGdiObject m_brush;
    CAppArgs* m_pArgs = nullptr;
    HWND m_stcCurrent = nullptr;
    HWND m_stcTotal = nullptr;
    win::CProgressBar m_progCurrent;
    win::CProgressBar m_progTotal;
    HWND m_btnPause = nullptr;
    int m_nFilesDone = 0;    // as shown
    int m_nFileCount = -1;   // as shown; -1 while counting
    int m_nShownPercent = -1;
    bool m_bPaused = false;  // this dialog holds the shared event reset
    bool m_bAbortRequested = false;
    bool m_bAbandoned = false;
    kavrin::CRunControl* m_pControl = nullptr;
    kavrin::CRunRecord m_record;
    std::atomic<bool> m_bCloseRequested{false};
    std::function<void()> m_onReady;
    std::function<bool()> m_fnAbandon;
};
