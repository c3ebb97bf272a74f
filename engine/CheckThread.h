// The verification run: every row of the results list hashed and marked on a worker thread.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CheckHost.h"
#include "engine/HostLink.h"
#include "engine/RunControl.h"
#include "win/WorkerThread.h"

class CCheckThread;

// The current verification run, or null: set by the window that starts it, cleared by that
// window when the run ends or is abandoned. Never followed: the run may be gone.
extern std::atomic<CCheckThread*> g_pCheckThread;

// A row to verify: the name as listed and the listed checksum text.
struct CCheckRow {
    std::wstring name;
    std::wstring checksum;
};

class CCheckThread : public win::CWorkerThread {
public:
    // A run over rows (the list's rows, top to bottom), resolving names against sfvFolder. It
    // reports to its window through host, and is paused and aborted through control.
    CCheckThread(std::shared_ptr<kavrin::CHostLink<ICheckHost>> host, std::shared_ptr<kavrin::CRunControl> control,
                 std::vector<CCheckRow> rows, std::wstring sfvFolder);

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::shared_ptr<kavrin::CHostLink<ICheckHost>> m_pHost;
    std::shared_ptr<kavrin::CRunControl> m_pControl;
    std::vector<CCheckRow> m_rows;
    std::wstring m_strFolder;
    std::vector<std::uint8_t> m_buffer;
};
