// Hashing with a helper reading ahead gives what hashing each file in turn gives: the same
// outcome and the same progress, file by file; another copy's pause and an abort reach both
// readers.
#include "engine/HashAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "HeldReads.h"
#include "TestSupport.h"

namespace kavrin {
namespace {

constexpr DWORD kNeverMs = 10000;

// Every observer call, in order: 's' start, a percentage, 'f' finished.
class CCallLog : public IHashObserver {
public:
    explicit CCallLog(CRunControl* control = nullptr) : m_pControl(control) {}
    bool IsAbortRequested() override { return m_pControl && m_pControl->IsAbortRequested(); }
    void WaitWhilePaused() override
    {
        if (m_pControl)
            m_pControl->WaitWhilePaused();
    }
    void OnStart() override { m_calls += "s "; }
    void OnPercent(int percent) override { m_calls += std::to_string(percent) + " "; }
    void OnFinished() override { m_calls += "f"; }
    std::string m_calls;

private:
    CRunControl* m_pControl;
};

struct Hashed {
    HashStatus status;
    std::uint32_t crc;
    std::string calls;
    bool operator==(const Hashed&) const = default;
};

void PrintTo(const Hashed& h, std::ostream* os)
{
    *os << "status " << static_cast<int>(h.status) << " crc " << h.crc << " calls " << h.calls;
}

struct HashAheadTest : ::testing::Test {
    test::CTempFolder folder;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kChunkSize);
    CRunControl control{nullptr};

    // Files of sizes around the helper's two reads, one that is missing and one locked.
    std::vector<std::wstring> MakeFiles(int copies)
    {
        std::vector<std::wstring> paths;
        const std::wstring locked = folder / L"locked.bin";
        test::WriteFileBytes(locked, "locked");
        for (int copy = 0; copy < copies; ++copy) {
            const std::size_t sizes[] = {1, 200000, 65537, 0, 65536, 4096, 65535, 3 * 65536 + 5};
            for (std::size_t k = 0; k < std::size(sizes); ++k) {
                const std::wstring path = folder / (L"f" + std::to_wstring(copy) + L"_" + std::to_wstring(k) + L".bin");
                std::string bytes(sizes[k], '\0');
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = static_cast<char>(i * 7 + k + copy);
                test::WriteFileBytes(path, bytes);
                paths.push_back(path);
            }
            paths.push_back(folder / L"missing.bin");
            paths.push_back(locked);
            paths.push_back(L"Z:\\dev\\zero");  // not a file on a disk: closed unread
        }
        return paths;
    }

