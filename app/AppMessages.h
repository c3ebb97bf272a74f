// Private window messages of the main window.
#pragma once
#include <windows.h>

// Posted for a verification run that has ended; wParam is the run's serial number.
inline constexpr UINT kMsgCheckEnded = WM_APP + 1;
