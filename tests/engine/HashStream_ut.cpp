/*
 * Tests HashStream by feeding it an in-memory file and recording everything the run reports to its
 * observer. Each case compares the status and CRC with Crc32 over the same bytes and checks the
 * list of percentages, one per read. It also checks how many times the size was asked for, and how
 * a failed read, an abort or a failed size query ends the run. MemorySource can fail a chosen
 * read, cap each read's length, fail its size query or report a false size. Recorder counts waits,
 * starts and finishes, and can ask for an abort after a given number of waits.
 */
#include "engine/HashStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/Crc32.h"

namespace kavrin {
namespace {

// A file in memory; optionally fails its n-th read or claims another size.
class MemorySource : public IHashSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}
    // Counts each call so tests can check when the size is asked for. It writes the false size
    // when one is set and the true length otherwise, and writes it even when m_sizeOk makes the
    // call fail.
    bool QuerySize(std::uint64_t& size) override
    {
        ++m_sizeQueries;
        size = m_reportedSize ? *m_reportedSize : m_data.size();
        return m_sizeOk;
    }
    // Reads are counted from 1. The read whose count equals m_failAtRead returns false and leaves
    // got unset.
    bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& got) override
    {
        ++m_reads;
        if (m_failAtRead && m_reads == m_failAtRead)
            return false;
        // got is the smaller of the bytes left and the capacity, then capped by m_maxRead when
        // that is non-zero. Once the data is used up, got is 0, which is the empty read that ends
        // the stream.
        std::size_t left = m_data.size() - m_pos;
        got = static_cast<std::uint32_t>(left < capacity ? left : capacity);
        if (m_maxRead && got > m_maxRead)
            got = m_maxRead;
        std::copy_n(m_data.data() + m_pos, got, buffer);
        m_pos += got;
        return true;
    }
    std::vector<std::uint8_t> m_data;
    std::size_t m_pos = 0;
    int m_reads = 0;
    int m_sizeQueries = 0;
    // 0 never fails; otherwise the 1-based number of the read that fails.
    int m_failAtRead = 0;
    // 0 means no cap; 1 forces one byte per read.
    std::uint32_t m_maxRead = 0;
    bool m_sizeOk = true;
    // When set, QuerySize reports this value, so a small buffer can pass for a large file.
    std::optional<std::uint64_t> m_reportedSize;
};

// Records what a run would see; can abort after a number of waits.
class Recorder : public IHashObserver {
public:
    // -1 turns the abort off. With 3, the abort is requested once the third wait has happened.
    bool IsAbortRequested() override { return m_abortAfterWaits >= 0 && m_waits >= m_abortAfterWaits; }
    void WaitWhilePaused() override { ++m_waits; }
    void OnStart() override { ++m_starts; }
    void OnPercent(int p) override { m_percents.push_back(p); }
    void OnFinished() override { ++m_finished; }
    int m_abortAfterWaits = -1;
    int m_waits = 0;
    int m_starts = 0;
    int m_finished = 0;
    std::vector<int> m_percents;
};

// The buffer is kChunkSize bytes and lives until HashStream returns, since HashStream gets only
// its pointer.
HashOutcome Hash(MemorySource& source, Recorder& recorder)
{
    std::vector<std::uint8_t> buffer(kChunkSize);
    return HashStream(source, recorder, buffer.data());
}

TEST(HashStream, PercentSequences)
{
    struct Case { std::size_t size; std::vector<int> percents; };
    // 100000 bytes are read as 65536, 34464 and 0, giving three percentages: 0 after the first
    // read and then 100 twice.
    const Case cases[] = {
        {0, {0}},                                    // one empty read
        {65536, {0, 100}},                           // exactly one chunk: a full read, then 0 bytes
        {100000, {0, 100, 100}},                     // one chunk by count; the empty read caps at 100
        {655360, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},  // ten chunks: lags one chunk
    };
    for (const auto& c : cases) {
        MemorySource source(std::vector<std::uint8_t>(c.size, 0x5A));
        Recorder recorder;
        const HashOutcome outcome = Hash(source, recorder);
        EXPECT_EQ(outcome.status, HashStatus::Ok);
        EXPECT_EQ(outcome.crc, Crc32(source.m_data.data(), c.size));
        EXPECT_EQ(recorder.m_percents, c.percents) << c.size;
        EXPECT_EQ(recorder.m_starts, 1);
        EXPECT_EQ(recorder.m_finished, 1);
        // Each read is preceded by exactly one wait, so waits equal the number of percentages.
        EXPECT_EQ(recorder.m_waits, static_cast<int>(c.percents.size()));  // one wait per read
    }
}

