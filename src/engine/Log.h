// The printf-style debug log. Lines go to a sink (standard error by default); tests capture them.
#pragma once

#include <functional>
#include <string>

namespace tw {

using LogSink = std::function<void(const std::string& line)>;

// Formats like printf and hands one line (without a trailing newline) to the current sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Sends the log to the end of FILE from now on, one flushed line at a time. The file is opened
// close-on-exec, so programs the game starts (a browser) never inherit it. Returns false, and
// leaves the sink as it was, when FILE cannot be opened.
bool setLogFile(const std::string& path);

} // namespace tw
