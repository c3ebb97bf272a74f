// Worker threads: the start routine, then the end routine whatever the start returned, then the
// object deletes itself; exceptions stop at the thread's edge and are recorded.
#include "win/WorkerThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "win/Handle.h"
#include "win/SwallowedException.h"

namespace {

struct Steps {
    std::vector<const char*> done;
};

class CTestThread : public win::CWorkerThread {
public:
    CTestThread(Steps& steps, bool startResult, bool startThrows = false)
        : m_steps(steps), m_bStartResult(startResult), m_bStartThrows(startThrows) {}

protected:
    ~CTestThread() override { m_steps.done.push_back("deleted"); }
    bool InitInstance() override
    {
        m_steps.done.push_back("start");
        if (m_bStartThrows)
            throw std::runtime_error("start failed");
        return m_bStartResult;
    }
    int ExitInstance() override
    {
        m_steps.done.push_back("end");
        return 42;
    }

private:
    Steps& m_steps;
    bool m_bStartResult;
    bool m_bStartThrows;
};

DWORD RunToEnd(win::CWorkerThread* thread)
{
    EXPECT_TRUE(thread->CreateThread());
    const win::CHandle handle(thread->DuplicateThreadHandle());
    thread->Resume();
    EXPECT_EQ(::WaitForSingleObject(handle.Get(), 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeThread(handle.Get(), &code);
    return code;
}

TEST(WorkerThread, TheEndRoutineFollowsWhateverTheStartReturnedAndGivesTheExitCode)
{
    for (const bool startResult : {true, false}) {
        SCOPED_TRACE(startResult);
        Steps steps;
        EXPECT_EQ(RunToEnd(new CTestThread(steps, startResult)), 42u);
        EXPECT_EQ(steps.done, (std::vector<const char*>{"start", "end", "deleted"}));
    }
}

TEST(WorkerThread, AnExceptionStopsAtTheThreadsEdgeIsRecordedAndTheEndRoutineStillRuns)
{
    // The end routine is what tells the thread's owner that the work is over.
    Steps steps;
    const long before = win::SwallowedExceptionCount();
    EXPECT_EQ(RunToEnd(new CTestThread(steps, true, true)), static_cast<DWORD>(-1));
    EXPECT_EQ(steps.done, (std::vector<const char*>{"start", "end", "deleted"}));
    EXPECT_EQ(win::SwallowedExceptionCount(), before + 1);
    // Provoked on purpose: the check that none were swallowed looks at the rest.
    win::ForgetSwallowedExceptions();
}

} // namespace
