// The notification-area icon: its calls of the system watched through the seam, its hooks on
// real windows, its popup menu driven by keys.
#include "shell/TrayIcon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "res/TestResources.h"
#include "res/resource.h"
#include "win/Dpi.h"
#include "win/Handle.h"
#include "win/WideString.h"

namespace {

// ---- The seam: every call of the system, with the record as the system would read it.

struct CNotifyCall {
    DWORD operation;
    NOTIFYICONDATAW data;  // the first cbSize bytes of the record given, the rest zero
    DWORD threadId;
};

std::vector<CNotifyCall> g_calls;
BOOL g_bAnswer = TRUE;

BOOL WINAPI RecordNotify(DWORD operation, PNOTIFYICONDATAW data)
{
    CNotifyCall call{operation, {}, ::GetCurrentThreadId()};
    std::memcpy(&call.data, data, std::min<std::size_t>(data->cbSize, sizeof call.data));
    g_calls.push_back(call);
    return g_bAnswer;
}

class CNotifyRecorder {
public:
    CNotifyRecorder() : m_pfnPrevious(CTrayIcon::SetShellNotifyFunction(RecordNotify))
    {
        g_calls.clear();
        g_bAnswer = TRUE;
    }
    ~CNotifyRecorder() { CTrayIcon::SetShellNotifyFunction(m_pfnPrevious); }

private:
    PFN_SHELL_NOTIFY_ICON m_pfnPrevious;
};

// ---- A notification window that logs what reaches its own procedure.

std::vector<std::wstring> g_windowLog;
std::function<void(UINT, WPARAM, LPARAM)> g_onMessage;  // runs after logging
bool g_bMenuWasBold = false;
std::vector<UINT> g_menuItems;

LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_USER:
        g_windowLog.push_back(win::Format(L"callback %u 0x%04x", static_cast<unsigned>(wParam),
                                          static_cast<unsigned>(lParam)));
        break;
    case WM_COMMAND:
        g_windowLog.push_back(win::Format(L"command %u", static_cast<unsigned>(LOWORD(wParam))));
        break;
    case WM_INITMENUPOPUP: {
        const HMENU popup = reinterpret_cast<HMENU>(wParam);
        g_windowLog.push_back(L"menu");
        g_bMenuWasBold = ::GetMenuDefaultItem(popup, TRUE, 0) == 0;
        g_menuItems.clear();
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
            g_menuItems.push_back(::GetMenuItemID(popup, i));
        break;
    }
    default:
        if (message == CTrayIcon::TaskbarCreatedMessage())
            g_windowLog.push_back(L"taskbar created");
        break;
    }
    if (g_onMessage)
        g_onMessage(message, wParam, lParam);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateNotifyWindow(HWND parent = nullptr)
{
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = NotifyWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KavrinTrayTest";
        return ::RegisterClassW(&wc);
    }();
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    return ::CreateWindowExW(0, reinterpret_cast<LPCWSTR>(atom), L"", style, 0, 0, 100, 100, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

WNDPROC ProcOf(HWND hwnd)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
}

HICON AppIcon()
{
    return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::wstring Letters(std::size_t count)
{
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i)
        text += static_cast<wchar_t>(L'a' + i % 26);
    return text;
}

