// kavrin-cli's entry: the arguments as wide text, the console, Ctrl+C.
#include <atomic>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "engine/NativeName.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::wstring> args(argv + 1, argv + argc);
#else
int main(int argc, char** argv)
{
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(kavrin::WideFromNativeName(argv[i]));
#endif
    static std::atomic<bool> interrupted{false};
    kavrin::cli::CatchInterrupt(interrupted);
    const auto out = kavrin::cli::StandardOutput();
    const auto err = kavrin::cli::StandardError();
    kavrin::cli::CliIo io{*out, *err, interrupted, kavrin::PlatformFileAccess(), {}};
    return kavrin::cli::RunCli(args, io);
}
