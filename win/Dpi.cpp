/*
 * Finds the DPI a window is shown at and sizes icons to match. Newer per-DPI system functions are
 * used where they exist, with screen device capabilities and then the 96-DPI design value as
 * fallbacks. MoveToSuggestedRect serves WM_DPICHANGED handlers such as CDialog's.
 */
#include "win/Dpi.h"

#include <commctrl.h>

namespace win {

namespace {

// Functions of newer systems, looked up at run time so that the program still starts where
// they are missing.
template <typename Function>
Function Lookup(const wchar_t* module, const char* name)
{
    // GetModuleHandleW only finds a module already loaded into the process, so an unloaded or
    // missing module gives null.
    const HMODULE handle = ::GetModuleHandleW(module);
    if (!handle)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(handle, name)));
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using LoadIconWithScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

} // namespace

UINT DpiOfWindow(HWND hwnd)
{
    // Static, so the lookup runs once per process, on the first call.
    static const auto getDpiForWindow = Lookup<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        const UINT dpi = getDpiForWindow(hwnd);
        // A zero answer, as for a window that no longer exists, falls through to the screen's
        // value.
        if (dpi != 0)
            return dpi;
    }
    // With a null hwnd this is the whole screen's device context.
    const HDC dc = ::GetDC(hwnd);
    const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc)
        ::ReleaseDC(hwnd, dc);
    // With no device context or no answer, the result is 96.
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

int SmallIconSizeForDpi(UINT dpi)
{
    static const auto getMetricsForDpi =
        Lookup<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
    if (getMetricsForDpi) {
        const int size = getMetricsForDpi(SM_CXSMICON, dpi);
        if (size > 0)
            return size;
    }
    // The system's metric is at the system's DPI; a window on another screen scales it.
    const HDC dc = ::GetDC(nullptr);
    const int systemDpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (dc)
        ::ReleaseDC(nullptr, dc);
    const int size = ::GetSystemMetrics(SM_CXSMICON);
    // Without a system DPI or metric, the 16-pixel design size is scaled: at 120 DPI it gives 20.
    if (systemDpi <= 0 || size <= 0)
        return ScaleForDpi(16, dpi);
    // Example: the system at 144 DPI with 24-pixel small icons and a window at 96 DPI gives
    // MulDiv(24, 96, 144) = 16.
    return ::MulDiv(size, static_cast<int>(dpi), systemDpi);
}

HICON LoadIconOfSize(HINSTANCE module, UINT id, int size)
{
    static const auto loadScaledDown = Lookup<LoadIconWithScaleDownFn>(L"comctl32.dll", "LoadIconWithScaleDown");
    if (loadScaledDown) {
        HICON icon = nullptr;
        // Counts only when the call succeeds and also gives an icon.
        if (SUCCEEDED(loadScaledDown(module, MAKEINTRESOURCEW(id), size, size, &icon)) && icon)
            return icon;
    }
    return static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
}

UINT MoveToSuggestedRect(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested) {
        ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const UINT dpi = HIWORD(wParam);
    // A zero DPI in wParam is read back from the window after the move.
    return dpi != 0 ? dpi : DpiOfWindow(hwnd);
}

} // namespace win
