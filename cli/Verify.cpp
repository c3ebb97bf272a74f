// kavrin-cli verify: each list read as the graphical program reads it, each entry checked.
#include <cwchar>

#include "cli/Cli.h"
#include "cli/JsonText.h"
#include "cli/NameResolver.h"
#include "cli/ParallelHash.h"
#include "cli/ProgressLine.h"
#include "engine/Crc32.h"
#include "engine/SfvReader.h"
#include "engine/TextCase.h"

namespace kavrin::cli {

namespace {

// NotChecked marks entries whose names were never looked up.
enum class EntryStatus { Intact, Damaged, Missing, Unreadable, NotChecked };

// NotChecked falls through to the final return, so every value has a word.
const wchar_t* StatusWord(EntryStatus status)
{
    switch (status) {
    case EntryStatus::Intact:
        return L"Intact";
    case EntryStatus::Damaged:
        return L"Damaged";
    case EntryStatus::Missing:
        return L"Missing";
    case EntryStatus::Unreadable:
        return L"Unreadable";
    case EntryStatus::NotChecked:
        break;
    }
    return L"Not checked";
}

// Kept across all lists. mismatched counts Damaged entries; unread counts Missing, Unreadable and
// NotChecked entries.
struct Totals {
    std::size_t mismatched = 0;
    std::size_t unread = 0;
};

// Plural(1, ...) gives "1 computed checksum did NOT match"; 2 gives the plural form.
std::wstring Plural(std::size_t count, const wchar_t* one, const wchar_t* many)
{
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

// Verifies one list; false when it could not be read (or the run was interrupted).
bool VerifyList(const std::wstring& listArg, const CliOptions& options, CliIo& io, Totals& totals, bool& interrupted)
{
    const std::wstring listPath = AbsolutePath(listArg);
    std::string bytes;
    // A failed read while interrupted is not reported; the caller turns it into the interrupted
    // exit code.
    if (!ReadWholeFile(listPath, bytes, io.interrupted)) {
        if (io.interrupted.load()) {
            interrupted = true;
            return false;
        }
        Complain(io, listArg + L": cannot read the list");
        return false;
    }
    const SfvContent content = ReadSfv(bytes);
    // A list with no entries counts as read, and the warning is held back in status mode.
    if (content.entries.empty()) {
        if (!options.status)
            Complain(io, listArg + L": WARNING: the list names no file");
        return true;
    }

    CNameResolver resolver(io.access, FolderOf(listPath));
    std::vector<NameLookup> lookups;
    std::vector<HashJob> paths;
    lookups.reserve(content.entries.size());
    paths.reserve(content.entries.size());
    // Filled in list order, so the index i handed to onResult names the same entry in
    // content.entries, lookups and paths. A name that was not found gets an empty path, and its
    // result is judged by lookup.outcome alone.
    for (const SfvEntry& entry : content.entries) {
        lookups.push_back(resolver.Resolve(entry.name));
        const NameLookup& lookup = lookups.back();
        paths.push_back({lookup.outcome == NameOutcome::Found ? lookup.path : std::wstring(), lookup.regular});
    }

    // Shown only on a terminal and outside status mode; the total size is worked out only then.
    const bool showProgress = !options.status && io.err.IsTerminal();
    const std::uint64_t totalBytes = showProgress ? TotalBytes(paths, io.access) : 0;
    CProgressLine progressLine(io.err, showProgress, totalBytes);
    HashProgress progress;
    // A jobs value of 0 or less lets DefaultJobs choose, based on the list's folder.
    const int jobs = options.jobs > 0 ? options.jobs : DefaultJobs(FolderOf(listPath));
    CParallelHash hasher(io.access, jobs, io.interrupted);

    const auto onResult = [&](std::size_t i, const FileHash& hash) {
        const SfvEntry& entry = content.entries[i];
        const NameLookup& lookup = lookups[i];
        EntryStatus status = EntryStatus::Missing;
        std::wstring note;
        switch (lookup.outcome) {
        case NameOutcome::NotChecked:
            status = EntryStatus::NotChecked;
            note = L"not looked up: the name reaches another computer or a device";
            break;
        case NameOutcome::Foreign:
            note = L"a name with a drive letter cannot be found here";
            break;
        case NameOutcome::Ambiguous:
            note = L"several files match it ignoring letter case (" + lookup.note + L"), none exactly";
            break;
        case NameOutcome::Missing:
            note = L"no such file";
            break;
        case NameOutcome::Found:
            switch (hash.state) {
            case HashState::Ok:
                // Compared as text ignoring case, so "abcd1234" and "ABCD1234" both match the same
                // CRC.
                status = EqualsNoCase(entry.checksum, CrcText(hash.crc)) ? EntryStatus::Intact : EntryStatus::Damaged;
                break;
            case HashState::Missing:
                note = L"no such file";
                break;
            case HashState::NotRegular:
                status = EntryStatus::Unreadable;
                note = L"not a regular file: not opened";
                break;
            case HashState::Unreadable:
            case HashState::Aborted:
                status = EntryStatus::Unreadable;
                note = L"could not be opened or read";
                break;
            }
            break;
        }
        if (status == EntryStatus::Damaged)
            ++totals.mismatched;
        else if (status != EntryStatus::Intact)
            ++totals.unread;

        // Cleared before any output, so result text never lands on the progress line.
        progressLine.Clear();
        if (!note.empty() && !options.status && !options.json)
            Complain(io, entry.name + L": " + note);
        if (options.json) {
            // size and computed are JSON null unless the file was found and hashed.
            const bool hashed = lookup.outcome == NameOutcome::Found && hash.state == HashState::Ok;
            std::wstring line = L"{\"status\":" + JsonString(StatusWord(status)) + L",\"name\":" + JsonString(entry.name)
                                + L",\"size\":" + (hashed ? std::to_wstring(hash.size) : L"null")
                                + L",\"listed\":" + JsonString(entry.checksum)
                                + L",\"computed\":" + (hashed ? JsonString(CrcText(hash.crc)) : L"null");
            if (!note.empty())
                line += L",\"note\":" + JsonString(note);
            // One JSON object per line, each naming the list it came from.
            io.out.Write(line + L",\"list\":" + JsonString(listArg) + L"}\n");
        } else if (!options.status) {
            if (status == EntryStatus::Intact) {
                if (!options.quiet)
                    io.out.Write(entry.name + L": OK\n");
            } else if (status == EntryStatus::Damaged) {
                io.out.Write(entry.name + L": FAILED\n");
            } else {
                // Missing, Unreadable and NotChecked entries all print this.
                io.out.Write(entry.name + L": FAILED open or read\n");
            }
        }
        if (io.afterEachFile)
            io.afterEachFile(i);
    };
    const auto onWait = [&] {
        // An index past the last entry shows an empty name.
        const std::size_t current = progress.current.load();
        progressLine.Show(progress.bytesDone.load(),
                          current < content.entries.size() ? content.entries[current].name : std::wstring());
    };
    // A false from Run marks the run as interrupted, and RunVerify then returns kExitInterrupted.
    if (!hasher.Run(paths, progress, onResult, onWait, 250)) {
        interrupted = true;
        return true;
    }
    return true;
}

} // namespace

// Exit codes in order of priority: interrupted, then any list that could not be read
// (kExitTrouble), then any damaged or unread entry (kExitFailed). For example, one unreadable list
// plus another with a damaged file gives kExitTrouble.
int RunVerify(const CliOptions& options, CliIo& io)
{
    Totals totals;
    bool listFailed = false;
    for (const std::wstring& list : options.operands) {
        bool interrupted = false;
        if (!VerifyList(list, options, io, totals, interrupted))
            listFailed = true;
        // Stops at the first interrupt: later lists are not read and no summary is printed.
        if (interrupted || io.interrupted.load())
            return kExitInterrupted;
    }
    // For example: "WARNING: 2 computed checksums did NOT match, 1 listed file could not be read".
    if ((totals.mismatched || totals.unread) && !options.status) {
        std::wstring summary = L"WARNING: ";
        if (totals.mismatched)
            summary += Plural(totals.mismatched, L"computed checksum did NOT match", L"computed checksums did NOT match");
        if (totals.mismatched && totals.unread)
            summary += L", ";
        if (totals.unread)
            summary += Plural(totals.unread, L"listed file could not be read", L"listed files could not be read");
        Complain(io, summary);
    }
    if (listFailed)
        return kExitTrouble;
    return (totals.mismatched || totals.unread) ? kExitFailed : kExitOk;
}

} // namespace kavrin::cli
