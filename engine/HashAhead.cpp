#include "engine/HashAhead.h"

#include <exception>

namespace kavrin {

namespace {

double Seconds()
{
    static const double frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? static_cast<double>(f.QuadPart) : 1.0;
    }();
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

} // namespace

// The helper's observer: the run's abort and pauses, the percentages kept for the run.
class CHashAhead::CRecorder : public IHashObserver {
public:
    CRecorder(CRunControl& control, CRunControl::PollState& poll, Slot& slot)
        : m_control(control), m_poll(poll), m_slot(slot)
    {
    }
    bool IsAbortRequested() override { return m_control.IsAbortRequested(); }
    void WaitWhilePaused() override { m_control.WaitWhilePaused(m_poll); }
    void OnPercent(int percent) override
    {
        if (m_slot.nPercents < kReadsAhead)
            m_slot.percents[m_slot.nPercents++] = percent;
    }
    void OnFinished() override {}

private:
    CRunControl& m_control;
    CRunControl::PollState& m_poll;
    Slot& m_slot;
};

CHashAhead::CHashAhead(std::vector<std::wstring> paths, DWORD shareMode, CRunControl& control, Way way)
    : m_paths(std::move(paths)), m_dwShareMode(shareMode), m_control(control), m_way(way)
{
    // A run too short to reach the helper's probe never starts it.
    const bool helped = way == Way::WithHelper || (way == Way::Chosen && m_paths.size() > CAheadChoice::kProbeFiles);
    if (helped)
        m_hHelper.Reset(::CreateThread(nullptr, 0, HelperProc, this, 0, nullptr));
}

CHashAhead::~CHashAhead()
{
    if (!m_hHelper)
        return;
    ::AcquireSRWLockExclusive(&m_lock);
    m_bStop = true;
    ::ReleaseSRWLockExclusive(&m_lock);
    ::WakeConditionVariable(&m_helperWakes);
    ::WaitForSingleObject(m_hHelper.Get(), INFINITE);
}

bool CHashAhead::MayTakeAhead() const
{
    if (m_nNext >= m_paths.size() || m_nNext >= m_nTaken + kAhead || m_control.IsAbortRequested())
        return false;
    return m_way == Way::WithHelper || (m_way == Way::Chosen && m_choice.WithHelper(m_nNext));
}

HashOutcome CHashAhead::Hash(std::size_t n, IHashObserver& observer, std::uint8_t* buffer)
{
    const double start = m_way == Way::Chosen ? Seconds() : 0;
    Slot& slot = m_slots[n % kAhead];
    ::AcquireSRWLockExclusive(&m_lock);
    const bool mine = m_nNext == n;
    if (mine)
        ++m_nNext;
    while (!mine && !slot.ready) {
        // While the helper has file n, this thread takes the next file ahead as the helper would:
        // with two round trips under way at once, the server waits for neither thread.
        if (MayTakeAhead()) {
            const std::size_t k = m_nNext++;
            ::ReleaseSRWLockExclusive(&m_lock);
            HashAhead(k, m_slots[k % kAhead], m_runPoll, buffer);
            ::AcquireSRWLockExclusive(&m_lock);
            m_slots[k % kAhead].ready = true;
            continue;
        }
        ::SleepConditionVariableSRW(&m_runWakes, &m_lock, INFINITE, 0);
    }
    ::ReleaseSRWLockExclusive(&m_lock);

    HashOutcome outcome;
    if (mine) {
        outcome = ComputeFileCrc(m_paths[n], m_dwShareMode, observer, buffer);
    } else {
        outcome = TakeFromHelper(slot, observer, buffer);
        slot.opened.file.Reset();
    }
    if (m_way == Way::Chosen)
        m_choice.Took(n, Seconds() - start);

    ::AcquireSRWLockExclusive(&m_lock);
    slot.ready = false;
    m_nTaken = n + 1;
    // The helper is woken only for a file it may take: while the run goes alone it sleeps on.
    const bool helperMay = m_hHelper && MayTakeAhead();
    ::ReleaseSRWLockExclusive(&m_lock);
    if (helperMay)
        ::WakeConditionVariable(&m_helperWakes);
    return outcome;
}

HashOutcome CHashAhead::TakeFromHelper(Slot& slot, IHashObserver& observer, std::uint8_t* buffer)
{
    if (slot.opened.status != HashStatus::Ok)
        return {slot.opened.status, 0};  // never opened: no progress, as ComputeFileCrc gives
    observer.OnStart();
    // The file is taken as its first read would be: an abort or a pause since the helper read it
    // holds it here, so a paused run reports no further file.
    if (!MayRead(observer))
        return {HashStatus::Aborted, 0};
    for (std::size_t k = 0; k < slot.nPercents; ++k)
        observer.OnPercent(slot.percents[k]);
    HashStatus status = slot.status;
    if (status == HashStatus::Ok && !slot.progress.ended)
        status = HashOpened(slot.opened, observer, buffer, slot.progress, UINT64_MAX);
    if (status != HashStatus::Ok)
        return {status, 0};
    observer.OnFinished();
    return {HashStatus::Ok, CrcFinal(slot.progress.state)};
}

DWORD WINAPI CHashAhead::HelperProc(void* param)
{
    static_cast<CHashAhead*>(param)->Help();
    return 0;
}

void CHashAhead::Help()
{
    std::vector<std::uint8_t> buffer;
    CRunControl::PollState poll;
    try {
        buffer.resize(kChunkSize);
    } catch (const std::exception&) {
        return;  // the run hashes every file itself
    }
    ::AcquireSRWLockExclusive(&m_lock);
    for (;;) {
        if (m_bStop)
            break;
        if (!MayTakeAhead()) {
            ::SleepConditionVariableSRW(&m_helperWakes, &m_lock, INFINITE, 0);
            continue;
        }
        const std::size_t n = m_nNext++;
        ::ReleaseSRWLockExclusive(&m_lock);
        Slot& slot = m_slots[n % kAhead];
        HashAhead(n, slot, poll, buffer.data());
        ::AcquireSRWLockExclusive(&m_lock);
        slot.ready = true;
        ::WakeConditionVariable(&m_runWakes);
    }
    ::ReleaseSRWLockExclusive(&m_lock);
}

void CHashAhead::HashAhead(std::size_t n, Slot& slot, CRunControl::PollState& poll, std::uint8_t* buffer)
{
    slot.nPercents = 0;
    slot.progress = HashProgress{};
    if (m_control.IsAbortRequested()) {
        slot.opened.status = HashStatus::Aborted;  // not even opened
        return;
    }
    try {
        slot.opened = OpenToHash(m_paths[n], m_dwShareMode);
        if (slot.opened.status == HashStatus::Ok) {
            CRecorder recorder(m_control, poll, slot);
            slot.status = HashOpened(slot.opened, recorder, buffer, slot.progress, kReadsAhead);
            // Only a file still going is handed over open.
            if (slot.status != HashStatus::Ok || slot.progress.ended)
                slot.opened.file.Reset();
        }
    } catch (...) {
        // Out of memory for a path: the file counts as failed, as a broken read would.
        slot.opened.file.Reset();
        slot.opened.status = HashStatus::Ok;
        slot.status = HashStatus::Failed;
    }
    m_nHelperFiles.fetch_add(1);
}

} // namespace kavrin
