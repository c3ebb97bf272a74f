// kavrin-cli: verifying and creating SFV lists from a command line, with exit codes for scripts.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/Platform.h"
#include "engine/FileAccess.h"

namespace kavrin::cli {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // some entry damaged, missing or unreadable; some file not listed
inline constexpr int kExitTrouble = 2;  // bad usage, a list that cannot be read or written
inline constexpr int kExitInterrupted = 130;

// Where a run writes and what can stop it.
struct CliIo {
    ITextSink& out;
    ITextSink& err;
    // Set by Ctrl+C; the run stops before its next read and exits with 130.
    std::atomic<bool>& interrupted;
    IFileAccess& access = PlatformFileAccess();
    // Runs on the main thread after each file's result is taken (for tests).
    std::function<void(std::size_t)> afterEachFile;
};

struct CliOptions {
    bool json = false;
    bool quiet = false;
    bool status = false;
    int jobs = 0;  // 0: chosen by the disk
    std::wstring output;
    std::vector<std::wstring> operands;
};

// args without the program's name; returns the exit code.
int RunCli(const std::vector<std::wstring>& args, CliIo& io);

int RunVerify(const CliOptions& options, CliIo& io);
int RunCreate(const CliOptions& options, CliIo& io);

// -j's default for files at path: 1 on a rotating disk, otherwise the processors up to 4.
int DefaultJobs(const std::wstring& path);

// "kavrin-cli: " + text + line end, to standard error.
void Complain(CliIo& io, const std::wstring& text);

} // namespace kavrin::cli
