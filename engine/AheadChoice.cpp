#include "engine/AheadChoice.h"

namespace kavrin {

bool CAheadChoice::WithHelper(std::size_t n) const
{
    const std::size_t at = n % kCycle;
    if (at < kProbeFiles)
        return false;
    const std::size_t decision = m_nDecision.load(std::memory_order_acquire);
    if (decision != kUndecided && decision / 2 == n / kCycle)
        return decision % 2 == 1;
    // Until the probe's last file is timed, a kept file waits for the decision, so the helper
    // does not take it yet.
    return at < 2 * kProbeFiles;
}

void CAheadChoice::Took(std::size_t n, double seconds)
{
    const std::size_t at = n % kCycle;
    const std::size_t cycle = n / kCycle;
    if (at == 0)
        m_alone = m_withHelper = 0;
    if (at < kProbeFiles) {
        m_alone += seconds;
    } else if (at < 2 * kProbeFiles && m_nDecision.load(std::memory_order_relaxed) / 2 != cycle) {
        m_withHelper += seconds;
        if (m_withHelper > m_alone)
            Decide(cycle, false);
        else if (at == 2 * kProbeFiles - 1)
            Decide(cycle, m_withHelper <= kHelperShare * m_alone);
    }
}

void CAheadChoice::Decide(std::size_t cycle, bool helperWins)
{
    m_nDecision.store(cycle * 2 + (helperWins ? 1 : 0), std::memory_order_release);
}

} // namespace kavrin
