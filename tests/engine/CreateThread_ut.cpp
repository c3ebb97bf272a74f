// A creation run cut short by an exception: it is never taken for a success.
#include "engine/CreateThread.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"
#include "win/Handle.h"

namespace {

// A progress dialog whose count throws, as running out of memory there would.
class CThrowingProgress : public ICreateProgress {
public:
    // Only SetFileCount departs from doing nothing: it throws to cut the run short, and PostClose
    // records that the dialog was told to close.
    void SetAbortFlag(kavrin::CRunControl*) override {}
    void SetFileCount(int) override { throw std::runtime_error("no memory"); }
    void FileFinished() override {}
    void PostClose() override { m_bClosed = true; }
    void SetFilePercent(int) override {}
    bool m_bClosed = false;
};

TEST(CreateThread, ARunCutShortByAnExceptionEndsUnfinishedAndWritesNothing)
{
    test::CTempFolder folder;
    test::WriteFileBytes(folder / L"a.txt", "a");
    CThrowingProgress progress;
    const auto link = std::make_shared<kavrin::CHostLink<ICreateProgress>>(&progress);
    const auto control = std::make_shared<kavrin::CRunControl>(nullptr);
    const auto outcome = std::make_shared<CCreateOutcome>();
    SYSTEMTIME today{};
    today.wYear = 2006;
    today.wMonth = 5;
    today.wDay = 4;
    // The thread is made first, its handle duplicated, and only then resumed, so the test holds a
    // valid handle to wait on however quickly the run ends.
    auto* run = new CCreateThread(link, control, outcome, {folder / L"a.txt"}, folder / L"list.sfv", today);
    ASSERT_TRUE(run->CreateThread());
    const win::CHandle thread(run->DuplicateThreadHandle());
    run->Resume();
    // The ten-second bound makes a hung run fail the test instead of blocking it.
    ASSERT_EQ(::WaitForSingleObject(thread.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(progress.m_bClosed) << "the dialog is told to close";
    EXPECT_TRUE(outcome->ended);
    EXPECT_EQ(outcome->nRunResult, CCreateOutcome::kNotFinished) << "not a success";
    // The list file must not exist at all, not merely be empty.
    EXPECT_EQ(::GetFileAttributesW((folder / L"list.sfv").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
