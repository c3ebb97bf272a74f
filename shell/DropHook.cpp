/*
 * Hooks a window so WM_DROPFILES goes to the drop callback and no further, while WM_DESTROY first
 * runs the optional destroy callback and then passes on like every other message.
 */
#include "shell/DropHook.h"

#include "win/SwallowedException.h"

LRESULT CDropHook::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && m_onDestroy)
        m_onDestroy();
    if (message != WM_DROPFILES)
        return CSubclassWnd::HandleMessage(message, wParam, lParam);
    try {
        m_onDrop(reinterpret_cast<HDROP>(wParam));
    } catch (...) {
        // No C++ exception may unwind through a window procedure.
        win::RecordSwallowedException(L"a drop handler");
    }
    return 0;
}
