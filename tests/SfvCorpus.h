// The real-world SFV lists of third_party/sfv-corpus, with the files they list, and what a verifier
// should report for every entry (expected.json there; its README.md explains the cases).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

enum class CorpusStatus { Ok, Bad, Missing };

struct CorpusEntry {
    int line = 0;               // 1-based, lines split at LF
    std::wstring name;          // as the list gives it
    std::wstring checksum;      // the listed checksum text
    CorpusStatus status = CorpusStatus::Missing;          // with the files as shipped
    std::optional<CorpusStatus> statusOnceGenerated;      // where a large file is made at test time
    std::vector<std::string> flags;                       // what the entry exercises, in words
};

// A large file that the corpus does not ship: zeros, with short texts at a few offsets.
struct CorpusGeneratedFile {
    std::string name;  // in the case's folder
    std::uint64_t size = 0;
    std::vector<std::pair<std::uint64_t, std::string>> writes;  // offset, text
};

struct CorpusCase {
    std::string name;                  // the case's folder in the corpus
    std::string sfvFile;               // relative to the case's folder, "/" between folders
    std::vector<CorpusEntry> entries;  // in file order
    std::wstring comments;             // the comment lines joined by CR LF
    std::optional<CorpusGeneratedFile> generated;
};

// The corpus folder: the source tree's third_party/sfv-corpus, as a path of the platform the tests run on
// (under Wine, on the drive Z: that maps the Unix root).
std::string CorpusFolder();

// Every case of expected.json; empty when it cannot be read.
std::vector<CorpusCase> LoadCorpus();

// The bytes of a file of the corpus (a path below CorpusFolder(), "/" between folders); empty
// when it cannot be read.
std::string ReadCorpusFile(const std::string& relativePath);

} // namespace test
