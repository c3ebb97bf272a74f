// Lets the shell's drops through to a window of a program that runs elevated: from Windows Vista
// on, messages from a less privileged process (Explorer) are filtered out unless the window lets
// them in.
#pragma once
#include <windows.h>

namespace kavrin {

// The messages a drop from the shell needs: WM_DROPFILES, WM_COPYDATA and WM_COPYGLOBALDATA.
inline constexpr UINT kDropMessages[] = {WM_DROPFILES, WM_COPYDATA, 0x0049};

// The system's ChangeWindowMessageFilterEx (Windows 7 on).
using PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX = BOOL(WINAPI*)(HWND hwnd, UINT message, DWORD action,
                                                         PCHANGEFILTERSTRUCT status);

// Allows the drop messages into window; false when the system has no such filter (before
// Windows 7) or refused one of them.
bool AllowDropMessages(HWND window);

// Replaces the system call (tests watch the calls; null: the system has none); returns the one
// before. By default the system's, looked up at run time.
PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX SetMessageFilterFunction(PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX function);

} // namespace kavrin
