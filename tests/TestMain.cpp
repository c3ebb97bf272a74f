// The Windows test program's entry point.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // On Windows googletest starts a thread to watch each thread that first uses its per-thread
    // state. For the main thread that first use can come after the last test, so the watcher is
    // still starting when the process exits, and Wine can then end the process with a
    // segmentation fault after every test has passed. Using that state here starts the main
    // thread's watcher before any test runs.
    {
        SCOPED_TRACE("start");
    }
    return RUN_ALL_TESTS();
}
