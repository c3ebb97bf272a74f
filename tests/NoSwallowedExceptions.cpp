// Every test program run ends by checking that no exception was caught and dropped at a window
// procedure's or a thread's edge: such a catch keeps the program going, so only this shows it.
#include <gtest/gtest.h>

#include "win/SwallowedException.h"

namespace {

class CNoSwallowedExceptions : public ::testing::Environment {
public:
    void TearDown() override
    {
        EXPECT_EQ(win::SwallowedExceptionCount(), 0)
            << "an exception was caught and dropped (its debug-output line names where)";
    }
};

[[maybe_unused]] ::testing::Environment* const g_pCheck =
    ::testing::AddGlobalTestEnvironment(new CNoSwallowedExceptions);

} // namespace
