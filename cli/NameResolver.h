// Finding the file a listed name stands for, relative to the list's folder.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/FileAccess.h"

namespace kavrin::cli {

enum class NameOutcome {
    Found,      // path names it (it may still fail to open)
    Missing,    // nothing by that name
    Ambiguous,  // several entries match ignoring letter case, none exactly
    Foreign,    // a drive-letter name on a system without drives
    NotChecked, // a name of an untrusted kind: never looked up
};

struct NameLookup {
    NameOutcome outcome = NameOutcome::Missing;
    std::wstring path;
    std::wstring note;  // for Ambiguous: the names that match
    bool regular = false;  // Found, and seen to be a regular file just now
};

// On Windows the file functions resolve names themselves. On POSIX systems both slash and
// backslash separate folders, "." and ".." apply by their text, absolute names are allowed, and a
// component that does not exist as written is looked up as Windows would find it: ignoring letter
// case (an exact match wins), then without trailing spaces and dots.
class CNameResolver {
public:
    CNameResolver(IFileAccess& access, std::wstring listFolder);
    NameLookup Resolve(const std::wstring& name);

private:
    const std::vector<FolderEntry>& Listing(const std::wstring& folder);

    IFileAccess& m_access;
    std::wstring m_strFolder;
    std::map<std::wstring, std::vector<FolderEntry>> m_listings;  // folders listed so far
};

} // namespace kavrin::cli