    Hashed InTurn(const std::wstring& path)
    {
        CCallLog log;
        const HashOutcome o = ComputeFileCrc(path, FILE_SHARE_READ | FILE_SHARE_WRITE, log, buffer.data());
        return {o.status, o.crc, log.m_calls};
    }
};

TEST_F(HashAheadTest, EveryWayGivesWhatHashingEachFileInTurnGives)
{
    const std::vector<std::wstring> paths = MakeFiles(6);  // more than a probe's files
    // Another program writes the locked file without sharing it.
    win::CFileHandle writer(::CreateFileW((folder / L"locked.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    std::vector<Hashed> expected;
    for (const std::wstring& path : paths)
        expected.push_back(InTurn(path));
    ASSERT_EQ(expected[0].calls, "s 0 100 f") << "a file of one chunk";
    ASSERT_EQ(expected[3].calls, "s 0 f") << "an empty file";
    ASSERT_EQ(expected[8].status, HashStatus::NotOpened);
    ASSERT_EQ(expected[10].status, HashStatus::NotAFile);

    for (CHashAhead::Way way : {CHashAhead::Way::Alone, CHashAhead::Way::WithHelper, CHashAhead::Way::Chosen}) {
        CHashAhead ahead(paths, FILE_SHARE_READ | FILE_SHARE_WRITE, control, way);
        for (std::size_t n = 0; n < paths.size(); ++n) {
            CCallLog log;
            const HashOutcome o = ahead.Hash(n, log, buffer.data());
            EXPECT_EQ((Hashed{o.status, o.crc, log.m_calls}), expected[n]) << "file " << n << ", way " << int(way);
        }
        if (way == CHashAhead::Way::Alone) {
            EXPECT_EQ(ahead.HelperFiles(), 0u);
        }
    }
}

TEST_F(HashAheadTest, AReadThatFailsWithinTheHelpersReadsOrAfterTheHandOverFailsTheFileAlone)
{
    const std::vector<std::wstring> paths = MakeFiles(2);
    // f0_6.bin (65535 bytes) fails at its second read, the helper's last; f0_1.bin (200000 bytes)
    // at its third, the first after the hand-over.
    for (const auto& [name, fromRead] : {std::pair{L"\\f0_6.bin", 1}, std::pair{L"\\f0_1.bin", 2}}) {
        test::CHeldReads broken(name, fromRead);
        broken.Release();
        std::vector<Hashed> expected;
        for (const std::wstring& path : paths)
            expected.push_back(InTurn(path));
        const std::size_t failing = name == std::wstring(L"\\f0_6.bin") ? 6 : 1;
        ASSERT_EQ(expected[failing].status, HashStatus::Failed);
        for (CHashAhead::Way way : {CHashAhead::Way::Alone, CHashAhead::Way::WithHelper}) {
            CHashAhead ahead(paths, FILE_SHARE_READ | FILE_SHARE_WRITE, control, way);
            for (std::size_t n = 0; n < paths.size(); ++n) {
                CCallLog log;
                const HashOutcome o = ahead.Hash(n, log, buffer.data());
                EXPECT_EQ((Hashed{o.status, o.crc, log.m_calls}), expected[n]) << "file " << n << ", way " << int(way);
            }
        }
    }
}

TEST_F(HashAheadTest, FilesTakenAheadWhileTheFirstIsHeldArePassedOnInOrder)
{
    const std::vector<std::wstring> paths = MakeFiles(2);
    std::vector<Hashed> expected;
    for (const std::wstring& path : paths)
        expected.push_back(InTurn(path));

    test::CHeldReads held(L"\\f0_0.bin");
    CHashAhead ahead(paths, FILE_SHARE_READ | FILE_SHARE_WRITE, control, CHashAhead::Way::WithHelper);
    std::vector<Hashed> got(paths.size());
    std::thread run([&] {
        for (std::size_t n = 0; n < paths.size(); ++n) {
            CCallLog log;
            const HashOutcome o = ahead.Hash(n, log, buffer.data());
            got[n] = {o.status, o.crc, log.m_calls};
        }
    });
    // Whichever thread has the first file is held in it; the other takes the next files ahead,
    // as many as the window allows, and no more.
    if (held.WaitReached()) {
        for (int waited = 0; ahead.HelperFiles() < CHashAhead::kAhead - 1 && waited < 1000; ++waited)
            ::Sleep(10);
        ::Sleep(50);
        EXPECT_EQ(ahead.HelperFiles(), CHashAhead::kAhead - 1);
        held.Let();
        EXPECT_TRUE(held.WaitReached()) << "the first file's second read";
        held.Let();
        run.join();
        EXPECT_EQ(got, expected);
    } else {
        ADD_FAILURE() << "nobody read the first file";
        held.Release();
        run.join();
    }
}

// The shared pause event, reset by "another copy" before the run starts.
struct HashAheadPauseTest : HashAheadTest {
    const std::wstring name = L"KavrinHashAheadTest-" + std::to_wstring(::GetCurrentProcessId());
    win::CHandle shared{::CreateEventW(nullptr, TRUE, FALSE, name.c_str())};
    std::atomic<int> waits{0};
    static inline std::atomic<int> reads{0};

    static bool CountRead(const std::wstring&, std::uint64_t)
    {
        ++reads;
        return true;
    }
    void SetUp() override
    {
        reads = 0;
        SetReadGate(CountRead);
    }
    void TearDown() override { SetReadGate(nullptr); }
};

TEST_F(HashAheadPauseTest, AnotherCopysPauseHoldsBothReadersBeforeTheirFirstReadUntilSetOrAborted)
{
    for (const bool abort : {false, true}) {
        waits = 0;
        reads = 0;
        ::ResetEvent(shared.Get());
        const std::vector<std::wstring> paths = MakeFiles(1);
        std::vector<HashStatus> statuses;
        // A new run each time: a run that polled the event lately would not ask it again so soon.
        CRunControl pausable(shared.Get());
        pausable.SetOnWait([this] { ++waits; });
        {
            CHashAhead ahead(paths, FILE_SHARE_READ | FILE_SHARE_WRITE, pausable, CHashAhead::Way::WithHelper);
            std::thread run([&] {
                for (std::size_t n = 0; n < paths.size() && !pausable.IsAbortRequested(); ++n) {
                    CCallLog log(&pausable);
                    statuses.push_back(ahead.Hash(n, log, buffer.data()).status);
                }
            });
            for (int waited = 0; waits < 2 && waited < 1000; ++waited)
                ::Sleep(10);
            ::Sleep(50);
            EXPECT_EQ(waits.load(), 2) << "the run's thread and the helper, each on its first file";
            EXPECT_EQ(reads.load(), 0);
            if (abort)
                pausable.RequestAbort();
            else
                ::SetEvent(shared.Get());
            run.join();
        }  // the helper has ended
        if (abort) {
            ASSERT_EQ(statuses.size(), 1u);
            EXPECT_EQ(statuses[0], HashStatus::Aborted);
            EXPECT_EQ(reads.load(), 0);
        } else {
            ASSERT_EQ(statuses.size(), paths.size());
            EXPECT_EQ(statuses[0], HashStatus::Ok);
            EXPECT_EQ(statuses[8], HashStatus::NotOpened);
        }
    }
}

TEST_F(HashAheadPauseTest, ThisWindowsPauseHoldsAFileTheHelperHasAlreadyRead)
{
    ::SetEvent(shared.Get());
    // Small files only, which the helper hashes whole: nothing is left to read when one is taken.
    const std::vector<std::wstring> made = MakeFiles(1);
    std::vector<std::wstring> paths;
    for (int k = 0; k < 6; ++k) {
        paths.push_back(made[0]);  // 1 byte
        paths.push_back(made[5]);  // 4 KiB
    }
    CRunControl control(shared.Get());
    control.SetOnWait([this] { ++waits; });
    CHashAhead ahead(paths, FILE_SHARE_READ | FILE_SHARE_WRITE, control, CHashAhead::Way::WithHelper);
    CCallLog first(&control);
    ASSERT_EQ(ahead.Hash(0, first, buffer.data()).status, HashStatus::Ok);
    // With the run's thread away, the helper takes the window's worth of files ahead.
    for (int waited = 0; ahead.HelperFiles() < CHashAhead::kAhead && waited < 1000; ++waited)
        ::Sleep(10);
    ASSERT_GE(ahead.HelperFiles(), CHashAhead::kAhead);
    const int readsAhead = reads.load();

    // Pause, as the window does it: the shared event reset, then the flag.
    ::ResetEvent(shared.Get());
    control.SetPausedHere(true);
    std::atomic<bool> returned{false};
    HashOutcome second;
    std::thread run([&] {
        CCallLog log(&control);
        second = ahead.Hash(1, log, buffer.data());
        returned = true;
    });
    for (int waited = 0; waits < 1 && waited < 1000; ++waited)
        ::Sleep(10);
    ::Sleep(50);
    EXPECT_EQ(waits.load(), 1) << "the run waits before it takes the file the helper read";
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(reads.load(), readsAhead) << "nothing read while paused";

    // Continue: the window sets the event again and clears the flag.
    control.SetPausedHere(false);
    ::SetEvent(shared.Get());
    run.join();
    EXPECT_EQ(second.status, HashStatus::Ok);
    EXPECT_EQ(second.crc, InTurn(paths[1]).crc);
}

TEST_F(HashAheadTest, AnAbortedRunTakesNoFileAhead)
{
    const std::vector<std::wstring> paths = MakeFiles(1);
    control.RequestAbort();
    CHashAhead ahead(paths, FILE_SHARE_READ | FILE_SHARE_WRITE, control, CHashAhead::Way::WithHelper);
    CCallLog log(&control);
    EXPECT_EQ(ahead.Hash(0, log, buffer.data()).status, HashStatus::Aborted);
    ::Sleep(50);
    EXPECT_EQ(ahead.HelperFiles(), 0u);
}

} // namespace
} // namespace kavrin
