#include "app/KavrinDlg.h"

#include <commdlg.h>

#include <vector>

#include "app/AppMessages.h"
#include "app/CommandLineScan.h"
#include "create/KavrinCreate.h"
#include "engine/CheckThread.h"
#include "engine/PathText.h"
#include "engine/SfvFile.h"
#include "engine/SizeText.h"
#include "res/resource.h"
#include "shell/TrayIcon.h"
#include "shell/UpdateThread.h"
#include "win/FilePath.h"
#include "win/PumpingWait.h"
#include "win/WideString.h"
#include "win/WindowPlacement.h"

namespace {

constexpr COLORREF kBackground = RGB(246, 247, 250);
constexpr int kNarrowWidth = 396;
constexpr int kWideWidth = 707;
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
    win::SetWindowWidth(m_hWnd, kNarrowWidth);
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
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"File", 200);
    m_list.InsertColumn(1, L"File Size", 70);
    m_list.InsertColumn(2, L"Checksum", 63);

    m_imageList = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    ::ImageList_SetBkColor(m_imageList, CLR_NONE);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    int* const indices[] = {&m_nImageOk, &m_nImageBad, &m_nImagePending, &m_nImageMissing};
    const int icons[] = {IDI_OK, IDI_BAD, IDI_PENDING, IDI_MISSING};
    for (int i = 0; i < 4; ++i) {
        const HICON icon =
            static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(icons[i]), IMAGE_ICON, 16, 16, 0));
        *indices[i] = ::ImageList_ReplaceIcon(m_imageList, -1, icon);
        ::DestroyIcon(icon);
    }
    m_list.SetImageList(m_imageList, LVSIL_SMALL);
}

bool CKavrinDlg::HasCurrentRun() const
{
    return m_pRunLink != nullptr;
}

int CKavrinDlg::Message(const std::wstring& text, UINT type)
{
    return ::MessageBoxW(m_hWnd, text.c_str(), L"Kavrin", type);
}

void CKavrinDlg::ShowComments(bool show)
{
    ::ShowWindow(GetItem(IDC_COMMENTS), show ? SW_SHOW : SW_HIDE);
    win::SetWindowWidth(m_hWnd, show ? kWideWidth : kNarrowWidth);
    ::SetWindowTextW(GetItem(IDC_COMMENTS_TOGGLE), show ? L"Comments <<" : L"Comments >>");
}

void CKavrinDlg::LoadSfv(const std::wstring& path)
{
    EndCurrentRun(0);

    m_list.DeleteAllItems();
    m_strComments.clear();
    ::ShowWindow(GetItem(IDC_COMMENTS_TOGGLE), SW_HIDE);
    ::SetWindowTextW(GetItem(IDC_COMMENTS), L"");
    ::SetWindowTextW(GetItem(IDC_LABEL_TOTAL), L"Total progress");
    win::CProgressBar(GetItem(IDC_PROGRESS_TOTAL)).SetPos(0);

    kavrin::CSfvFileReader reader;
    if (!reader.Open(path)) {
        if (::IsWindowVisible(GetItem(IDC_COMMENTS)))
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
    for (const kavrin::SfvEntry& entry : content.entries) {
        CResultRow row;
        row.name = entry.name;
        row.checksum = entry.checksum;
        const std::wstring listed = kavrin::ResolveListedName(folder, entry.name);
        const std::wstring file = listed.empty() ? listed : win::FileSystemPath(listed);
        const DWORD attributes = file.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            row.image = m_nImageMissing;
            row.size = L"Not found";
        } else {
            win::CFileHandle probe(::CreateFileW(file.c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr,
                                                 OPEN_EXISTING, 0, nullptr));
            row.image = probe ? m_nImagePending : m_nImageMissing;
            LARGE_INTEGER size{};
            if (probe && ::GetFileSizeEx(probe.Get(), &size))
                row.size = kavrin::FormatSizeText(size.QuadPart);
        }
        rows.push_back(std::move(row));
    }
    m_list.SetRows(std::move(rows));
    m_strComments = content.comments;
    if (!m_strComments.empty()) {
        ::ShowWindow(GetItem(IDC_COMMENTS_TOGGLE), SW_SHOW);
        ::SetWindowTextW(GetItem(IDC_COMMENTS), m_strComments.c_str());
    } else if (::IsWindowVisible(GetItem(IDC_COMMENTS))) {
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
    const int count = m_list.GetItemCount();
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

    // The run takes its rows now: it never reads the window's controls.
    std::vector<CCheckRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n)
        rows.push_back({m_list.GetItemText(n, 0), m_list.GetItemText(n, 2)});

    m_record.Clear();
    m_nShownPercent = -1;
    ++m_nRunSerial;
    m_pRunLink = std::make_shared<kavrin::CHostLink<ICheckHost>>(static_cast<ICheckHost*>(this));
    m_pRunControl = std::make_shared<kavrin::CRunControl>(m_hPauseEvent);
    auto* run = new CCheckThread(m_pRunLink, m_pRunControl, std::move(rows), m_strSfvFolder);
    if (!run->CreateThread()) {
        delete run;
        OnCheckEnded();
        return;
    }
    m_hRunThread.Reset(run->DuplicateThreadHandle());
    g_pCheckThread = run;
    ::SetTimer(m_hWnd, kShowProgressTimer, kShowProgressEveryMs, nullptr);
    run->Resume();
}

void CKavrinDlg::RunEnded()
{
    // On the run's thread: a posted message, so the run never waits for this window.
    ::PostMessageW(m_hWnd, kMsgCheckEnded, m_nRunSerial, 0);
}

void CKavrinDlg::ShowProgress(const kavrin::CRunProgress& progress)
{
    if (!progress.verified.empty()) {
        for (const kavrin::CVerifiedRow& row : progress.verified)
            m_list.SetItemImage(row.nRow, row.bIntact ? m_nImageOk : m_nImageBad);
        const int last = progress.verified.back().nRow;
        ::SetWindowTextW(GetItem(IDC_LABEL_TOTAL),
                         win::Format(L"Total progress (%d of %d files)", last + 1, m_list.GetItemCount()).c_str());
        win::CProgressBar(GetItem(IDC_PROGRESS_TOTAL)).SetPos(last + 1);
        m_list.EnsureVisible(last);
    }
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
    if (hadRun && m_pTray) {
        const std::wstring summary = win::Format(L"%d of %d files ok.", progress.nOkCount, m_list.GetItemCount());
        m_pTray->ShowInfoBalloon(summary.c_str(), L"Operation complete", 1, 1);
    }
}

void CKavrinDlg::EndCurrentRun(DWORD waitMs)
{
    if (!HasCurrentRun())
        return;
    m_pRunControl->RequestAbort();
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
    ShowComments(!::IsWindowVisible(GetItem(IDC_COMMENTS)));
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
    case ID_HELP:
        return true;  // no help ships with the program
    default:
        return win::CDialog::OnCommand(id, code, control);
    }
}

bool CKavrinDlg::PreTranslateMessage(MSG& msg)
{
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
        OnTrayNotify(lParam);
        result = 1;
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
