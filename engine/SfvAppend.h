// Adding entries to an existing SFV file without touching a byte of what it holds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// An entry to add: its path in SFV form and its checksum.
struct SfvNewEntry {
    std::wstring pathForm;
    std::uint32_t crc = 0;
};

// Why appending failed.
enum class SfvAppendResult {
    Appended,
    NotEncodable,  // a name the list's encoding cannot hold
    NotReadBack,   // the list with the lines added would not read back as its entries and the new
                   // ones (a UTF-16 or UTF-32 list cut in the middle of a character)
};

// The list's bytes with one line "%s %.8x" per entry added, in the list's own encoding (its
// byte-order mark, or unmarked UTF-8 or Windows-1252; an unmarked list of ASCII alone takes names
// the way a new list is written: one byte per character where that reads back, else UTF-8) and
// its own line end (that of its first line; CR LF when it has none). Every byte of original is
// kept: a line end is added first when the text does not end with one, and the new lines go
// before a final end-of-file mark (0x1A, followed only by blanks, NULs and 0x1A). Checked by
// reading the result back: the entries of original, then exactly the new ones. Otherwise out is
// left empty, and on NotEncodable refused names the first entry that could not be written.
SfvAppendResult AppendSfvEntries(std::string_view original, const std::vector<SfvNewEntry>& entries,
                                 std::string& out, std::wstring* refused = nullptr);

} // namespace kavrin
