#include "app/KavrinDlg.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/AppMessages.h"
#include "app/CommandLineScan.h"
#include "create/KavrinCreate.h"
#include "engine/CheckThread.h"
#include "engine/Crc32.h"
#include "engine/ListedFileLookup.h"
#include "engine/PathText.h"
#include "engine/RelativePath.h"
#include "engine/ResultsCsv.h"
#include "engine/SfvAppend.h"
#include "engine/SfvFile.h"
#include "engine/UnlistedThread.h"
#include "res/resource.h"
#include "shell/TrayIcon.h"
#include "shell/UpdateThread.h"
#include "win/FileContent.h"
#include "win/FilePath.h"
#include "win/HeldRedraw.h"
#include "win/PumpingWait.h"
#include "win/WideString.h"
#include "win/Dpi.h"
#include "win/WindowPlacement.h"

namespace {

constexpr COLORREF kBackground = RGB(246, 247, 250);
constexpr int kNarrowWidth = 396;
constexpr int kWideWidth = 707;
// The results list's columns, widths at 96 DPI.
constexpr int kResultColumns = 4;
const wchar_t* const kResultColumnTitles[kResultColumns] = {L"File", L"File Size", L"Checksum", L"Status"};
constexpr int kResultColumnWidths[kResultColumns] = {200, 70, 63, 80};
// The File column's least width at 96 DPI, when it takes what the others leave of the list.
constexpr int kLeastFileColumnWidth = 100;
// How long closing waits for a run to notice its abort before leaving it behind: the run needs
// nothing of the window to end, the wait only lets it end before the process does.
constexpr DWORD kRunEndGraceMs = 250;
// How often the window draws what its run has done: smooth to the eye, while drawing every row
// as it is verified would cost more than hashing a small file.
constexpr UINT_PTR kShowProgressTimer = 1;
constexpr UINT kShowProgressEveryMs = 40;

} // namespace

CKavrinDlg::CKavrinDlg() : win::CDialog(IDD_KAVRIN_DIALOG)
{
    g_pCheckThread = nullptr;
    m_hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
    m_brush.Reset(::CreateSolidBrush(kBackground));
    m_pArgs = CAppArgs::Instance();
    m_pfnShowInFolder = [](const std::wstring& path) {
        const std::wstring parameters = L"/select,\"" + path + L"\"";
        return reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", L"explorer.exe", parameters.c_str(),
                                                         nullptr, SW_SHOWNORMAL))
               > 32;
    };
    // Before any window exists, so the question has no owner.
    CAppArgs::AssociateFileType(L".sfv");
}

CKavrinDlg::~CKavrinDlg()
{
    // A run still current (the window ended some other way than by closing) is left behind.
    if (m_pRunLink) {
        m_pRunLink->Cut();
        m_pRunControl->RequestAbort();
        if (m_bPaused && m_hPauseEvent)
            ::SetEvent(m_hPauseEvent);
        g_pCheckThread = nullptr;
    }
    delete m_pTray;
    if (m_hPauseEvent)
        ::CloseHandle(m_hPauseEvent);
    if (m_imageList)
        ::ImageList_Destroy(m_imageList);
}

BOOL CKavrinDlg::OnInitDialog()
{
    ::StartUpdateCheck();
    m_list.Attach(GetItem(IDC_RESULTS));
    m_list.m_pDlg = this;
    win::SetWindowWidth(m_hWnd, win::ScaleForDpi(kNarrowWidth, win::DpiOfWindow(m_hWnd)));
    win::CenterWindow(m_hWnd);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetUpResultsList();

    const int sfv = kavrin::FindSfvArgument(m_pArgs->argv, m_pArgs->argc);
    if (sfv >= 0)
        LoadSfv(m_pArgs->argv[sfv]);
    return TRUE;
}

void CKavrinDlg::SetUpResultsList()
{
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // The selection stays in sight while the menu or a button has the focus.
    const HWND list = m_list.GetSafeHwnd();
    ::SetWindowLongW(list, GWL_STYLE, ::GetWindowLongW(list, GWL_STYLE) | LVS_SHOWSELALWAYS);
    const UINT dpi = win::DpiOfWindow(m_hWnd);
    for (int column = 0; column < kResultColumns; ++column)
        m_list.InsertColumn(column, kResultColumnTitles[column], ResultColumnWidth(column, dpi));
    FitResultColumns(dpi);
    LoadResultImages(dpi);
}

int CKavrinDlg::ResultColumnWidth(int column, UINT dpi) const
{
    // Never narrower than its title with the header's margins, which the fonts of some systems
    // make wider than the designed width.
    const int title = static_cast<int>(::SendMessageW(m_list.GetSafeHwnd(), LVM_GETSTRINGWIDTHW, 0,
                                                      reinterpret_cast<LPARAM>(kResultColumnTitles[column])));
    return std::max(win::ScaleForDpi(kResultColumnWidths[column], dpi), title + win::ScaleForDpi(16, dpi));
}

