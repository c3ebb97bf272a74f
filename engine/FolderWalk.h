// Walking the files below listed items, as both passes of a creation run do.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/FileAccess.h"

namespace kavrin {

// folder and name joined by one backslash (a drive root such as D:\ keeps its own).
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// Files below items, depth first, in the order the file system lists each folder ("." and ".."
// never; names beginning with a dot always). A folder that is one of its own ancestors (a link
// back up the tree) is not entered again, so every walk ends. Each file is reported once however
// often it is reached (a folder and a file inside it both walked, another letter case, a link, a
// hard link), judged by its identity; Count judges the same way, so both passes agree. One file
// can be left out.
class CFolderWalk {
public:
    // What a walk reports.
    class IVisitor {
    public:
        virtual ~IVisitor() = default;
        // Asked before every item and every folder entry; true ends the walk there.
        virtual bool IsStopped() = 0;
        virtual void OnFile(const std::wstring& path) = 0;
        // The same, told whether the folder listing has just shown a regular file there.
        virtual void OnFileSeen(const std::wstring& path, bool listedRegular)
        {
            (void)listedRegular;
            OnFile(path);
        }
        // A path that does not exist, or a folder whose listing failed before its end.
        virtual void OnFailure(const std::wstring& path) = 0;
    };

    // excluded: the full path of a file never reported (compared as the file system compares
    // names, and by identity when it exists); may be empty.
    explicit CFolderWalk(std::wstring excluded = {}, IFileAccess& access = PlatformFileAccess());
    virtual ~CFolderWalk() = default;

    // Walks one item: a file is reported itself, a folder by the files below it. Files that
    // earlier calls of this walk reported are not reported again.
    void Walk(const std::wstring& path, IVisitor& visitor);
    // The number of files Walk reports for path; 0 for a path that does not exist. Files counted
    // by earlier calls of Count on this walk are not counted again.
    int Count(const std::wstring& path, const std::function<bool()>& stopped = {});

protected:
    using Entry = FolderEntry;
    enum class Kind { Missing, File, Folder };
    // Whether path exists, and as what.
    virtual Kind Lookup(const std::wstring& path);
    // The entries of folder in the file system's order, without "." and ".."; false when the
    // listing failed with anything but its normal end.
    virtual bool ListFolder(const std::wstring& folder, std::vector<Entry>& entries);
    // An identity of the file or folder that links to it share; false when it cannot be had.
    virtual bool FileIdentityOf(const std::wstring& path, FileIdentity& identity);

private:
    void WalkItem(const std::wstring& path, IVisitor& visitor, std::set<FileIdentity>& seen);
    void WalkFolder(const std::wstring& folder, IVisitor& visitor, std::vector<FileIdentity>& ancestors,
                    std::set<FileIdentity>& seen);
    void WalkFile(const std::wstring& path, const Entry* listed, IVisitor& visitor, std::set<FileIdentity>& seen);
    std::wstring Join(const std::wstring& folder, const std::wstring& name) const;

    IFileAccess& m_access;
    std::wstring m_strExcluded;
    bool m_bExcludedKnown = false;
    FileIdentity m_excluded;
    std::set<FileIdentity> m_walked;   // files Walk has reported
    std::set<FileIdentity> m_counted;  // files Count has counted
};

// Files below path, as a creation run walks it: 1 for a file, 0 for a missing path.
int CountFiles(const std::wstring& path);
// The long form of path (or path itself when that cannot be had) cut at its last backslash;
// a folder that ends in ':' gets a backslash.
void SplitLongPath(const std::wstring& path, std::wstring& name, std::wstring& folder);

} // namespace kavrin
