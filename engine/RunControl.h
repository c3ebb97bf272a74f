// What a run shares with the window that started it: the abort request, the pauses and the
// release, and the hashing observer that brings them to every 64 KiB read.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/HashStream.h"
#include "win/Handle.h"

namespace kavrin {

// A run's controls. The window sets them on its thread; the run reads them before every read.
// Held by shared ownership, so a run that its window abandons keeps what it waits on.
//
// Pausing: this window's own Pause sets a flag of the process, honoured before the next read. A
// pause of the shared named event by another copy of the program is found by polling the event
// with a zero-timeout wait, before the first read of the run and then before the first read
// that starts kPollEveryMs or more after the last poll, timed on the performance counter (no
// call into the wine server). Such a pause thus holds the run within kPollEveryMs plus one 64 KiB
// read. Whenever the run may be paused it waits on the event.
class CRunControl {
public:
    // Milliseconds on a steady clock; the performance counter's unless a test gives another.
    using Clock = std::function<std::uint64_t()>;
    static constexpr std::uint64_t kPollEveryMs = 20;

    // pauseEvent: the shared named pause event, duplicated here (null: the run is never held).
    explicit CRunControl(HANDLE pauseEvent, Clock clock = {});
    CRunControl(const CRunControl&) = delete;
    CRunControl& operator=(const CRunControl&) = delete;

    // The window's side.
    // The shared pause event (duplicated), for a window that makes it after the controls;
    // before the run starts only.
    void SetPauseEvent(HANDLE pauseEvent);
    // Stops the run before its next row or read and ends a paused wait at once, without setting
    // the shared pause event (other copies stay paused).
    void RequestAbort();
    // This window paused (true) or continued (false) the run; the window resets or sets the
    // shared event itself, resetting before it pauses and setting before it continues.
    void SetPausedHere(bool paused) { m_bPausedHere.store(paused, std::memory_order_release); }
    bool IsPausedHere() const { return m_bPausedHere.load(std::memory_order_acquire); }

    // The run's side.
    bool IsAbortRequested() const { return m_bAbort.load(std::memory_order_acquire); }
    // What one reading thread knows of its own polls of the shared event: each reader polls on
    // its own, so the bound holds for every one of them.
    struct PollState {
        bool polled = false;
        std::uint64_t lastPoll = 0;
    };
    // Before every read: returns at once unless the run may be paused, then waits until the
    // shared event is set again or the run is released. The run's own thread uses the first form,
    // any other reading thread the second with a state of its own.
    void WaitWhilePaused() { WaitWhilePaused(m_poll); }
    void WaitWhilePaused(PollState& poll);

    // Called on the reading thread just before it starts to wait on the pause event (tests).
    void SetOnWait(std::function<void()> onWait) { m_onWait = std::move(onWait); }

private:
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bPausedHere{false};
    win::CHandle m_hPause;
    win::CHandle m_hRelease;
    Clock m_clock;
    std::function<void()> m_onWait;
    PollState m_poll;  // the run's own thread's
};

// Where a run reports the current file's percentage.
class IFilePercentSink {
public:
    virtual ~IFilePercentSink() = default;
    virtual void SetFilePercent(int percent) = 0;
};

// Hashing for either run: abort and pause through the run's controls, every change of the
// current file's percentage to the sink (0 first, 100 last).
class CRunHashObserver : public IHashObserver {
public:
    CRunHashObserver(CRunControl& control, IFilePercentSink& sink) : m_control(control), m_sink(sink) {}
    bool IsAbortRequested() override { return m_control.IsAbortRequested(); }
    void WaitWhilePaused() override { m_control.WaitWhilePaused(); }
    void OnPercent(int percent) override;
    void OnFinished() override { OnPercent(100); }

private:
    CRunControl& m_control;
    IFilePercentSink& m_sink;
    int m_nLast = -1;
};

} // namespace kavrin