void CKavrinDlg::FitResultColumns(UINT dpi)
{
    // The File column takes the list's width that the others leave, with room kept for the
    // vertical scroll bar, so that no horizontal one comes with it.
    RECT client{};
    ::GetClientRect(m_list.GetSafeHwnd(), &client);
    if ((::GetWindowLongW(m_list.GetSafeHwnd(), GWL_STYLE) & WS_VSCROLL) == 0)
        client.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    int rest = client.right;
    for (int column = 1; column < kResultColumns; ++column) {
        m_list.SetColumnWidth(column, ResultColumnWidth(column, dpi));
        rest -= m_list.GetColumnWidth(column);
    }
    m_list.SetColumnWidth(0, std::max(rest, win::ScaleForDpi(kLeastFileColumnWidth, dpi)));
}

void CKavrinDlg::LoadResultImages(UINT dpi)
{
    const int size = win::SmallIconSizeForDpi(dpi);
    const HIMAGELIST old = m_imageList;
    m_imageList = ::ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 2, 2);
    ::ImageList_SetBkColor(m_imageList, CLR_NONE);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    int* const indices[] = {&m_nImageOk, &m_nImageBad, &m_nImagePending, &m_nImageMissing};
    const UINT icons[] = {IDI_OK, IDI_BAD, IDI_PENDING, IDI_MISSING};
    for (int i = 0; i < 4; ++i) {
        const HICON icon = win::LoadIconOfSize(instance, icons[i], size);
        *indices[i] = ::ImageList_ReplaceIcon(m_imageList, -1, icon);
        ::DestroyIcon(icon);
    }
    m_list.SetImageList(m_imageList, LVSIL_SMALL);
    if (old)
        ::ImageList_Destroy(old);
}

void CKavrinDlg::OnDpiChanged(UINT dpi)
{
    // The style, not IsWindowVisible: the window may be hidden in the notification area.
    const bool wide = (::GetWindowLongW(GetItem(IDC_COMMENTS), GWL_STYLE) & WS_VISIBLE) != 0;
    win::SetWindowWidth(m_hWnd, win::ScaleForDpi(wide ? kWideWidth : kNarrowWidth, dpi));
    FitResultColumns(dpi);
    LoadResultImages(dpi);
    if (m_pTray)
        m_pTray->SetIconResource(IDI_APP, nullptr);
}

bool CKavrinDlg::HasCurrentRun() const
{
    return m_pRunLink != nullptr;
}

int CKavrinDlg::Message(const std::wstring& text, UINT type)
{
    return ::MessageBoxW(m_hWnd, text.c_str(), L"Kavrin", type);
}

bool CKavrinDlg::CommentsShown() const
{
    // The box's own style: IsWindowVisible is false for every control while the window is hidden
    // (in the notification area, or behind the Create dialog).
    return (::GetWindowLongW(GetItem(IDC_COMMENTS), GWL_STYLE) & WS_VISIBLE) != 0;
}

void CKavrinDlg::ShowComments(bool show)
{
    ::ShowWindow(GetItem(IDC_COMMENTS), show ? SW_SHOW : SW_HIDE);
    win::SetWindowWidth(m_hWnd, win::ScaleForDpi(show ? kWideWidth : kNarrowWidth, win::DpiOfWindow(m_hWnd)));
    ::SetWindowTextW(GetItem(IDC_COMMENTS_TOGGLE), show ? L"Comments <<" : L"Comments >>");
}

void CKavrinDlg::LoadSfv(const std::wstring& path)
{
    EndCurrentRun(0);

    m_rows.Reset({});
    m_list.ShowRows(m_rows);
    m_strSfvPath.clear();
    ShowSummary();
    m_strComments.clear();
    ::ShowWindow(GetItem(IDC_COMMENTS_TOGGLE), SW_HIDE);
    ::SetWindowTextW(GetItem(IDC_COMMENTS), L"");
    ::SetWindowTextW(GetItem(IDC_LABEL_TOTAL), L"Total progress");
    win::CProgressBar(GetItem(IDC_PROGRESS_TOTAL)).SetPos(0);

    kavrin::CSfvFileReader reader;
    if (!reader.Open(path)) {
        if (CommentsShown())
            ShowComments(false);
        Message(win::Format(L"Failed to open file %ls", path.c_str()), MB_OK | MB_ICONERROR);
        return;
    }
    const std::wstring folder = kavrin::FolderOfPath(reader.FullPath());
    if (!::SetCurrentDirectoryW(folder.c_str()))
        Message(L"Could not set current directory. Check may fail.", MB_OK);

    const bool complete = reader.ReadAll();
    const kavrin::SfvContent& content = reader.Content();
    std::vector<CResultRow> rows;
    rows.reserve(content.entries.size());
    kavrin::CListedFileLookup lookup(folder, content.entries.size());
    for (const kavrin::SfvEntry& entry : content.entries) {
        CResultRow row;
        row.name = entry.name;
        row.checksum = entry.checksum;
        const kavrin::ListedFileInfo file = lookup.Look(entry.name);
        switch (file.kind) {
        case kavrin::ListedFileInfo::Kind::File:
            row.status = kavrin::RowStatus::NotVerified;
            row.size = file.size;
            break;
        case kavrin::ListedFileInfo::Kind::NotFound:
            row.status = kavrin::RowStatus::Missing;
            break;
        case kavrin::ListedFileInfo::Kind::NotAFile:
            row.status = kavrin::RowStatus::Unreadable;
            break;
        case kavrin::ListedFileInfo::Kind::NotChecked:
            row.status = kavrin::RowStatus::NotChecked;
            break;
        }
        rows.push_back(std::move(row));
    }
    m_rows.Reset(std::move(rows));
    m_list.ShowRows(m_rows);
    m_strSfvPath = reader.FullPath();
    m_strComments = content.comments;
    if (!m_strComments.empty()) {
        ::ShowWindow(GetItem(IDC_COMMENTS_TOGGLE), SW_SHOW);
        ::SetWindowTextW(GetItem(IDC_COMMENTS), m_strComments.c_str());
    } else if (CommentsShown()) {
        // A panel left open would show nothing of this file and could not be closed.
        ShowComments(false);
    }

    if (!complete) {
        Message(win::Format(L"An error occurred while reading the file %ls.", path.c_str()),
                MB_OK | MB_ICONERROR);
        return;
    }
    m_strSfvFolder = folder;
    StartCheckRun();
}