class TrayIcon : public testing::Test {
protected:
    void SetUp() override
    {
        g_windowLog.clear();
        g_onMessage = nullptr;
        g_bMenuWasBold = false;
        g_menuItems.clear();
        m_hWnd = CreateNotifyWindow();
        ASSERT_NE(m_hWnd, nullptr);
        m_pfnOriginal = ProcOf(m_hWnd);
    }
    void TearDown() override
    {
        g_onMessage = nullptr;
        if (::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
    }
    // Sends a mouse event over icon id to the window as the shell does.
    void Callback(LPARAM mouse, UINT id = IDR_MAINMENU) { ::SendMessageW(m_hWnd, WM_USER, id, mouse); }

    CNotifyRecorder m_recorder;
    HWND m_hWnd = nullptr;
    WNDPROC m_pfnOriginal = nullptr;
};

using Log = std::vector<std::wstring>;

TEST_F(TrayIcon, StartsEmptyWithItsTipFromTheStringResource)
{
    // The recorder copies kRecordSize bytes into a NOTIFYICONDATAW and the memcmp below compares
    // that many, so the declared record must fit inside the system's structure.
    static_assert(sizeof(NOTIFYICONDATAW) >= CTrayIcon::kRecordSize);
    struct Case { UINT id; std::wstring tip; };
    // IDR_MAINMENU has no string of that number, so its tip stays empty; the long string is
    // expected as its first 127 units only.
    const Case cases[] = {
        {IDR_MAINMENU, L""},
        {IDS_TEST_TIP, L"Tip from the resources"},
        {IDS_TEST_LONG_TIP, Letters(127)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CTrayIcon icon(c.id);
        const NOTIFYICONDATAW& data = icon.IconData();
        // Each icon declares the same record size, whatever its id.
        EXPECT_EQ(data.cbSize, 936u);
        EXPECT_EQ(data.uID, c.id);
        EXPECT_EQ(data.szTip, c.tip);
        EXPECT_EQ(data.hWnd, nullptr);
        EXPECT_EQ(data.hIcon, nullptr);
        EXPECT_EQ(data.uFlags, 0u);
        EXPECT_FALSE(icon.IsShown());
    }
    // Building an icon and reading its record never calls the system.
    EXPECT_TRUE(g_calls.empty());
}

// One system call per real change: the first icon adds, a second icon changes, a null icon
// deletes, and a null icon while nothing is shown reports success without a call. A null tip keeps
// the tip already held.
TEST_F(TrayIcon, AddChangeRemoveAndNothingMore)
{
    CTrayIcon icon(IDR_MAINMENU);
    icon.SetNotifyTarget(m_hWnd, WM_USER);
    const HICON first = AppIcon();
    const HICON second = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_OK));

    EXPECT_TRUE(icon.SetIconHandle(first, L"Kavrin"));
    EXPECT_TRUE(icon.SetIconHandle(second, nullptr));
    EXPECT_TRUE(icon.SetIconHandle(nullptr, nullptr));
    EXPECT_TRUE(icon.SetIconHandle(nullptr, L"ignored"));

    ASSERT_EQ(g_calls.size(), 3u);
    const DWORD all = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    struct Expected { DWORD operation; HICON icon; DWORD flags; };
    // The deletion still carries the last icon handle and keeps the tip and message flags; only
    // NIF_ICON is dropped.
    const Expected expected[] = {{NIM_ADD, first, all}, {NIM_MODIFY, second, all}, {NIM_DELETE, second, NIF_TIP | NIF_MESSAGE}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const NOTIFYICONDATAW& data = g_calls[i].data;
        EXPECT_EQ(g_calls[i].operation, expected[i].operation);
        EXPECT_EQ(data.cbSize, 936u);
        EXPECT_EQ(data.hWnd, m_hWnd);
        EXPECT_EQ(data.uID, static_cast<UINT>(IDR_MAINMENU));
        EXPECT_EQ(data.uCallbackMessage, static_cast<UINT>(WM_USER));
        EXPECT_EQ(data.hIcon, expected[i].icon);
        EXPECT_EQ(data.uFlags, expected[i].flags);
        // Every record still says "Kavrin": each null tip kept it, and the tip given with the
        // fourth call made no call at all.
        EXPECT_STREQ(data.szTip, L"Kavrin");
        EXPECT_EQ(data.dwState, 0u);
        EXPECT_EQ(data.dwStateMask, 0u);
    }
    EXPECT_FALSE(icon.IsShown());
}

// The flags name only fields that hold something: NIF_TIP needs a non-empty tip, NIF_MESSAGE needs
// both a target window and a non-zero message, and NIF_ICON is set in every case here.
TEST_F(TrayIcon, FlagsFollowTheTipAndTheCallback)
{
    struct Case { HWND target; UINT callback; const wchar_t* tip; DWORD flags; };
    const Case cases[] = {
        {m_hWnd, WM_USER, L"tip", NIF_ICON | NIF_TIP | NIF_MESSAGE},
        {m_hWnd, WM_USER, L"", NIF_ICON | NIF_MESSAGE},
        {m_hWnd, 0, L"tip", NIF_ICON | NIF_TIP},
        {nullptr, WM_USER, L"tip", NIF_ICON | NIF_TIP},
        {nullptr, 0, nullptr, NIF_ICON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Clears the previous case's deletion, recorded when its icon went out of scope, so
        // g_calls holds only this case's add.
        g_calls.clear();
        CTrayIcon icon(IDR_MAINMENU);
        icon.SetNotifyTarget(c.target, c.callback);
        EXPECT_TRUE(icon.SetIconHandle(AppIcon(), c.tip));
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].operation, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(g_calls[0].data.uFlags, c.flags);
    }
}

