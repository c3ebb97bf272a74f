/*
 * Turns result rows into the bytes of a CSV file and derives that file's path from the list's
 * path. Each cell goes through CsvCell. Each line is built as wide text, then encoded as UTF-8,
 * with anything that is not a scalar value written as U+FFFD.
 */
#include "engine/ResultsCsv.h"

#include "engine/Crc32.h"
#include "engine/UnicodeText.h"

namespace kavrin {

std::wstring CsvCell(std::wstring_view text)
{
    std::wstring cell;
    if (!text.empty() && (text.front() == L'=' || text.front() == L'+' || text.front() == L'-' || text.front() == L'@'))
        cell += L'\'';
    cell += text;
    // Quoting comes after the apostrophe, so the text =a,b is written as "'=a,b".
    if (cell.find_first_of(L",\"\r\n") == std::wstring::npos)
        return cell;
    std::wstring quoted = L"\"";
    for (const wchar_t c : cell) {
        if (c == L'"')
            quoted += L'"';
        quoted += c;
    }
    quoted += L'"';
    return quoted;
}

namespace {

void AppendUtf8Text(std::string& out, std::wstring_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const char32_t cp = NextCodePoint(text, at);
        AppendUtf8(out, IsScalarValue(cp) ? cp : 0xFFFD);
    }
}

} // namespace

std::string ResultsCsvBytes(const std::vector<ResultsCsvRow>& rows)
{
    std::string out = "\xEF\xBB\xBF" "Status,File,Size,Listed,Computed\r\n";
    for (const ResultsCsvRow& row : rows) {
        std::wstring line = CsvCell(StatusWord(row.status));
        line += L',';
        line += CsvCell(row.file);
        line += L',';
        if (row.size)
            line += std::to_wstring(*row.size);
        line += L',';
        line += CsvCell(row.listed);
        line += L',';
        if (row.computed)
            line += CrcText(*row.computed);
        line += L"\r\n";
        AppendUtf8Text(out, line);
    }
    return out;
}

std::wstring ResultsCsvPath(std::wstring_view sfvPath)
{
    // Both slash kinds end the folder part. For example, D:\x.y\list has its name start after the
    // last backslash, so the dot in x.y is ignored and the result is D:\x.y\list-results.csv.
    const auto nameStart = sfvPath.find_last_of(L"\\/");
    const std::size_t name = nameStart == std::wstring_view::npos ? 0 : nameStart + 1;
    auto dot = sfvPath.rfind(L'.');
    // A dot that begins the name (".sfv") leaves the name itself, not an extension.
    if (dot == std::wstring_view::npos || dot <= name)
        dot = sfvPath.size();
    std::wstring path(sfvPath.substr(0, dot));
    path += L"-results.csv";
    return path;
}

} // namespace kavrin
