/*
 * Tests the texts built from a CStatusCounts. FinishedSummary and RunningSummary list the non-zero
 * counts in a fixed order. Each status also has a word, a failed flag and a sort rank. Counts
 * builds the totals by calling Add for each pair.
 */
#include "engine/RowStatus.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kavrin {
namespace {

// The order of the pairs does not matter, because the summaries follow their own fixed order.
CStatusCounts Counts(const std::vector<std::pair<RowStatus, int>>& counts)
{
    CStatusCounts result;
    for (const auto& [status, count] : counts)
        result.Add(status, count);
    return result;
}

using S = RowStatus;

TEST(RowStatus, FinishedSummaryNamesEveryCountThatIsNotZeroInItsOrder)
{
    struct Case { std::vector<std::pair<RowStatus, int>> counts; const wchar_t* text; };
    // If only intact rows exist, the text is "1 file intact." for one row and "All N files
    // intact." for more. Any other non-zero count switches to a comma list with no final period:
    // intact, damaged, missing, unreadable, not checked, not verified, not listed.
    const Case cases[] = {
        {{}, L""},
        {{{S::Intact, 1}}, L"1 file intact."},
        {{{S::Intact, 2}}, L"All 2 files intact."},
        {{{S::Intact, 12345}}, L"All 12345 files intact."},
        {{{S::Damaged, 1}}, L"1 damaged"},
        {{{S::Missing, 2}, {S::Intact, 12}, {S::Damaged, 1}}, L"12 intact, 1 damaged, 2 missing"},
        {{{S::NotListed, 7}, {S::NotVerified, 6}, {S::NotChecked, 5}, {S::Unreadable, 4}, {S::Missing, 3},
          {S::Damaged, 2}, {S::Intact, 1}},
         L"1 intact, 2 damaged, 3 missing, 4 unreadable, 5 not checked, 6 not verified, 7 not listed"},
        // A row that is not intact, whatever it is, keeps the words of the counts.
        {{{S::Intact, 3}, {S::NotListed, 1}}, L"3 intact, 1 not listed"},
        {{{S::Intact, 1}, {S::NotChecked, 1}}, L"1 intact, 1 not checked"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FinishedSummary(Counts(c.counts)), c.text) << c.text;
}

TEST(RowStatus, RunningSummaryCountsWhatIsDoneAndWhatIsToGo)
{
    struct Case { std::vector<std::pair<RowStatus, int>> counts; int toGo; const wchar_t* text; };
    // ", N to go" is added only when toGo is non-zero. Intact-only rows here get the plain list,
    // not the "All" wording.
    const Case cases[] = {
        {{}, 0, L""},
        {{}, 40, L"40 to go"},
        {{{S::Intact, 1}}, 3, L"1 intact, 3 to go"},
        {{{S::Intact, 2}}, 0, L"2 intact"},
        {{{S::Intact, 10}, {S::Unreadable, 1}}, 5, L"10 intact, 1 unreadable, 5 to go"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunningSummary(Counts(c.counts), c.toGo), c.text) << c.text;
}

TEST(RowStatus, WordsFailuresAndSortRanks)
{
    struct Case { RowStatus status; const wchar_t* word; bool failed; int rank; };
    // Ranks 0 to 6 put the four failed statuses first and Intact last.
    const Case cases[] = {
        {S::Damaged, L"Damaged", true, 0},
        {S::Missing, L"Missing", true, 1},
        {S::Unreadable, L"Unreadable", true, 2},
        {S::NotVerified, L"Not verified", true, 3},
        {S::NotChecked, L"Not checked", false, 4},
        {S::NotListed, L"Not listed", false, 5},
        {S::Intact, L"Intact", false, 6},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(StatusWord(c.status), c.word);
        EXPECT_EQ(IsFailedStatus(c.status), c.failed) << c.word;
        EXPECT_EQ(StatusSortRank(c.status), c.rank) << c.word;
    }
}

} // namespace
} // namespace kavrin
