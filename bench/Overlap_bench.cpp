// Whether overlapping helps under Wine: hashing a big file with the reads on one thread and the
// CRC on another, and hashing many small files with their opening done ahead on a helper thread,
// each against the plain loop the runs use. Times are medians of 5 passes over page-cached files.
// Usage: kavrin_overlap_bench BIG-FILE FOLDER-OF-SMALL-*.bin-FILES
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Crc32.h"
#include "engine/CrcPaths.h"
#include "engine/FileCrc.h"

#include "Clock.h"

namespace {

// Every read in this file asks for this many bytes (64 KiB); the ring slots and the shared buffer
// in wmain are sized by it as well.
constexpr DWORD kChunk = 65536;

using bench::Now;

// Times five runs of pass, sorts the times and returns the third, the median, in the units Now
// returns; crc keeps the last run's result so the caller can compare variants. For example 0.31,
// 0.30, 0.35, 0.29, 0.40 sort to 0.29, 0.30, 0.31, 0.35, 0.40 and 0.31 is returned.
double Median(const std::function<std::uint32_t()>& pass, std::uint32_t& crc)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double start = Now();
        crc = pass();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

// Opens for reading only and lets other readers share the file; on failure CreateFileW returns
// INVALID_HANDLE_VALUE.
HANDLE Open(const std::wstring& path)
{
    return ::CreateFileW(path.c_str(), FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Reads from the handle's current position in kChunk pieces and folds each piece into the running
// CRC, finalizing once at the end; a zero-byte read (end of file) and a failed read both end the
// loop.
std::uint32_t HashHandle(HANDLE file, std::uint8_t* buffer)
{
    std::uint32_t state = kavrin::kCrcInitial;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, kChunk, &got, nullptr) || got == 0)
            break;
        state = kavrin::CrcUpdate(state, buffer, got);
    }
    return kavrin::CrcFinal(state);
}

// A ring of read buffers between a reader thread and the hashing thread.
struct Ring {
    // Eight slots let the reader run up to eight chunks ahead of the hashing thread before it has
    // to wait.
    static constexpr int kSlots = 8;
    // One contiguous allocation; slot k starts at byte k * kChunk.
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(kSlots * kChunk);
    // Bytes the reader got for each slot; zero marks end of file or a failed read and tells the
    // hasher to stop.
    DWORD sizes[kSlots] = {};
    // Counts of chunks produced and consumed, which only grow; chunk n lives in slot n % kSlots,
    // and the reader may write chunk n only while n - used < kSlots, so it never overwrites a
    // chunk that has not been hashed yet.
    std::atomic<long long> filled{0}, used{0};
    std::atomic<bool> done{false};
    HANDLE file = nullptr;
};

DWORD WINAPI RingReader(void* param)
{
    Ring& r = *static_cast<Ring*>(param);
    for (long long n = 0;; ++n) {
        // Waits while the ring is full: with used at 3, chunk 11 waits (11 - 3 = 8) until used
        // reaches 4. used is loaded again before sleeping, and WaitOnAddress returns at once if
        // used already differs from seen, so a store that lands between the two checks is not
        // slept through.
        while (n - r.used.load(std::memory_order_acquire) >= Ring::kSlots) {
            long long seen = r.used.load();
            if (n - seen >= Ring::kSlots)
                ::WaitOnAddress(&r.used, &seen, sizeof seen, INFINITE);
        }
        const int slot = static_cast<int>(n % Ring::kSlots);
        DWORD got = 0;
        // A failed read is recorded as zero bytes, so the hasher treats it like end of file.
        if (!::ReadFile(r.file, r.data.data() + slot * kChunk, kChunk, &got, nullptr))
            got = 0;
        r.sizes[slot] = got;
        // The release store publishes the slot's bytes and size before the hasher, which acquires
        // filled, reads them.
        r.filled.store(n + 1, std::memory_order_release);
        ::WakeByAddressSingle(&r.filled);
        // The zero-length chunk is published before returning so that the hasher sees it and
        // leaves its loop.
        if (got == 0)
            return 0;
    }
}

