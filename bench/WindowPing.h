// For the end-to-end drivers: a thread that sends a window WM_NULL every 10 ms and keeps the
// longest wait for its answer (how quickly the window answers input).
#pragma once
#include <windows.h>

#include <atomic>

#include "Clock.h"

namespace bench {

struct PingState {
    HWND window = nullptr;
    std::atomic<bool> stop{false};
    double longest = 0;
    int pings = 0;
};

// The pinging thread's routine; param is a PingState.
inline DWORD WINAPI Ping(void* param)
{
    auto* state = static_cast<PingState*>(param);
    while (!state->stop.load()) {
        const double start = Now();
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(state->window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
        const double took = Now() - start;
        if (took > state->longest)
            state->longest = took;
        ++state->pings;
        ::Sleep(10);
    }
    return 0;
}

} // namespace bench
