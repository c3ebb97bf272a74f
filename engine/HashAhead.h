// Hashing a run's files in their order on the run's thread, with a helper thread that opens the
// next files and reads their first chunks meanwhile, when that is the faster way here (see
// CAheadChoice). A file of at most one chunk the helper hashes whole and closes; a longer one it
// hands over open, and the run's thread reads on from where the helper stopped.
//
// What the run sees is what ComputeFileCrc gives, file by file: the same outcome and, on the
// run's thread, the same observer calls in the same order (the helper's percentages are passed
// on when the run takes the file). Every reader checks the abort and waits while the run is
// paused before each read, each polling another copy's pause on its own.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/AheadChoice.h"
#include "engine/FileCrc.h"
#include "engine/RunControl.h"
#include "win/Handle.h"

namespace kavrin {

class CHashAhead {
public:
    enum class Way {
        Chosen,      // as CAheadChoice decides
        Alone,       // never a helper
        WithHelper,  // the helper takes every file it can (tests)
    };
    // Files the helper may be ahead of the run, and the reads it does of each.
    static constexpr std::size_t kAhead = 8;
    static constexpr std::uint64_t kReadsAhead = 2;

    // paths: the files in the run's order, each opened as ComputeFileCrc opens it with shareMode.
    CHashAhead(std::vector<std::wstring> paths, DWORD shareMode, CRunControl& control, Way way = Way::Chosen);
    CHashAhead(const CHashAhead&) = delete;
    CHashAhead& operator=(const CHashAhead&) = delete;
    // Waits for the helper to end (at once unless it is paused; an abort ends that too).
    ~CHashAhead();

    // Hashes file n as ComputeFileCrc would; called for n = 0, 1, 2, ... in turn on the run's
    // thread (a run may stop asking at any point). buffer: kChunkSize bytes.
    HashOutcome Hash(std::size_t n, IHashObserver& observer, std::uint8_t* buffer);

    // Files the helper has taken so far (tests).
    std::size_t HelperFiles() const { return m_nHelperFiles.load(); }

private:
    // One file the helper took, until the run takes it from here.
    struct Slot {
        bool ready = false;  // under the lock
        OpenedFile opened;
        HashStatus status = HashStatus::Failed;
        HashProgress progress;
        int percents[kReadsAhead] = {};
        std::size_t nPercents = 0;
    };
    class CRecorder;

    // Whether the next unclaimed file may be taken ahead now (under the lock).
    bool MayTakeAhead() const;
    HashOutcome TakeFromHelper(Slot& slot, IHashObserver& observer, std::uint8_t* buffer);
    static DWORD WINAPI HelperProc(void* param);
    void Help();
    void HashAhead(std::size_t n, Slot& slot, CRunControl::PollState& poll, std::uint8_t* buffer);

    const std::vector<std::wstring> m_paths;
    const DWORD m_dwShareMode;
    CRunControl& m_control;
    const Way m_way;
    CAheadChoice m_choice;
    Slot m_slots[kAhead];
    // The lock guards the slots' ready flags and the counts below; the helper sleeps on
    // m_helperWakes, the run on m_runWakes. (Slim locks and condition variables cost no round
    // trip to the wine server.)
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_helperWakes = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE m_runWakes = CONDITION_VARIABLE_INIT;
    std::size_t m_nNext = 0;   // the first file nobody has claimed
    std::size_t m_nTaken = 0;  // files the run has taken
    CRunControl::PollState m_runPoll;  // the run's thread's, for the files it takes ahead
    bool m_bStop = false;
    std::atomic<std::size_t> m_nHelperFiles{0};
    win::CHandle m_hHelper;
};

} // namespace kavrin
