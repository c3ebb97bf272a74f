// The results of a list as a CSV file a spreadsheet opens.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RowStatus.h"

namespace kavrin {

// One row of the results file.
struct ResultsCsvRow {
    RowStatus status = RowStatus::NotVerified;
    std::wstring file;                       // the name as the list shows it
    std::optional<std::uint64_t> size;       // in bytes, where known
    std::wstring listed;                     // the listed checksum text
    std::optional<std::uint32_t> computed;   // the computed checksum, where there is one
};

// One cell as written: behind an apostrophe when it begins with = + - or @ (a spreadsheet would
// take it as a formula), then in double quotes, inner quotes doubled, when it holds a comma, a
// double quote, a carriage return or a line feed.
std::wstring CsvCell(std::wstring_view text);

// The whole file: UTF-8 with a byte-order mark, the header "Status,File,Size,Listed,Computed",
// then one line per row in the given order, every line ended by CR LF. Status is the row's
// status word, Size a decimal byte count, Computed "%.8x"; unknown values are empty cells.
std::string ResultsCsvBytes(const std::vector<ResultsCsvRow>& rows);

// The results file's default path beside a list: its extension replaced by "-results.csv"
// (D:\x\list.sfv gives D:\x\list-results.csv; a name without an extension gains it).
std::wstring ResultsCsvPath(std::wstring_view sfvPath);

} // namespace kavrin
