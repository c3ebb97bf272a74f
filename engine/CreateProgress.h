// What a creation run knows of its progress dialog.
#pragma once
#include "engine/RunControl.h"

// The progress dialog of a creation run. Every operation returns at once: it only records what
// the run did, and the dialog draws it on its own thread.
class ICreateProgress : public kavrin::IFilePercentSink {
public:
    // The run's controls, which the dialog's Pause, Continue and Abort work on; called by the
    // run's constructor on the dialog's thread. They outlive the dialog.
    virtual void SetAbortFlag(kavrin::CRunControl* control) = 0;
    // The number of files the run will list, once it has counted them.
    virtual void SetFileCount(int total) = 0;
    // One more file is listed.
    virtual void FileFinished() = 0;
    // The run is over: the dialog draws what it did and closes.
    virtual void PostClose() = 0;
};
