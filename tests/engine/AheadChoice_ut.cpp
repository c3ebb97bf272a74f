// The choice between hashing alone and with a helper: each cycle times both ways on its probe
// files and keeps the faster way for the rest of the cycle, and decides again in the next one.
#include "engine/AheadChoice.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

constexpr std::size_t kProbe = CAheadChoice::kProbeFiles;
constexpr std::size_t kCycle = CAheadChoice::kCycle;

// Tells the times of one cycle's probe files, starting at file first: each file alone took
// alone seconds, each with the helper helped seconds.
void Probe(CAheadChoice& choice, std::size_t first, double alone, double helped)
{
    for (std::size_t n = first; n < first + kProbe; ++n)
        choice.Took(n, alone);
    for (std::size_t n = first + kProbe; n < first + 2 * kProbe; ++n)
        choice.Took(n, helped);
}

TEST(AheadChoice, TheProbeFilesGoEachWayWhateverCameBefore)
{
    CAheadChoice choice;
    for (std::size_t cycle : {0u, 1u, 5u}) {
        const std::size_t first = cycle * kCycle;
        EXPECT_FALSE(choice.WithHelper(first));
        EXPECT_FALSE(choice.WithHelper(first + kProbe - 1));
        EXPECT_TRUE(choice.WithHelper(first + kProbe));
        EXPECT_TRUE(choice.WithHelper(first + 2 * kProbe - 1));
    }
}

TEST(AheadChoice, TheKeptFilesGoTheWayTheirOwnCyclesProbeFoundFaster)
{
    struct Case {
        double alone, helped;
        bool withHelper;
    };
    // The helper is kept only when clearly faster: a few per cent are noise.
    for (const Case& c : {Case{250e-6, 110e-6, true}, Case{40e-6, 29e-6, true}, Case{30e-6, 60e-6, false},
                          Case{50e-6, 50e-6, false}, Case{50e-6, 45e-6, false}}) {
        CAheadChoice choice;
        const std::size_t kept = 2 * kProbe;
        EXPECT_FALSE(choice.WithHelper(kept)) << "undecided until the probe's last file is timed";
        Probe(choice, 0, c.alone, c.helped);
        EXPECT_EQ(choice.WithHelper(kept), c.withHelper) << c.alone << " against " << c.helped;
        EXPECT_EQ(choice.WithHelper(kCycle - 1), c.withHelper);
        // The next cycle's kept files wait for that cycle's own probe.
        EXPECT_FALSE(choice.WithHelper(kCycle + kept));
    }
}

TEST(AheadChoice, TheHelpersProbeEndsOnceItHasTakenLongerThanTheWholeProbeAlone)
{
    CAheadChoice choice;
    for (std::size_t n = 0; n < kProbe; ++n)
        choice.Took(n, 40e-6);  // 1,280 us alone
    std::size_t n = kProbe;
    for (; n < kProbe + 8; ++n) {
        choice.Took(n, 150e-6);
        EXPECT_TRUE(choice.WithHelper(n + 1)) << "after " << n - kProbe + 1 << " files with the helper";
    }
    choice.Took(n, 150e-6);  // 1,350 us
    EXPECT_FALSE(choice.WithHelper(n + 1));
    EXPECT_FALSE(choice.WithHelper(2 * kProbe - 1));
    EXPECT_FALSE(choice.WithHelper(2 * kProbe));
    // The rest of the cycle goes alone whatever its probe files take.
    for (++n; n < 2 * kProbe; ++n)
        choice.Took(n, 1e-6);
    EXPECT_FALSE(choice.WithHelper(2 * kProbe));
}

TEST(AheadChoice, ACycleDecidesAfreshWhenTheMachineChanges)
{
    CAheadChoice choice;
    Probe(choice, 0, 250e-6, 110e-6);
    for (std::size_t n = 2 * kProbe; n < kCycle; ++n)
        choice.Took(n, 110e-6);
    ASSERT_TRUE(choice.WithHelper(kCycle - 1));
    Probe(choice, kCycle, 30e-6, 60e-6);
    EXPECT_FALSE(choice.WithHelper(kCycle + 2 * kProbe));
    Probe(choice, 2 * kCycle, 250e-6, 110e-6);
    EXPECT_TRUE(choice.WithHelper(2 * kCycle + 2 * kProbe));
}

} // namespace
} // namespace kavrin
