// The folder walk over the POSIX file access, on real folders: order, identity, links and the
// things a POSIX folder can hold that Windows folders cannot.
#include "engine/FolderWalk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "engine/NativeName.h"
#include "posix/PosixFile.h"
#include "posix/PosixTestSupport.h"

namespace kavrin {
namespace {

// Reported wide paths are turned back into native byte names, so they compare directly with paths
// built by the POSIX helpers. The default m_nStopAfter of -1 never stops.
class CRecorder : public CFolderWalk::IVisitor {
public:
    bool IsStopped() override { return m_nStopAfter >= 0 && static_cast<int>(m_files.size()) >= m_nStopAfter; }
    void OnFile(const std::wstring& path) override { m_files.push_back(NativeNameFromWide(path)); }
    void OnFailure(const std::wstring& path) override { m_failures.push_back(NativeNameFromWide(path)); }
    std::vector<std::string> m_files, m_failures;
    int m_nStopAfter = -1;
};

// The non-UTF-8 test expects a name to come back unchanged after this conversion and
// NativeNameFromWide in CRecorder.
std::wstring W(const std::string& path) { return WideFromNativeName(path); }

// The folder's entries as readdir lists them, folders walked depth first.
void ListDepthFirst(const std::string& folder, std::vector<std::string>& out)
{
    // Entries come in readdir order, unsorted, so the expected list follows whatever order the
    // file system gives.
    std::vector<posix::DirEntry> entries;
    posix::ListDirectory(folder, entries);
    for (const auto& entry : entries) {
        // Each folder is expanded in place where it appears, which is the depth-first order the
        // walk must match.
        if (entry.node.type == posix::NodeType::Directory)
            ListDepthFirst(folder + "/" + entry.name, out);
        else
            out.push_back(folder + "/" + entry.name);
    }
}

// Seven files, two of them dot files, plus an empty folder. The counts 7, 6 and 4 in these tests
// all come from this layout; sub holds three of the seven.
void MakeTree(const test::CPosixTempFolder& root)
{
    for (const char* name : {"tree/.hidden", "tree/a.txt", "tree/sub/x.bin", "tree/sub/.y", "tree/sub/deeper/z.dat",
                             "tree/b.txt", "tree/sub2/w"})
        test::WriteFile(root / name, "data");
    test::MakeFolders(root / "tree/empty");
}

TEST(FolderWalkPosix, DepthFirstInListingOrderWithDotFilesAndSlashes)
{
    test::CPosixTempFolder root;
    MakeTree(root);
    CRecorder recorder;
    CFolderWalk().Walk(W(root / "tree"), recorder);
    std::vector<std::string> expected;
    ListDepthFirst(root / "tree", expected);
    EXPECT_EQ(recorder.m_files, expected);
    EXPECT_EQ(recorder.m_files.size(), 7u);
    EXPECT_TRUE(recorder.m_failures.empty());
    // Counting a path that no longer exists gives 0, while walking it reports the path as one
    // failure.
    EXPECT_EQ(CFolderWalk().Count(W(root / "tree/gone")), 0);
    CRecorder missing;
    CFolderWalk().Walk(W(root / "tree/gone"), missing);
    EXPECT_EQ(missing.m_failures, std::vector<std::string>{root / "tree/gone"}) << "a vanished item is a failure";
}

TEST(FolderWalkPosix, EachFileOnceByLinkHardLinkOrASecondItemAndCountsAgree)
{
    test::CPosixTempFolder root;
    MakeTree(root);
    // A symlink to a.txt, a hard link to b.txt and a symlink from sub2 back to sub each reach
    // something already in the tree, so none adds to the seven.
    ASSERT_EQ(::symlink((root / "tree/a.txt").c_str(), (root / "tree/link-to-a").c_str()), 0);
    ASSERT_EQ(::link((root / "tree/b.txt").c_str(), (root / "tree/hard-b").c_str()), 0);
    ASSERT_EQ(::symlink((root / "tree/sub").c_str(), (root / "tree/sub2/sub-again").c_str()), 0);
    // x.bin is walked first on its own, so it leads the list and is not repeated when tree and sub
    // are walked. The link to a.txt comes last and adds nothing.
    const std::vector<std::string> items = {root / "tree/sub/x.bin", root / "tree", root / "tree/sub",
                                            root / "tree/link-to-a"};
    CFolderWalk walk;
    CRecorder recorder;
    for (const auto& item : items)
        walk.Walk(W(item), recorder);
    EXPECT_EQ(recorder.m_files.size(), 7u);
    EXPECT_EQ(recorder.m_files.front(), root / "tree/sub/x.bin");
    // The counting pass must also take each file once across the four items, for example 1 for
    // x.bin, 6 for the rest of tree and 0 for sub and the link.
    int total = 0;
    for (const auto& item : items)
        total += walk.Count(W(item));
    EXPECT_EQ(total, 7);
}

TEST(FolderWalkPosix, ALinkBackToAnAncestorIsFollowedOnceAndTheWalkEnds)
{
    test::CPosixTempFolder root;
    MakeTree(root);
    // A link inside sub that points back to tree makes the endless path tree/sub/loop/sub/loop/...
    // unless tree is recognised when met again.
    ASSERT_EQ(::symlink((root / "tree").c_str(), (root / "tree/sub/loop").c_str()), 0);
    CRecorder recorder;
    CFolderWalk().Walk(W(root / "tree"), recorder);
    EXPECT_EQ(recorder.m_files.size(), 7u);
    EXPECT_EQ(CFolderWalk().Count(W(root / "tree/sub/loop")), 7) << "walked from the link itself: the tree once";
}

TEST(FolderWalkPosix, ADanglingLinkAFifoAndANonUtf8NameAreReportedAsFiles)
{
    test::CPosixTempFolder root;
    test::WriteFile(root / "set/ok.txt", "a");
    // The byte \xE9 on its own is not valid UTF-8, so this name checks that non-UTF-8 bytes
    // survive the round trip through wide strings.
    test::WriteFile(root / "set/latin1-\xE9.txt", "b");
    ASSERT_EQ(::symlink((root / "set/nowhere").c_str(), (root / "set/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((root / "set/pipe").c_str(), 0600), 0);
    CRecorder recorder;
    CFolderWalk().Walk(W(root / "set"), recorder);
    std::sort(recorder.m_files.begin(), recorder.m_files.end());
    // Sorted, because readdir order is not fixed. The dangling link and the fifo appear among the
    // files, not the failures.
    EXPECT_EQ(recorder.m_files, (std::vector<std::string>{root / "set/dangling", root / "set/latin1-\xE9.txt",
                                                          root / "set/ok.txt", root / "set/pipe"}));
    EXPECT_TRUE(recorder.m_failures.empty());
}

TEST(FolderWalkPosix, AnUnreadableFolderIsAFailure)
{
    // Root passes permission checks, so the chmod below would not make the folder unreadable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    test::CPosixTempFolder root;
    MakeTree(root);
    // With mode 0 on sub its three files go unlisted, so 7 - 3 = 4 files remain and sub itself is
    // the single failure.
    ASSERT_EQ(::chmod((root / "tree/sub").c_str(), 0), 0);
    CRecorder recorder;
    CFolderWalk().Walk(W(root / "tree"), recorder);
    EXPECT_EQ(recorder.m_failures, std::vector<std::string>{root / "tree/sub"});
    EXPECT_EQ(recorder.m_files.size(), 4u);
}

TEST(FolderWalkPosix, TheExcludedFileIsLeftOutByNameOrIdentity)
{
    test::CPosixTempFolder root;
    MakeTree(root);
    // alias is a second path to tree, so alias/a.txt matches tree/a.txt only by identity, not by
    // name.
    ASSERT_EQ(::symlink((root / "tree").c_str(), (root / "alias").c_str()), 0);
    CFolderWalk walk(W(root / "alias/a.txt"));
    CRecorder recorder;
    walk.Walk(W(root / "tree"), recorder);
    EXPECT_EQ(recorder.m_files.size(), 6u);
    EXPECT_EQ(std::count(recorder.m_files.begin(), recorder.m_files.end(), root / "tree/a.txt"), 0);
    // new.sfv does not exist when the walk is built, so no identity can be taken from it then. It
    // is still left out once made, because its name matches: 7 files are counted, not 8.
    CFolderWalk byName(W(root / "tree/new.sfv"));
    test::WriteFile(root / "tree/new.sfv", "");
    EXPECT_EQ(byName.Count(W(root / "tree")), 7) << "a file made after the walk began is left out by its name";
}

} // namespace
} // namespace kavrin