void CKavrinDlg::StartCheckRun()
{
    // Names that could reach another computer or a device are never looked up.
    StartRun(m_rows.Ids([](const CResultRow& row) { return row.status != kavrin::RowStatus::NotChecked; }));
}

void CKavrinDlg::StartRun(std::vector<int> ids, RunPurpose purpose)
{
    // The run takes its rows now: it never reads the window's controls. It knows them by their
    // place in its own order, so sorting or selecting meanwhile changes nothing it verifies.
    std::vector<CCheckRow> rows;
    rows.reserve(ids.size());
    for (const int id : ids)
        rows.push_back({m_rows.Row(id).name, m_rows.Row(id).checksum});
    PrepareRun(static_cast<int>(ids.size()), purpose);
    m_runIds = std::move(ids);
    auto* run = new CCheckThread(m_pRunLink, m_pRunControl, std::move(rows), m_strSfvFolder);
    LaunchRun(run, run);
}

void CKavrinDlg::PrepareRun(int count, RunPurpose purpose)
{
    win::CProgressBar(GetItem(IDC_PROGRESS_TOTAL)).SetRange32(0, count);
    win::CProgressBar(GetItem(IDC_PROGRESS_FILE)).SetRange32(0, 100);
    ::SetWindowTextW(GetItem(IDC_LABEL_TOTAL), win::Format(L"Total progress (%d of %d files)", 0, count).c_str());

    if (m_hPauseEvent)
        ::CloseHandle(m_hPauseEvent);
    m_hPauseEvent = ::CreateEventW(nullptr, TRUE, TRUE, L"KavrinThreadEvent");
    // This window has not paused the new run; another copy may hold the shared event.
    m_bPaused = false;
    ShowPauseState();
    ::EnableWindow(GetItem(IDC_PAUSE), TRUE);
    ::SetWindowTextW(GetItem(IDC_CLOSE), L"Abort");

    m_runIds.clear();
    m_nRunRowsDone = 0;
    m_bFollowRun = true;
    m_bRunAborted = false;
    m_runPurpose = purpose;

    m_record.Clear();
    m_nShownPercent = -1;
    ++m_nRunSerial;
    m_pRunLink = std::make_shared<kavrin::CHostLink<ICheckHost>>(static_cast<ICheckHost*>(this));
    m_pRunControl = std::make_shared<kavrin::CRunControl>(m_hPauseEvent);
    if (m_fnOnRunWait)
        m_pRunControl->SetOnWait(m_fnOnRunWait);
}

template <class Run>
void CKavrinDlg::LaunchRun(Run* run, CCheckThread* check)
{
    if (!run->CreateThread()) {
        delete run;
        OnCheckEnded();
        return;
    }
    m_hRunThread.Reset(run->DuplicateThreadHandle());
    g_pCheckThread = check;
    ::SetTimer(m_hWnd, kShowProgressTimer, kShowProgressEveryMs, nullptr);
    ShowSummary();
    run->Resume();
}

void CKavrinDlg::RunEnded()
{
    // On the run's thread: a posted message, so the run never waits for this window.
    ::PostMessageW(m_hWnd, kMsgCheckEnded, m_nRunSerial, 0);
}

int CKavrinDlg::ShowVerifiedRows(const std::vector<kavrin::CVerifiedRow>& verified)
{
    // Each row changed with the list drawn would cost a round trip to the window manager; a
    // tick's rows are drawn at once instead.
    const win::CHeldRedraw held(m_list.GetSafeHwnd());
    int last = -1;
    for (const kavrin::CVerifiedRow& done : verified) {
        if (done.nRow < 0 || done.nRow >= static_cast<int>(m_runIds.size()))
            continue;
        const int id = m_runIds[static_cast<std::size_t>(done.nRow)];
        CResultRow& row = m_rows.Row(id);
        const bool read = done.status == kavrin::RowStatus::Intact || done.status == kavrin::RowStatus::Damaged;
        if (read) {
            row.computed = done.crc;
            last = done.nRow;
        } else {
            row.computed.reset();
        }
        // Unlisted files hashed for the list stay unlisted until it names them.
        if (m_runPurpose != RunPurpose::UpdateSfv)
            row.status = done.status;
        // A row that was read keeps the size text it had.
        m_list.ShowRowState(m_rows, id, !read);
    }
    return last;
}

