// What a run has done, recorded on the run's thread and drawn by its window on the window's own
// thread: on a timer, and once more when the run ends. The run never waits for the window.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/RowStatus.h"

namespace kavrin {

// A row of the results list the verification run has been through: intact or damaged with the
// checksum computed, or missing or unreadable when its file could not be read.
struct CVerifiedRow {
    int nRow;
    RowStatus status;
    std::uint32_t crc = 0;
};

// A file the walk for unlisted files found: its full path and size.
struct CUnlistedFile {
    std::wstring path;
    std::uint64_t size = 0;
};

// What the window has not drawn yet, and the counts it draws.
struct CRunProgress {
    int nFilePercent = -1;  // the current file's percentage; -1 before the first report
    int nFileCount = -1;    // files announced by the creation run; -1 while it is counting
    int nFilesDone = 0;     // files the creation run has finished
    int nOkCount = 0;       // rows the verification run found intact
    int nRowsDone = 0;      // rows the verification run has been through, read or not
    std::vector<CVerifiedRow> verified;  // rows gone through since the last take, in order
    std::vector<CUnlistedFile> unlisted;  // files found since the last take, in order
};

class CRunRecord {
public:
    void SetFilePercent(int percent);
    void SetFileCount(int total);
    void FileFinished();
    void RowVerified(int row, bool intact, std::uint32_t crc);
    // The row's file could not be read: gone since loading (missing), or unreadable.
    void RowNotRead(int row, bool missing);
    void FileUnlisted(const std::wstring& path, std::uint64_t size);
    // Everything recorded so far; the verified rows and unlisted files are handed over once.
    CRunProgress Take();
    // A fresh record for the next run.
    void Clear();

private:
    std::mutex m_lock;
    CRunProgress m_progress;
};

} // namespace kavrin
