#include "engine/FileCrc.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/Crc32.h"
#include "engine/FilePathToOpen.h"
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
        EXPECT_EQ(outcome.status, HashStatus::NotOpened);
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
    EXPECT_EQ(ComputeFileCrc(path, FILE_SHARE_READ, observer, buffer.data()).status, HashStatus::NotOpened);
    EXPECT_EQ(ComputeFileCrc(path, FILE_SHARE_READ | FILE_SHARE_WRITE, observer, buffer.data()).status,
              HashStatus::Ok);
}

TEST_F(FileCrcTest, WhatIsNotAFileOnADiskIsClosedUnread)
{
    // A pipe that never sends a byte: a read of it would never return.
    const std::wstring pipePath = L"\\\\.\\pipe\\kavrin-not-a-file-" + std::to_wstring(::GetCurrentProcessId());
    win::CHandle pipe(::CreateNamedPipeW(pipePath.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                         4096, 0, nullptr));
    ASSERT_NE(pipe.Get(), INVALID_HANDLE_VALUE);
    // Wine's drive Z: reaches the Unix devices; /dev/zero would never end.
    for (const std::wstring& path : {pipePath, std::wstring(L"Z:\\dev\\zero")}) {
        CRecordingSink observer;
        const HashOutcome outcome = ComputeFileCrc(path, FILE_SHARE_READ, observer, buffer.data());
        EXPECT_EQ(outcome.status, HashStatus::NotAFile) << std::string(path.begin(), path.end());
        EXPECT_TRUE(observer.m_percents.empty());
    }
}

std::vector<std::pair<std::wstring, std::uint64_t>> g_gateSeen;

bool RecordingGate(const std::wstring& path, std::uint64_t readsBefore)
{
    g_gateSeen.emplace_back(path, readsBefore);
    return readsBefore < 1;  // the second read fails
}

TEST_F(FileCrcTest, TheReadGateSeesEveryReadAndCanFailOne)
{
    const std::wstring path = folder / L"two.bin";
    test::WriteFileBytes(path, std::string(70000, 't'));
    g_gateSeen.clear();
    SetReadGate(RecordingGate);
    CRecordingSink observer;
    const HashOutcome outcome = ComputeFileCrc(path, FILE_SHARE_READ, observer, buffer.data());
    SetReadGate(nullptr);
    EXPECT_EQ(outcome.status, HashStatus::Failed);
    ASSERT_EQ(g_gateSeen.size(), 2u);
    EXPECT_EQ(g_gateSeen[0].first, path);
    EXPECT_EQ(g_gateSeen[1].second, 1u);
}

TEST_F(FileCrcTest, System32IsReadPastTheRedirectionOfA32BitProgram)
{
    // Wine has no redirection: the test makes the process one with it, its Windows folder inside
    // the test folder. System32 then holds what a 32-bit program would see, Sysnative the real files.
    const std::wstring windows = folder / L"Windows";
    test::WriteFileBytes(windows + L"\\System32\\sys.dll", "what a 32-bit program is shown");
    test::WriteFileBytes(windows + L"\\Sysnative\\sys.dll", "the real file");
    SetRedirectedWindowsFolder(windows);
    CRecordingSink observer;
    const HashOutcome outcome =
        ComputeFileCrc(windows + L"\\system32\\sys.dll", FILE_SHARE_READ, observer, buffer.data());
    SetRedirectedWindowsFolder(L"");
    ASSERT_EQ(outcome.status, HashStatus::Ok);
    EXPECT_EQ(outcome.crc, Crc32("the real file", 13));
}

} // namespace
} // namespace kavrin
