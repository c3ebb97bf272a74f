/*
 * Turns row statuses into display words, summary words and sort ranks, and builds both summary
 * lines from a CStatusCounts. The private table is indexed by the enum's value, and CountsText
 * walks that same order to join the non-zero counts.
 */
#include "engine/RowStatus.h"

namespace kavrin {

namespace {

struct StatusText {
    const wchar_t* word;     // as a row's status
    const wchar_t* summary;  // after a count in the summary
};

// Entry i belongs to the status whose value is i, so the rows must follow the enum's declaration
// order for StatusWord and CountsText to pick the right words.
constexpr StatusText kTexts[kRowStatusCount] = {
    {L"Intact", L"intact"},
    {L"Damaged", L"damaged"},
    {L"Missing", L"missing"},
    {L"Unreadable", L"unreadable"},
    {L"Not checked", L"not checked"},
    {L"Not verified", L"not verified"},
    {L"Not listed", L"not listed"},
};

void AppendPart(std::wstring& text, const std::wstring& part)
{
    // The separator goes only between parts, so the first part never gets a leading comma.
    if (!text.empty())
        text += L", ";
    text += part;
}

std::wstring CountsText(const CStatusCounts& counts)
{
    std::wstring text;
    for (int i = 0; i < kRowStatusCount; ++i) {
        const int count = counts.Count(static_cast<RowStatus>(i));
        // Zero counts are left out: Intact 3 and Damaged 1 give "3 intact, 1 damaged".
        if (count != 0)
            AppendPart(text, std::to_wstring(count) + L' ' + kTexts[i].summary);
    }
    return text;
}

} // namespace

const wchar_t* StatusWord(RowStatus status)
{
    return kTexts[static_cast<int>(status)].word;
}

bool IsFailedStatus(RowStatus status)
{
    return status == RowStatus::Damaged || status == RowStatus::Missing || status == RowStatus::Unreadable
           || status == RowStatus::NotVerified;
}

int StatusSortRank(RowStatus status)
{
    switch (status) {
    case RowStatus::Damaged: return 0;
    case RowStatus::Missing: return 1;
    case RowStatus::Unreadable: return 2;
    case RowStatus::NotVerified: return 3;
    case RowStatus::NotChecked: return 4;
    case RowStatus::NotListed: return 5;
    case RowStatus::Intact: return 6;
    }
    return 6;
}

int CStatusCounts::Total() const
{
    int total = 0;
    for (const int count : m_counts)
        total += count;
    return total;
}

std::wstring FinishedSummary(const CStatusCounts& counts)
{
    const int total = counts.Total();
    // The all-intact wording needs a non-zero total, so empty counts fall through to CountsText
    // and give an empty string.
    if (total > 0 && counts.Count(RowStatus::Intact) == total)
        return total == 1 ? std::wstring(L"1 file intact.") : L"All " + std::to_wstring(total) + L" files intact.";
    return CountsText(counts);
}

std::wstring RunningSummary(const CStatusCounts& done, int toGo)
{
    std::wstring text = CountsText(done);
    // With nothing done yet, 5 to go gives "5 to go" with no comma; after Intact 2 it gives "2
    // intact, 5 to go".
    if (toGo > 0)
        AppendPart(text, std::to_wstring(toGo) + L" to go");
    return text;
}

} // namespace kavrin
