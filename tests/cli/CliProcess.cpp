/*
 * Starts the kavrin-cli binary as a child with fork and execv, with its standard output and error
 * sent to fresh temporary files, its input set to /dev/null and its working folder set to cwd.
 * RunCli hands the pid to an optional callback before waiting, then reads both files back and
 * removes them.
 */
#include "cli/CliProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test {

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd,
                 const std::function<void(int pid)>& whileRunning)
{
    char outName[] = "/tmp/kavrin-cli-out-XXXXXX";
    char errName[] = "/tmp/kavrin-cli-err-XXXXXX";
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);
    std::vector<std::string> argv = {KAVRIN_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (auto& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        const int nul = ::open("/dev/null", O_RDONLY);
        ::dup2(nul, 0);
        // A chdir or execv failure ends the child with 127, which the caller sees as the exit
        // code.
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    if (whileRunning)
        whileRunning(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(outFd);
    ::close(errFd);
    CliResult result;
    // A process ended by a signal reports 128 plus its number, so SIGINT, signal 2, gives 130.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = Slurp(outName);
    result.err = Slurp(errName);
    ::unlink(outName);
    ::unlink(errName);
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops only the '\n', so lines of CRLF text keep their '\r'.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace test
