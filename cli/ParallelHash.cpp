#include "cli/ParallelHash.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/Crc32.h"
#include "engine/CrcCombine.h"

namespace kavrin::cli {

namespace {

// A long file shared by the threads that read its pieces.
struct LongFile {
    std::size_t index = 0;
    std::unique_ptr<IReadableFile> file;
    std::uint64_t size = 0;
    std::size_t pieces = 0;
    std::atomic<std::size_t> nextPiece{0};
    std::atomic<std::size_t> piecesDone{0};
    std::atomic<bool> failed{false};
    std::vector<std::uint32_t> crcs;  // one per piece, each written by the thread that read it
};

class CRun {
public:
    CRun(IFileAccess& access, const std::atomic<bool>& abort, const std::vector<HashJob>& paths,
         HashProgress& progress)
        : m_access(access), m_abort(abort), m_paths(paths), m_progress(progress), m_results(paths.size()),
          m_done(paths.size())
    {
        for (auto& done : m_done)
            done.store(false, std::memory_order_relaxed);
    }

    // A helper thread's loop: work until nothing is left.
    void Work()
    {
        std::vector<std::uint8_t> buffer(CParallelHash::kReadSize);
        while (WorkOnce(buffer.data())) {
        }
    }

    // Hashes the next file (or helps with a long one); false when nothing is left to start or
    // the abort was seen.
    bool WorkOnce(std::uint8_t* buffer)
    {
        if (m_abort.load(std::memory_order_relaxed)) {
            Wake();
            return false;
        }
        if (std::shared_ptr<LongFile> shared = SharedLongFile()) {
            ReadPieces(*shared, buffer);
            return true;
        }
        const std::size_t index = m_next.fetch_add(1);
        if (index >= m_paths.size())
            return false;
        HashOne(index, buffer);
        return true;
    }

    bool IsDone(std::size_t index) const { return m_done[index].load(std::memory_order_acquire); }
    const FileHash& Result(std::size_t index) const { return m_results[index]; }

    // Waits until result index is in, or waitMs passed; true when it is in.
    // Waits until result index is in, or waitMs passed; true when it is in. To be woken once per
    // batch rather than once per file, it waits for a result a little further on when that one
    // is not in yet (threads take files in order, so the ones before it are done by then).
    bool WaitFor(std::size_t index, int waitMs)
    {
        if (m_done[index].load())
            return true;
        std::size_t target = std::min(index + kBatch, m_done.size() - 1);
        if (m_done[target].load())
            target = index;
        std::unique_lock lock(m_mutex);
        m_nWaitIndex.store(target);
        m_nWaiting.fetch_add(1);
        m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
            return m_done[target].load() || m_abort.load(std::memory_order_relaxed);
        });
        m_nWaiting.fetch_sub(1);
        return m_done[index].load();
    }

private:
    void Finish(std::size_t index, const FileHash& hash)
    {
        m_results[index] = hash;
        m_done[index].store(true);
        // Only the result a waiting reader waits for wakes it. Both sides use sequentially
        // consistent operations, so either the reader sees the result or this thread sees the
        // reader waiting for it.
        if (m_nWaiting.load() > 0 && m_nWaitIndex.load() == index)
            Wake();
    }

    void Wake()
    {
        // Taking the lock orders the store before a waiter's check.
        { std::lock_guard lock(m_mutex); }
        m_changed.notify_all();
    }

    std::shared_ptr<LongFile> SharedLongFile()
    {
        std::lock_guard lock(m_mutex);
        while (!m_longFiles.empty()) {
            auto& front = m_longFiles.front();
            if (front->nextPiece.load() < front->pieces)
                return front;
            m_longFiles.pop_front();
        }
        return nullptr;
    }

    void HashOne(std::size_t index, std::uint8_t* buffer)
    {
        m_progress.current.store(index, std::memory_order_relaxed);
        FileHash hash;
        if (m_paths[index].path.empty()) {
            Finish(index, hash);
            return;
        }
        OpenFailure why = OpenFailure::None;
        std::unique_ptr<IReadableFile> file = m_access.OpenRead(m_paths[index].path, why, m_paths[index].knownRegular);
        if (!file) {
            hash.state = why == OpenFailure::Missing      ? HashState::Missing
                         : why == OpenFailure::NotRegular ? HashState::NotRegular
                                                          : HashState::Unreadable;
            Finish(index, hash);
            return;
        }
        std::uint64_t size = 0;
        if (!file->Size(size))
            size = 0;
        hash.size = size;
        if (size >= 2 * CParallelHash::kPieceSize) {
            auto shared = std::make_shared<LongFile>();
            shared->index = index;
            shared->file = std::move(file);
            shared->size = size;
            shared->pieces = static_cast<std::size_t>((size + CParallelHash::kPieceSize - 1) / CParallelHash::kPieceSize);
            shared->crcs.assign(shared->pieces, 0);
            {
                std::lock_guard lock(m_mutex);
                m_longFiles.push_back(shared);
            }
            ReadPieces(*shared, buffer);
            return;
        }
        std::uint32_t state = kCrcInitial;
        std::uint64_t offset = 0;
        for (;;) {
            if (m_abort.load(std::memory_order_relaxed)) {
                hash.state = HashState::Aborted;
                Finish(index, hash);
                return;
            }
            std::uint32_t got = 0;
            if (!file->ReadAt(offset, buffer, CParallelHash::kReadSize, got)) {
                hash.state = HashState::Unreadable;
                Finish(index, hash);
                return;
            }
            if (got == 0)
                break;
            state = CrcUpdate(state, buffer, got);
            offset += got;
            m_progress.bytesDone.fetch_add(got, std::memory_order_relaxed);
            // A short read that reaches the size seen at the open is the end: a small file needs
            // one read, not two.
            if (got < CParallelHash::kReadSize && offset == size)
                break;
        }
        hash.state = HashState::Ok;
        hash.crc = CrcFinal(state);
        hash.size = offset;
        Finish(index, hash);
    }

