/*
 * Checks the pieces that find files the list does not name. ComparablePath gives a form in which
 * paths for one file compare equal, and IsLeftOutOfUnlisted screens out lists, results and
 * temporary files. CUnlistedFiles takes listed paths through AddListed, and Pick then returns the
 * found paths that are neither listed nor left out, in the order found.
 */
#include "engine/UnlistedFiles.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(UnlistedFiles, PathsWindowsTakesForOneFileCompareEqual)
{
    struct Case { const wchar_t* a; const wchar_t* b; bool same; };
    const Case cases[] = {
        {L"D:\\Data\\A.TXT", L"d:\\data\\a.txt", true},
        {L"D:\\data\\a.txt.", L"D:\\data\\a.txt", true},
        {L"D:\\data\\a.txt . .", L"D:\\data\\a.txt", true},
        {L"D:\\data\\sub.\\a.txt", L"D:\\data\\sub\\a.txt", true},
        {L"D:\\data\\sub\\..\\a.txt", L"D:\\data\\a.txt", true},
        {L"D:\\data\\.\\a.txt", L"D:/data/a.txt", true},
        {L"\\\\?\\D:\\data\\a.txt", L"D:\\data\\a.txt", true},
        {L"D:\\data\\\u00c9T\u00c9.bin", L"D:\\data\\\u00e9t\u00e9.bin", true},
        {L"\\\\Server\\Share\\x", L"\\\\server\\share\\X", true},
        {L"\\\\?\\UNC\\server\\share\\x", L"\\\\server\\share\\x", true},
        {L"D:\\data\\a.txt", L"D:\\data\\a.txt.bak", false},
        {L"D:\\data\\a b", L"D:\\data\\ab", false},
        {L"D:\\data\\a.txt", L"E:\\data\\a.txt", false},
        {L"D:\\data\\a.txt", L"D:\\data\\sub\\a.txt", false},
        {L"\\\\server\\share\\..\\x", L"\\\\server\\x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComparablePath(c.a) == ComparablePath(c.b), c.same) << c.a << L" / " << c.b;
}

TEST(UnlistedFiles, TheListOtherListsResultsAndTemporaryFilesAreLeftOut)
{
    struct Case { const wchar_t* path; bool leftOut; };
    // Left out: the list itself in any case or with a trailing dot, any .sfv file, names ending in
    // -results.csv, .tmp or .TEMP, and names starting with ~$ or ending in ~. A plain results.csv,
    // a .bak copy and a file named tmp stay in.
    const Case cases[] = {
        {L"D:\\data\\list.sfv", true},
        {L"D:\\data\\LIST.SFV.", true},
        {L"D:\\data\\sub\\other.SFV", true},
        {L"D:\\data\\list-results.csv", true},
        {L"D:\\data\\Old-Results.CSV", true},
        {L"D:\\data\\list.sfv.1234-0.tmp", true},
        {L"D:\\data\\x.TEMP", true},
        {L"D:\\data\\~$report.docx", true},
        {L"D:\\data\\notes.txt~", true},
        {L"D:\\data\\results.csv", false},
        {L"D:\\data\\list.sfv.bak", false},
        {L"D:\\data\\a.bin", false},
        {L"D:\\data\\tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLeftOutOfUnlisted(c.path, L"D:\\data\\list.sfv"), c.leftOut) << c.path;
}

TEST(UnlistedFiles, PicksTheFoundFilesNoEntryNamesInTheirOrder)
{
    CUnlistedFiles unlisted(L"D:\\data\\list.sfv");
    unlisted.AddListed(L"D:\\data\\a.bin");
    unlisted.AddListed(L"D:\\data\\sub\\..\\B.BIN");
    // The '..' step, the trailing dot and the case differences must not stop these matching found
    // files; d.bin is listed in another folder, so the one found here stays unlisted.
    unlisted.AddListed(L"D:\\data\\deep\\c.bin.");
    unlisted.AddListed(L"D:\\elsewhere\\d.bin");
    const std::vector<std::wstring> found{
        L"D:\\data\\z.bin",     L"D:\\data\\a.bin",       L"D:\\data\\b.bin",      L"D:\\data\\list.sfv",
        L"D:\\data\\Deep\\C.bin", L"D:\\data\\deep\\new.bin", L"D:\\data\\list-results.csv", L"D:\\data\\d.bin",
    };
    // list.sfv and list-results.csv drop out as left out, a.bin, b.bin and Deep\C.bin as listed.
    EXPECT_EQ(unlisted.Pick(found),
              (std::vector<std::wstring>{L"D:\\data\\z.bin", L"D:\\data\\deep\\new.bin", L"D:\\data\\d.bin"}));
}

} // namespace
} // namespace kavrin