// Same CRC as HashHandle, but the reads run on a second thread: this thread waits for each chunk
// in order, hashes it and then hands its slot back.
std::uint32_t HashWithReader(const std::wstring& path)
{
    Ring r;
    r.file = Open(path);
    // The reader works on r, which lives in this frame, so the thread is joined below before r
    // goes out of scope.
    const HANDLE reader = ::CreateThread(nullptr, 0, RingReader, &r, 0, nullptr);
    std::uint32_t state = kavrin::kCrcInitial;
    for (long long n = 0;; ++n) {
        for (;;) {
            // Checked again after every wake, because WaitOnAddress can return without filled
            // having changed.
            long long seen = r.filled.load(std::memory_order_acquire);
            if (seen > n)
                break;
            ::WaitOnAddress(&r.filled, &seen, sizeof seen, INFINITE);
        }
        const int slot = static_cast<int>(n % Ring::kSlots);
        const DWORD got = r.sizes[slot];
        if (got == 0)
            break;
        state = kavrin::CrcUpdate(state, r.data.data() + slot * kChunk, got);
        // The slot is handed back only after its bytes are folded into the CRC, so the reader
        // cannot overwrite data still being hashed.
        r.used.store(n + 1, std::memory_order_release);
        ::WakeByAddressSingle(&r.used);
    }
    ::WaitForSingleObject(reader, INFINITE);
    ::CloseHandle(reader);
    ::CloseHandle(r.file);
    return kavrin::CrcFinal(state);
}

// Small files opened ahead on a helper thread, up to kAhead handles in hand.
// Never paused, never aborted, progress dropped: ComputeFileCrc as a run calls it, without the run.
class CQuietObserver : public kavrin::IHashObserver {
public:
    bool IsAbortRequested() override { return false; }
    void WaitWhilePaused() override {}
    void OnPercent(int) override {}
    void OnFinished() override {}
};

// Shared between the opener and the hashing loop: handles is a ring of kAhead slots, and opened
// and taken count files the same way filled and used do in Ring.
struct OpenAhead {
    static constexpr int kAhead = 16;
    const std::vector<std::wstring>* names = nullptr;
    // File n's handle sits in slot n % kAhead from the time opened passes n until the hashing loop
    // closes it.
    HANDLE handles[kAhead] = {};
    std::atomic<long long> opened{0}, taken{0};
};

