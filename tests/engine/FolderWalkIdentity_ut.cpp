// The folder walk over a made-up file system whose identities meet by chance, as they do under
// Wine on Unix file systems it gives serial 0, and on Windows file systems without file indexes.
#include "engine/FolderWalk.h"

#include <gtest/gtest.h>

#include <map>

namespace kavrin {
namespace {

// One node of the fake tree. A folder keeps its children's names in the order they were added, and
// ListFolder reports them in that order.
struct FakeNode {
    FileIdentity identity;
    FileStamp stamp;
    std::vector<std::wstring> children;  // names, for a folder
    bool isFolder = false;
};

// Paths separated by '/', every node with the identity and stamp the test gives it.
class CFakeAccess : public IFileAccess {
public:
    // Add parents before their contents: the assignment below replaces the whole node, children
    // included, so adding a folder after its files would lose them.
    void AddFolder(const std::wstring& path, FileIdentity identity, FileStamp stamp = {})
    {
        AddChild(path);
        m_nodes[path] = {identity, stamp, {}, true};
    }
    void AddFile(const std::wstring& path, FileIdentity identity, FileStamp stamp)
    {
        AddChild(path);
        m_nodes[path] = {identity, stamp, {}, false};
    }
    // A forward-slash separator and exact-case name comparison keep the fake free of Windows path
    // rules.
    wchar_t Separator() const override { return L'/'; }
    bool SameName(std::wstring_view a, std::wstring_view b) const override { return a == b; }
    FileKind Lookup(const std::wstring& path) override
    {
        const auto node = m_nodes.find(path);
        return node == m_nodes.end() ? FileKind::Missing : node->second.isFolder ? FileKind::Folder : FileKind::File;
    }
    bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) override
    {
        // at() throws std::out_of_range for a folder or child that was never added, so listing an
        // unknown path fails the test loudly.
        for (const std::wstring& name : m_nodes.at(folder).children) {
            const FakeNode& node = m_nodes.at(folder + L"/" + name);
            FolderEntry entry;
            entry.name = name;
            entry.isFolder = node.isFolder;
            entry.isRegular = !node.isFolder;
            // When this is false, entries carry no identity and the duplicate checks must rely on
            // Identity instead; each case runs both settings, so the two routes are shown to judge
            // alike.
            entry.hasIdentity = m_bListingGivesIdentity;
            entry.identity = node.identity;
            entry.stamp = node.stamp;
            entries.push_back(entry);
        }
        return true;
    }
    bool FileSize(const std::wstring& path, std::uint64_t& size) override
    {
        size = m_nodes.at(path).stamp.size;
        return true;
    }
    bool Identity(const std::wstring& path, FileIdentity& identity, FileStamp& stamp) override
    {
        const auto node = m_nodes.find(path);
        if (node == m_nodes.end())
            return false;
        identity = node->second.identity;
        stamp = node->second.stamp;
        return true;
    }
    // Every open is denied, because these tests look only at which paths are reported, never at
    // what the files hold.
    std::unique_ptr<IReadableFile> OpenRead(const std::wstring&, OpenFailure& why, bool) override
    {
        why = OpenFailure::Denied;
        return nullptr;
    }
    bool m_bListingGivesIdentity = true;

private:
    // Registers the name after the last slash under the text before it. For example, "/m1/f" adds
    // "f" to "/m1". A slash at position 0, as in "/m1", marks a top-level node with no parent
    // entry.
    void AddChild(const std::wstring& path)
    {
        const std::size_t slash = path.rfind(L'/');
        if (slash != std::wstring::npos && slash > 0)
            m_nodes[path.substr(0, slash)].children.push_back(path.substr(slash + 1));
    }
    std::map<std::wstring, FakeNode> m_nodes;
};

// Never stops, and records in order each file and each failure the walk reports.
class CRecorder : public CFolderWalk::IVisitor {
public:
    bool IsStopped() override { return false; }
    void OnFile(const std::wstring& path) override { m_files.push_back(path); }
    void OnFailure(const std::wstring& path) override { m_failures.push_back(path); }
    std::vector<std::wstring> m_files, m_failures;
};

TEST(FolderWalkIdentity, FilesAreOneOnlyWhenIdentitySizeAndTimeAllAgree)
{
    // listed is how many files the two walks report together: 1 when /m1/f and /m2/g are taken for
    // one file, 2 otherwise.
    struct Case {
        const char* what;
        FileIdentity first, second;
        FileStamp firstStamp, secondStamp;
        std::size_t listed;
    };
    // A zero first half of the identity still allows a match, as in the hard-link case. A zero
    // second half never does, even with equal stamps, and a differing size or time also keeps the
    // files apart.
    const Case cases[] = {
        {"a hard link: one file", {0, 7}, {0, 7}, {4, 100}, {4, 100}, 1},
        {"one identity, another size", {0, 7}, {0, 7}, {4, 100}, {5, 100}, 2},
        {"one identity, another write time", {0, 7}, {0, 7}, {4, 100}, {4, 101}, 2},
        {"index 0 is no identity", {9, 0}, {9, 0}, {4, 100}, {4, 100}, 2},
        {"serial 0 and index 0 neither", {0, 0}, {0, 0}, {4, 100}, {4, 100}, 2},
    };
    for (const Case& c : cases) {
        for (const bool listingGivesIdentity : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (listingGivesIdentity ? ", from the listing" : ", looked up"));
            CFakeAccess access;
            access.m_bListingGivesIdentity = listingGivesIdentity;
            // The roots get distinct identities, so only the files' own identities can make the
            // two walks meet.
            access.AddFolder(L"/m1", {0, 1});
            access.AddFolder(L"/m2", {0, 2});
            access.AddFile(L"/m1/f", c.first, c.firstStamp);
            access.AddFile(L"/m2/g", c.second, c.secondStamp);
            // One walk object serves both Walk calls, so what it saw under /m1 is remembered while
            // /m2 is walked. Count is asked of the same object, so it must reach the same total.
            CFolderWalk walk({}, access);
            CRecorder recorder;
            walk.Walk(L"/m1", recorder);
            walk.Walk(L"/m2", recorder);
            EXPECT_EQ(recorder.m_files.size(), c.listed);
            EXPECT_EQ(walk.Count(L"/m1") + walk.Count(L"/m2"), static_cast<int>(c.listed)) << "both passes agree";
        }
    }
}

