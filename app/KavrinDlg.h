// The main (verification) window.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppArgs.h"
#include "app/DragListCtrl.h"
#include "app/ResultRows.h"
#include "engine/CheckHost.h"
#include "engine/HostLink.h"
#include "engine/RunControl.h"
#include "engine/RunRecord.h"
#include "win/Dialog.h"
#include "win/Handle.h"

class CCheckThread;
class CTrayIcon;

class CKavrinDlg : public win::CDialog, private ICheckHost {
public:
    CKavrinDlg();
    ~CKavrinDlg() override;

    // Reads an SFV file into the results list and starts verifying it; any run of this window
    // is ended first. Failures are shown to the user.
    void LoadSfv(const std::wstring& path);
    // Starts a verification run over the rows now in the list (all but those never looked up).
    void StartCheckRun();

    // Whether a verification run of this window is active.
    bool HasCurrentRun() const;
    // Called on a run's thread just before it starts to wait while paused (tests).
    void SetOnRunWait(std::function<void()> onWait) { m_fnOnRunWait = std::move(onWait); }

    // Writes the results file to path (UTF-8 CSV, the rows in the order shown) through a
    // temporary file; false, with any old file kept, when that fails.
    bool SaveResults(const std::wstring& path) const;

    // Shows a file in its folder (Explorer with the file selected); replaceable for tests.
    std::function<bool(const std::wstring& path)> m_pfnShowInFolder;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT message) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The window's widths, columns, images and notification icon at the new DPI.
    void OnDpiChanged(UINT dpi) override;
    bool OnNotify(NMHDR* header, LRESULT& result) override;
    bool PreTranslateMessage(MSG& msg) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetUpResultsList();
    // The results list's images at the small-icon size of dpi.
    void LoadResultImages(UINT dpi);
    // The columns at dpi, the File column taking what the others leave of the list.
    void FitResultColumns(UINT dpi);
    // A results column's width at dpi.
    int ResultColumnWidth(int column, UINT dpi) const;
    void OnPause();
    void OnCloseButton();
    void OnToggleComments();
    void OnCheckSfv();
    void OnCreateSfv();
    void OnPaint();
    // What a run of this window is for.
    enum class RunPurpose { Verify, FindUnlisted, UpdateSfv };
    // Verifies the rows with the given ids, in that order (for UpdateSfv: hashes them).
    void StartRun(std::vector<int> ids, RunPurpose purpose = RunPurpose::Verify);
    // The run controls, the record and the link for a new run over count rows.
    void PrepareRun(int count, RunPurpose purpose);
    // Starts a prepared run's thread; check is the run when it is a verification run.
    template <class Run>
    void LaunchRun(Run* run, CCheckThread* check);
    // The unlisted files the run found, added as rows.
    void AddUnlisted(const std::vector<kavrin::CUnlistedFile>& files);
    // After a run that hashed the unlisted files: their lines appended to the list.
    void FinishUpdate();
    // The results: the summary line, and each row with its status.
    void ShowSummary();
    void OnSaveResults();
    void OnRecheckFailed();
    void OnRecheckSelected();
    // Looks the rows up again (missing, or not verified with their size) and verifies those found.
    void Recheck(const std::vector<int>& ids);
    void OnReload();
    void OnCopy();
    void OnSelectAll();
    void OnOpenFolder();
    void OnFindUnlisted();
    void OnUpdateSfv();
    void OnColumnClick(int column);
    // The results list's context menu at a screen point (from the keyboard: at the focused row).
    void ShowContextMenu(POINT at, bool fromKeyboard);
    // The ids of the selected rows, in the order shown.
    std::vector<int> SelectedIds() const;
    // Enables the File menu's commands that apply now and greys the others (their handlers still
    // refuse what does not apply, for keys and menus opened before).
    void EnableFileCommands(HMENU menu) const;
    // Says politely that a command does not apply now.
    void Refuse(const wchar_t* text);
    // Finishes the current run on the window's side, whether it ended or is being abandoned:
    // from then on the run reaches nothing of this window's.
    void OnCheckEnded();
    // Draws what the run has recorded: rows marked, the total label, bar and scroll at the last
    // row verified, the current file's bar and label.
    void ShowProgress(const kavrin::CRunProgress& progress);
    // Marks the rows the run has been through, in one drawing of the list; the last row that was
    // read, or -1.
    int ShowVerifiedRows(const std::vector<kavrin::CVerifiedRow>& verified);
    // The Pause button's text as the shared event stands, unless this window paused it.
    void ShowPauseState();
    // The run's side (ICheckHost), on the run's thread: recorded, drawn on the timer.
    void SetFilePercent(int percent) override { m_record.SetFilePercent(percent); }
    void RowVerified(int row, bool intact, std::uint32_t crc) override { m_record.RowVerified(row, intact, crc); }
    void RowNotRead(int row, bool missing) override { m_record.RowNotRead(row, missing); }
    void FileUnlisted(const std::wstring& path, std::uint64_t size) override { m_record.FileUnlisted(path, size); }
    void RunEnded() override;
    void OnMinimize(WPARAM wParam, LPARAM lParam);
    void OnTrayNotify(LPARAM mouseMessage);
    // Aborts the current run, releases it if paused, waits for its end at most waitMs (handling
    // sent messages) and cuts it off from the window.
    void EndCurrentRun(DWORD waitMs);
    void ShowComments(bool show);
    // Whether the comments panel is open, whether or not the window is on screen.
    bool CommentsShown() const;
    int Message(const std::wstring& text, UINT type);

    HICON m_hIcon = nullptr;
    CDragListCtrl m_list;
    CTrayIcon* m_pTray = nullptr;  // the notification-area icon while minimised there
    int m_nImageOk = 0, m_nImageBad = 1, m_nImagePending = 2, m_nImageMissing = 3;
    HANDLE m_hPauseEvent = nullptr;
    win::CGdiObject m_brush;
    CAppArgs* m_pArgs = nullptr;
    HIMAGELIST m_imageList = nullptr;
    bool m_bPaused = false;
    std::wstring m_strComments;
    win::CHandle m_hRunThread;  // the current run's thread, for waiting on its end
    std::shared_ptr<kavrin::CHostLink<ICheckHost>> m_pRunLink;  // null when no run is current
    std::shared_ptr<kavrin::CRunControl> m_pRunControl;
    kavrin::CRunRecord m_record;  // what the current run did; written by the run's thread
    WPARAM m_nRunSerial = 0;      // tells the current run's end from an earlier one's
    int m_nShownPercent = -1;     // the current file's percentage as shown
    std::wstring m_strSfvFolder;  // the loaded SFV file's folder, against which names resolve
    std::function<void()> m_fnOnRunWait;
    std::wstring m_strSfvPath;    // the loaded SFV file's full path; empty when none is loaded
    CResultRows m_rows{&CDragListCtrl::NameBefore};  // what the list shows, by stable id
    std::vector<int> m_runIds;    // the ids of the rows the current run verifies, in its order
    int m_nRunRowsDone = 0;       // rows of m_runIds the run has been through
    bool m_bFollowRun = false;    // the list scrolls to the run's row until the user takes over
    bool m_bRunAborted = false;   // the current run was asked to stop
    RunPurpose m_runPurpose = RunPurpose::Verify;
};