void CKavrinDlg::ShowProgress(const kavrin::CRunProgress& progress)
{
    if (!progress.verified.empty()) {
        // The total moves with the rows that were read; a file that could not be read is marked
        // but leaves the total where it was.
        const int last = ShowVerifiedRows(progress.verified);
        m_nRunRowsDone = progress.nRowsDone;
        if (last >= 0) {
            ::SetWindowTextW(GetItem(IDC_LABEL_TOTAL),
                             win::Format(L"Total progress (%d of %d files)", last + 1,
                                         static_cast<int>(m_runIds.size())).c_str());
            win::CProgressBar(GetItem(IDC_PROGRESS_TOTAL)).SetPos(last + 1);
            if (m_bFollowRun)
                m_list.EnsureVisible(m_rows.IndexOf(m_runIds[static_cast<std::size_t>(last)]));
        }
        ShowSummary();
    }
    AddUnlisted(progress.unlisted);
    if (progress.nFilePercent >= 0 && progress.nFilePercent != m_nShownPercent) {
        m_nShownPercent = progress.nFilePercent;
        win::CProgressBar(GetItem(IDC_PROGRESS_FILE)).SetPos(m_nShownPercent);
        ::SetWindowTextW(GetItem(IDC_LABEL_FILE), win::Format(L"Current file (%d%%)", m_nShownPercent).c_str());
    }
}

void CKavrinDlg::ShowPauseState()
{
    if (!m_hPauseEvent)
        return;
    const bool held = ::WaitForSingleObject(m_hPauseEvent, 0) == WAIT_TIMEOUT;
    if (m_bPaused && !held) {
        // Another copy continued: the pause is no longer this window's to undo.
        m_bPaused = false;
        if (m_pRunControl)
            m_pRunControl->SetPausedHere(false);
    }
    ::SetWindowTextW(GetItem(IDC_PAUSE), held ? L"Continue" : L"Pause");
}

void CKavrinDlg::OnCheckEnded()
{
    // The run reaches nothing of this window's from here on, so what it recorded is final.
    if (m_pRunLink)
        m_pRunLink->Cut();
    const bool hadRun = m_pRunLink != nullptr;
    m_pRunLink.reset();
    m_pRunControl.reset();
    m_hRunThread.Reset();
    g_pCheckThread = nullptr;

    ::KillTimer(m_hWnd, kShowProgressTimer);
    const kavrin::CRunProgress progress = m_record.Take();
    ShowProgress(progress);
    ::EnableWindow(GetItem(IDC_PAUSE), FALSE);
    ::SetWindowTextW(GetItem(IDC_CLOSE), L"Close");
    if (m_hPauseEvent) {
        // A pause of this window's ends with its run: other copies must not stay held by it.
        if (m_bPaused)
            ::SetEvent(m_hPauseEvent);
        ::CloseHandle(m_hPauseEvent);
        m_hPauseEvent = nullptr;
    }
    m_bPaused = false;
    const bool complete = !m_bRunAborted && m_nRunRowsDone == static_cast<int>(m_runIds.size());
    m_runIds.clear();
    m_nRunRowsDone = 0;
    ShowSummary();
    if (hadRun && complete && m_runPurpose == RunPurpose::UpdateSfv)
        FinishUpdate();
    if (hadRun && m_pTray) {
        // The whole list, also after re-checking some of its rows.
        const int intact = m_rows.Counts().Count(kavrin::RowStatus::Intact);
        const std::wstring summary = win::Format(L"%d of %d files ok.", intact, m_rows.Count());
        m_pTray->ShowInfoBalloon(summary.c_str(), L"Operation complete", 1, 1);
    }
}

void CKavrinDlg::EndCurrentRun(DWORD waitMs)
{
    if (!HasCurrentRun())
        return;
    m_pRunControl->RequestAbort();
    m_bRunAborted = true;
    // A short grace for the run to see its abort; it needs nothing of this window to end, so a
    // run stuck in a read (a dead network share) is simply left behind.
    if (waitMs > 0)
        win::PumpingWait(m_hRunThread.Get(), waitMs);
    if (HasCurrentRun())
        OnCheckEnded();
}

void CKavrinDlg::OnPause()
{
    if (!m_hPauseEvent || !m_pRunControl)
        return;
    const bool held = ::WaitForSingleObject(m_hPauseEvent, 0) == WAIT_TIMEOUT;
    if (m_bPaused || held) {
        m_bPaused = false;
        m_pRunControl->SetPausedHere(false);
        ::SetEvent(m_hPauseEvent);
        ::SetWindowTextW(GetItem(IDC_PAUSE), L"Pause");
    } else {
        ::ResetEvent(m_hPauseEvent);
        m_bPaused = true;
        m_pRunControl->SetPausedHere(true);
        ::SetWindowTextW(GetItem(IDC_PAUSE), L"Continue");
    }
}

void CKavrinDlg::OnCloseButton()
{
    if (HasCurrentRun()) {
        // Also releases a paused run at once, without setting the shared event.
        m_pRunControl->RequestAbort();
        m_bRunAborted = true;
        ::SetWindowTextW(GetItem(IDC_CLOSE), L"Close");
        return;
    }
    OnCancel();
}

void CKavrinDlg::OnCancel()
{
    EndCurrentRun(kRunEndGraceMs);
    EndDialog(IDCANCEL);
}

