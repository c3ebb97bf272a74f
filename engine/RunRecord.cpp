#include "engine/RunRecord.h"

namespace kavrin {

void CRunRecord::SetFilePercent(int percent)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_progress.nFilePercent = percent;
}

void CRunRecord::SetFileCount(int total)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_progress.nFileCount = total;
}

void CRunRecord::FileFinished()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_progress.nFilesDone;
}

void CRunRecord::RowVerified(int row, bool intact)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_progress.verified.push_back({row, intact});
    if (intact)
        ++m_progress.nOkCount;
}

CRunProgress CRunRecord::Take()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    CRunProgress taken = m_progress;
    m_progress.verified.clear();
    return taken;
}

void CRunRecord::Clear()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_progress = CRunProgress{};
}

} // namespace kavrin
