// Drives a running engine from text commands, one a line, acting on each as it arrives (so
// another program can drive the game through a pipe). Time is simulated: exactly 1/60 s frames,
// as fast as the machine allows, nothing reads the wall clock.
//
//   wait S        advance the clock by S seconds (round(S × 60) frames)
//   tap X Y       finger down and up at visible design coordinates (768 × 1024, origin bottom left)
//   back          press and release the Back key
//   shot FILE     save the frame as PNG through the engine's capture hook
//   dump [FILE]   the running scene as JSON (below), to FILE, or to the output followed by "end"
//   quit          stop
//
// Empty lines and lines starting with '#' are skipped; a malformed line is reported in the log
// and skipped. A failed shot or dump is reported and the script goes on; a line longer than
// 64 KiB, or input that cannot be read, is reported and ends the script. Any of these marks the
// run as failed.
//
// The dump is one JSON object: {"scene", "screen" (the type of the running scene's first child),
// "frames", "time", "nodes": [...]}. "nodes" is a flat
// list in drawing order (the running scene(s), then the overlay above them; input goes to them
// in reverse). Each node has "id" (its index in the list), "parent" (the parent's id, -1 for a
// root), "type", "image" or "text" when it shows one, "name" when it has one ("overlay" for the
// overlay's root), "tag", "z" (local z-order), "globalZ", "opacity", "visible" (its own flag),
// "shown" (it and every ancestor visible), "actions" (running-action count) and "box" [x, y, width,
// height] in visible design coordinates.
#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tw {

class Director;
class Engine;

// The scene dump described above.
nlohmann::json dumpScene(Director& director);

class ScriptDriver {
public:
    ScriptDriver(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

    // Called after every simulated frame (a window back end draws and pumps its events here).
    std::function<void()> afterFrame;

    // Runs one command. Returns false once the script should stop (quit, or the game ended).
    bool execute(const std::string& line);
    // Runs commands until quit, the end of the input, or the game ending.
    void run(std::istream& in);

    bool quitRequested() const { return quit_; }
    int lineNumber() const { return line_; }
    // A command could not do its work, or the input could not be read to its end.
    bool failed() const { return failed_; }

    static constexpr size_t kLongestLine = size_t{64} * 1024;

private:
    void advance(long frames);
    void malformed(const std::string& line, const char* why);
    void dump(const std::vector<std::string>& words);

    Engine& engine_;
    std::ostream& out_;
    bool quit_ = false;
    bool failed_ = false;
    int line_ = 0;
};

} // namespace tw