// A refused add or change leaves the icon counted as not shown, so the next call adds it again
// rather than changing it.
TEST_F(TrayIcon, ARefusedCallLeavesNoIconShown)
{
    CTrayIcon icon(IDR_MAINMENU);
    icon.SetNotifyTarget(m_hWnd, WM_USER);
    g_bAnswer = FALSE;
    EXPECT_FALSE(icon.SetIconHandle(AppIcon(), L"Kavrin"));
    EXPECT_FALSE(icon.IsShown());
    g_bAnswer = TRUE;
    EXPECT_TRUE(icon.SetIconHandle(AppIcon(), nullptr));  // added anew, not changed
    g_bAnswer = FALSE;
    EXPECT_FALSE(icon.SetIconHandle(AppIcon(), nullptr));  // a refused change loses it too
    EXPECT_FALSE(icon.IsShown());
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].operation, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(g_calls[1].operation, static_cast<DWORD>(NIM_ADD));
    // The third call is a change, which shows the second add was accepted and counted.
    EXPECT_EQ(g_calls[2].operation, static_cast<DWORD>(NIM_MODIFY));
}

// Tips are cut to 127 UTF-16 units, balloon texts to 255 and titles to 63, and a cut never splits
// a surrogate pair.
TEST_F(TrayIcon, TextsAreCutToTheirFields)
{
    const std::wstring emoji = L"\U0001F600";  // one character, two UTF-16 units
    struct Case { std::wstring given; std::wstring kept; };
    const Case tips[] = {
        {Letters(200), Letters(127)},
        {Letters(127), Letters(127)},
        {Letters(126) + emoji, Letters(126)},  // never half a character
        {Letters(125) + emoji, Letters(125) + emoji},
    };
    for (const auto& c : tips) {
        SCOPED_TRACE(c.given.size());
        CTrayIcon icon(IDR_MAINMENU);
        icon.SetIconHandle(AppIcon(), c.given.c_str());
        EXPECT_EQ(std::wstring(g_calls.back().data.szTip), c.kept);
    }

    CTrayIcon icon(IDR_MAINMENU);
    icon.SetIconHandle(AppIcon(), L"Kavrin");
    // 300 letters of text come back as 255, 100 letters of title as 63.
    EXPECT_TRUE(icon.ShowInfoBalloon(Letters(300).c_str(), Letters(100).c_str(), 1, NIIF_INFO));
    EXPECT_EQ(std::wstring(g_calls.back().data.szInfo), Letters(255));
    EXPECT_EQ(std::wstring(g_calls.back().data.szInfoTitle), Letters(63));
    // 254 + 2 = 256 units for the text and 62 + 2 = 64 for the title: each cut would fall inside
    // the emoji, so each keeps only the letters.
    EXPECT_TRUE(icon.ShowInfoBalloon((Letters(254) + emoji).c_str(), (Letters(62) + emoji).c_str(), 1, NIIF_INFO));
    EXPECT_EQ(std::wstring(g_calls.back().data.szInfo), Letters(254));
    EXPECT_EQ(std::wstring(g_calls.back().data.szInfoTitle), Letters(62));
}

