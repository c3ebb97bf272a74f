/*
 * Records a run's progress under one mutex: each setter changes the CRunProgress in place, and
 * Take copies all of it while emptying the two lists. The counts keep adding up across takes,
 * while each verified row and unlisted file is handed over once; Clear resets everything for the
 * next run.
 */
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

void CRunRecord::RowVerified(int row, bool intact, std::uint32_t crc)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // Only intact rows add to nOkCount, so nRowsDone minus nOkCount counts the damaged, missing
    // and unreadable rows together.
    m_progress.verified.push_back({row, intact ? RowStatus::Intact : RowStatus::Damaged, crc});
    ++m_progress.nRowsDone;
    if (intact)
        ++m_progress.nOkCount;
}

void CRunRecord::RowNotRead(int row, bool missing)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_progress.verified.push_back({row, missing ? RowStatus::Missing : RowStatus::Unreadable, 0});
    ++m_progress.nRowsDone;
}

void CRunRecord::FileUnlisted(const std::wstring& path, std::uint64_t size)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_progress.unlisted.push_back({path, size});
}

CRunProgress CRunRecord::Take()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // Copying and clearing happen under one lock, so a row recorded meanwhile lands in exactly one
    // take.
    CRunProgress taken = m_progress;
    m_progress.verified.clear();
    m_progress.unlisted.clear();
    return taken;
}

void CRunRecord::Clear()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // This also sets the percentage and file count back to -1.
    m_progress = CRunProgress{};
}

} // namespace kavrin
