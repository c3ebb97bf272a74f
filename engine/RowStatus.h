// What a row of the results list tells of its file, and the summary of a list's rows.
#pragma once
#include <array>
#include <string>

namespace kavrin {

// A row's state. The order is the summary's order of words.
enum class RowStatus {
    Intact,       // the computed checksum matches the listed one
    Damaged,      // it differs
    Missing,      // the file does not exist
    Unreadable,   // it exists but could not be opened, or a read failed part-way
    NotChecked,   // a name that is never looked up (another computer, a device)
    NotVerified,  // not reached yet, or the run stopped before it
    NotListed,    // a file beside the list that no entry names
};

inline constexpr int kRowStatusCount = 7;

// The status word of a row in copied text and in the results file: "Intact", "Not checked"...
const wchar_t* StatusWord(RowStatus status);

// Whether a row in this state calls for the user's attention: damaged, missing, unreadable or
// not verified (the rows that re-checking the failed ones verifies again).
bool IsFailedStatus(RowStatus status);

// A row's place when rows are sorted by status: damaged, missing, unreadable, not verified, not
// checked, not listed, intact; problems first.
int StatusSortRank(RowStatus status);

// The number of rows in each state.
class CStatusCounts {
public:
    void Add(RowStatus status, int count = 1) { m_counts[static_cast<std::size_t>(status)] += count; }
    int Count(RowStatus status) const { return m_counts[static_cast<std::size_t>(status)]; }
    int Total() const;

private:
    std::array<int, kRowStatusCount> m_counts{};
};

// The summary of a finished list: "All 12 files intact." when every row of two or more is intact,
// "1 file intact." for one intact row, otherwise "N intact", "N damaged", "N missing",
// "N unreadable", "N not checked", "N not verified", "N not listed" for each count that is not 0,
// joined by ", "; empty for no rows.
std::wstring FinishedSummary(const CStatusCounts& counts);

// The summary during a run: the counts of the rows done so far as above, followed by
// ", N to go" (toGo rows the run has still to reach; left out when 0).
std::wstring RunningSummary(const CStatusCounts& done, int toGo);

} // namespace kavrin
