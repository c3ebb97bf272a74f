// Sizes that follow the dots per inch a window is shown at.
#pragma once
#include <windows.h>

namespace win {

// The DPI that sizes are designed at.
constexpr UINT kDesignDpi = 96;

// The window's DPI: the system's per-window value where it has one, else the screen's.
UINT DpiOfWindow(HWND hwnd);

// A length designed at 96 DPI, at dpi.
inline int ScaleForDpi(int pixels, UINT dpi)
{
    return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// The system's small-icon width at dpi.
int SmallIconSizeForDpi(UINT dpi);

// An icon resource of the program at size x size pixels, drawn from the nearest larger image
// where the system can scale down; destroy it with DestroyIcon.
HICON LoadIconOfSize(HINSTANCE module, UINT id, int size);

// WM_DPICHANGED's new DPI (wParam) and the rectangle the system suggests (lParam): moves the
// window there and returns the new DPI.
UINT MoveToSuggestedRect(HWND hwnd, WPARAM wParam, LPARAM lParam);

} // namespace win

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
