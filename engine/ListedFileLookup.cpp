#include "engine/ListedFileLookup.h"

#include <windows.h>

#include "engine/FilePathToOpen.h"
#include "engine/PathText.h"
#include "engine/UntrustedName.h"

namespace kavrin {

namespace {

std::uint64_t SizeOf(DWORD high, DWORD low)
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// A link's own entry tells nothing of the file it leads to: that one is opened and sized, as
// every file was before the listing. An open that fails shows as what cannot be read.
ListedFileInfo InfoOfLinkTarget(const std::wstring& path)
{
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {ListedFileInfo::Kind::NotAFile, 0};
    LARGE_INTEGER size{};
    const bool sized = ::GetFileSizeEx(file, &size) != FALSE;
    ::CloseHandle(file);
    return {ListedFileInfo::Kind::File, sized ? static_cast<std::uint64_t>(size.QuadPart) : 0};
}

ListedFileInfo InfoOf(DWORD attributes, std::uint64_t size, const std::wstring& path)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return InfoOfLinkTarget(path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {ListedFileInfo::Kind::NotAFile, 0};
    return {ListedFileInfo::Kind::File, size};
}

} // namespace

const CListedFileLookup::Listing& CListedFileLookup::ListingOf(const std::wstring& folder)
{
    const auto found = m_listings.find(folder);
    if (found != m_listings.end())
        return found->second;
    Listing& listing = m_listings[folder];
    WIN32_FIND_DATAW data;
    const HANDLE find =
        ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return listing;
    do {
        if (listing.size() >= m_nListingLimit) {
            // Asking each name costs less than the rest of this listing: an empty listing
            // sends every name of this folder to GetFileAttributesExW.
            listing.clear();
            break;
        }
        listing.emplace(data.cFileName, Entry{data.dwFileAttributes, SizeOf(data.nFileSizeHigh, data.nFileSizeLow)});
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return listing;
}

ListedFileInfo CListedFileLookup::Look(const std::wstring& listedName)
{
    if (IsUntrustedName(listedName, m_strFolder))
        return {ListedFileInfo::Kind::NotChecked, 0};
    const std::wstring listed = ResolveListedName(m_strFolder, listedName);
    if (listed.empty())
        return {ListedFileInfo::Kind::NotFound, 0};
    const std::wstring path = FilePathToOpen(listed);
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash != std::wstring::npos && slash + 1 < path.size()) {
        const Listing& listing = ListingOf(path.substr(0, slash));
        const auto entry = listing.find(path.substr(slash + 1));
        if (entry != listing.end())
            return InfoOf(entry->second.attributes, entry->second.size, path);
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return {ListedFileInfo::Kind::NotFound, 0};
    return InfoOf(data.dwFileAttributes, SizeOf(data.nFileSizeHigh, data.nFileSizeLow), path);
}

} // namespace kavrin
