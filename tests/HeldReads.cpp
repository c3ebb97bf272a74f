/*
 * Holds the runs' reads on three shared events through a read gate, with state kept in globals so
 * only one instance works at a time. The constructor stores the name and first read number, resets
 * all events and then installs Gate. Let wakes one held read, and Release fails every held and
 * later matching read. The destructor removes the gate before releasing, so a read still waiting
 * wakes and fails.
 */
#include "HeldReads.h"

#include "engine/FileCrc.h"

namespace test {

namespace {

std::wstring g_name;
std::uint64_t g_fromRead = 0;
// Made once and never closed: a run may still be leaving a wait when its hold ends.
const HANDLE g_reached = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
const HANDLE g_let = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
const HANDLE g_released = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

// Returns true to let a read go on. A matching read sets g_reached, then waits. g_let resets
// itself, so it frees one waiter. g_released stays set, and it wins when both are signalled
// because it has the lower index.
bool Gate(const std::wstring& path, std::uint64_t readsBefore)
{
    if (readsBefore < g_fromRead || path.size() < g_name.size()
        || path.compare(path.size() - g_name.size(), g_name.size(), g_name) != 0)
        return true;
    ::SetEvent(g_reached);
    const HANDLE either[2] = {g_released, g_let};
    return ::WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

} // namespace

CHeldReads::CHeldReads(std::wstring name, std::uint64_t fromRead)
{
    g_name = std::move(name);
    g_fromRead = fromRead;
    ::ResetEvent(g_reached);
    ::ResetEvent(g_let);
    ::ResetEvent(g_released);
    kavrin::SetReadGate(Gate);
}

CHeldReads::~CHeldReads()
{
    kavrin::SetReadGate(nullptr);
    Release();
}

void CHeldReads::Let()
{
    ::ResetEvent(g_reached);
    ::SetEvent(g_let);
}

void CHeldReads::Release()
{
    ::SetEvent(g_released);
}

bool CHeldReads::WaitReached(DWORD timeoutMs) const
{
    return ::WaitForSingleObject(g_reached, timeoutMs) == WAIT_OBJECT_0;
}

} // namespace test
