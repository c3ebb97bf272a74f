#include "engine/FileCrc.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/Crc32.h"
#include "win/Handle.h"

namespace kavrin {
namespace {

// Records every percentage; never paused, never aborted.
class CRecordingSink : public IHashObserver {
public:
    bool IsAbortRequested() override { return false; }
    void WaitWhilePaused() override {}
    void OnPercent(int percent) override { m_percents.push_back(percent); }
    void OnFinished() override { m_percents.push_back(100); }
    std::vector<int> m_percents;
};

struct FileCrcTest : ::testing::Test {
    test::CTempFolder folder;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kChunkSize);
};

TEST_F(FileCrcTest, OpenFailuresReportNoProgress)
{
    const std::wstring locked = folder / L"locked.bin";
    test::WriteFileBytes(locked, "data");
    // Another program holds the file open for writing without sharing it.
    win::CFileHandle writer(::CreateFileW(locked.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    for (const std::wstring& path : {folder / L"missing.bin", locked}) {
        CRecordingSink sink;
        const HashOutcome outcome = ComputeFileCrc(path, FILE_SHARE_READ | FILE_SHARE_WRITE, sink, buffer.data());
        EXPECT_EQ(outcome.status, HashStatus::Failed);
        EXPECT_TRUE(sink.m_percents.empty());
    }
}

TEST_F(FileCrcTest, VerificationShareModeLetsOthersReadOnly)
{
    const std::wstring path = folder / L"shared.bin";
    test::WriteFileBytes(path, "abc");
    win::CFileHandle reader(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    win::CFileHandle writer(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(writer);
    CRecordingSink observer;
    // Someone is writing: the verification run's share mode refuses, the creation run's accepts.
    EXPECT_EQ(ComputeFileCrc(path, FILE_SHARE_READ, observer, buffer.data()).status, HashStatus::Failed);
    EXPECT_EQ(ComputeFileCrc(path, FILE_SHARE_READ | FILE_SHARE_WRITE, observer, buffer.data()).status,
              HashStatus::Ok);
}

} // namespace
} // namespace kavrin
