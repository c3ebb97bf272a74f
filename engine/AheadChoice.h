// Whether a run hashes its next files alone or with a helper reading ahead: decided by trying
// both ways now and then and going on the faster way.
//
// Under Wine every open and close of a file is a round trip to the wine server. When the other
// core sleeps, each round trip waits for it to wake, and a second thread with files of its own
// keeps the server busy: many small files go twice as fast. When the round trips are quick, the
// two threads only contend for the server and for each other's wake-ups, and go slower. Which of
// the two a machine is in can change during a run, so the choice is made again and again.
#pragma once
#include <atomic>
#include <cstddef>

namespace kavrin {

class CAheadChoice {
public:
    // Files timed each way in every probe, and files then hashed the faster way.
    static constexpr std::size_t kProbeFiles = 32;
    static constexpr std::size_t kKeptFiles = 1024;
    static constexpr std::size_t kCycle = 2 * kProbeFiles + kKeptFiles;
    // The helper is kept only when it is clearly faster: its probe took at most this share of
    // the time alone. Where it is not, noise decides, and a wrong choice for it costs more than
    // one against it.
    static constexpr double kHelperShare = 0.75;

    // Whether file n (counting from 0 in the run's order) is to be hashed with the helper. Asked
    // by the helper too, while the run's thread tells the times: true for a file whose way is
    // not decided yet only within the helper's probe. The helper's probe ends early, and its
    // cycle goes alone, once it has taken longer than the whole probe alone.
    bool WithHelper(std::size_t n) const;
    // The run's thread: file n, taken in turn, took seconds from being asked for to its outcome.
    void Took(std::size_t n, double seconds);

private:
    void Decide(std::size_t cycle, bool helperWins);

    double m_alone = 0;       // seconds the current cycle's files took alone
    double m_withHelper = 0;  // and with the helper
    // The last decision: its cycle times two, plus one when the helper won; none yet at first.
    static constexpr std::size_t kUndecided = static_cast<std::size_t>(-1);
    std::atomic<std::size_t> m_nDecision{kUndecided};
};

} // namespace kavrin