// A balloon needs a shown icon, goes out as a change carrying only NIF_INFO, and later calls leave
// NIF_INFO out so it is not shown again.
TEST_F(TrayIcon, BalloonIsShownOnceAndOnlyOnAShownIcon)
{
    CTrayIcon icon(IDR_MAINMENU);
    icon.SetNotifyTarget(m_hWnd, WM_USER);
    // Nothing shown yet: refused without calling the system.
    EXPECT_FALSE(icon.ShowInfoBalloon(L"7 of 9 files ok.", L"Operation complete", 1, NIIF_INFO));
    EXPECT_TRUE(g_calls.empty());

    icon.SetIconResource(IDI_APP, L"Kavrin");
    // Drops the add so that g_calls[0] is the balloon call.
    g_calls.clear();
    EXPECT_TRUE(icon.ShowInfoBalloon(L"7 of 9 files ok.", L"Operation complete", 1, NIIF_INFO));
    ASSERT_EQ(g_calls.size(), 1u);
    const NOTIFYICONDATAW& balloon = g_calls[0].data;
    EXPECT_EQ(g_calls[0].operation, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(balloon.cbSize, 936u);
    // Only NIF_INFO: the balloon call does not resend icon, tip or message.
    EXPECT_EQ(balloon.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_STREQ(balloon.szInfo, L"7 of 9 files ok.");
    EXPECT_STREQ(balloon.szInfoTitle, L"Operation complete");
    // The timeout passes through as given.
    EXPECT_EQ(balloon.uTimeout, 1u);
    EXPECT_EQ(balloon.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));

    // Null texts are sent as empty strings rather than refused.
    EXPECT_TRUE(icon.ShowInfoBalloon(nullptr, nullptr, 5, NIIF_WARNING));
    EXPECT_STREQ(g_calls.back().data.szInfo, L"");
    EXPECT_STREQ(g_calls.back().data.szInfoTitle, L"");
    EXPECT_EQ(g_calls.back().data.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));

    // A tip change afterwards does not bring the balloon back.
    EXPECT_TRUE(icon.SetIconHandle(AppIcon(), L"New tip"));
    EXPECT_EQ(g_calls.back().data.uFlags & NIF_INFO, 0u);
    EXPECT_STREQ(g_calls.back().data.szTip, L"New tip");
}

TEST_F(TrayIcon, IconResources)
{
    CTrayIcon icon(IDS_TEST_TIP);
    icon.SetNotifyTarget(m_hWnd, WM_USER);
    // The program's icon 128, with no tip of its own: the tip becomes string 128, which is none.
    EXPECT_TRUE(icon.SetIconResource(IDI_APP, nullptr));
    EXPECT_TRUE(icon.IsShown());
    // Drawn at the small-icon size of the window's DPI, not the large icon shrunk.
    ASSERT_NE(g_calls.back().data.hIcon, nullptr);
    EXPECT_EQ(g_calls.back().data.hIcon, icon.IconData().hIcon);
    // GetIconInfo creates a colour and a mask bitmap the caller owns; both are deleted once the
    // width is read.
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon.IconData().hIcon, &info));
    BITMAP bm{};
    ::GetObjectW(info.hbmColor, sizeof bm, &bm);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_EQ(bm.bmWidth, win::SmallIconSizeForDpi(win::DpiOfWindow(m_hWnd)));
    // The width is the system small-icon size scaled from the system DPI to the window's DPI, e.g.
    // MulDiv(16, 144, 96) = 24 for a window at 144.
    EXPECT_EQ(bm.bmWidth, ::MulDiv(::GetSystemMetrics(SM_CXSMICON), static_cast<int>(win::DpiOfWindow(m_hWnd)),
                                   static_cast<int>(win::DpiOfWindow(nullptr))));
    EXPECT_STREQ(g_calls.back().data.szTip, L"");
    // The empty tip leaves NIF_TIP out.
    EXPECT_EQ(g_calls.back().data.uFlags, static_cast<UINT>(NIF_ICON | NIF_MESSAGE));
    // No icon resource with that number: removal.
    EXPECT_TRUE(icon.SetIconResource(IDS_TEST_TIP, nullptr));
    EXPECT_EQ(g_calls.back().operation, static_cast<DWORD>(NIM_DELETE));
    // The tip still follows the number given: string IDS_TEST_TIP is loaded even though its icon
    // could not be.
    EXPECT_STREQ(g_calls.back().data.szTip, L"Tip from the resources");
    EXPECT_FALSE(icon.IsShown());
    // A given tip wins over the string of the same number.
    EXPECT_TRUE(icon.SetIconResource(IDI_APP, L"Kavrin"));
    EXPECT_STREQ(g_calls.back().data.szTip, L"Kavrin");
    // Number 0 also ends in removal.
    EXPECT_TRUE(icon.SetIconResource(0, nullptr));
    EXPECT_EQ(g_calls.back().operation, static_cast<DWORD>(NIM_DELETE));
}

