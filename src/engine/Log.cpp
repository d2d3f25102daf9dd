#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tw {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

bool setLogFile(const std::string& path) {
    // The file stays open to the end of the process (stdio closes it at exit), or until
    // another takes its place.
    static std::FILE* current = nullptr;
    std::FILE* file = std::fopen(path.c_str(), "ae"); // "e": close-on-exec
    if (!file) return false;
    setLogSink([file](const std::string& line) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fflush(file);
    });
    if (current) std::fclose(current);
    current = file;
    return true;
}

} // namespace tw
