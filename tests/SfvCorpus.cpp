/*
 * Loads the corpus's expected.json into CorpusCase records. LoadCorpus reads the file, parses it
 * with ParseJson and converts each element of its "cases" array with CaseOf. Missing JSON members
 * read as null values, so absent fields become empty strings, zero numbers or empty lists rather
 * than errors.
 */
#include "SfvCorpus.h"

#include <fstream>
#include <iterator>

#include "JsonValue.h"

namespace test {

namespace {

// Any other text, including an empty or absent status, counts as Missing.
CorpusStatus StatusOf(const std::wstring& text)
{
    if (text == L"ok")
        return CorpusStatus::Ok;
    if (text == L"bad")
        return CorpusStatus::Bad;
    return CorpusStatus::Missing;
}

CorpusCase CaseOf(const CJsonValue& json)
{
    CorpusCase c;
    c.name = Utf8Of(json["case"].text);
    c.sfvFile = Utf8Of(json["sfv_file"].text);
    for (const CJsonValue& e : json["entries"].items) {
        CorpusEntry entry;
        entry.line = static_cast<int>(e["line"].number);
        entry.name = e["name"].text;
        entry.checksum = e["listed_crc"].text;
        entry.status = StatusOf(e["status"].text);
        // Set only when the member is present, so entries without it keep an empty optional.
        if (!e["status_after_generation"].IsNull())
            entry.statusOnceGenerated = StatusOf(e["status_after_generation"].text);
        for (const CJsonValue& flag : e["flags"].items)
            entry.flags.push_back(Utf8Of(flag.text));
        c.entries.push_back(std::move(entry));
    }
    // Only lines of kind "comment" are kept, joined with CR LF and no trailing separator.
    for (const CJsonValue& other : json["other_lines"].items) {
        if (other["kind"].text != L"comment")
            continue;
        if (!c.comments.empty())
            c.comments += L"\r\n";
        c.comments += other["text"].text;
    }
    if (const CJsonValue& g = json["generate"]; !g.IsNull()) {
        CorpusGeneratedFile file;
        file.name = Utf8Of(g["name"].text);
        file.size = static_cast<std::uint64_t>(g["size"].number);
        // Each write is a two-element array, offset then text. at() throws on a shorter one.
        for (const CJsonValue& write : g["writes"].items)
            file.writes.emplace_back(static_cast<std::uint64_t>(write.items.at(0).number),
                                     Utf8Of(write.items.at(1).text));
        c.generated = std::move(file);
    }
    return c;
}

} // namespace

std::string CorpusFolder()
{
#ifdef _WIN32
    return "Z:" KAVRIN_CORPUS_DIR;
#else
    return KAVRIN_CORPUS_DIR;
#endif
}

std::string ReadCorpusFile(const std::string& relativePath)
{
    std::ifstream file(CorpusFolder() + "/" + relativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<CorpusCase> LoadCorpus()
{
    // An unreadable or malformed file gives an empty list rather than a failure.
    const std::optional<CJsonValue> json = ParseJson(ReadCorpusFile("expected.json"));
    std::vector<CorpusCase> cases;
    if (json)
        for (const CJsonValue& c : (*json)["cases"].items)
            cases.push_back(CaseOf(c));
    return cases;
}

} // namespace test
