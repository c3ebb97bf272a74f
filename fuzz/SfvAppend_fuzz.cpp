// Appending to a list keeps every byte it held and adds exactly the new entries: the list's
// bytes come first in the input, then names to add, split at NUL bytes (decoded as UTF-8).
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/SfvAppend.h"
#include "engine/SfvReader.h"
#include "engine/UnicodeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Three bytes FF separate the list from the names; without them, one fixed name is added.
    const auto split = input.find("\xFF\xFF\xFF");
    const std::string_view original = input.substr(0, split);
    std::vector<kavrin::SfvNewEntry> entries;
    if (split == std::string_view::npos) {
        entries.push_back({L"added.bin", 0x1234abcdu});
    } else {
        std::string_view names = input.substr(split + 3);
        std::uint32_t crc = 0;
        while (!names.empty()) {
            const auto nul = names.find('\0');
            const std::string_view name = names.substr(0, nul);
            std::wstring wide;
            for (std::size_t at = 0; at < name.size();) {
                char32_t cp = 0;
                if (!kavrin::DecodeUtf8Sequence(name, at, cp)) {
                    cp = 0xFFFD;
                    ++at;
                }
                kavrin::AppendCodePoint(wide, cp);
            }
            entries.push_back({wide, crc++ * 0x9E3779B9u});
            if (nul == std::string_view::npos)
                break;
            names.remove_prefix(nul + 1);
        }
    }
    std::string out;
    if (kavrin::AppendSfvEntries(original, entries, out) != kavrin::SfvAppendResult::Appended) {
        if (!out.empty())
            std::abort();
        return 0;
    }
    // Every byte of the list is still there, in order, around one inserted run of bytes.
    std::size_t head = 0;
    while (head < original.size() && head < out.size() && original[head] == out[head])
        ++head;
    const std::size_t tail = original.size() - head;
    if (out.size() < original.size() || out.compare(out.size() - tail, tail, original.substr(head)) != 0)
        std::abort();
    // It reads back as the list's entries followed by the new ones.
    const auto before = kavrin::ReadSfv(original).entries;
    const auto after = kavrin::ReadSfv(out).entries;
    if (after.size() != before.size() + entries.size())
        std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (after[before.size() + i].name != entries[i].pathForm)
            std::abort();
    return 0;
}