void CKavrinDlg::OnOK()
{
    EndCurrentRun(kRunEndGraceMs);
    EndDialog(IDOK);
}

void CKavrinDlg::OnToggleComments()
{
    ShowComments(!CommentsShown());
}

void CKavrinDlg::OnCheckSfv()
{
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = L"Simple File Verificator (*.sfv)\0*.sfv\0All Files (*.*)\0*.*\0\0";
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (::GetOpenFileNameW(&ofn))
        LoadSfv(file.data());
}

void CKavrinDlg::OnCreateSfv()
{
    auto* create = new CKavrinCreate;
    ::ShowWindow(m_hWnd, SW_HIDE);
    const INT_PTR result = create->DoModal(m_hWnd);
    delete create;
    // From the notification area's menu the window stays where it was, hidden.
    if (m_pTray)
        return;
    if (result == IDOK)
        OnCancel();  // the SFV file was created: the program's work is done
    else
        ::ShowWindow(m_hWnd, SW_SHOW);
}

bool CKavrinDlg::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case ID_FILE_CHECKSFV:
        OnCheckSfv();
        return true;
    case ID_FILE_CREATESFV:
        OnCreateSfv();
        return true;
    case ID_FILE_EXIT:
        OnCancel();
        return true;
    case IDC_PAUSE:
        OnPause();
        return true;
    case IDC_COMMENTS_TOGGLE:
        OnToggleComments();
        return true;
    case IDC_CLOSE:
        OnCloseButton();
        return true;
    case ID_FILE_SAVERESULTS:
        OnSaveResults();
        return true;
    case ID_FILE_RECHECKFAILED:
        OnRecheckFailed();
        return true;
    case ID_FILE_FINDUNLISTED:
        OnFindUnlisted();
        return true;
    case ID_FILE_UPDATESFV:
        OnUpdateSfv();
        return true;
    case ID_FILE_RELOAD:
        OnReload();
        return true;
    case ID_RESULTS_COPY:
        OnCopy();
        return true;
    case ID_RESULTS_SELECTALL:
        OnSelectAll();
        return true;
    case ID_RESULTS_OPENFOLDER:
        OnOpenFolder();
        return true;
    case ID_RESULTS_RECHECKSELECTED:
        OnRecheckSelected();
        return true;
    case ID_HELP:
        return true;  // no help ships with the program
    default:
        return win::CDialog::OnCommand(id, code, control);
    }
}

bool CKavrinDlg::PreTranslateMessage(MSG& msg)
{
    const HWND list = m_list.GetSafeHwnd();
    // The user scrolling, clicking or moving about in the list takes it over from the run.
    if (msg.hwnd == list
        && (msg.message == WM_MOUSEWHEEL || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN
            || msg.message == WM_NCLBUTTONDOWN || msg.message == WM_KEYDOWN || msg.message == WM_VSCROLL))
        m_bFollowRun = false;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam != VK_SPACE) {
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        const bool inComments = msg.hwnd == GetItem(IDC_COMMENTS);
        int command = 0;
        if (msg.wParam == VK_F5 && !control && !shift)
            command = ID_FILE_RELOAD;
        else if (control && msg.wParam == 'O')
            command = ID_FILE_CHECKSFV;
        else if (control && msg.wParam == 'S')
            command = ID_FILE_SAVERESULTS;
        else if (control && msg.wParam == 'C' && !inComments)
            command = ID_RESULTS_COPY;
        else if (control && msg.wParam == 'A' && !inComments)
            command = ID_RESULTS_SELECTALL;
        if (command != 0) {
            OnCommand(command, 0, nullptr);
            return true;
        }
        // Shift+F10 and the menu key open the list's context menu at its focused row.
        if ((msg.wParam == VK_F10 && shift) || msg.wParam == VK_APPS) {
            if (msg.hwnd == list) {
                ShowContextMenu(POINT{-1, -1}, true);
                return true;
            }
        }
    }
    // The release of a key that opened the context menu opens nothing more.
    if ((msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && msg.hwnd == list
        && (msg.wParam == VK_APPS || (msg.wParam == VK_F10 && ::GetKeyState(VK_SHIFT) < 0)))
        return true;
    // Only a press of the space bar opens the Create dialog. Its release and character are
    // swallowed too, so the focused button is not clicked as well.
    if (msg.wParam != VK_SPACE)
        return false;
    if (msg.message == WM_KEYDOWN) {
        OnCreateSfv();
        return true;
    }
    return msg.message == WM_KEYUP || msg.message == WM_CHAR;
}

HBRUSH CKavrinDlg::OnCtlColor(HDC dc, HWND, UINT message)
{
    if (message == WM_CTLCOLORSTATIC) {
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, kBackground);
        ::SetBkMode(dc, OPAQUE);
    }
    return static_cast<HBRUSH>(m_brush.Get());
}

void CKavrinDlg::OnMinimize(WPARAM wParam, LPARAM lParam)
{
    m_pTray = CTrayIcon::Add(m_hWnd, IDR_MAINMENU, WM_USER, IDI_APP, L"Kavrin").release();
    ::DefWindowProcW(m_hWnd, WM_SYSCOMMAND, wParam, lParam);
    // Without an icon the window stays a normal minimised window, so it can still be restored.
    if (m_pTray)
        ::ShowWindow(m_hWnd, SW_HIDE);
}

