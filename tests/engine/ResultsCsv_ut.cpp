/*
 * Tests the results CSV. CsvCell first puts an apostrophe before text starting with =, +, - or @.
 * It then quotes a cell containing a comma, quote, CR or LF, and doubles any quotes inside.
 * ResultsCsvBytes writes a UTF-8 byte order mark, a header and one CRLF-ended line per row.
 * ResultsCsvPath names the output file after the list.
 */
#include "engine/ResultsCsv.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(ResultsCsv, CellsAreGuardedThenQuoted)
{
    struct Case { const wchar_t* text; const wchar_t* cell; };
    // Only the first character triggers the apostrophe, so "a=b" stays as it is and a leading
    // apostrophe is not doubled. In the =HYPERLINK case the apostrophe is added first and ends up
    // inside the quotes.
    const Case cases[] = {
        {L"", L""},
        {L"plain.bin", L"plain.bin"},
        {L"with space.bin", L"with space.bin"},
        {L"a,b.bin", L"\"a,b.bin\""},
        {L"say \"hi\".txt", L"\"say \"\"hi\"\".txt\""},
        {L"line\nbreak", L"\"line\nbreak\""},
        {L"cr\rhere", L"\"cr\rhere\""},
        {L"=HYPERLINK(\"x\").bin", L"\"'=HYPERLINK(\"\"x\"\").bin\""},
        {L"+1.bin", L"'+1.bin"},
        {L"-1.bin", L"'-1.bin"},
        {L"@SUM(A1).bin", L"'@SUM(A1).bin"},
        {L"a=b.bin", L"a=b.bin"},
        {L"'quoted", L"'quoted"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
}

TEST(ResultsCsv, FileIsUtf8WithMarkHeaderAndOneCrLfLinePerRow)
{
    std::vector<ResultsCsvRow> rows;
    // A row holds the status, the name, an optional size, the listed text and an optional computed
    // CRC. The computed CRC is written as eight lowercase hex digits, so 0xabcd becomes 0000abcd.
    // An empty optional gives an empty cell, while a size of 0 prints 0. The listed text is
    // guarded like a name, so "-1" becomes '-1.
    rows.push_back({RowStatus::Intact, L"a.txt", 1, L"E8B7BE43", 0xe8b7be43u});
    rows.push_back({RowStatus::Damaged, L"sub\\b,c.bin", 1048576, L"00000000", 0x0000abcdu});
    rows.push_back({RowStatus::Missing, L"=cmd.exe", std::nullopt, L"12345678", std::nullopt});
    rows.push_back({RowStatus::NotChecked, L"\\\\server\\share\\x", std::nullopt, L"-1", std::nullopt});
    rows.push_back({RowStatus::NotListed, L"\u00e9t\u00e9 \u4e2d.bin", 0, L"", std::nullopt});
    const std::string expected =
        "\xEF\xBB\xBF"
        "Status,File,Size,Listed,Computed\r\n"
        "Intact,a.txt,1,E8B7BE43,e8b7be43\r\n"
        "Damaged,\"sub\\b,c.bin\",1048576,00000000,0000abcd\r\n"
        "Missing,'=cmd.exe,,12345678,\r\n"
        "Not checked,\\\\server\\share\\x,,'-1,\r\n"
        "Not listed,\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD.bin,0,,\r\n";
    // Non-ASCII names come out as UTF-8, for example é as C3 A9.
    EXPECT_EQ(ResultsCsvBytes(rows), expected);
}

TEST(ResultsCsv, AnEmptyListGivesTheHeaderAlone)
{
    EXPECT_EQ(ResultsCsvBytes({}), "\xEF\xBB\xBF" "Status,File,Size,Listed,Computed\r\n");
}

TEST(ResultsCsv, DefaultPathReplacesTheListsExtension)
{
    struct Case { const wchar_t* sfv; const wchar_t* csv; };
    // The last extension is replaced whatever its case, and only that one. A dot in a folder name
    // is ignored. A name that is only ".sfv" keeps it and gets the suffix added.
    const Case cases[] = {
        {L"D:\\x\\list.sfv", L"D:\\x\\list-results.csv"},
        {L"D:\\x\\list.SFV", L"D:\\x\\list-results.csv"},
        {L"D:\\x.y\\list", L"D:\\x.y\\list-results.csv"},
        {L"D:\\x\\my.list.sfv", L"D:\\x\\my.list-results.csv"},
        {L"D:\\x\\.sfv", L"D:\\x\\.sfv-results.csv"},
        {L"list.sfv", L"list-results.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultsCsvPath(c.sfv), c.csv) << c.sfv;
}

} // namespace
} // namespace kavrin
