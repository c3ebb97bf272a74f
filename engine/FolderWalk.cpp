/*
 * Walks items depth first through an IFileAccess and reports their files to a visitor. Walk and
 * Count each keep their own set of file identities, so a counting pass and a later walking pass
 * over the same items both see every file once. Folders on the current descent are tracked by
 * identity to stop at links back up the tree, and the excluded file is dropped by its name or by
 * its identity.
 */
#include "engine/FolderWalk.h"

namespace kavrin {

// With separator '\': "D:\" and "a" give "D:\a", "D:\x" and "a" give "D:\x\a"; an empty folder
// gives "\a".
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name, wchar_t separator)
{
    if (!folder.empty() && folder.back() == separator)
        return folder + name;
    return folder + separator + name;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    return JoinPath(folder, name, L'\\');
}

CFolderWalk::CFolderWalk(std::wstring excluded, IFileAccess& access)
    : m_access(access), m_strExcluded(std::move(excluded))
{
    // When the identity cannot be had (the file does not exist yet), only the name comparison
    // excludes it.
    if (!m_strExcluded.empty())
        m_bExcludedKnown = m_access.Identity(m_strExcluded, m_excluded);
}

std::wstring CFolderWalk::Join(const std::wstring& folder, const std::wstring& name) const
{
    return JoinPath(folder, name, m_access.Separator());
}

void CFolderWalk::Walk(const std::wstring& path, IVisitor& visitor)
{
    WalkItem(path, visitor, m_walked);
}

void CFolderWalk::WalkItem(const std::wstring& path, IVisitor& visitor, std::set<FileIdentity>& seen)
{
    if (visitor.IsStopped())
        return;
    // Lookup gives Other as File, so a FIFO or device is reported like a file and left to the
    // opener to refuse.
    switch (Lookup(path)) {
    case Kind::Missing:
        visitor.OnFailure(path);
        break;
    case Kind::File:
        WalkFile(path, nullptr, visitor, seen);
        break;
    case Kind::Folder: {
        // A fresh ancestor list per item: cycles are judged along one descent, while seen persists
        // across items and calls.
        std::vector<FileIdentity> ancestors;
        WalkFolder(path, visitor, ancestors, seen);
        break;
    }
    }
}

void CFolderWalk::WalkFile(const std::wstring& path, const Entry* listed, IVisitor& visitor,
                           std::set<FileIdentity>& seen)
{
    if (!m_strExcluded.empty() && m_access.SameName(path, m_strExcluded))
        return;
    FileIdentity identity;
    bool known = false;
    // The listing's identity saves a lookup. A file whose identity cannot be had is never
    // deduplicated and is reported each time it is reached.
    if (listed && listed->hasIdentity) {
        identity = listed->identity;
        known = true;
    } else {
        known = FileIdentityOf(path, identity);
    }
    if (known) {
        if (m_bExcludedKnown && identity == m_excluded)
            return;
        if (!seen.insert(identity).second)
            return;
    }
    // Only a file reached through a listing can pass true; a file given as an item itself passes
    // false.
    visitor.OnFileSeen(path, listed && listed->isRegular);
}

void CFolderWalk::WalkFolder(const std::wstring& folder, IVisitor& visitor, std::vector<FileIdentity>& ancestors,
                             std::set<FileIdentity>& seen)
{
    FileIdentity self;
    // A folder without an identity is always entered; the cycle check rests on identities.
    const bool known = FileIdentityOf(folder, self);
    if (known) {
        for (const FileIdentity& ancestor : ancestors)
            if (ancestor == self)
                return;
    }
    std::vector<Entry> entries;
    // Self is pushed after listing; entries of a listing that failed partway are still walked, and
    // the failure is reported after them.
    const bool listed = ListFolder(folder, entries);
    if (known)
        ancestors.push_back(self);
    for (const Entry& entry : entries) {
        if (visitor.IsStopped())
            break;
        const std::wstring path = Join(folder, entry.name);
        if (entry.isFolder)
            WalkFolder(path, visitor, ancestors, seen);
        else
            WalkFile(path, &entry, visitor, seen);
    }
    if (known)
        ancestors.pop_back();
    if (!listed && !visitor.IsStopped())
        visitor.OnFailure(folder);
}

int CFolderWalk::Count(const std::wstring& path, const std::function<bool()>& stopped)
{
    class CCounter : public IVisitor {
    public:
        explicit CCounter(const std::function<bool()>& stopped) : m_stopped(stopped) {}
        // An empty function never stops the count.
        bool IsStopped() override { return m_stopped && m_stopped(); }
        void OnFile(const std::wstring&) override { ++m_nFiles; }
        void OnFailure(const std::wstring&) override {}
        int m_nFiles = 0;

    private:
        const std::function<bool()>& m_stopped;
    } counter(stopped);
    // m_counted, not m_walked, so counting first never hides files from the later Walk.
    WalkItem(path, counter, m_counted);
    return counter.m_nFiles;
}

CFolderWalk::Kind CFolderWalk::Lookup(const std::wstring& path)
{
    switch (m_access.Lookup(path)) {
    case FileKind::Missing:
        return Kind::Missing;
    case FileKind::Folder:
        return Kind::Folder;
    case FileKind::File:
    case FileKind::Other:
        break;
    }
    return Kind::File;
}

bool CFolderWalk::ListFolder(const std::wstring& folder, std::vector<Entry>& entries)
{
    return m_access.ListFolder(folder, entries);
}

bool CFolderWalk::FileIdentityOf(const std::wstring& path, FileIdentity& identity)
{
    return m_access.Identity(path, identity);
}

} // namespace kavrin
