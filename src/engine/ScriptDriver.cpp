/*
 * Reads commands line by line and turns them into input events, simulated frames, screenshots and
 * scene dumps on a running engine. run fetches a line, execute splits it into words and acts on
 * it, and the returned bool carries the decision to stop back to the loop. Time moves only through
 * advance, so a tap or key press is followed by frames only when a later command waits. The line
 * counter and the quit and failure flags persist between calls.
 */
#include "engine/ScriptDriver.h"

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace tw {
namespace {

constexpr double kFrame = 1.0 / 60;
// A day of simulated time; anything longer is surely a typo.
constexpr double kLongestWait = 24 * 60 * 60;
constexpr double kFarthestTap = 1e6;

bool shownInTree(const Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

// The words of a command line.
std::vector<std::string> words(const std::string& line) {
    // Splits at whitespace without any quoting, so a file name containing a space becomes two
    // words and fails the argument count.
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A whole word as a finite number.
bool number(const std::string& word, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    // The end pointer must have moved and reached the terminator, which refuses "5s"; errno
    // catches overflow such as "1e999", and isfinite refuses "inf" and "nan", which strtod itself
    // accepts.
    return end && *end == '\0' && end != word.c_str() && errno == 0 && std::isfinite(value);
}

} // namespace

nlohmann::json dumpScene(Director& director) {
    nlohmann::json nodes = nlohmann::json::array();
    std::vector<Node*> order = director.nodesInDrawOrder();
    std::unordered_map<const Node*, int> ids;
    // Ids are given out in a pass of their own, so a parent drawn after its child can still be
    // found when the child is written.
    for (size_t i = 0; i < order.size(); ++i) ids[order[i]] = static_cast<int>(i);
    for (size_t i = 0; i < order.size(); ++i) {
        Node* n = order[i];
        nlohmann::json j;
        j["id"] = i;
        auto parent = n->parent() ? ids.find(n->parent()) : ids.end();
        // A parent that is not in the draw list is written as -1, the same as having none.
        j["parent"] = parent == ids.end() ? -1 : parent->second;
        j["type"] = n->typeName();
        std::string what = n->describe();
        if (!what.empty()) j[dynamic_cast<Label*>(n) ? "text" : "image"] = what;
        if (n == director.overlay())
            j["name"] = "overlay";
        else if (!n->name().empty())
            j["name"] = n->name();
        j["tag"] = n->tag();
        j["z"] = n->localZOrder();
        j["globalZ"] = n->globalZOrder();
        j["opacity"] = n->opacity();
        j["visible"] = n->isVisible();
        j["shown"] = shownInTree(n);
        j["actions"] = n->numberOfRunningActions();
        Rect box = n->worldBoundingBox();
        j["box"] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
        nodes.push_back(std::move(j));
    }
    Scene* running = director.runningScene();
    nlohmann::json doc;
    doc["scene"] = running ? running->typeName() : "";
    // The screen: the running scene's first layer.
    doc["screen"] = running && running->childCount() ? running->children().front()->typeName() : "";
    doc["frames"] = director.frames();
    doc["time"] = director.time();
    doc["nodes"] = std::move(nodes);
    return doc;
}

void ScriptDriver::malformed(const std::string& line, const char* why) {
    tw::log("script: line %d: %s: %s", line_, why, line.c_str());
}

void ScriptDriver::advance(long frames) {
    Director& d = engine_.director();
    // The end of the game is checked before each frame, so a long wait stops early. afterFrame
    // still runs for the frame in which the game ended.
    for (long i = 0; i < frames && !d.hasEnded(); ++i) {
        d.frame(kFrame);
        if (afterFrame) afterFrame();
    }
}

void ScriptDriver::dump(const std::vector<std::string>& w) {
    std::string text = dumpScene(engine_.director()).dump();
    if (w.size() == 1) {
        // The flush matters when another program reads through a pipe and waits for the "end" line
        // before sending its next command.
        out_ << text << "\nend\n" << std::flush;
        if (!out_) {
            failed_ = true;
            tw::log("script: line %d: could not write the dump to the output", line_);
            out_.clear(); // a later dump may get through
        }
        return;
    }
    std::ofstream file(w[1], std::ios::binary | std::ios::trunc);
    file << text << "\n";
    // Closed here: a full disk often shows only when the last of the file is written out.
    file.close();
    if (!file) {
        failed_ = true;
        tw::log("script: line %d: could not write %s", line_, w[1].c_str());
    }
}

bool ScriptDriver::execute(const std::string& line) {
    // Counted before anything is skipped, so blank lines and comments keep the numbers in the log
    // equal to those of the script.
    ++line_;
    if (quit_) return false;
    std::vector<std::string> w = words(line);
    if (w.empty() || w[0][0] == '#') return !engine_.director().hasEnded();
    const std::string& cmd = w[0];
    const size_t args = w.size() - 1;
    EventDispatcher& events = engine_.events();

    if (cmd == "wait") {
        double seconds = 0;
        // The range is checked before the conversion to frames, which keeps the count within a
        // long: a full day is 5,184,000 frames. Waits round to the nearest frame, so 0.5 gives 30,
        // 0.01 gives 1 and 0.005 gives none.
        if (args != 1 || !number(w[1], seconds) || seconds < 0 || seconds > kLongestWait)
            malformed(line, "expected 'wait SECONDS'");
        else
            advance(std::lround(seconds / kFrame));
    } else if (cmd == "tap") {
        double x = 0, y = 0;
        // Far off-screen points are surely typos (and would not fit a float).
        auto coordinate = [](const std::string& word, double& v) {
            return number(word, v) && std::fabs(v) <= kFarthestTap;
        };
        if (args != 2 || !coordinate(w[1], x) || !coordinate(w[2], y)) {
            malformed(line, "expected 'tap X Y'");
        } else {
            Vec2 at{static_cast<float>(x), static_cast<float>(y)};
            // Both events are sent at the same point with no frame between them, so the finger
            // never moves and a scroll view sees no drag.
            events.touchBegan(at);
            events.touchEnded(at);
        }
    } else if (cmd == "back") {
        if (args != 0) {
            malformed(line, "expected 'back'");
        } else {
            events.keyPressed(KeyCode::Back);
            events.keyReleased(KeyCode::Back);
        }
    } else if (cmd == "shot") {
        if (args != 1) {
            // The hook is tested before it is called, because calling an empty std::function would
            // throw.
            malformed(line, "expected 'shot FILE.png'");
        } else if (!engine_.capture) {
            failed_ = true;
            tw::log("script: line %d: no drawing back end, %s not saved", line_, w[1].c_str());
        } else if (!engine_.capture(w[1])) {
            failed_ = true;
            tw::log("script: line %d: could not save %s", line_, w[1].c_str());
        }
    } else if (cmd == "dump") {
        if (args > 1)
            malformed(line, "expected 'dump [FILE]'");
        else
            dump(w);
    } else if (cmd == "quit") {
        if (args != 0)
            malformed(line, "expected 'quit'");
        else
            quit_ = true;
    } else {
        malformed(line, "unknown command");
    }
    return !quit_ && !engine_.director().hasEnded();
}

namespace {

enum class Read { Line, End, TooLong, Failed };

// One line without its newline, never more than `longest` bytes of it held (an endless line,
// such as a device that never sends one, stops there).
Read readLine(std::istream& in, std::string& line, size_t longest) {
    line.clear();
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            // A read error and a plain end of input both arrive as eof; only the bad bit tells
            // them apart. A last line without a newline is still returned, and the next call then
            // reports End.
            if (in.bad()) return Read::Failed;
            return line.empty() ? Read::End : Read::Line;
        }
        if (c == '\n') return Read::Line;
        // Tested after the newline check, so a line of exactly `longest` bytes is accepted and the
        // first byte beyond it is refused.
        if (line.size() == longest) return Read::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

} // namespace

void ScriptDriver::run(std::istream& in) {
    std::string line;
    for (;;) {
        Read r = readLine(in, line, kLongestLine);
        if (r == Read::End) return;
        if (r != Read::Line) {
            // An overlong line never reached execute and is not counted yet, hence line_ + 1 in
            // its message; a read failure names the last line that was executed.
            failed_ = true;
            if (r == Read::TooLong)
                tw::log("script: line %d: longer than %zu bytes; the script stops here", line_ + 1,
                        kLongestLine);
            else
                tw::log("script: the input could not be read after line %d; the script stops here",
                        line_);
            return;
        }
        // Removes the carriage return of a CRLF line ending, so it does not end up in a log
        // message that quotes the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!execute(line)) return;
    }
}

} // namespace tw
