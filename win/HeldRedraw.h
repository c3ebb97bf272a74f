// Holds a window's drawing while many changes are made to it, then draws it once.
#pragma once
#include <windows.h>

namespace win {

// Turns the window's drawing off for the object's life; on destruction turns it back on and marks
// the whole window for drawing. Each change to a control whose drawing is held costs no round
// trip to the window manager: many rows changed at once cost one repaint instead of one each.
class CHeldRedraw {
public:
    explicit CHeldRedraw(HWND hwnd) : m_hWnd(hwnd) { ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0); }
    ~CHeldRedraw()
    {
        ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    CHeldRedraw(const CHeldRedraw&) = delete;
    CHeldRedraw& operator=(const CHeldRedraw&) = delete;

private:
    HWND m_hWnd;
};

} // namespace win