void CKavrinDlg::OnTrayNotify(LPARAM mouseMessage)
{
    if (mouseMessage != WM_LBUTTONUP)
        return;
    delete m_pTray;
    m_pTray = nullptr;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

bool CKavrinDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_SYSCOMMAND:
        if (wParam != SC_MINIMIZE)
            return false;
        OnMinimize(wParam, lParam);
        result = 0;
        return true;
    case WM_USER:
        // Also the dialog manager's DM_GETDEFID: only what carries the icon's id is the icon's.
        if (wParam != IDR_MAINMENU)
            return false;
        OnTrayNotify(lParam);
        result = 1;
        return true;
    case WM_INITMENUPOPUP:
        // The File menu, of the window or of the notification icon.
        EnableFileCommands(reinterpret_cast<HMENU>(wParam));
        return false;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != m_list.GetSafeHwnd())
            return false;
        ShowContextMenu(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, lParam == -1);
        result = 0;
        return true;
    case kMsgCheckEnded:
        // An earlier run's end may still be queued when a newer run is current.
        if (wParam == m_nRunSerial && HasCurrentRun())
            OnCheckEnded();
        result = 0;
        return true;
    case WM_TIMER:
        if (wParam != kShowProgressTimer)
            return false;
        if (HasCurrentRun()) {
            ShowProgress(m_record.Take());
            ShowPauseState();
        }
        result = 0;
        return true;
    case WM_PAINT:
        if (!::IsIconic(m_hWnd))
            return false;
        OnPaint();
        result = 0;
        return true;
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<LRESULT>(m_hIcon);
        return true;
    default:
        return false;
    }
}

void CKavrinDlg::OnPaint()
{
    PAINTSTRUCT ps;
    const HDC dc = ::BeginPaint(m_hWnd, &ps);
    ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    const int x = (rc.right - rc.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rc.bottom - rc.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &ps);
}

bool CKavrinDlg::OnNotify(NMHDR* header, LRESULT& result)
{
    if (header->idFrom != IDC_RESULTS)
        return false;
    switch (header->code) {
    case LVN_COLUMNCLICK:
        OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        result = 0;
        return true;
    case NM_DBLCLK:
        if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem >= 0)
            OnOpenFolder();
        result = 0;
        return true;
    default:
        return false;
    }
}

void CKavrinDlg::Refuse(const wchar_t* text)
{
    Message(text, MB_OK | MB_ICONINFORMATION);
}

void CKavrinDlg::ShowSummary()
{
    kavrin::CStatusCounts counts = m_rows.Counts();
    std::wstring text;
    if (HasCurrentRun()) {
        // The rows the run has not reached yet count as to go, not as what they showed before.
        const int toGo = static_cast<int>(m_runIds.size()) - m_nRunRowsDone;
        for (std::size_t n = static_cast<std::size_t>(std::max(m_nRunRowsDone, 0)); n < m_runIds.size(); ++n)
            counts.Add(m_rows.Row(m_runIds[n]).status, -1);
        text = kavrin::RunningSummary(counts, toGo);
    } else {
        text = kavrin::FinishedSummary(counts);
    }
    if (win::GetWindowTextString(GetItem(IDC_SUMMARY)) != text)
        ::SetWindowTextW(GetItem(IDC_SUMMARY), text.c_str());
}

std::vector<int> CKavrinDlg::SelectedIds() const
{
    std::vector<int> ids;
    for (const int index : m_list.SelectedIndices())
        if (index < m_rows.Count())
            ids.push_back(m_rows.IdAt(index));
    return ids;
}

bool CKavrinDlg::SaveResults(const std::wstring& path) const
{
    return win::ReplaceFileContent(path, kavrin::ResultsCsvBytes(m_rows.CsvRows()));
}