// An icon that hooked the window but was never shown makes no call on destruction, a shown one
// deletes itself, and both put the window's own procedure back.
TEST_F(TrayIcon, DestructionRemovesAShownIconAndItsHooks)
{
    {
        CTrayIcon hidden(IDR_MAINMENU);
        hidden.SetNotifyTarget(m_hWnd, WM_USER);
        // Setting the target alone subclasses the window.
        EXPECT_EQ(ProcOf(m_hWnd), &SubclassWndProc);
    }
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(ProcOf(m_hWnd), m_pfnOriginal);
    {
        CTrayIcon shown(IDR_MAINMENU);
        shown.SetNotifyTarget(m_hWnd, WM_USER);
        shown.SetIconResource(IDI_APP, L"Kavrin");
    }
    // The add from SetIconResource, then the deletion from the destructor.
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].operation, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(g_calls[1].data.uID, static_cast<UINT>(IDR_MAINMENU));
    EXPECT_EQ(ProcOf(m_hWnd), m_pfnOriginal);
}

TEST_F(TrayIcon, RightButtonReleaseOpensTheMenuWithItsFirstItemBold)
{
    CTrayIcon icon(IDR_MAINMENU);
    icon.SetNotifyTarget(m_hWnd, WM_USER);
    icon.SetIconResource(IDI_APP, L"Kavrin");
    // Inside the menu's loop: the second item ("&Create SFV") is chosen by keys.
    g_onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_INITMENUPOPUP) {
            ::PostMessageW(m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageW(m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageW(m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
        }
    };
    // Sent, so the whole menu loop runs inside this call. The log shows the window's own callback
    // before the chosen command, which arrives only once Pump runs the queue.
    Callback(WM_RBUTTONUP);
    Pump();
    // The first item is the menu's default, drawn bold.
    EXPECT_TRUE(g_bMenuWasBold);
    // Each 0 marks a separator.
    EXPECT_EQ(g_menuItems, (std::vector<UINT>{ID_FILE_CHECKSFV, ID_FILE_CREATESFV, 0, ID_FILE_SAVERESULTS,
                                              ID_FILE_RECHECKFAILED, ID_FILE_FINDUNLISTED, ID_FILE_UPDATESFV, 0,
                                              ID_FILE_EXIT}));
    EXPECT_EQ(g_windowLog, (Log{L"menu", L"callback 131 0x0205", L"command 32772"}));
}

// A double-click on this icon sends the popup's first command, other mouse events and other icons'
// numbers pass through untouched, and none of them calls the system.
TEST_F(TrayIcon, DoubleClickSendsTheFirstCommandAndOtherEventsOnlyPassThrough)
{
    CTrayIcon icon(IDR_MAINMENU);
    icon.SetNotifyTarget(m_hWnd, WM_USER);
    icon.SetIconResource(IDI_APP, L"Kavrin");
    g_calls.clear();
    Callback(WM_LBUTTONDBLCLK);
    // The command is logged before the callback, without a Pump: it reaches the window before the
    // icon passes the event on.
    EXPECT_EQ(g_windowLog, (Log{L"command 57601", L"callback 131 0x0203"}));
    g_windowLog.clear();
    for (LPARAM mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE})
        Callback(mouse);
    // Another number passes through even for right-button release and double-click.
    Callback(WM_RBUTTONUP, 99);  // another icon's number
    Callback(WM_LBUTTONDBLCLK, 99);
    Pump();
    EXPECT_EQ(g_windowLog, (Log{L"callback 131 0x0201", L"callback 131 0x0202", L"callback 131 0x0204",
                                L"callback 131 0x0200", L"callback 99 0x0205", L"callback 99 0x0203"}));
    EXPECT_TRUE(g_calls.empty());
}

// Neither id yields a popup menu, so right-button release and double-click only reach the window
// as callbacks.
TEST_F(TrayIcon, WithoutAMenuPopupTheIconDoesNothing)
{
    for (UINT id : {static_cast<UINT>(IDR_TEST_FLAT_MENU), static_cast<UINT>(IDS_TEST_TIP)}) {
        SCOPED_TRACE(id);
        g_windowLog.clear();
        CTrayIcon icon(id);
        icon.SetNotifyTarget(m_hWnd, WM_USER);
        icon.SetIconResource(IDI_APP, nullptr);
        Callback(WM_RBUTTONUP, id);
        Callback(WM_LBUTTONDBLCLK, id);
        Pump();
        EXPECT_EQ(g_windowLog, (Log{win::Format(L"callback %u 0x0205", id), win::Format(L"callback %u 0x0203", id)}));
        // Called directly, the handler also reports 0 for such an icon.
        EXPECT_EQ(icon.OnIconNotify(id, WM_RBUTTONUP), 0);
    }
}

