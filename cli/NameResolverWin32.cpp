/*
 * On Windows, resolution is passed to ResolveListedName with the list's folder. Listing only
 * returns the map's entry for the folder, created empty when absent.
 */
#include "cli/NameResolver.h"

#include "cli/UntrustedName.h"
#include "engine/PathText.h"

namespace kavrin::cli {

CNameResolver::CNameResolver(IFileAccess& access, std::wstring listFolder)
    : m_access(access), m_strFolder(std::move(listFolder))
{
}

const std::vector<FolderEntry>& CNameResolver::Listing(const std::wstring& folder)
{
    return m_listings[folder];
}

NameLookup CNameResolver::Resolve(const std::wstring& name)
{
    // The file functions find names as Windows does (letter case, trailing spaces and dots).
    NameLookup lookup;
    if (name.empty())
        return lookup;
    if (IsUntrustedListedName(name, m_strFolder)) {
        lookup.outcome = NameOutcome::NotChecked;
        return lookup;
    }
    // Slashes become backslashes first. Every name that is not empty or untrusted comes back
    // Found, so a missing file shows up later, when it is opened.
    std::wstring windowsName = name;
    for (auto& c : windowsName)
        if (c == L'/')
            c = L'\\';
    lookup.outcome = NameOutcome::Found;
    lookup.path = ResolveListedName(m_strFolder, windowsName);
    return lookup;
}

} // namespace kavrin::cli
