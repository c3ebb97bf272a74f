// Loading's look-up of the files a list names: whether each is there and how large it is, without
// opening it.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace kavrin {

struct ListedFileInfo {
    enum class Kind {
        File,        // a file: its size is known
        NotFound,    // nothing by that name
        NotAFile,    // a folder (or what cannot be looked up as a file): it cannot be read
        NotChecked,  // a name that is never looked up (see IsUntrustedName)
    };
    Kind kind = Kind::NotFound;
    std::uint64_t size = 0;
};

// Looks names up against one list's folder. Each folder a name lies in is listed once
// (FindFirstFileW/FindNextFileW: a few microseconds a file, where opening a file to size it costs
// a round trip to the system each for the open, the size and the close); a name the listing
// does not hold exactly (another letter case, a short name, trailing dots) is asked of the file
// system by itself (GetFileAttributesExW). A folder far larger than the list (a few names in a
// system folder) is not listed to its end: its names are asked one by one. Nothing is opened, so
// a file that is there but cannot be read shows only when a run opens it.
class CListedFileLookup {
public:
    // names: how many names the list holds.
    CListedFileLookup(std::wstring sfvFolder, std::size_t names)
        : m_strFolder(std::move(sfvFolder)), m_nListingLimit(4 * names + 256) {}
    ListedFileInfo Look(const std::wstring& listedName);

private:
    struct Entry {
        std::uint32_t attributes;
        std::uint64_t size;
    };
    using Listing = std::unordered_map<std::wstring, Entry>;
    const Listing& ListingOf(const std::wstring& folder);

    std::wstring m_strFolder;
    std::size_t m_nListingLimit;  // entries beyond which a folder is not worth listing
    std::unordered_map<std::wstring, Listing> m_listings;
};

} // namespace kavrin
