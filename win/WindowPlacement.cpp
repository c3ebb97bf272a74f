/*
 * Resizes and centres top-level windows through Win32 calls. Each function reads the window's
 * current rectangle and derives the new position or size from it, with no state kept between
 * calls.
 */
#include "win/WindowPlacement.h"

namespace win {

void SetWindowWidth(HWND hwnd, int width)
{
    // A minimised window's on-screen rectangle is its icon, so the width is written into the
    // restored rectangle instead.
    if (::IsIconic(hwnd)) {
        // Minimised (perhaps hidden too): the width it is restored to.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (::GetWindowPlacement(hwnd, &placement)) {
            placement.rcNormalPosition.right = placement.rcNormalPosition.left + width;
            // Keeps the window minimised, or hidden if it was, so setting the placement neither
            // shows nor activates it.
            placement.showCmd = ::IsWindowVisible(hwnd) ? SW_SHOWMINNOACTIVE : SW_HIDE;
            ::SetWindowPlacement(hwnd, &placement);
        }
        return;
    }
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    ::MoveWindow(hwnd, rc.left, rc.top, width, rc.bottom - rc.top, TRUE);
}

void CenterWindow(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    RECT area{};
    const HWND owner = ::GetWindow(hwnd, GW_OWNER);
    // A hidden or minimised owner gives no useful rectangle, so the monitor's work area is used
    // instead.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &info);
        area = info.rcWork;
    }
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // For example, an area spanning 0 to 1920 and a width of 800 give x = (1920 - 800) / 2 = 560.
    const int x = area.left + ((area.right - area.left) - width) / 2;
    const int y = area.top + ((area.bottom - area.top) - height) / 2;
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace win