void CKavrinDlg::OnSaveResults()
{
    if (m_strSfvPath.empty()) {
        Refuse(L"There are no results to save: check an SFV file first.");
        return;
    }
    const std::wstring proposed = kavrin::ResultsCsvPath(m_strSfvPath);
    const std::wstring folder = kavrin::FolderOfPath(m_strSfvPath);
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring name = proposed.substr(proposed.find_last_of(L'\\') + 1);
    std::copy(name.begin(), name.end(), file.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = L"CSV files (*.csv)\0*.csv\0All Files (*.*)\0*.*\0\0";
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrDefExt = L"csv";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    if (!::GetSaveFileNameW(&ofn))
        return;
    if (!SaveResults(file.data()))
        Message(win::Format(L"The results could not be saved to %ls.", file.data()), MB_OK | MB_ICONERROR);
}

void CKavrinDlg::Recheck(const std::vector<int>& ids)
{
    std::vector<int> found;
    for (const int id : ids) {
        CResultRow& row = m_rows.Row(id);
        row.computed.reset();
        const std::wstring listed = kavrin::ResolveListedName(m_strSfvFolder, row.name);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (listed.empty()
            || !::GetFileAttributesExW(win::FileSystemPath(listed).c_str(), GetFileExInfoStandard, &data)) {
            row.status = kavrin::RowStatus::Missing;
            row.size.reset();
        } else {
            row.status = kavrin::RowStatus::NotVerified;
            row.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            found.push_back(id);
        }
        m_list.ShowRow(m_rows, id);
    }
    StartRun(std::move(found));
}

void CKavrinDlg::OnRecheckFailed()
{
    if (HasCurrentRun()) {
        Refuse(L"Files can be checked again once the current check has ended.");
        return;
    }
    const std::vector<int> ids =
        m_rows.Ids([](const CResultRow& row) { return kavrin::IsFailedStatus(row.status); });
    if (ids.empty()) {
        Refuse(L"There are no damaged, missing, unreadable or unverified files to check again.");
        return;
    }
    Recheck(ids);
}

void CKavrinDlg::OnRecheckSelected()
{
    if (HasCurrentRun()) {
        Refuse(L"Files can be checked again once the current check has ended.");
        return;
    }
    std::vector<int> ids;
    for (const int id : SelectedIds()) {
        const kavrin::RowStatus status = m_rows.Row(id).status;
        if (status != kavrin::RowStatus::NotChecked && status != kavrin::RowStatus::NotListed)
            ids.push_back(id);
    }
    if (ids.empty()) {
        Refuse(L"Select the listed files to check again.");
        return;
    }
    Recheck(ids);
}

void CKavrinDlg::OnReload()
{
    if (m_strSfvPath.empty()) {
        OnCheckSfv();
        return;
    }
    const std::wstring path = m_strSfvPath;
    LoadSfv(path);
}

void CKavrinDlg::OnCopy()
{
    const std::vector<int> ids = SelectedIds();
    if (ids.empty())
        return;
    std::wstring text;
    for (const int id : ids) {
        text += CResultRows::CopyLine(m_rows.Row(id));
        text += L"\r\n";
    }
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
        ::GlobalUnlock(memory);
        if (!::SetClipboardData(CF_UNICODETEXT, memory))
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

void CKavrinDlg::OnSelectAll()
{
    m_list.SelectAll();
}

void CKavrinDlg::OnOpenFolder()
{
    const std::vector<int> ids = SelectedIds();
    if (ids.empty())
        return;
    const CResultRow& row = m_rows.Row(ids.front());
    if (row.status == kavrin::RowStatus::NotChecked)
        return;  // never looked up, not even to show it
    const std::wstring path = win::FullPathName(kavrin::ResolveListedName(m_strSfvFolder, row.name));
    if (m_pfnShowInFolder)
        m_pfnShowInFolder(path);
}

void CKavrinDlg::OnColumnClick(int column)
{
    if (column < 0 || column > 3)
        return;
    m_bFollowRun = false;
    const std::vector<int> selected = SelectedIds();
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    const int focusedId = focused >= 0 && focused < m_rows.Count() ? m_rows.IdAt(focused) : -1;
    m_rows.SortBy(static_cast<ResultColumn>(column));
    m_list.ShowRows(m_rows);
    // The same rows stay selected, wherever they went.
    for (const int id : selected)
        m_list.SetItemState(m_rows.IndexOf(id), LVIS_SELECTED, LVIS_SELECTED);
    if (focusedId >= 0) {
        m_list.SetItemState(m_rows.IndexOf(focusedId), LVIS_FOCUSED, LVIS_FOCUSED);
        m_list.EnsureVisible(m_rows.IndexOf(focusedId));
    }
}

void CKavrinDlg::ShowContextMenu(POINT at, bool fromKeyboard)
{
    if (fromKeyboard) {
        // Below the focused row, or the list's corner.
        const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
        RECT rc{};
        rc.left = LVIR_LABEL;
        if (focused < 0
            || !::SendMessageW(m_list.GetSafeHwnd(), LVM_GETITEMRECT, static_cast<WPARAM>(focused),
                               reinterpret_cast<LPARAM>(&rc)))
            rc = RECT{4, 4, 4, 4};
        at = POINT{rc.left, rc.bottom};
        ::ClientToScreen(m_list.GetSafeHwnd(), &at);
    }
    const bool selected = m_list.GetSelectedCount() > 0;
    const HMENU menu = ::CreatePopupMenu();
    const UINT whenSelected = selected ? MF_ENABLED : MF_GRAYED;
    ::AppendMenuW(menu, MF_STRING | whenSelected, ID_RESULTS_COPY, L"&Copy\tCtrl+C");
    ::AppendMenuW(menu, MF_STRING | (m_rows.Count() > 0 ? MF_ENABLED : MF_GRAYED), ID_RESULTS_SELECTALL,
                  L"Select &All\tCtrl+A");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING | whenSelected, ID_RESULTS_OPENFOLDER, L"&Open Containing Folder");
    ::AppendMenuW(menu, MF_STRING | (selected && !HasCurrentRun() ? MF_ENABLED : MF_GRAYED),
                  ID_RESULTS_RECHECKSELECTED, L"&Re-check Selected");
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

void CKavrinDlg::OnFindUnlisted()
{
    if (HasCurrentRun()) {
        Refuse(L"Unlisted files can be looked for once the current check has ended.");
        return;
    }
    if (m_strSfvPath.empty()) {
        Refuse(L"Check an SFV file first: the files it does not list are looked for in its folder.");
        return;
    }
    // Every row names a file that is not to be found again: the listed ones, and those found
    // before.
    std::vector<std::wstring> listed;
    for (int id = 0; id < m_rows.Count(); ++id) {
        const CResultRow& row = m_rows.Row(id);
        if (row.status != kavrin::RowStatus::NotChecked && !row.name.empty())
            listed.push_back(win::FullPathName(kavrin::ResolveListedName(m_strSfvFolder, row.name)));
    }
    PrepareRun(0, RunPurpose::FindUnlisted);
    ::SetWindowTextW(GetItem(IDC_LABEL_TOTAL), L"Total progress");
    LaunchRun(new CUnlistedThread(m_pRunLink, m_pRunControl, m_strSfvFolder, m_strSfvPath, listed), nullptr);
}

void CKavrinDlg::AddUnlisted(const std::vector<kavrin::CUnlistedFile>& files)
{
    for (const kavrin::CUnlistedFile& file : files) {
        const std::wstring plain = win::FullPathName(file.path);
        const auto slash = plain.find_last_of(L'\\');
        CResultRow row;
        // The name the list would give it, as a new list names its files.
        row.name = kavrin::SfvPathForm(m_strSfvFolder, kavrin::FolderOfPath(plain), plain.substr(slash + 1));
        row.size = file.size;
        row.status = kavrin::RowStatus::NotListed;
        m_list.ShowAddedRow(m_rows, m_rows.Add(std::move(row)));
    }
    if (!files.empty())
        ShowSummary();
}

void CKavrinDlg::OnUpdateSfv()
{
    if (HasCurrentRun()) {
        Refuse(L"The SFV file can be updated once the current check has ended.");
        return;
    }
    const std::vector<int> ids =
        m_rows.Ids([](const CResultRow& row) { return row.status == kavrin::RowStatus::NotListed; });
    if (m_strSfvPath.empty() || ids.empty()) {
        Refuse(L"There are no unlisted files to add. Find Unlisted Files looks for them.");
        return;
    }
    const std::wstring question =
        win::Format(L"Add %d unlisted files with their checksums to %ls?", static_cast<int>(ids.size()),
                    m_strSfvPath.c_str());
    if (Message(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    StartRun(ids, RunPurpose::UpdateSfv);
}

void CKavrinDlg::FinishUpdate()
{
    std::vector<kavrin::SfvNewEntry> entries;
    std::vector<int> added;
    std::wstring unread;
    for (const int id : m_rows.Ids([](const CResultRow& row) { return row.status == kavrin::RowStatus::NotListed; })) {
        const CResultRow& row = m_rows.Row(id);
        if (row.computed) {
            entries.push_back({row.name, *row.computed});
            added.push_back(id);
        } else {
            unread += L"\r\n" + row.name;
        }
    }
    std::string original, updated;
    std::wstring refused;
    if (entries.empty()) {
        Message(L"No file could be read: the SFV file was not changed." + unread, MB_OK | MB_ICONERROR);
        return;
    }
    if (!win::ReadFileContent(m_strSfvPath, original)) {
        Message(win::Format(L"The SFV file %ls could not be read: it was not changed.", m_strSfvPath.c_str()),
                MB_OK | MB_ICONERROR);
        return;
    }
    switch (kavrin::AppendSfvEntries(original, entries, updated, &refused)) {
    case kavrin::SfvAppendResult::NotEncodable:
        Message(L"The SFV file was not changed: its encoding cannot hold the name " + refused + L".",
                MB_OK | MB_ICONERROR);
        return;
    case kavrin::SfvAppendResult::NotReadBack:
        Message(L"The SFV file was not changed: lines added to it would not read back as written.",
                MB_OK | MB_ICONERROR);
        return;
    case kavrin::SfvAppendResult::Appended:
        break;
    }
    if (!win::ReplaceFileContent(m_strSfvPath, updated)) {
        Message(win::Format(L"The SFV file %ls could not be written: it was not changed.", m_strSfvPath.c_str()),
                MB_OK | MB_ICONERROR);
        return;
    }
    // The list names them now, with the checksums just computed.
    for (const int id : added) {
        CResultRow& row = m_rows.Row(id);
        row.checksum = kavrin::CrcText(*row.computed);
        row.status = kavrin::RowStatus::Intact;
        m_list.ShowRow(m_rows, id);
    }
    ShowSummary();
    std::wstring text = win::Format(L"%d files were added to the SFV file.", static_cast<int>(added.size()));
    if (!unread.empty())
        text += L"\r\n\r\nThese files could not be read and were not added:" + unread;
    Message(text, MB_OK | MB_ICONINFORMATION);
}

void CKavrinDlg::EnableFileCommands(HMENU menu) const
{
    const bool idle = !HasCurrentRun();
    const bool loaded = !m_strSfvPath.empty();
    bool failed = false, unlisted = false;
    for (int id = 0; id < m_rows.Count() && !(failed && unlisted); ++id) {
        failed = failed || kavrin::IsFailedStatus(m_rows.Row(id).status);
        unlisted = unlisted || m_rows.Row(id).status == kavrin::RowStatus::NotListed;
    }
    const auto enable = [menu](UINT command, bool on) {
        ::EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(ID_FILE_SAVERESULTS, loaded);
    enable(ID_FILE_RECHECKFAILED, idle && failed);
    enable(ID_FILE_FINDUNLISTED, idle && loaded);
    enable(ID_FILE_UPDATESFV, idle && unlisted);
}
