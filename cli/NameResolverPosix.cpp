/*
 * Resolves a listed name to a POSIX path the way Windows would find it. Untrusted names and
 * drive-letter names are turned away first. A name with no "." or ".." component is then tried
 * whole with one lookup. Otherwise the name is walked component by component from the list's
 * folder, or from "/" after a leading separator. Each component is tried exactly, then against the
 * folder's listing ignoring case, then without trailing spaces and dots. Listings are cached per
 * folder for the resolver's lifetime.
 */
#include "cli/NameResolver.h"

#include <locale.h>
#include <wctype.h>

#include "cli/UntrustedName.h"
#include "engine/TextCase.h"

namespace kavrin::cli {

namespace {

wchar_t Upper(wchar_t c)
{
    // Values up to 0xFF go through FoldCase. Others go through towupper_l in a C.UTF-8 locale made
    // once, and are left unchanged when that locale cannot be made.
    if (c <= 0xFF)
        return FoldCase(c);
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8 ? static_cast<wchar_t>(::towupper_l(static_cast<wint_t>(c), utf8)) : c;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

std::wstring WithoutTrailingSpacesAndDots(std::wstring name)
{
    // "name. ." becomes "name", and a name made only of spaces and dots becomes empty.
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
        name.pop_back();
    return name;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    // Joining to the root gives "/x" rather than "//x".
    return folder == L"/" ? L"/" + name : folder + L"/" + name;
}

} // namespace

CNameResolver::CNameResolver(IFileAccess& access, std::wstring listFolder)
    : m_access(access), m_strFolder(std::move(listFolder))
{
}

const std::vector<FolderEntry>& CNameResolver::Listing(const std::wstring& folder)
{
    auto found = m_listings.find(folder);
    if (found == m_listings.end()) {
        std::vector<FolderEntry> entries;
        // The listing is kept whatever ListFolder reports, so each folder is listed at most once
        // per resolver.
        m_access.ListFolder(folder, entries);
        found = m_listings.emplace(folder, std::move(entries)).first;
    }
    return found->second;
}

NameLookup CNameResolver::Resolve(const std::wstring& name)
{
    NameLookup lookup;
    if (name.empty())
        return lookup;
    if (IsUntrustedListedName(name, m_strFolder)) {
        lookup.outcome = NameOutcome::NotChecked;
        return lookup;
    }
    // "C:x" or "c:\x" is Foreign, because these paths have no drives.
    const bool hasDrive = name.size() >= 2 && name[1] == L':'
                          && ((name[0] >= L'A' && name[0] <= L'Z') || (name[0] >= L'a' && name[0] <= L'z'));
    if (hasDrive) {
        lookup.outcome = NameOutcome::Foreign;
        return lookup;
    }
    std::wstring path = (name[0] == L'/' || name[0] == L'\\') ? L"/" : m_strFolder;
    // Most names exist as written: one look at the whole path settles them.
    std::wstring direct = path;
    bool plain = true;
    for (std::size_t at = 0; at <= name.size() && plain;) {
        std::size_t end = name.find_first_of(L"/\\", at);
        if (end == std::wstring::npos)
            end = name.size();
        const std::wstring part = name.substr(at, end - at);
        at = end + 1;
        // A "." or ".." anywhere sends the name to the walk below, which applies them by their
        // text.
        plain = part != L"." && part != L"..";
        if (!part.empty())
            direct = Join(direct, part);
    }
    if (plain) {
        const FileKind kind = m_access.Lookup(direct);
        if (kind != FileKind::Missing) {
            lookup.outcome = NameOutcome::Found;
            lookup.path = direct;
            // Only this path sets regular; a name found by the walk leaves it false.
            lookup.regular = kind == FileKind::File;
            return lookup;
        }
    }
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t end = name.find_first_of(L"/\\", at);
        if (end == std::wstring::npos)
            end = name.size();
        const std::wstring part = name.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == L".")
            continue;
        if (part == L"..") {
            const auto slash = path.rfind(L'/');
            // ".." from "/a" or from "/" gives "/", so the walk never climbs above the root.
            path = (slash == std::wstring::npos || slash == 0) ? L"/" : path.substr(0, slash);
            continue;
        }
        const std::wstring exact = Join(path, part);
        if (m_access.Lookup(exact) != FileKind::Missing) {
            path = exact;
            continue;
        }
        // As Windows would find it: ignoring case, then without trailing spaces and dots.
        const std::wstring trimmed = WithoutTrailingSpacesAndDots(part);
        std::vector<std::wstring> matches;
        // The trimmed name is tried only when the first pass found nothing and trimming changed
        // the part. An empty trimmed name, such as one from "...", stops the search, so the part
        // is Missing.
        for (const std::wstring& wanted : {part, trimmed}) {
            if (wanted.empty())
                break;
            for (const FolderEntry& entry : Listing(path)) {
                // An exact-case entry replaces any case-only matches and ends the scan.
                if (entry.name == wanted) {
                    matches.assign(1, entry.name);
                    break;
                }
                if (SameIgnoringCase(entry.name, wanted))
                    matches.push_back(entry.name);
            }
            if (!matches.empty() || trimmed == part)
                break;
        }
        if (matches.empty()) {
            lookup.outcome = NameOutcome::Missing;
            return lookup;
        }
        // For example "Read.me" and "READ.ME" both match "read.me" and neither is exact, so the
        // note reads "Read.me, READ.ME".
        if (matches.size() > 1) {
            lookup.outcome = NameOutcome::Ambiguous;
            for (std::size_t i = 0; i < matches.size(); ++i)
                lookup.note += (i ? L", " : L"") + matches[i];
            return lookup;
        }
        path = Join(path, matches[0]);
    }
    lookup.outcome = NameOutcome::Found;
    lookup.path = path;
    return lookup;
}

} // namespace kavrin::cli
