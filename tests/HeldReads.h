// Holding a run inside a file of the test's choosing, through the runs' read gate.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace test {

// While it lives, every read of a file whose path ends with name, from read number fromRead on,
// waits: Let() lets one waiting read go on as usual; after Release() every such read fails, the
// waiting one included (a file on a share that stops answering and finally gives up). Release()
// at once makes such reads fail straight away: a file that breaks in the middle. One at a time.
class CHeldReads {
public:
    explicit CHeldReads(std::wstring name, std::uint64_t fromRead = 0);
    ~CHeldReads();
    CHeldReads(const CHeldReads&) = delete;
    CHeldReads& operator=(const CHeldReads&) = delete;
    void Let();
    void Release();
    // Whether a read has come to the hold (since the last Let) within timeoutMs. A window thread
    // that a run may send to must pump meanwhile: ask with 0 from test::PumpUntil.
    bool WaitReached(DWORD timeoutMs = 10000) const;
};

} // namespace test
