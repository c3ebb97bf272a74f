#include "engine/AheadChoice.h"

namespace kavrin {

bool CAheadChoice::WithHelper(std::size_t n) const
{
    const std::size_t at = n % kCycle;
    if (at < kProbeFiles)
        return false;
    if (at < 2 * kProbeFiles)
        return true;
    // Until the probe's last file is timed, a kept file waits for the decision, so the helper
    // does not take it yet.
    return m_nDecidedCycle.load(std::memory_order_acquire) == n / kCycle &&
           m_bHelperWins.load(std::memory_order_acquire);
}

void CAheadChoice::Took(std::size_t n, double seconds)
{
    const std::size_t at = n % kCycle;
    if (at == 0)
        m_alone = m_withHelper = 0;
    if (at < kProbeFiles) {
        m_alone += seconds;
    } else if (at < 2 * kProbeFiles) {
        m_withHelper += seconds;
        if (at == 2 * kProbeFiles - 1) {
            m_bHelperWins.store(m_withHelper < m_alone, std::memory_order_release);
            m_nDecidedCycle.store(n / kCycle, std::memory_order_release);
        }
    }
}

} // namespace kavrin