// The window deletes the icon while handling the icon's own callback, so the icon must touch
// nothing of itself after passing the event on; its deletion and unhooking happen inside the
// hooked procedure's call.
TEST_F(TrayIcon, TheWindowMayDestroyTheIconOnItsCallback)
{
    auto* icon = new CTrayIcon(IDR_MAINMENU);
    icon->SetNotifyTarget(m_hWnd, WM_USER);
    icon->SetIconResource(IDI_APP, L"Kavrin");
    g_onMessage = [&](UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_USER && lParam == WM_LBUTTONUP) {
            delete icon;
            icon = nullptr;
        }
    };
    Callback(WM_LBUTTONUP);
    // Shows the lambda ran inside the sent callback.
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(g_calls.back().operation, static_cast<DWORD>(NIM_DELETE));
    // The window's own procedure is back even though the hook was removed while it was running.
    EXPECT_EQ(ProcOf(m_hWnd), m_pfnOriginal);
    EXPECT_EQ(g_windowLog, (Log{L"callback 131 0x0202"}));
}

TEST_F(TrayIcon, TheDefaultCommandMayDestroyTheIconAndTheWindowStillGetsTheCallback)
{
    auto* icon = new CTrayIcon(IDR_MAINMENU);
    icon->SetNotifyTarget(m_hWnd, WM_USER);
    icon->SetIconResource(IDI_APP, L"Kavrin");
    g_onMessage = [&](UINT message, WPARAM, LPARAM) {
        // The null check keeps a second WM_COMMAND from deleting the icon twice.
        if (message == WM_COMMAND && icon) {
            delete icon;
            icon = nullptr;
        }
    };
    Callback(WM_LBUTTONDBLCLK);
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(ProcOf(m_hWnd), m_pfnOriginal);
    // The default command deleted the icon during its own dispatch, and the window still received
    // the callback after it.
    EXPECT_EQ(g_windowLog, (Log{L"command 57601", L"callback 131 0x0203"}));
}

// On the taskbar-created broadcast the icon adds its saved record again; that hook sits on the
// top-level parent, since only the parent receives the broadcast.
TEST_F(TrayIcon, TheIconComesBackWhenTheTaskbarIsCreatedAgain)
{
    // The notification window is a child: the broadcast reaches its top-level parent only.
    const HWND child = CreateNotifyWindow(m_hWnd);
    ASSERT_NE(child, nullptr);
    CTrayIcon icon(IDR_MAINMENU);
    icon.SetNotifyTarget(child, WM_USER);
    // The parent is hooked even though the target is the child.
    EXPECT_EQ(ProcOf(m_hWnd), &SubclassWndProc);
    icon.SetIconResource(IDI_APP, L"Kavrin");
    // Copied by value before g_calls is cleared.
    const NOTIFYICONDATAW added = g_calls.back().data;
    g_calls.clear();

    ::SendMessageW(m_hWnd, CTrayIcon::TaskbarCreatedMessage(), 0, 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].operation, static_cast<DWORD>(NIM_ADD));
    // The re-add sends the same record, byte for byte over kRecordSize.
    EXPECT_EQ(std::memcmp(&g_calls[0].data, &added, CTrayIcon::kRecordSize), 0);
    EXPECT_TRUE(icon.IsShown());
    // The broadcast still reaches the parent's own procedure after the icon has handled it.
    EXPECT_EQ(g_windowLog, (Log{L"taskbar created"}));

    // The callback reaches the icon through the child only, never through the parent.
    g_windowLog.clear();
    ::SendMessageW(m_hWnd, WM_USER, IDR_MAINMENU, WM_LBUTTONDBLCLK);
    // Logged once by the parent's own procedure: the parent's hook opens no menu and sends no
    // command.
    EXPECT_EQ(g_windowLog, (Log{L"callback 131 0x0203"}));

    // Refused on the way back: no icon shown, and none to bring back next time.
    g_bAnswer = FALSE;
    ::SendMessageW(m_hWnd, CTrayIcon::TaskbarCreatedMessage(), 0, 0);
    // A refused re-add clears the shown state.
    EXPECT_FALSE(icon.IsShown());
    g_calls.clear();
    ::SendMessageW(m_hWnd, CTrayIcon::TaskbarCreatedMessage(), 0, 0);
    // So the next broadcast finds nothing to bring back and makes no call.
    EXPECT_TRUE(g_calls.empty());
    ::DestroyWindow(child);
}

