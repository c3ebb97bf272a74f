// Running the native kavrin-cli as its own process, as a script would.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace test {

struct CliResult {
    int exitCode = -1;  // 128 + the signal when a signal ended it
    std::string out, err;
};

// Runs kavrin-cli with args in folder cwd and waits for it. whileRunning(pid), when given, runs
// after the start and before the wait.
CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd,
                 const std::function<void(int pid)>& whileRunning = {});

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

} // namespace test
