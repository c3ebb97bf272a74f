// kavrin-cli create: the files below the paths given, hashed and written as one SFV list.
#include <ctime>

#include "cli/Cli.h"
#include "cli/JsonText.h"
#include "cli/ListPathForm.h"
#include "cli/ParallelHash.h"
#include "cli/ProgressLine.h"
#include "engine/Crc32.h"
#include "engine/FolderWalk.h"
#include "engine/SfvWriter.h"

namespace kavrin::cli {

namespace {

// Gathers every file the walk reports into m_files, with m_regular at the same index recording
// whether the walk reported it as a regular file; each failure is reported at once and sets
// m_bFailed.
class CCollector : public CFolderWalk::IVisitor {
public:
    CCollector(CliIo& io, const CliOptions& options) : m_io(io), m_options(options) {}
    // The walk polls this, so Ctrl+C stops it between entries.
    bool IsStopped() override { return m_io.interrupted.load(); }
    // Files reported through OnFile are not known to be regular.
    void OnFile(const std::wstring& path) override { OnFileSeen(path, false); }
    void OnFileSeen(const std::wstring& path, bool listedRegular) override
    {
        m_files.push_back(path);
        m_regular.push_back(listedRegular);
    }
    void OnFailure(const std::wstring& path) override
    {
        m_bFailed = true;
        // Looks the path up again to tell an operand that does not exist from a folder that could
        // not be listed completely.
        const std::wstring why = m_io.access.Lookup(path) == FileKind::Missing ? L"no such file or folder"
                                                                                : L"the folder could not be listed whole";
        if (m_options.json)
            m_io.out.Write(L"{\"name\":" + JsonString(path) + L",\"reason\":" + JsonString(why) + L"}\n");
        Complain(m_io, path + L": " + why);
    }
    std::vector<std::wstring> m_files;
    std::vector<bool> m_regular;
    bool m_bFailed = false;

private:
    CliIo& m_io;
    const CliOptions& m_options;
};

std::wstring TodayHeader()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &now);
#else
    ::localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; tm_mon 0 becomes month 1.
    return SfvHeaderLine(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace

int RunCreate(const CliOptions& options, CliIo& io)
{
    const std::wstring outPath = AbsolutePath(options.output);
    const std::wstring outFolder = FolderOf(outPath);
    // The output folder is checked before any walking or hashing, so a bad -o fails at once with
    // exit 2.
    if (!IsFolder(outFolder)) {
        Complain(io, options.output + L": cannot write the list: its folder does not exist");
        return kExitTrouble;
    }
    const std::wstring header = TodayHeader();

    // The walk first: it is the count, and the list of what is read.
    CCollector collector(io, options);
    CFolderWalk walk(outPath, io.access);
    for (const std::wstring& operand : options.operands)
        walk.Walk(AbsolutePath(operand), collector);
    // An interruption during the walk exits with 130 before anything is hashed or written.
    if (io.interrupted.load())
        return kExitInterrupted;

    bool failed = collector.m_bFailed;
    std::vector<std::wstring> forms(collector.m_files.size());
    std::vector<HashJob> paths(collector.m_files.size());
    for (std::size_t i = 0; i < collector.m_files.size(); ++i) {
        std::wstring whyNot;
        if (ListPathForm(outFolder, collector.m_files[i], forms[i], whyNot)) {
            paths[i].path = collector.m_files[i];
            paths[i].knownRegular = collector.m_regular[i];
            continue;
        }
        // The file is left out: its empty form is the marker onResult checks to skip it, and the
        // run will end with exit 1.
        failed = true;
        forms[i].clear();
        if (options.json)
            io.out.Write(L"{\"name\":" + JsonString(collector.m_files[i]) + L",\"reason\":" + JsonString(whyNot) + L"}\n");
        Complain(io, collector.m_files[i] + L": left out: " + whyNot);
    }

    // Progress is drawn only on a terminal; otherwise the total size, which needs a look-up per
    // file, is not computed.
    const bool showProgress = io.err.IsTerminal();
    const std::uint64_t totalBytes = showProgress ? TotalBytes(paths, io.access) : 0;
    CProgressLine progressLine(io.err, showProgress, totalBytes);
    HashProgress progress;
    // The default is judged from the disk of the first file found, or from the output folder when
    // nothing was found.
    const int jobs = options.jobs > 0 ? options.jobs
                                      : DefaultJobs(collector.m_files.empty() ? outFolder : collector.m_files.front());
    CParallelHash hasher(io.access, jobs, io.interrupted);

    std::wstring content = header;
    const auto onResult = [&](std::size_t i, const FileHash& hash) {
        if (forms[i].empty()) {
            if (io.afterEachFile)
                io.afterEachFile(i);
            return;
        }
        progressLine.Clear();
        const bool ok = hash.state == HashState::Ok;
        // An unreadable file is still listed, with ffffffff as its CRC, and it makes the run end
        // with exit 1.
        const std::uint32_t crc = ok ? hash.crc : 0xFFFFFFFFu;
        content += SfvEntryLine(forms[i], crc);
        if (!ok) {
            failed = true;
            Complain(io, paths[i].path + L": could not be read: listed as ffffffff");
        }
        if (options.json) {
            std::wstring line = L"{\"name\":" + JsonString(forms[i]) + L",\"size\":"
                                + (ok ? std::to_wstring(hash.size) : L"null") + L",\"computed\":" + JsonString(CrcText(crc));
            if (!ok)
                line += L",\"reason\":" + JsonString(L"could not be read");
            io.out.Write(line + L"}\n");
        }
        if (io.afterEachFile)
            io.afterEachFile(i);
    };
    // Run calls this while it waits for results, to redraw the line with the bytes done so far and
    // the name of the file currently being read.
    const auto onWait = [&] {
        const std::size_t current = progress.current.load();
        progressLine.Show(progress.bytesDone.load(), current < forms.size() ? forms[current] : std::wstring());
    };
    // An interruption during hashing exits with 130 and writes no list.
    if (!hasher.Run(paths, progress, onResult, onWait, 250) || io.interrupted.load())
        return kExitInterrupted;
    progressLine.Clear();

    std::string bytes;
    // If a name cannot be encoded, nothing is written and the exit code is 2.
    if (!EncodeSfvText(content, bytes)) {
        Complain(io, options.output + L": cannot write the list: a name has no encoding");
        return kExitTrouble;
    }
    // An interruption during the write still yields 130; any other write failure yields 2.
    if (!WriteFileWhole(outPath, bytes, io.interrupted)) {
        if (io.interrupted.load())
            return kExitInterrupted;
        Complain(io, options.output + L": cannot write the list");
        return kExitTrouble;
    }
    // 1 when the walk failed, a file was left out or a file could not be read; otherwise 0.
    return failed ? kExitFailed : kExitOk;
}

} // namespace kavrin::cli