    // Reads pieces of a long file until none is left; the thread that finishes the last piece
    // joins the pieces' checksums and hands the result over.
    void ReadPieces(LongFile& shared, std::uint8_t* buffer)
    {
        for (;;) {
            const std::size_t piece = shared.nextPiece.fetch_add(1);
            if (piece >= shared.pieces)
                return;
            m_progress.current.store(shared.index, std::memory_order_relaxed);
            const std::uint64_t begin = piece * CParallelHash::kPieceSize;
            const std::uint64_t end = std::min(shared.size, begin + CParallelHash::kPieceSize);
            std::uint32_t state = kCrcInitial;
            std::uint64_t offset = begin;
            while (offset < end && !shared.failed.load(std::memory_order_relaxed)) {
                if (m_abort.load(std::memory_order_relaxed)) {
                    shared.failed.store(true);
                    break;
                }
                std::uint32_t got = 0;
                const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(CParallelHash::kReadSize, end - offset));
                // A file that ends early (cut short while being read) is a read failure.
                if (!shared.file->ReadAt(offset, buffer, want, got) || got == 0) {
                    shared.failed.store(true);
                    break;
                }
                state = CrcUpdate(state, buffer, got);
                offset += got;
                m_progress.bytesDone.fetch_add(got, std::memory_order_relaxed);
            }
            shared.crcs[piece] = CrcFinal(state);
            if (shared.piecesDone.fetch_add(1, std::memory_order_acq_rel) + 1 == shared.pieces)
                Join(shared);
        }
    }

    void Join(LongFile& shared)
    {
        FileHash hash;
        hash.size = shared.size;
        if (shared.failed.load()) {
            hash.state = m_abort.load() ? HashState::Aborted : HashState::Unreadable;
        } else {
            // A file that grew while it was read is read to its new end, as a single reader would.
            std::uint32_t crc = shared.crcs[0];
            for (std::size_t piece = 1; piece < shared.pieces; ++piece) {
                const std::uint64_t begin = piece * CParallelHash::kPieceSize;
                crc = CrcCombine(crc, shared.crcs[piece], std::min(shared.size, begin + CParallelHash::kPieceSize) - begin);
            }
            hash.state = HashState::Ok;
            hash.crc = crc;
        }
        shared.file.reset();
        Finish(shared.index, hash);
    }

    IFileAccess& m_access;
    const std::atomic<bool>& m_abort;
    const std::vector<HashJob>& m_paths;
    HashProgress& m_progress;
    std::vector<FileHash> m_results;
    std::vector<std::atomic<bool>> m_done;
    std::atomic<std::size_t> m_next{0};
    std::atomic<int> m_nWaiting{0};
    std::atomic<std::size_t> m_nWaitIndex{0};
    static constexpr std::size_t kBatch = 32;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<LongFile>> m_longFiles;
};

} // namespace

CParallelHash::CParallelHash(IFileAccess& access, int threads, const std::atomic<bool>& abort)
    : m_access(access), m_nThreads(threads < 1 ? 1 : threads), m_abort(abort)
{
}

bool CParallelHash::Run(const std::vector<HashJob>& paths, HashProgress& progress,
                        const std::function<void(std::size_t, const FileHash&)>& onResult,
                        const std::function<void()>& onWait, int waitMs)
{
    CRun run(m_access, m_abort, paths, progress);
    // The calling thread is one of the readers: it hashes whenever the next result is not in yet,
    // so one job needs no other thread and results rarely wait for a hand-over.
    std::vector<std::thread> threads;
    const std::size_t helpers =
        std::min<std::size_t>(static_cast<std::size_t>(m_nThreads), std::max<std::size_t>(paths.size(), 1)) - 1;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back([&run] { run.Work(); });
    std::vector<std::uint8_t> buffer(kReadSize);
    bool workLeft = true;
    auto lastShown = std::chrono::steady_clock::now();
    bool completed = true;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        while (!run.IsDone(index)) {
            if (workLeft)
                workLeft = run.WorkOnce(buffer.data());
            else if (run.WaitFor(index, waitMs))
                break;
            if (m_abort.load(std::memory_order_relaxed))
                break;
            const auto now = std::chrono::steady_clock::now();
            if (onWait && now - lastShown >= std::chrono::milliseconds(waitMs)) {
                lastShown = now;
                onWait();
            }
        }
        if (!run.IsDone(index)) {
            completed = false;
            break;
        }
        if (m_abort.load(std::memory_order_relaxed) || run.Result(index).state == HashState::Aborted) {
            completed = false;
            break;
        }
        onResult(index, run.Result(index));
    }
    for (auto& thread : threads)
        thread.join();
    return completed && !m_abort.load();
}

std::uint64_t TotalBytes(const std::vector<HashJob>& jobs, kavrin::IFileAccess& access)
{
    std::uint64_t total = 0;
    for (const auto& job : jobs) {
        std::uint64_t size = 0;
        if (!job.path.empty() && access.FileSize(job.path, size))
            total += size;
    }
    return total;
}

} // namespace kavrin::cli
