// The settings store in a browser: its data folder lives in the page's memory file system and is
// mirrored into the browser's localStorage, one entry per file. The files are copied in before
// the store reads them and copied out after every flush, so everything the store guarantees for
// its folder (whole files only, damaged copies kept aside) holds for the stored copy too.
//
// Two tabs of the game share one localStorage. Each tab remembers the generation of the copy it
// read; a tab whose copy is no longer the stored one (another tab has saved since) does not save
// over it, and says so in the log, so that no tab's progress is ever lost silently. A flush that
// changes nothing writes nothing, so merely opening a second tab never disturbs the first.
#pragma once

#include "engine/Settings.h"

#include <filesystem>

namespace tw::web {

// Copies the stored files into DIR (creating it); returns DIR. Logs when the browser refuses
// storage, in which case the game runs from defaults and keeps nothing past the page.
std::filesystem::path restoreFolder(const std::filesystem::path& dir);
// Copies DIR's files (all but temporary ones) out. False, with a line in the log, when the
// browser refuses or another tab has saved since this one read the copy.
bool saveFolder(const std::filesystem::path& dir);

class WebSettings : public tw::FileSettings {
public:
    explicit WebSettings(const std::filesystem::path& dir);
    bool flush() override;
};

} // namespace tw::web
