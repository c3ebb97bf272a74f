#include "engine/AheadChoice.h"

namespace kavrin {

bool CAheadChoice::WithHelper(std::size_t n) const
{
    const std::size_t at = n % kCycle;
    if (at < kProbeFiles)
        return false;
    if (m_nDecidedCycle.load(std::memory_order_acquire) == n / kCycle)
        return m_bHelperWins.load(std::memory_order_acquire);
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
    } else if (at < 2 * kProbeFiles && m_nDecidedCycle.load(std::memory_order_relaxed) != cycle) {
        m_withHelper += seconds;
        if (m_withHelper > m_alone)
            Decide(cycle, false);
        else if (at == 2 * kProbeFiles - 1)
            Decide(cycle, m_withHelper <= kHelperShare * m_alone);
    }
}

void CAheadChoice::Decide(std::size_t cycle, bool helperWins)
{
    m_bHelperWins.store(helperWins, std::memory_order_release);
    m_nDecidedCycle.store(cycle, std::memory_order_release);
}

} // namespace kavrin
