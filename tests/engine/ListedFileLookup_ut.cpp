/*
 * Tests CListedFileLookup against a temporary folder. Names are found whatever their letter case,
 * with trailing dots dropped, with relative parts and as absolute paths, and a file held open
 * without sharing is still found with its size. A folder reports NotAFile, and absent or empty
 * names report NotFound. UNC paths and device names report NotChecked. A folder with far more
 * entries than the list is looked up name by name.
 */
#include "engine/ListedFileLookup.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "win/Handle.h"

namespace kavrin {
namespace {

using Kind = ListedFileInfo::Kind;

TEST(ListedFileLookup, FilesAreFoundWithTheirSizesWithoutBeingOpened)
{
    test::CTempFolder folder;
    test::WriteFileBytes(folder / L"a.bin", std::string(1025, 'a'));
    test::WriteFileBytes(folder / L"Mixed.Bin", "mm");
    test::WriteFileBytes(folder / L"sub\\deep.bin", "deep");
    test::WriteFileBytes(folder / L"sub\\..\\up.bin", "");
    // Held open by another program without any sharing: found all the same.
    test::WriteFileBytes(folder / L"locked.bin", "locked");
    // A share mode of 0 refuses any other open, so the lookup must get the size without opening
    // the file.
    win::CFileHandle holder(::CreateFileW((folder / L"locked.bin").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          0, nullptr));
    ASSERT_TRUE(holder);
    struct Case { std::wstring name; Kind kind; std::uint64_t size; };
    const Case cases[] = {
        {L"a.bin", Kind::File, 1025},
        {L"A.BIN", Kind::File, 1025},           // another letter case: asked of the file system
        {L"mixed.bin", Kind::File, 2},
        {L"a.bin.", Kind::File, 1025},          // trailing dots are dropped, as when opening
        {L".\\sub\\deep.bin", Kind::File, 4},
        {L"sub\\..\\up.bin", Kind::File, 0},
        {folder / L"a.bin", Kind::File, 1025},
        {L"locked.bin", Kind::File, 6},
        {L"missing.bin", Kind::NotFound, 0},
        {L"nowhere\\missing.bin", Kind::NotFound, 0},
        {L"sub", Kind::NotAFile, 0},
        {L"", Kind::NotFound, 0},
        {L"\\\\server\\share\\x.bin", Kind::NotChecked, 0},
        {L"nul.txt", Kind::NotChecked, 0},
    };
    // The second argument is the number of names in the list, 14 here.
    CListedFileLookup lookup(folder.Path(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        const ListedFileInfo info = lookup.Look(c.name);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.size, c.size);
    }
}

TEST(ListedFileLookup, AFolderFarLargerThanTheListIsAskedNameByName)
{
    test::CTempFolder folder;
    for (int i = 0; i < 300; ++i)
        test::WriteFileBytes(folder / (L"f" + std::to_wstring(i) + L".bin"), std::string(static_cast<std::size_t>(i), 'x'));
    // With one listed name and 300 files, each Look asks the file system for that name directly.
    CListedFileLookup lookup(folder.Path(), 1);  // limit 260 entries: the listing gives up
    // Each f<i>.bin holds i bytes. The loop stops at f299, so f300.bin does not exist.
    EXPECT_EQ(lookup.Look(L"f299.bin").size, 299u);
    EXPECT_EQ(lookup.Look(L"f7.bin").size, 7u);
    EXPECT_EQ(lookup.Look(L"f300.bin").kind, Kind::NotFound);
}

} // namespace
} // namespace kavrin
