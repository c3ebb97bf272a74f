// A run's pause and abort, seen from the reads of a file that the test lets through one by one.
#include "engine/RunControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "win/Handle.h"

namespace kavrin {
namespace {

// Long enough never to be reached by a run that behaves; the test fails when it is.
constexpr DWORD kNeverMs = 10000;

// A file of kReads chunks whose every read waits until the test lets it through, so the run is
// held at a known read.
class CGatedSource : public IHashSource {
public:
    static constexpr int kReads = 8;
    bool QuerySize(std::uint64_t& size) override
    {
        size = static_cast<std::uint64_t>(kReads) * kChunkSize;
        return true;
    }
    bool Read(std::uint8_t* buffer, std::uint32_t, std::uint32_t& bytesRead) override
    {
        const int read = ++m_nReads;
        ::SetEvent(m_hEntered.Get());
        ::WaitForSingleObject(m_hGate.Get(), INFINITE);
        bytesRead = read <= kReads ? 1 : 0;
        buffer[0] = 'x';
        return true;
    }
    // Waits until the run is in its next read; false when it never gets there.
    bool WaitEntered() { return ::WaitForSingleObject(m_hEntered.Get(), kNeverMs) == WAIT_OBJECT_0; }
    // Lets the read the run is in return.
    void Let() { ::ReleaseSemaphore(m_hGate.Get(), 1, nullptr); }
    int Reads() const { return m_nReads.load(); }

private:
    std::atomic<int> m_nReads{0};
    win::CHandle m_hEntered{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    win::CHandle m_hGate{::CreateSemaphoreW(nullptr, 0, 1000, nullptr)};
};

class CPercents : public IFilePercentSink {
public:
    void SetFilePercent(int percent) override { m_percents.push_back(percent); }
    std::vector<int> m_percents;
};

// A run over the gated file with its own named pause event, which "another copy" also holds.
struct RunControlTest : ::testing::Test {
    const std::wstring name = L"KavrinRunControlTest-" + std::to_wstring(::GetCurrentProcessId());
    win::CHandle shared{::CreateEventW(nullptr, TRUE, TRUE, name.c_str())};
    win::CHandle otherCopy{::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str())};
    std::atomic<std::uint64_t> now{1000};
    CRunControl control{shared.Get(), [this] { return now.load(); }};
    win::CHandle waiting{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    CGatedSource source;
    CPercents percents;
    HashOutcome outcome;
    std::thread run;

    void Start()
    {
        control.SetOnWait([this] { ::SetEvent(waiting.Get()); });
        run = std::thread([this] {
            CRunHashObserver observer(control, percents);
            std::vector<std::uint8_t> buffer(kChunkSize);
            outcome = HashStream(source, observer, buffer.data());
        });
    }
    // Waits until the run waits on the pause event; false when it never does.
    bool WaitHeld() { return ::WaitForSingleObject(waiting.Get(), kNeverMs) == WAIT_OBJECT_0; }
    void Finish()
    {
        for (int i = source.Reads(); i <= CGatedSource::kReads + 1; ++i)
            source.Let();
        run.join();
    }
    void TearDown() override
    {
        if (run.joinable()) {
            control.RequestAbort();
            Finish();
        }
    }
};

TEST_F(RunControlTest, AnotherCopysPauseHoldsTheRunOnceThePollIntervalHasPassedNotAtEveryRead)
{
    Start();
    ASSERT_TRUE(source.WaitEntered());
    ::ResetEvent(otherCopy.Get());
    // Within the poll interval the run reads on without asking the event.
    source.Let();
    ASSERT_TRUE(source.WaitEntered());
    source.Let();
    ASSERT_TRUE(source.WaitEntered());
    EXPECT_EQ(source.Reads(), 3);
    // The interval has passed: the run asks, and is held before its next read.
    now += CRunControl::kPollEveryMs;
    source.Let();
    ASSERT_TRUE(WaitHeld());
    EXPECT_EQ(source.Reads(), 3);
    ::SetEvent(otherCopy.Get());
    ASSERT_TRUE(source.WaitEntered());
    EXPECT_EQ(source.Reads(), 4);
    Finish();
    EXPECT_EQ(outcome.status, HashStatus::Ok);
}

TEST_F(RunControlTest, APauseBeforeTheFirstReadHoldsTheRunAtOnce)
{
    ::ResetEvent(otherCopy.Get());
    Start();
    ASSERT_TRUE(WaitHeld());
    EXPECT_EQ(source.Reads(), 0);
    ::SetEvent(otherCopy.Get());
    ASSERT_TRUE(source.WaitEntered());
    Finish();
    EXPECT_EQ(outcome.status, HashStatus::Ok);
}

TEST_F(RunControlTest, ThisWindowsPauseAndContinueTakeEffectBeforeTheNextRead)
{
    Start();
    ASSERT_TRUE(source.WaitEntered());
    // The clock stands still: only the window's own flag can hold the run.
    for (int round = 1; round <= 2; ++round) {
        ::ResetEvent(shared.Get());
        control.SetPausedHere(true);
        source.Let();
        ASSERT_TRUE(WaitHeld()) << round;
        EXPECT_EQ(source.Reads(), round);
        control.SetPausedHere(false);
        ::SetEvent(shared.Get());
        ASSERT_TRUE(source.WaitEntered()) << round;
        EXPECT_EQ(source.Reads(), round + 1);
    }
    Finish();
    EXPECT_EQ(outcome.status, HashStatus::Ok);
}

TEST_F(RunControlTest, AbortWhilePausedEndsTheRunAtOnceAndLeavesTheSharedEventReset)
{
    Start();
    ASSERT_TRUE(source.WaitEntered());
    ::ResetEvent(shared.Get());
    control.SetPausedHere(true);
    source.Let();
    ASSERT_TRUE(WaitHeld());
    control.RequestAbort();
    run.join();
    EXPECT_EQ(outcome.status, HashStatus::Aborted);
    EXPECT_EQ(source.Reads(), 1) << "no read after the abort";
    EXPECT_EQ(::WaitForSingleObject(otherCopy.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "other copies stay paused";
}

// A file of ten chunks in memory.
class CMemorySource : public IHashSource {
public:
    bool QuerySize(std::uint64_t& size) override
    {
        size = 10 * kChunkSize;
        return true;
    }
    bool Read(std::uint8_t*, std::uint32_t capacity, std::uint32_t& bytesRead) override
    {
        bytesRead = m_nLeft > 0 ? capacity : 0;
        m_nLeft -= bytesRead > 0 ? 1 : 0;
        return true;
    }

private:
    int m_nLeft = 10;
};

TEST(RunHashObserver, ReportsEveryChangeOfTheFilesPercentageOnce)
{
    CRunControl control(nullptr);
    CPercents percents;
    CRunHashObserver observer(control, percents);
    CMemorySource source;
    std::vector<std::uint8_t> buffer(kChunkSize);
    ASSERT_EQ(HashStream(source, observer, buffer.data()).status, HashStatus::Ok);
    EXPECT_EQ(percents.m_percents, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

} // namespace
} // namespace kavrin
