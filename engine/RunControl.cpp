#include "engine/RunControl.h"

namespace kavrin {

namespace {

// Milliseconds of the performance counter: exact, and under Wine a plain system call (about
// 0.15 us), never a round trip to the wine server. GetTickCount64 costs less but moves in steps
// of 16 to 27 ms there, too coarse for the bound on another copy's pause.
std::uint64_t PerformanceMilliseconds()
{
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? static_cast<std::uint64_t>(f.QuadPart) : 1000u;
    }();
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart) / (frequency / 1000 > 0 ? frequency / 1000 : 1);
}

} // namespace

CRunControl::CRunControl(HANDLE pauseEvent, Clock clock)
    : m_hRelease(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_clock(std::move(clock))
{
    SetPauseEvent(pauseEvent);
    if (!m_clock)
        m_clock = PerformanceMilliseconds;
}

void CRunControl::SetPauseEvent(HANDLE pauseEvent)
{
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (pauseEvent && ::DuplicateHandle(process, pauseEvent, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        m_hPause.Reset(copy);
    else
        m_hPause.Reset();
}

void CRunControl::RequestAbort()
{
    m_bAbort.store(true, std::memory_order_release);
    ::SetEvent(m_hRelease.Get());
}

void CRunControl::WaitWhilePaused(PollState& poll)
{
    if (!m_hPause)
        return;
    if (!IsPausedHere()) {
        // Another copy's pause: the event is asked only now and then; the clock is cheap.
        const std::uint64_t now = m_clock();
        if (poll.polled && now - poll.lastPoll < kPollEveryMs)
            return;
        poll.polled = true;
        poll.lastPoll = now;
        if (::WaitForSingleObject(m_hPause.Get(), 0) != WAIT_TIMEOUT)
            return;
    }
    if (IsAbortRequested())
        return;
    if (m_onWait)
        m_onWait();
    const HANDLE handles[2] = {m_hPause.Get(), m_hRelease.Get()};
    ::WaitForMultipleObjects(m_hRelease ? 2 : 1, handles, FALSE, INFINITE);
}

void CRunHashObserver::OnPercent(int percent)
{
    if (percent == m_nLast)
        return;
    m_nLast = percent;
    m_sink.SetFilePercent(percent);
}

} // namespace kavrin
