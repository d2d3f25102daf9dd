// Every file operation of the settings store, in one place: a bounded read that opens only
// regular files, keeping a copy of a damaged file under a name of its own, an atomic replace
// through an exclusively created temporary file, and the lock that keeps one game per folder.
// Each reports what really happened, so the store's log lines can be truthful.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tw::settings_file {

namespace fs = std::filesystem;

struct ReadResult {
    enum Kind {
        Missing,  // nothing there (or a link to nothing)
        Read,     // `text` holds the whole file
        Special,  // not a regular file (`what` says what it is); never opened
        TooLarge, // a regular file past the limit; not read
        Failed,   // there, but could not be read (`what` says why)
    };
    Kind kind = Missing;
    std::string text, what;
};

// Reads `file` (following links) only when it is a regular file of at most `limit` bytes.
ReadResult readBounded(const fs::path& file, size_t limit);

// Whether a new file may be renamed over `file`: nothing there, a regular file, or a link to a
// regular file or to nothing. A folder, a device, a FIFO, a socket, or a link to one of them, is
// never replaced; `why` then says what is there.
bool replaceable(const fs::path& file, std::string& why);

struct KeptCopy {
    std::string name;     // the copy's file name (in the folder of the file)
    bool already = false; // the newest copy already held these bytes: nothing new was made
};

// Keeps a copy of `file` as FILE.bad.N, N above every number in use (whatever its digits),
// never over anything that is there, then removes all but the newest `keep` copies (regular
// files and links only). `file` itself stays where it is, so its values are never only in
// memory: the copy is a second link to the same file where the folder allows it, otherwise the
// bytes of `text` (what was read of it) written anew; without either it is moved. When the
// newest copy already holds the same file or the same bytes, no further copy is made (a start
// that could not save does not push older copies out). Nothing, with `error` set, on failure.
std::optional<KeptCopy> keepCopy(const fs::path& file, const std::string* text, int keep,
                                 std::string& error);

// The newest kept copy of `file` (the largest N of a regular file or a link FILE.bad.N), if any.
std::optional<fs::path> newestCopy(const fs::path& file);

// Replaces `file` by `text`: written to a temporary file created exclusively beside it (a fresh
// name, never through a link), synced, renamed over `file`, then the folder synced so that the
// rename itself survives a power cut. On failure `file` is as it was, `error` says what failed
// and `why`, when given, only the reason (as a player would be told it).
bool replaceAtomically(const fs::path& file, const std::string& text, std::string& error,
                       std::string* why = nullptr);

// Removes temporary files that an interrupted replace left beside `file` (regular files only,
// older than a minute, so a replace in progress elsewhere is not disturbed).
void removeStaleTemporaries(const fs::path& file);

} // namespace tw::settings_file
