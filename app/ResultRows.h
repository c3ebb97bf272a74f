// The rows of the results list as the window keeps them: each with a stable id (its place in the
// order rows were added), shown in an order the user can change by sorting.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ResultsCsv.h"
#include "engine/RowStatus.h"

// One row: what the list shows of a listed (or unlisted) file.
struct CResultRow {
    std::wstring name;                      // column 0, the entry's name as listed
    std::wstring checksum;                  // column 2, the listed checksum text
    std::optional<std::uint64_t> size;      // in bytes, where known
    std::optional<std::uint32_t> computed;  // the checksum the last run computed
    kavrin::RowStatus status = kavrin::RowStatus::NotVerified;
};

// Columns the list can be sorted by.
enum class ResultColumn { File = 0, Size = 1, Checksum = 2, Status = 3 };

class CResultRows {
public:
    // The order of two names in the File column (the list's own, case-insensitive).
    using NameOrder = std::function<bool(const std::wstring&, const std::wstring&)>;

    explicit CResultRows(NameOrder nameBefore) : m_nameBefore(std::move(nameBefore)) {}

    // Replaces every row; shown in ascending order of names. Ids run from 0 in the order given.
    void Reset(std::vector<CResultRow> rows);
    // Adds a row at the end of the shown order; its id.
    int Add(CResultRow row);

    int Count() const { return static_cast<int>(m_rows.size()); }
    CResultRow& Row(int id) { return m_rows[static_cast<std::size_t>(id)]; }
    const CResultRow& Row(int id) const { return m_rows[static_cast<std::size_t>(id)]; }
    // The id of the row shown at index, and the index at which a row is shown.
    int IdAt(int index) const { return m_order[static_cast<std::size_t>(index)]; }
    int IndexOf(int id) const { return m_indexOf[static_cast<std::size_t>(id)]; }

    // Sorts by column: ascending on a new column (rows that compare equal keep their order), the
    // shown order turned round when it is the column sorted last. The status column puts problems
    // first (damaged, missing, unreadable, not verified, not checked, not listed, intact).
    void SortBy(ResultColumn column);

    // The ids of the rows that pass, in the shown order.
    std::vector<int> Ids(const std::function<bool(const CResultRow&)>& pass = {}) const;
    kavrin::CStatusCounts Counts() const;
    // The rows as the results file writes them, in the shown order.
    std::vector<kavrin::ResultsCsvRow> CsvRows() const;

    // Text of the size column: the size, or "Not found", "Unreadable", "Not checked", "Not listed".
    static std::wstring SizeText(const CResultRow& row);
    // A row as copied: status word, name, size text, listed and computed checksums, by tabs.
    static std::wstring CopyLine(const CResultRow& row);

private:
    void Renumber();

    NameOrder m_nameBefore;
    std::vector<CResultRow> m_rows;  // by id
    std::vector<int> m_order;        // ids in the shown order
    std::vector<int> m_indexOf;      // shown index by id
    std::optional<ResultColumn> m_sortedBy;
    bool m_bDescending = false;
};
