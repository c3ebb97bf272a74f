#include "engine/HashStream.h"

#include "engine/Crc32.h"

namespace kavrin {

int ChunkPercent(std::uint64_t readsBefore, std::uint64_t size)
{
    std::uint64_t chunks = size / kChunkSize;
    if (chunks == 0)
        chunks = 1;
    // readsBefore counts 64 KiB reads, so readsBefore * 100 stays far below 2^64.
    const std::uint64_t percent = readsBefore * 100 / chunks;
    return percent > 100 ? 100 : static_cast<int>(percent);
}

bool MayRead(IHashObserver& observer)
{
    if (observer.IsAbortRequested())
        return false;
    observer.WaitWhilePaused();
    // An abort may be what ended the wait.
    return !observer.IsAbortRequested();
}

HashStatus HashSome(IHashSource& source, IHashObserver& observer, std::uint8_t* buffer, HashProgress& progress,
                    std::uint64_t maxReads)
{
    // The size only matters for the percentages after the first read. A file that has ended by
    // then is as large as what was read; only a file still going needs the question (a round trip
    // to the system under some platforms, as costly as a small file's reading).
    for (std::uint64_t done = 0; done < maxReads && !progress.ended; ++done) {
        if (!MayRead(observer))
            return HashStatus::Aborted;
        std::uint32_t got = 0;
        if (!source.Read(buffer, kChunkSize, got))
            return HashStatus::Failed;
        progress.state = CrcUpdate(progress.state, buffer, got);
        progress.total += got;
        const std::uint64_t readsBefore = progress.readsBefore++;
        if (!progress.sized && readsBefore > 0) {
            if (got == 0)
                progress.size = progress.total;
            else if (!source.QuerySize(progress.size))
                progress.size = 0;
            progress.sized = true;
        }
        observer.OnPercent(ChunkPercent(readsBefore, progress.size));
        progress.ended = got == 0;
    }
    return HashStatus::Ok;
}

HashOutcome HashStream(IHashSource& source, IHashObserver& observer, std::uint8_t* buffer)
{
    observer.OnStart();
    HashProgress progress;
    const HashStatus status = HashSome(source, observer, buffer, progress, UINT64_MAX);
    if (status != HashStatus::Ok)
        return {status, 0};
    observer.OnFinished();
    return {HashStatus::Ok, CrcFinal(progress.state)};
}

} // namespace kavrin