// With the window destroyed first, its hook is gone from the registry, the icon still counts as
// shown, and its destruction sends only the deletion.
TEST_F(TrayIcon, WindowDestroyedBeforeTheIconLeavesOnlyTheRemoval)
{
    auto icon = std::make_unique<CTrayIcon>(IDR_MAINMENU);
    icon->SetNotifyTarget(m_hWnd, WM_USER);
    icon->SetIconResource(IDI_APP, L"Kavrin");
    ::DestroyWindow(m_hWnd);
    // No hook is left registered for the destroyed handle.
    EXPECT_EQ(CSubclassRegistry::Instance().Lookup(m_hWnd), nullptr);
    EXPECT_TRUE(icon->IsShown());
    g_calls.clear();
    icon.reset();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].operation, static_cast<DWORD>(NIM_DELETE));
    // The deletion names the old handle, which together with uID identifies the icon to the
    // system.
    EXPECT_EQ(g_calls[0].data.hWnd, m_hWnd);
}

// Work run from inside the message box's modal loop, driven by a thread timer.
std::function<void()> g_onTimer;

// A timer with no window calls this from whichever message loop dispatches on the thread, here the
// message box's.
void CALLBACK RunOnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_onTimer)
        g_onTimer();
}

// Stops at the first visible window of the dialog class "#32770" on this thread, which is the
// class a message box uses.
BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM param)
{
    wchar_t name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    if (std::wstring(name) == L"#32770" && ::IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

std::vector<HWND> g_activated;

// Records each window about to be activated on this thread.
LRESULT CALLBACK RecordActivation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
        g_activated.push_back(reinterpret_cast<HWND>(wParam));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// While a modal box owned by the window is up, icon events bring the box forward and reach neither
// the menu, the default command nor the window's callback.
TEST_F(TrayIcon, UnderAModalBoxTheIconBringsTheBoxForwardAndActsOnNothing)
{
    CTrayIcon icon(IDR_MAINMENU);
    icon.SetNotifyTarget(m_hWnd, WM_USER);
    icon.SetIconResource(IDI_APP, L"Kavrin");
    const HWND other = CreateNotifyWindow();
    HWND box = nullptr;
    Log logUnderTheBox;
    std::vector<HWND> activatedByTheIcon;
    // Activations on this thread, not the foreground: tests in other processes move that.
    const HHOOK hook = ::SetWindowsHookExW(WH_CBT, RecordActivation, nullptr, ::GetCurrentThreadId());
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, RunOnTimer);
    g_onTimer = [&] {
        // Acts once: returns when the box was already handled, or when it is not yet found.
        if (box || (::EnumThreadWindows(::GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box)), !box))
            return;
        ::ShowWindow(other, SW_SHOW);
        ::SetForegroundWindow(other);
        // Another window is put forward first, so any activation the icon causes afterwards shows
        // up in g_activated.
        g_activated.clear();
        g_windowLog.clear();
        // Every kind of event, including those that would open the menu or send the default
        // command.
        for (LPARAM mouse : {WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MOUSEMOVE})
            Callback(mouse);
        activatedByTheIcon = g_activated;
        logUnderTheBox = g_windowLog;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    };
    ::MessageBoxW(m_hWnd, L"Busy", L"Modal", MB_OK);
    ::KillTimer(nullptr, timer);
    ::UnhookWindowsHookEx(hook);
    g_onTimer = nullptr;

    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(logUnderTheBox.empty());  // no menu, no command, no callback for the window
    ASSERT_FALSE(activatedByTheIcon.empty());
    // The first activation caused by the icon is the box.
    EXPECT_EQ(activatedByTheIcon[0], box);
    // With the box gone the window gets its callbacks again.
    g_windowLog.clear();
    // With the box gone the hook delivers callbacks again.
    Callback(WM_LBUTTONUP);
    EXPECT_EQ(g_windowLog, (Log{L"callback 131 0x0202"}));
    ::DestroyWindow(other);
}

} // namespace

