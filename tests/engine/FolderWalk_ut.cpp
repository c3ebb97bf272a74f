// Walking listed items on real folders: order, dot files, exclusion, failures and links that loop.
#include "engine/FolderWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TestSupport.h"
#include "app/AppArgs.h"
#include "win/Handle.h"

namespace kavrin {
namespace {

// Stops once m_nStopAfter files have been recorded; the default of -1 never stops.
class CRecorder : public CFolderWalk::IVisitor {
public:
    bool IsStopped() override { return m_nStopAfter >= 0 && static_cast<int>(m_files.size()) >= m_nStopAfter; }
    void OnFile(const std::wstring& path) override { m_files.push_back(path); }
    void OnFailure(const std::wstring& path) override { m_failures.push_back(path); }
    std::vector<std::wstring> m_files, m_failures;
    int m_nStopAfter = -1;
};

// The folder's entries as the file system lists them, folders first walked depth first: the
// order the walk must keep.
void ListDepthFirst(const std::wstring& folder, std::vector<std::wstring>& out)
{
    // The same FindFirstFileW/FindNextFileW listing the file system gives the walk, with "." and
    // ".." dropped. All entries are gathered first, then folders are expanded in place.
    WIN32_FIND_DATAW data;
    std::vector<std::pair<std::wstring, bool>> entries;
    win::CFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    // A folder that cannot be listed adds nothing to the expected list.
    if (!find)
        return;
    do {
        if (std::wstring(data.cFileName) != L"." && std::wstring(data.cFileName) != L"..")
            entries.emplace_back(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (::FindNextFileW(find.Get(), &data));
    for (const auto& [name, isFolder] : entries) {
        if (isFolder)
            ListDepthFirst(folder + L"\\" + name, out);
        else
            out.push_back(folder + L"\\" + name);
    }
}

void MakeTree(const test::CTempFolder& root)
{
    // Seven files, two of them dot files, plus an empty folder; sub holds three of the seven,
    // counting deeper\z.dat.
    for (const wchar_t* name : {L"tree\\.hidden", L"tree\\a.txt", L"tree\\sub\\x.bin", L"tree\\sub\\.y",
                                L"tree\\sub\\deeper\\z.dat", L"tree\\b.txt", L"tree\\sub2\\w"})
        test::WriteFileBytes(root / name, "data");
    ::CreateDirectoryW((root / L"tree\\empty").c_str(), nullptr);
}

TEST(FolderWalk, NestedFoldersDepthFirstInListingOrderWithDotFiles)
{
    test::CTempFolder root;
    MakeTree(root);
    CRecorder recorder;
    CFolderWalk().Walk(root / L"tree", recorder);
    std::vector<std::wstring> expected;
    ListDepthFirst(root / L"tree", expected);
    EXPECT_EQ(recorder.m_files, expected);
    // The explicit set guards against ListDepthFirst and the walk agreeing on a wrong list.
    const std::set<std::wstring> all(recorder.m_files.begin(), recorder.m_files.end());
    EXPECT_EQ(all, (std::set<std::wstring>{root / L"tree\\.hidden", root / L"tree\\a.txt", root / L"tree\\b.txt",
                                           root / L"tree\\sub\\x.bin", root / L"tree\\sub\\.y",
                                           root / L"tree\\sub\\deeper\\z.dat", root / L"tree\\sub2\\w"}));
    // Depth first: a folder's files come together, before the parent's next entry.
    const auto first = std::find_if(recorder.m_files.begin(), recorder.m_files.end(),
                                    [](const std::wstring& p) { return p.find(L"\\sub\\") != std::wstring::npos; });
    ASSERT_NE(first, recorder.m_files.end());
    // sub holds three files, so the three reported from the first sub path on must all lie under
    // sub; "\sub2\" does not match the search.
    EXPECT_TRUE(std::all_of(first, first + 3, [](const std::wstring& p) { return p.find(L"\\sub\\") != std::wstring::npos; }));
    EXPECT_TRUE(recorder.m_failures.empty());
}

TEST(FolderWalk, CountsAgreeWithTheWalk)
{
    test::CTempFolder root;
    MakeTree(root);
    // A file counts 1, the empty folder and a missing path count 0, and sub counts its three
    // files. CountFiles and the walk must give each of these numbers.
    struct Case {
        std::wstring path;
        int count;
    } const cases[] = {
        {root / L"tree", 7}, {root / L"tree\\a.txt", 1}, {root / L"tree\\empty", 0},
        {root / L"tree\\gone", 0}, {root / L"tree\\sub", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CAppArgs::CountFiles(c.path), c.count) << c.path;
        CRecorder recorder;
        CFolderWalk().Walk(c.path, recorder);
        EXPECT_EQ(static_cast<int>(recorder.m_files.size()), c.count) << c.path;
    }
    CRecorder missing;
    CFolderWalk().Walk(root / L"tree\\gone", missing);
    EXPECT_EQ(missing.m_failures, std::vector<std::wstring>{root / L"tree\\gone"}) << "a vanished item is a failure";
}

TEST(FolderWalk, LeavesTheExcludedFileOutWhateverItsCase)
{
    test::CTempFolder root;
    MakeTree(root);
    // The excluded path is given in upper case, and the walk still leaves tree\sub\x.bin out
    // because names are compared regardless of case.
    CFolderWalk walk(root / L"TREE\\SUB\\X.BIN");
    CRecorder recorder;
    walk.Walk(root / L"tree", recorder);
    EXPECT_EQ(recorder.m_files.size(), 6u);
    EXPECT_EQ(std::count(recorder.m_files.begin(), recorder.m_files.end(), root / L"tree\\sub\\x.bin"), 0);
    EXPECT_EQ(walk.Count(root / L"tree"), 6);
    EXPECT_EQ(walk.Count(root / L"tree\\sub\\x.bin"), 0) << "also when the item itself is the excluded file";
}

TEST(FolderWalk, StopsBeforeTheNextEntry)
{
    test::CTempFolder root;
    MakeTree(root);
    CRecorder recorder;
    // The recorder answers stop once two files are in, so nothing after the second file is
    // reported.
    recorder.m_nStopAfter = 2;
    CFolderWalk().Walk(root / L"tree", recorder);
    EXPECT_EQ(recorder.m_files.size(), 2u);
    int asked = 0;
    // The predicate answers false on its first three calls and true from the fourth, and Count
    // must have stopped at 2 files by then.
    EXPECT_EQ(CFolderWalk().Count(root / L"tree", [&] { return ++asked > 3; }), 2);
}

TEST(FolderWalk, EachFileOnceHoweverItIsReached)
{
    test::CTempFolder root;
    MakeTree(root);
    CFolderWalk walk;
    CRecorder recorder;
    // The folder, a file inside it, the same file by another letter case, a subfolder inside it.
    for (const wchar_t* item : {L"tree\\sub\\x.bin", L"tree", L"TREE\\SUB\\X.BIN", L"tree\\sub"})
        walk.Walk(root / item, recorder);
    // Four items but seven files: x.bin is reached first, the rest of tree next, and both the
    // upper-case path and sub add nothing.
    EXPECT_EQ(recorder.m_files.size(), 7u);
    EXPECT_EQ(recorder.m_files.front(), root / L"tree\\sub\\x.bin") << "the first way a file is reached lists it";
    const std::set<std::wstring> once(recorder.m_files.begin(), recorder.m_files.end());
    EXPECT_EQ(once.size(), 7u);
    // The counting pass judges the same way, on its own record.
    int total = 0;
    for (const wchar_t* item : {L"tree\\sub\\x.bin", L"tree", L"TREE\\SUB\\X.BIN", L"tree\\sub"})
        total += walk.Count(root / item);
    EXPECT_EQ(total, 7);
    EXPECT_TRUE(recorder.m_failures.empty());
}

// A walk whose listing of one folder fails part-way, as an access-denied folder does.
class CFailingWalk : public CFolderWalk {
public:
    // Lists every folder normally except the one given here, whose listing is cut short and
    // reported as failed.
    explicit CFailingWalk(std::wstring failing) : m_strFailing(std::move(failing)) {}

protected:
    bool ListFolder(const std::wstring& folder, std::vector<Entry>& entries) override
    {
        // The real listing runs first, so the failing folder still gives a partial result, as a
        // listing stopped part-way by an error would.
        const bool listed = CFolderWalk::ListFolder(folder, entries);
        if (folder != m_strFailing)
            return listed;
        // Keeps at most the first entry: an empty listing stays empty, and anything longer is cut
        // to one.
        entries.resize(std::min<std::size_t>(entries.size(), 1));
        return false;
    }

private:
    std::wstring m_strFailing;
};

TEST(FolderWalk, AListingErrorIsAFailureAndBothPassesAgree)
{
    test::CTempFolder root;
    MakeTree(root);
    CFailingWalk walk(root / L"tree\\sub");
    CRecorder recorder;
    walk.Walk(root / L"tree", recorder);
    EXPECT_EQ(recorder.m_failures, std::vector<std::wstring>{root / L"tree\\sub"});
    // Whatever part of sub the walk kept, Count must agree with it. Fewer than seven files shows
    // the failed listing cost files.
    EXPECT_EQ(walk.Count(root / L"tree"), static_cast<int>(recorder.m_files.size()));
    EXPECT_LT(recorder.m_files.size(), 7u);
}

// Wine keeps Unix symbolic links as they are, so a link made on the Unix side can point back up
// the tree. The test makes one through the Linux system call; elsewhere it is skipped.
bool MakeUnixLink(const std::wstring& target, const std::wstring& link)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    // wine_get_unix_file_name is looked up by name in kernel32. If it is not found, no link is
    // made and the test is skipped.
    const auto toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return false;
    // Both returned names are released with HeapFree on the process heap below, whether or not the
    // link was made.
    char* unixTarget = toUnix(target.c_str());
    char* unixLink = toUnix(link.c_str());
    int result = -1;
#if defined(__i386__)
    // The system call is made only in 32-bit x86 builds; elsewhere result stays -1 and the test is
    // skipped.
    if (unixTarget && unixLink)
        asm volatile("int $0x80" : "=a"(result) : "a"(83), "b"(unixTarget), "c"(unixLink) : "memory");
#endif
    ::HeapFree(::GetProcessHeap(), 0, unixTarget);
    ::HeapFree(::GetProcessHeap(), 0, unixLink);
    // A zero result from the system call means the link was made.
    return result == 0;
}

TEST(FolderWalk, AFolderLinkBackToAnAncestorEndsTheWalk)
{
    test::CTempFolder root;
    MakeTree(root);
    if (!MakeUnixLink(root / L"tree", root / L"tree\\sub\\loop"))
        GTEST_SKIP() << "no Unix symbolic links here";
    // Checks that Windows-side calls can see through the new link before the walk is tested on it.
    ASSERT_NE(::GetFileAttributesW((root / L"tree\\sub\\loop\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    CRecorder recorder;
    CFolderWalk().Walk(root / L"tree", recorder);
    EXPECT_EQ(recorder.m_files.size(), 7u) << "the loop is not entered";
    EXPECT_EQ(CAppArgs::CountFiles(root / L"tree"), 7);
    // Walked from the link itself, the tree is listed once and the link not re-entered.
    EXPECT_EQ(CAppArgs::CountFiles(root / L"tree\\sub\\loop"), 7);
    ::RemoveDirectoryW((root / L"tree\\sub\\loop").c_str());
    ::DeleteFileW((root / L"tree\\sub\\loop").c_str());
}

TEST(SplitLongPath, NameAndFolderOfTheLongForm)
{
    test::CTempFolder root;
    const std::wstring file = root / L"A long file name.text";
    test::WriteFileBytes(file, "x");
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_GT(::GetShortPathNameW(file.c_str(), shortPath, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortPath), file) << "Wine gives long names a short form";
    // A short path gives the long name; a path that does not exist is split as given; a drive root
    // keeps its backslash as the folder; a bare name gets an empty folder.
    struct Case {
        std::wstring path, name, folder;
    } const cases[] = {
        {shortPath, L"A long file name.text", root.Path()},
        {file, L"A long file name.text", root.Path()},
        {L"Q:\\nowhere\\x.sfv", L"x.sfv", L"Q:\\nowhere"},  // no long form: the path as given
        {L"Q:\\x.sfv", L"x.sfv", L"Q:\\"},
        {L"plain.sfv", L"plain.sfv", L""},
    };
    // It uses nothing of the instance, so it works once that is gone.
    CAppArgs::Release();
    for (const auto& c : cases) {
        std::wstring name, folder;
        CAppArgs::SplitLongPath(c.path, name, folder);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
    // Counting a single file gives 1, also after the instance has been released.
    EXPECT_EQ(CAppArgs::CountFiles(file), 1);
}

TEST(FolderWalk, JoinPathKeepsOneBackslash)
{
    // A drive root already ends in a backslash, so none is added; any other folder gets exactly
    // one.
    EXPECT_EQ(JoinPath(L"D:\\", L"x"), L"D:\\x");
    EXPECT_EQ(JoinPath(L"D:\\data", L"x"), L"D:\\data\\x");
}

} // namespace
} // namespace kavrin