DWORD WINAPI Opener(void* param)
{
    OpenAhead& o = *static_cast<OpenAhead*>(param);
    const long long count = static_cast<long long>(o.names->size());
    for (long long n = 0; n < count; ++n) {
        for (;;) {
            long long seen = o.taken.load(std::memory_order_acquire);
            // The opener stays at most kAhead files ahead: with taken at 4 it may open up to file
            // 19.
            if (n - seen < OpenAhead::kAhead)
                break;
            ::WaitOnAddress(&o.taken, &seen, sizeof seen, INFINITE);
        }
        HANDLE file = Open((*o.names)[static_cast<std::size_t>(n)]);
        // Calling GetFileType here gives each file the same calls as the serial loop in wmain,
        // which makes it as well.
        if (file != INVALID_HANDLE_VALUE)
            ::GetFileType(file);
        o.handles[n % OpenAhead::kAhead] = file;
        o.opened.store(n + 1, std::memory_order_release);
        ::WakeByAddressSingle(&o.opened);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: kavrin_overlap_bench BIG-FILE FOLDER\n", stderr);
        return 2;
    }
    // One buffer serves every loop that runs on the main thread; HashWithReader reads into its own
    // ring instead.
    std::vector<std::uint8_t> buffer(kChunk);
    // a takes the CRC of a plain loop and b that of the variant measured after it; the printed
    // lines compare the two.
    std::uint32_t a = 0, b = 0;
    const std::wstring big = argv[1];
    const double plain = Median([&] {
        HANDLE file = Open(big);
        const std::uint32_t crc = HashHandle(file, buffer.data());
        ::CloseHandle(file);
        return crc;
    }, a);
    // Reads without hashing, as a floor for what overlapping can reach; it returns 0, and b is
    // overwritten by the next measurement before any comparison.
    const double readOnly = Median([&] {
        HANDLE file = Open(big);
        DWORD got = 0;
        while (::ReadFile(file, buffer.data(), kChunk, &got, nullptr) && got)
            ;
        ::CloseHandle(file);
        return 0u;
    }, b);
    const double overlapped = Median([&] { return HashWithReader(big); }, b);
    std::printf("big file: read+hash %.3f s, reads alone %.3f s, reads on a helper thread %.3f s%s\n", plain,
                readOnly, overlapped, a == b ? "" : " (CRC DIFFERS)");
    // The same loop on each CRC path the processor offers beyond the tables.
    std::printf("big file, read+hash in turn on each path:");
    for (const kavrin::CrcPath path : kavrin::AvailableCrcPaths()) {
        if (path == kavrin::CrcPath::Table || path == kavrin::CrcPath::Slice16)
            continue;
        // CrcUpdateOn is told which path to use; the result is compared with a, the CRC the plain
        // loop produced.
        const double onPath = Median([&] {
            HANDLE file = Open(big);
            std::uint32_t state = kavrin::kCrcInitial;
            DWORD got = 0;
            while (::ReadFile(file, buffer.data(), kChunk, &got, nullptr) && got)
                state = kavrin::CrcUpdateOn(path, state, buffer.data(), got);
            ::CloseHandle(file);
            return kavrin::CrcFinal(state);
        }, b);
        std::printf(" %s %.3f s%s", kavrin::CrcPathName(path), onPath, a == b ? "" : " (CRC DIFFERS)");
    }
    std::printf("\n");

    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const std::wstring folder = argv[2];
    // Collects every *.bin file in the folder, in the order FindFirstFileW and FindNextFileW
    // return them.
    HANDLE find = ::FindFirstFileW((folder + L"\\*.bin").c_str(), &data);
    do
        names.push_back(folder + L"\\" + data.cFileName);
    while (::FindNextFileW(find, &data));
    ::FindClose(find);
    // The CRCs of all files are combined by XOR into one value, so two whole passes can be
    // compared with a single number.
    const double serial = Median([&] {
        std::uint32_t x = 0;
        for (const auto& name : names) {
            HANDLE file = Open(name);
            ::GetFileType(file);
            x ^= HashHandle(file, buffer.data());
            ::CloseHandle(file);
        }
        return x;
    }, a);
    const double ahead = Median([&] {
        // A new OpenAhead is built for each pass, so its counts and handle slots start from zero
        // every time.
        OpenAhead o;
        o.names = &names;
        const HANDLE opener = ::CreateThread(nullptr, 0, Opener, &o, 0, nullptr);
        std::uint32_t x = 0;
        for (long long n = 0; n < static_cast<long long>(names.size()); ++n) {
            for (;;) {
                long long seen = o.opened.load(std::memory_order_acquire);
                if (seen > n)
                    break;
                ::WaitOnAddress(&o.opened, &seen, sizeof seen, INFINITE);
            }
            // The loop closes each handle itself and only then raises taken, which frees that slot
            // for the opener.
            HANDLE file = o.handles[n % OpenAhead::kAhead];
            x ^= HashHandle(file, buffer.data());
            ::CloseHandle(file);
            o.taken.store(n + 1, std::memory_order_release);
            ::WakeByAddressSingle(&o.taken);
        }
        ::WaitForSingleObject(opener, INFINITE);
        ::CloseHandle(opener);
        return x;
    }, b);
    // Goes through the engine's ComputeFileCrc with an observer that never pauses or aborts,
    // combining the .crc results by XOR as the other loops do.
    const double computed = Median([&] {
        std::uint32_t x = 0;
        CQuietObserver observer;
        for (const auto& name : names)
            x ^= kavrin::ComputeFileCrc(name, FILE_SHARE_READ, observer, buffer.data()).crc;
        return x;
    }, b);
    // Microseconds per file are seconds times 1e6 divided by the count: 0.5 s over 10000 files
    // prints 50.0.
    std::printf("%zu small files through ComputeFileCrc (full path, System32 form, size only when needed): "
                "%.3f s (%.1f us a file)\n", names.size(), computed, computed * 1e6 / names.size());
    std::printf("%zu small files: open+type+read+close in turn %.3f s (%.1f us a file), opened ahead on a helper "
                "thread %.3f s (%.1f us a file)%s\n",
                names.size(), serial, serial * 1e6 / names.size(), ahead, ahead * 1e6 / names.size(),
                a == b ? "" : " (CRC DIFFERS)");
    return 0;
}