namespace {

// A modal dialog of our layer as the notification window, as the main window will be.
class CLoggingDialog : public win::CDialog {
public:
    CLoggingDialog() : win::CDialog(IDD_PROGRESS_DIALOG) {}
    std::vector<std::wstring> m_log;

protected:
    // Logs every command before the base handling, which ends the dialog on IDCANCEL.
    bool OnCommand(int id, int code, HWND control) override
    {
        m_log.push_back(win::Format(L"command %d", id));
        return win::CDialog::OnCommand(id, code, control);
    }
    // Handles only WM_USER, logged in the same form as the test window's procedure and marked
    // handled with result 0; every other message falls back to the base.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message != WM_USER)
            return false;
        m_log.push_back(win::Format(L"callback %u 0x%04x", static_cast<unsigned>(wParam),
                                    static_cast<unsigned>(lParam)));
        result = 0;
        return true;
    }
};

// The icon's hook chains into the dialog layer's own procedure, and after the dialog is destroyed
// the icon still has its deletion to send.
TEST(TrayIconOnADialog, ChainsWithTheDialogsProcedureAndOutlivesTheWindow)
{
    CNotifyRecorder recorder;
    CLoggingDialog dialog;
    std::unique_ptr<CTrayIcon> icon;
    WNDPROC dialogProc = nullptr;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        // Read before Add, so it is the dialog layer's own procedure.
        dialogProc = ProcOf(hwnd);
        icon = CTrayIcon::Add(hwnd, IDR_MAINMENU, WM_USER, IDI_APP, L"Kavrin");
        ::SendMessageW(hwnd, WM_USER, IDR_MAINMENU, WM_LBUTTONDBLCLK);
        ::SendMessageW(hwnd, WM_USER, IDR_MAINMENU, WM_LBUTTONUP);
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_NE(icon, nullptr);
    // The dialog layer's procedure is not the subclass procedure, so these callbacks pass through
    // both.
    EXPECT_NE(dialogProc, &SubclassWndProc);
    // The double-click's command comes before its callback, and "command 2" is the IDCANCEL posted
    // above, which ends the dialog.
    EXPECT_EQ(dialog.m_log, (Log{L"command 57601", L"callback 131 0x0203", L"callback 131 0x0202", L"command 2"}));
    // The dialog is gone with the hooks; the icon still has to leave the notification area.
    EXPECT_TRUE(icon->IsShown());
    g_calls.clear();
    icon.reset();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].operation, static_cast<DWORD>(NIM_DELETE));
}

// True when Wine draws with its null driver, which has no notification area.
bool HasNullGraphicsDriver()
{
    // Set when the Wine Graphics driver value reads "null"; false when the key or value is absent,
    // so Windows runs take the real path.
    wchar_t value[32] = {};
    // RegGetValueW takes and returns the buffer size in bytes, not characters.
    DWORD bytes = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Drivers", L"Graphics", RRF_RT_REG_SZ, nullptr, value,
                       &bytes)
        != ERROR_SUCCESS)
        return false;
    return std::wstring(value) == L"null";
}

// The real Shell_NotifyIconW: refused under the null driver (test runs), accepted on an X
// display (scripts/tray-xvfb.sh).
TEST(TrayIconSystem, RealNotificationArea)
{
    const HWND window = CreateNotifyWindow();
    ASSERT_NE(window, nullptr);
    const WNDPROC original = ProcOf(window);
    auto icon = CTrayIcon::Add(window, IDR_MAINMENU, WM_USER, IDI_APP, L"Kavrin");
    if (HasNullGraphicsDriver()) {
        // No notification area: no icon, and the window keeps its own procedure, so its owner
        // can minimise normally instead of hiding itself for good.
        EXPECT_EQ(icon, nullptr);
        EXPECT_EQ(ProcOf(window), original);
    } else {
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->IsShown());
        EXPECT_EQ(ProcOf(window), &SubclassWndProc);
        const HICON other = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_OK));
        EXPECT_TRUE(icon->SetIconHandle(other, L"Changed"));
        EXPECT_TRUE(icon->ShowInfoBalloon(L"1 of 1 files ok.", L"Operation complete", 1, NIIF_INFO));
        EXPECT_TRUE(icon->SetIconHandle(nullptr, nullptr));
        EXPECT_FALSE(icon->IsShown());
        // After removal the icon can be added again.
        EXPECT_TRUE(icon->SetIconResource(IDI_APP, L"Kavrin"));
        EXPECT_TRUE(icon->IsShown());
        icon.reset();
        // Destroying the icon puts the window's own procedure back.
        EXPECT_EQ(ProcOf(window), original);
    }
    ::DestroyWindow(window);
}

} // namespace
