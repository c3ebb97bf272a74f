// Hashing many files on several threads at once: small files side by side, a long file in pieces
// that are joined again, results handed over in the order of the files.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileAccess.h"

namespace kavrin::cli {

enum class HashState { Ok, Missing, NotRegular, Unreadable, Aborted };

struct FileHash {
    HashState state = HashState::Missing;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // known once the file is open
};

// One file to hash. An empty path is skipped (reported Missing).
struct HashJob {
    std::wstring path;
    bool knownRegular = false;  // just seen as a regular file: opened without another look
};

// The bytes the jobs will read, as far as their sizes can be had now (for a progress line).
std::uint64_t TotalBytes(const std::vector<HashJob>& jobs, kavrin::IFileAccess& access);

// Bytes done and the file being read, for a progress line; read from any thread.
struct HashProgress {
    std::atomic<std::uint64_t> bytesDone{0};
    std::atomic<std::size_t> current{0};
};

class CParallelHash {
public:
    // threads: how many files (or pieces of one) are read at once, at least 1. abort: when set,
    // every thread stops before its next read.
    CParallelHash(IFileAccess& access, int threads, const std::atomic<bool>& abort);

    // Hashes jobs[i] for every i. onResult(i, hash) runs on the calling thread for i = 0, 1, ...
    // in order; onWait() runs there about every waitMs while it waits for the next result.
    // Returns false when the abort was seen.
    bool Run(const std::vector<HashJob>& jobs, HashProgress& progress,
             const std::function<void(std::size_t, const FileHash&)>& onResult,
             const std::function<void()>& onWait = {}, int waitMs = 200);

    // Files at least this long are read in pieces of this size by several threads.
    static constexpr std::uint64_t kPieceSize = 64ull << 20;
    static constexpr std::uint32_t kReadSize = 256u << 10;

private:
    IFileAccess& m_access;
    int m_nThreads;
    const std::atomic<bool>& m_abort;
};

} // namespace kavrin::cli
