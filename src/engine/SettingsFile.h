// Every file operation of the settings store, in one place: a bounded read that opens only
// regular files, keeping a damaged file aside under a name of its own, and an atomic replace
// through an exclusively created temporary file. Each reports what really happened, so the
// store's log lines can be truthful.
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

// Moves `file` to the first free name FILE.bad.N (N above every number in use), never over
// anything that is there, then removes all but the newest `keep` such copies (regular files and
// links only). Returns the name it was given, or nothing with `error` set.
std::optional<std::string> keepAside(const fs::path& file, int keep, std::string& error);

// Replaces `file` by `text`: written to a temporary file created exclusively beside it (a fresh
// name, never through a link), synced, renamed over `file`, then the folder synced so that the
// rename itself survives a power cut. On failure `file` is as it was and `error` says why.
bool replaceAtomically(const fs::path& file, const std::string& text, std::string& error);

// Removes temporary files that an interrupted replace left beside `file` (regular files only,
// older than a minute, so a replace in progress elsewhere is not disturbed).
void removeStaleTemporaries(const fs::path& file);

} // namespace tw::settings_file