TEST(HashStream, TheSizeIsAskedOnlyOfAFileStillGoingAfterItsFirstRead)
{
    struct Case { std::size_t size; std::uint32_t maxRead; int queries; std::vector<int> percents; };
    // 65537 bytes leave one byte after the first full chunk, so the size is asked once. With
    // maxRead 1000, 3000 bytes take reads of 1000, 1000, 1000 and 0, so there are four percentages
    // and one size query.
    const Case cases[] = {
        {0, 0, 0, {0}},
        {4096, 0, 0, {0, 100}},
        {65536, 0, 0, {0, 100}},
        {65537, 0, 1, {0, 100, 100}},
        {655360, 0, 1, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        // Short reads (a slow share): the file goes on after a short first read.
        {3000, 1000, 1, {0, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        MemorySource source(std::vector<std::uint8_t>(c.size, 0x33));
        source.m_maxRead = c.maxRead;
        Recorder recorder;
        const HashOutcome outcome = Hash(source, recorder);
        EXPECT_EQ(outcome.status, HashStatus::Ok);
        EXPECT_EQ(outcome.crc, Crc32(source.m_data.data(), c.size));
        EXPECT_EQ(source.m_sizeQueries, c.queries) << c.size;
        EXPECT_EQ(recorder.m_percents, c.percents) << c.size;
    }
}

TEST(HashStream, FileOverFourGibibytesUsesSixtyFourBitArithmetic)
{
    // A 6 GiB file by its size: 98304 chunks. Short reads keep the test fast while the
    // percentage arithmetic runs on the full size.
    const std::uint64_t size = 6ull << 30;
    // 98305 one-byte reads plus the final empty read give 98304 + 2 percentages. The 6 GiB size
    // does not fit in 32 bits.
    MemorySource source(std::vector<std::uint8_t>(98304 + 1, 1));
    source.m_reportedSize = size;
    source.m_maxRead = 1;
    Recorder recorder;
    ASSERT_EQ(Hash(source, recorder).status, HashStatus::Ok);
    const auto& p = recorder.m_percents;
    ASSERT_EQ(p.size(), 98304u + 2u);
    EXPECT_EQ(p.front(), 0);
    // 984 * 100 / 98304 is just over 1, so index 984 is the first to show 1. 49152 * 100 / 98304
    // is exactly 50.
    EXPECT_EQ(p[983], 0);      // 983 * 100 / 98304
    EXPECT_EQ(p[984], 1);
    EXPECT_EQ(p[49152], 50);
    EXPECT_EQ(p[98304], 100);
    EXPECT_EQ(p.back(), 100);  // never above 100
    // Percentages must never go down, read after read.
    for (std::size_t i = 1; i < p.size(); ++i)
        ASSERT_GE(p[i], p[i - 1]);
}

TEST(HashStream, ChecksumFfffffffIsASuccess)
{
    // Four 0xFF bytes have the CRC-32 ffffffff.
    std::vector<std::uint8_t> data = {0xFF, 0xFF, 0xFF, 0xFF};
    // Checks that the value 0xFFFFFFFF comes back with status Ok.
    ASSERT_EQ(Crc32(data.data(), data.size()), 0xFFFFFFFFu);
    MemorySource source(data);
    Recorder recorder;
    const HashOutcome outcome = Hash(source, recorder);
    EXPECT_EQ(outcome.status, HashStatus::Ok);
    EXPECT_EQ(outcome.crc, 0xFFFFFFFFu);
}

TEST(HashStream, ReadErrorIsAFailureNotAChecksum)
{
    MemorySource source(std::vector<std::uint8_t>(200000, 7));
    // The first read of 65536 bytes succeeds and reports 0. The second read fails, so the run ends
    // Failed without OnFinished.
    source.m_failAtRead = 2;
    Recorder recorder;
    const HashOutcome outcome = Hash(source, recorder);
    EXPECT_EQ(outcome.status, HashStatus::Failed);
    EXPECT_EQ(recorder.m_finished, 0);
    EXPECT_EQ(recorder.m_percents, std::vector<int>({0}));
}

TEST(HashStream, AbortIsSeenBeforeTheWaitAndBeforeEachRead)
{
    MemorySource source(std::vector<std::uint8_t>(655360, 3));
    Recorder recorder;
    // The run goes wait, read, wait, read, wait. After the third wait the abort is seen before the
    // third read.
    recorder.m_abortAfterWaits = 3;
    const HashOutcome outcome = Hash(source, recorder);
    EXPECT_EQ(outcome.status, HashStatus::Aborted);
    EXPECT_EQ(recorder.m_waits, 3);       // no wait after the abort was seen
    EXPECT_EQ(source.m_reads, 2) << "an abort that ends a wait is seen before the read after it";
    EXPECT_EQ(recorder.m_finished, 0);
}

TEST(HashStream, FailedSizeQueryHashesToTheEndAsOneChunk)
{
    MemorySource source(std::vector<std::uint8_t>(150000, 9));
    // 150000 bytes read as 65536, 65536, 18928 and 0. Without a size, every read after the first
    // reports 100.
    source.m_sizeOk = false;
    Recorder recorder;
    const HashOutcome outcome = Hash(source, recorder);
    EXPECT_EQ(outcome.status, HashStatus::Ok);
    EXPECT_EQ(outcome.crc, Crc32(source.m_data.data(), source.m_data.size()));
    EXPECT_EQ(recorder.m_percents, std::vector<int>({0, 100, 100, 100}));
}

} // namespace
} // namespace kavrin
