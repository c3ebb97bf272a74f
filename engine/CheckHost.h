// What a verification run knows of its window.
#pragma once
#include "engine/RunControl.h"

// The window of a verification run. Every operation returns at once: it only records what the
// run did, and the window draws it on its own thread.
class ICheckHost : public kavrin::IFilePercentSink {
public:
    // Row number row has been verified: intact, or damaged.
    virtual void RowVerified(int row, bool intact) = 0;
    // The run is over; the last call it makes.
    virtual void RunEnded() = 0;
};
