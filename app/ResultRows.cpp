/*
 * Keeps the results rows by stable id and maps them to and from the shown order. m_order holds the
 * ids as shown, and m_indexOf gives each id's shown index. Renumber rebuilds m_indexOf after Reset
 * and SortBy reorder; Add extends both maps itself. Ids, CsvRows and CopyLine read rows in the
 * shown order, while Counts goes by id because a count needs no order.
 */
#include "app/ResultRows.h"

#include <algorithm>

#include "engine/Crc32.h"
#include "engine/SizeText.h"
#include "engine/TextCase.h"

using kavrin::RowStatus;

void CResultRows::Reset(std::vector<CResultRow> rows)
{
    m_rows = std::move(rows);
    // The order starts as the given order, so the stable sort keeps rows with equal names in the
    // order they were given.
    m_order.resize(m_rows.size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = static_cast<int>(i);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](int a, int b) { return m_nameBefore(Row(a).name, Row(b).name); });
    // A fresh list has no sorted column, so the next SortBy on any column sorts ascending.
    m_sortedBy.reset();
    m_bDescending = false;
    Renumber();
}

int CResultRows::Add(CResultRow row)
{
    // Ids are dense from 0, so the new id is the count before the push.
    const int id = Count();
    m_rows.push_back(std::move(row));
    m_order.push_back(id);
    // The new row is shown last, so its index is the new last index and no full renumbering is
    // needed.
    m_indexOf.push_back(static_cast<int>(m_order.size()) - 1);
    return id;
}

void CResultRows::Renumber()
{
    // Every id appears in m_order once, so each -1 is overwritten.
    m_indexOf.assign(m_rows.size(), -1);
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_indexOf[static_cast<std::size_t>(m_order[i])] = static_cast<int>(i);
}

namespace {

bool TextBeforeNoCase(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return kavrin::FoldCase(x) < kavrin::FoldCase(y);
    });
}

} // namespace

void CResultRows::SortBy(ResultColumn column)
{
    // A third press on a column sorts ascending again, starting from the reversed order, so equal
    // rows keep their reversed relative order.
    m_bDescending = m_sortedBy == column ? !m_bDescending : false;
    m_sortedBy = column;
    const auto before = [this, column](int a, int b) {
        const CResultRow& x = Row(a);
        const CResultRow& y = Row(b);
        switch (column) {
        case ResultColumn::File: return m_nameBefore(x.name, y.name);
        case ResultColumn::Size: {
            // Unknown sizes after every known one.
            const std::uint64_t none = UINT64_MAX;
            // A real size of UINT64_MAX ties with an unknown one.
            return x.size.value_or(none) < y.size.value_or(none);
        }
        case ResultColumn::Checksum: return TextBeforeNoCase(x.checksum, y.checksum);
        case ResultColumn::Status: return kavrin::StatusSortRank(x.status) < kavrin::StatusSortRank(y.status);
        }
        // Reached by none of the four columns.
        return false;
    };
    // Again on the same column turns the shown order round, rows that compare equal included.
    if (m_bDescending)
        std::reverse(m_order.begin(), m_order.end());
    else
        std::stable_sort(m_order.begin(), m_order.end(), before);
    Renumber();
}

std::vector<int> CResultRows::Ids(const std::function<bool(const CResultRow&)>& pass) const
{
    std::vector<int> ids;
    // An empty pass takes every row.
    for (const int id : m_order)
        if (!pass || pass(Row(id)))
            ids.push_back(id);
    return ids;
}

kavrin::CStatusCounts CResultRows::Counts() const
{
    kavrin::CStatusCounts counts;
    for (const CResultRow& row : m_rows)
        counts.Add(row.status);
    return counts;
}

std::vector<kavrin::ResultsCsvRow> CResultRows::CsvRows() const
{
    std::vector<kavrin::ResultsCsvRow> rows;
    rows.reserve(m_order.size());
    for (const int id : m_order) {
        const CResultRow& row = Row(id);
        rows.push_back({row.status, row.name, row.size, row.checksum, row.computed});
    }
    return rows;
}

std::wstring CResultRows::SizeText(const CResultRow& row)
{
    switch (row.status) {
    case RowStatus::Missing: return L"Not found";
    case RowStatus::Unreadable: return L"Unreadable";
    case RowStatus::NotChecked: return L"Not checked";
    case RowStatus::NotListed: return L"Not listed";
    default: break;
    }
    // Other statuses show the formatted size, or an empty text when the size is unknown.
    return row.size ? kavrin::FormatSizeText(static_cast<std::int64_t>(*row.size)) : std::wstring();
}

std::wstring CResultRows::CopyLine(const CResultRow& row)
{
    std::wstring line = kavrin::StatusWord(row.status);
    line += L'\t';
    line += row.name;
    line += L'\t';
    line += SizeText(row);
    line += L'\t';
    line += row.checksum;
    line += L'\t';
    // With no computed checksum the last field stays empty, so the line still has five fields.
    if (row.computed)
        line += kavrin::CrcText(*row.computed);
    return line;
}
