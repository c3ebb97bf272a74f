/*
 * Turns kavrin-cli's arguments into CliOptions and passes them to RunVerify or RunCreate; bad
 * usage becomes a message on standard error and exit code 2. RunCli is the entry point: it calls
 * RunCommand and then flushes both sinks, so every way out, including the early help and usage
 * returns, leaves its output written. Options and operands may come in any order until "--", after
 * which every argument is an operand. The checks that tie options to one command run only after
 * the whole line has been parsed.
 */
#include "cli/Cli.h"

#include <algorithm>

namespace kavrin::cli {

namespace {

// Printed for -h, --help or help, both as the command and as an option; its default for -j matches
// what DefaultJobs computes.
const wchar_t kHelp[] =
    L"Usage: kavrin-cli verify [--quiet|--status] [--json] [-j N] LIST.sfv...\n"
    L"       kavrin-cli create -o OUT.sfv [--json] [-j N] PATH...\n"
    L"\n"
    L"verify  Checks every file each SFV list names against its CRC-32. Names are resolved\n"
    L"        against the list's folder; one line per entry: NAME: OK, NAME: FAILED,\n"
    L"        NAME: FAILED open or read.\n"
    L"create  Hashes the files and the files below the folders given, depth first, and\n"
    L"        writes OUT.sfv whole or not at all. Paths are written relative to OUT's folder,\n"
    L"        with backslashes.\n"
    L"\n"
    L"  -o, --output=FILE  the list create writes\n"
    L"  -q, --quiet        verify: print only the entries that failed\n"
    L"      --status       verify: print nothing; the exit status tells\n"
    L"      --json         one JSON object a line per entry instead of the text lines\n"
    L"  -j, --jobs=N       files read at once (default: 1 on a rotating disk, otherwise\n"
    L"                     the number of processors up to 4)\n"
    L"  -h, --help         this text\n"
    L"\n"
    L"Exit status: 0 all intact (or created); 1 some file damaged, missing, unreadable or\n"
    L"left out; 2 bad usage, or a list that could not be read or written; 130 interrupted.\n";

// Accepts one to four digits only, so std::stoi can neither throw nor overflow, and then requires
// 1..256: "0100" gives 100, "12345" fails on length, and "+4", "-1" and "0" are rejected.
bool ParseJobs(const std::wstring& text, int& jobs)
{
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return false;
    jobs = std::stoi(text);
    return jobs >= 1 && jobs <= 256;
}

// Returns kExitTrouble so that every caller can write return Usage(...).
int Usage(CliIo& io, const std::wstring& problem)
{
    Complain(io, problem);
    io.err.Write(L"Try 'kavrin-cli --help' for more information.\n");
    return kExitTrouble;
}

} // namespace

// Declared ahead because RunCli, defined before it, calls it.
int RunCommand(const std::vector<std::wstring>& args, CliIo& io);

void Complain(CliIo& io, const std::wstring& text)
{
    // What went to standard output before comes first where both end in one file.
    io.out.Flush();
    io.err.Write(L"kavrin-cli: " + text + L"\n");
    io.err.Flush();
}

// A rotating disk gets one job; otherwise the processor count is clamped to 1..4, so 8 processors
// give 4 and a count of 0 gives 1.
int DefaultJobs(const std::wstring& path)
{
    if (IsOnRotatingDisk(path))
        return 1;
    return std::clamp(ProcessorCount(), 1, 4);
}

int RunCli(const std::vector<std::wstring>& args, CliIo& io)
{
    const int code = RunCommand(args, io);
    io.out.Flush();
    io.err.Flush();
    return code;
}

int RunCommand(const std::vector<std::wstring>& args, CliIo& io)
{
    if (args.empty())
        return Usage(io, L"missing command (verify or create)");
    const std::wstring& command = args[0];
    if (command == L"-h" || command == L"--help" || command == L"help") {
        io.out.Write(kHelp);
        return kExitOk;
    }
    if (command != L"verify" && command != L"create")
        return Usage(io, L"unknown command '" + command + L"'");

    CliOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        // An argument that does not start with '-', an empty one, and a lone "-" are all taken as
        // operands.
        if (optionsEnded || arg.empty() || arg[0] != L'-' || arg == L"-") {
            options.operands.push_back(arg);
            continue;
        }
        // Matches "--name VALUE", which consumes the next argument by advancing i, or
        // "--name=VALUE"; "--jobsX" matches neither, because the prefix test needs the "=".
        auto value = [&](const std::wstring& longName, std::wstring& out) -> int {
            // 1: taken, 0: not this option, -1: its value is missing.
            if (arg == longName) {
                if (i + 1 >= args.size())
                    return -1;
                out = args[++i];
                return 1;
            }
            if (arg.rfind(longName + L"=", 0) == 0) {
                out = arg.substr(longName.size() + 1);
                return 1;
            }
            return 0;
        };
        std::wstring text;
        if (arg == L"--") {
            optionsEnded = true;
        } else if (arg == L"-h" || arg == L"--help") {
            io.out.Write(kHelp);
            return kExitOk;
        } else if (arg == L"--json") {
            options.json = true;
        } else if (arg == L"-q" || arg == L"--quiet") {
            options.quiet = true;
        } else if (arg == L"--status") {
            options.status = true;
        } else if (int got = value(L"--jobs", text); got != 0 || arg == L"-j" || (arg.size() > 2 && arg.rfind(L"-j", 0) == 0)) {
            if (got == 0) {
                if (arg == L"-j") {
                    if (i + 1 >= args.size())
                        return Usage(io, L"option '-j' needs a number");
                    text = args[++i];
                } else {
                    text = arg.substr(2);
                }
            } else if (got < 0) {
                return Usage(io, L"option '--jobs' needs a number");
            }
            if (!ParseJobs(text, options.jobs))
                return Usage(io, L"invalid number of jobs '" + text + L"'");
        } else if (int out = value(L"--output", text); out != 0 || arg == L"-o" || (arg.size() > 2 && arg.rfind(L"-o", 0) == 0)) {
            if (out == 0) {
                if (arg == L"-o") {
                    if (i + 1 >= args.size())
                        return Usage(io, L"option '-o' needs a file name");
                    text = args[++i];
                } else {
                    text = arg.substr(2);
                }
            } else if (out < 0) {
                return Usage(io, L"option '--output' needs a file name");
            }
            options.output = text;
        } else {
            return Usage(io, L"unknown option '" + arg + L"'");
        }
    }

    if (command == L"verify") {
        // Checked only after every argument has been read, so the order of options on the line
        // does not matter.
        if (!options.output.empty())
            return Usage(io, L"verify writes no list: '-o' belongs to create");
        if (options.quiet && options.status)
            return Usage(io, L"--quiet and --status exclude each other");
        if (options.operands.empty())
            return Usage(io, L"no list to verify");
        return RunVerify(options, io);
    }
    // Create rejects the verify-only output modes instead of ignoring them.
    if (options.quiet || options.status)
        return Usage(io, L"--quiet and --status belong to verify");
    if (options.output.empty())
        return Usage(io, L"create needs the list to write: -o OUT.sfv");
    if (options.operands.empty())
        return Usage(io, L"no file or folder to list");
    return RunCreate(options, io);
}

} // namespace kavrin::cli
