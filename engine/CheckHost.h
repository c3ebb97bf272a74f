// What a verification run knows of its window.
#pragma once
#include <cstdint>
#include <string>

#include "engine/RunControl.h"

// The window of a verification run, and of the walk for files its list does not name. Every operation returns at once: it only records what the
// run did, and the window draws it on its own thread.
class ICheckHost : public kavrin::IFilePercentSink {
public:
    // Row number row has been verified: intact, or damaged; crc is the checksum computed.
    virtual void RowVerified(int row, bool intact, std::uint32_t crc) = 0;
    // Row number row could not be read: its file is gone (missing), or it exists but could not
    // be opened or failed part-way (unreadable).
    virtual void RowNotRead(int row, bool missing) = 0;
    // The walk for unlisted files found one (its full path and size in bytes).
    virtual void FileUnlisted(const std::wstring& path, std::uint64_t size) = 0;
    // The run is over; the last call it makes.
    virtual void RunEnded() = 0;
};
