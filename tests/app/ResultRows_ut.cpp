/*
 * Checks CResultRows, which keeps rows under ids given in the order they arrive while showing them
 * in a sorted order. IdAt maps a shown index to an id, IndexOf maps it back, and Row reads a row
 * by id. Rows start in name order through the comparer passed in, and SortBy changes the shown
 * order. Counts, filtered ids, CSV rows and copied lines are all read from the same rows.
 */
#include "app/ResultRows.h"

#include <gtest/gtest.h>

#include "engine/TextCase.h"

namespace {

using kavrin::RowStatus;

// Folds the case of both copies before comparing, so names that differ only in letter case compare
// equal and neither goes before the other.
bool NameBefore(const std::wstring& a, const std::wstring& b)
{
    std::wstring x = a, y = b;
    for (wchar_t& c : x)
        c = kavrin::FoldCase(c);
    for (wchar_t& c : y)
        c = kavrin::FoldCase(c);
    return x < y;
}

// Five rows get ids 0 to 4 in the order given, one for each status; the missing row has neither a
// size nor a computed checksum.
CResultRows Sample()
{
    CResultRows rows(NameBefore);
    rows.Reset({
        {L"c.bin", L"00000003", 3000, 3u, RowStatus::Intact},
        {L"A.bin", L"0000000A", std::nullopt, std::nullopt, RowStatus::Missing},
        {L"b.bin", L"0000000b", 10, 0xbu, RowStatus::Damaged},
        {L"d.bin", L"0000000d", 2, std::nullopt, RowStatus::NotVerified},
        {L"e.bin", L"0000000e", 5, std::nullopt, RowStatus::Unreadable},
    });
    return rows;
}

// Reads names in shown order: each shown index goes through IdAt to an id, and Row looks that id
// up.
std::vector<std::wstring> ShownNames(const CResultRows& rows)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < rows.Count(); ++i)
        names.push_back(rows.Row(rows.IdAt(i)).name);
    return names;
}

TEST(ResultRows, ShownByNameFirstWithIdsThatStay)
{
    CResultRows rows = Sample();
    EXPECT_EQ(ShownNames(rows), (std::vector<std::wstring>{L"A.bin", L"b.bin", L"c.bin", L"d.bin", L"e.bin"}));
    // Ids are the order given; every id is found at its shown index.
    EXPECT_EQ(rows.IdAt(0), 1);
    EXPECT_EQ(rows.IdAt(2), 0);
    for (int id = 0; id < rows.Count(); ++id)
        EXPECT_EQ(rows.IdAt(rows.IndexOf(id)), id);
}

TEST(ResultRows, SortingByAColumnAndAgainReversesIt)
{
    struct Case { ResultColumn column; std::vector<std::wstring> names; };
    CResultRows rows = Sample();
    // Each step sorts the rows left by the one before. The first Size click puts d (2) before e
    // (5), b (10) and c (3000), with the sizeless A last; the second click reverses that whole
    // order.
    const Case cases[] = {
        {ResultColumn::Size, {L"d.bin", L"e.bin", L"b.bin", L"c.bin", L"A.bin"}},
        {ResultColumn::Size, {L"A.bin", L"c.bin", L"b.bin", L"e.bin", L"d.bin"}},
        {ResultColumn::Status, {L"b.bin", L"A.bin", L"e.bin", L"d.bin", L"c.bin"}},
        {ResultColumn::Status, {L"c.bin", L"d.bin", L"e.bin", L"A.bin", L"b.bin"}},
        {ResultColumn::Checksum, {L"c.bin", L"A.bin", L"b.bin", L"d.bin", L"e.bin"}},
        {ResultColumn::File, {L"A.bin", L"b.bin", L"c.bin", L"d.bin", L"e.bin"}},
        {ResultColumn::File, {L"e.bin", L"d.bin", L"c.bin", L"b.bin", L"A.bin"}},
        {ResultColumn::File, {L"A.bin", L"b.bin", L"c.bin", L"d.bin", L"e.bin"}},
    };
    for (const Case& c : cases) {
        rows.SortBy(c.column);
        EXPECT_EQ(ShownNames(rows), c.names) << static_cast<int>(c.column);
        for (int id = 0; id < rows.Count(); ++id)
            EXPECT_EQ(rows.IdAt(rows.IndexOf(id)), id);
    }
}

TEST(ResultRows, EqualRowsKeepTheirOrderAndAddedRowsGoLast)
{
    CResultRows rows(NameBefore);
    rows.Reset({{L"x", L"1", 1, {}, RowStatus::Intact}, {L"y", L"2", 1, {}, RowStatus::Intact}});
    // Added after Reset, the row gets the next id, 2, and is shown last even though a would sort
    // first by name.
    const int added = rows.Add({L"a", L"", 7, {}, RowStatus::NotListed});
    EXPECT_EQ(added, 2);
    EXPECT_EQ(rows.IndexOf(added), 2);
    rows.SortBy(ResultColumn::Size);
    EXPECT_EQ(ShownNames(rows), (std::vector<std::wstring>{L"x", L"y", L"a"}));
    rows.SortBy(ResultColumn::Size);
    // x and y tie on size 1, so the first sort keeps them as given. The second click reverses the
    // whole list rather than sorting again by size descending, which is why y now comes before x.
    EXPECT_EQ(ShownNames(rows), (std::vector<std::wstring>{L"a", L"y", L"x"})) << "turned round";
}

TEST(ResultRows, CountsIdsCsvRowsAndCopiedLines)
{
    CResultRows rows = Sample();
    rows.SortBy(ResultColumn::Status);
    const auto counts = rows.Counts();
    EXPECT_EQ(kavrin::FinishedSummary(counts), L"1 intact, 1 damaged, 1 missing, 1 unreadable, 1 not verified");
    // Ids keeps the shown order, which by status is b(2), A(1), e(4), d(3), c(0). Dropping the
    // intact c.bin leaves the other four, so not verified counts as failed here.
    EXPECT_EQ(rows.Ids([](const CResultRow& row) { return kavrin::IsFailedStatus(row.status); }),
              (std::vector<int>{2, 1, 4, 3}));
    const auto csv = rows.CsvRows();
    ASSERT_EQ(csv.size(), 5u);
    EXPECT_EQ(csv[0].file, L"b.bin");
    EXPECT_EQ(csv[0].computed, 0xbu);
    EXPECT_EQ(csv[4].size, 3000u);

    struct Case { int id; const wchar_t* line; };
    // Sizes show in kB: 3000 as 3 kB, and 10 or 2 as 1 kB. Missing and unreadable rows name their
    // state in the size field, and a row with no computed checksum ends with an empty field.
    const Case cases[] = {
        {0, L"Intact\tc.bin\t3 kB\t00000003\t00000003"},
        {1, L"Missing\tA.bin\tNot found\t0000000A\t"},
        {2, L"Damaged\tb.bin\t1 kB\t0000000b\t0000000b"},
        {3, L"Not verified\td.bin\t1 kB\t0000000d\t"},
        {4, L"Unreadable\te.bin\tUnreadable\t0000000e\t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CResultRows::CopyLine(rows.Row(c.id)), c.line);
}

} // namespace