TEST(FolderWalkIdentity, TwoFolderRootsWithOneIdentityAreBothWalked)
{
    // Two mounts whose roots Wine gives one identity; neither inside the other.
    CFakeAccess access;
    // Parent and child share identity {0, 1} but differ in time (100 against 200). The same rule
    // as for files then keeps the child from being taken for a loop back to /a.
    access.AddFolder(L"/a", {0, 1}, {60, 100});
    access.AddFolder(L"/a/b", {0, 1}, {60, 200});
    access.AddFile(L"/a/x", {0, 5}, {1, 1});
    access.AddFile(L"/a/b/y", {0, 6}, {2, 2});
    CRecorder recorder;
    CFolderWalk({}, access).Walk(L"/a", recorder);
    // b was added to /a's children before x, so depth-first order lists b's file first.
    EXPECT_EQ(recorder.m_files, (std::vector<std::wstring>{L"/a/b/y", L"/a/x"}))
        << "a folder with its parent's identity but another time is not taken for a loop";
}

TEST(FolderWalkIdentity, OnlyTheOutputListItselfIsLeftOut)
{
    CFakeAccess access;
    access.AddFolder(L"/m1", {0, 1});
    access.AddFolder(L"/m2", {0, 2});
    // /m2/other shares out.sfv's identity but not its stamp, and /m2/zero shares its stamp but has
    // index 0, so neither is taken for the excluded list.
    access.AddFile(L"/m1/out.sfv", {0, 7}, {40, 100});
    access.AddFile(L"/m2/other", {0, 7}, {3, 200});
    access.AddFile(L"/m2/zero", {0, 0}, {40, 100});
    CFolderWalk walk(L"/m1/out.sfv", access);
    CRecorder recorder;
    walk.Walk(L"/m1", recorder);
    walk.Walk(L"/m2", recorder);
    EXPECT_EQ(recorder.m_files, (std::vector<std::wstring>{L"/m2/other", L"/m2/zero"}));
}

} // namespace
} // namespace kavrin
