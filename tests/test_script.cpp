// The script driver: commands, the scene dump, malformed lines, and the built program driven
// through its standard input.
#include "Harness.h"
#include "Program.h"
#include "TempDir.h"

#include "engine/Action.h"
#include "engine/ScriptDriver.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// Runs script commands through a driver tied to a harness engine that already has a scene on
// screen. Text the commands print collects in out, while complaints land in the harness's log, so
// each test checks both places along with the director's frame count. The constructor spends one
// frame, which is why totals below read 61 or 121 after one or two seconds of waiting. The tests
// at the end start the built executable instead, and judge it by its output and exit code.
struct Script : ::testing::Test {
    Script() : driver(*h.engine, out) {
        auto scene = std::make_unique<tw::Scene>();
        // Taken before the move, since the director owns the scene from then on; the tests hang
        // their nodes and listeners on this borrowed pointer.
        root = scene.get();
        h.director().runWithScene(std::move(scene));
        h.frames(1);
    }
    nlohmann::json lastDump() {
        std::string text = out.str();
        // A dump is one line of JSON followed by a line holding only "end". Searching backwards
        // finds the latest dump; when nothing was printed before it, no earlier newline exists and
        // the text starts at 0.
        auto end = text.rfind("\nend\n");
        EXPECT_NE(end, std::string::npos);
        auto start = text.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        return nlohmann::json::parse(text.substr(start, end - start));
    }
    // The driver is built from the engine and the stream, so both must be declared before it:
    // members are constructed in this order and destroyed in reverse.
    Harness h;
    std::ostringstream out;
    tw::ScriptDriver driver;
    tw::Node* root = nullptr;
};

} // namespace

TEST_F(Script, WaitRunsWholeSixtiethsOfASecond) {
    auto before = h.director().frames();
    EXPECT_TRUE(driver.execute("wait 2"));
    EXPECT_EQ(h.director().frames() - before, 120u);
    EXPECT_TRUE(driver.execute("wait 0.5"));
    EXPECT_TRUE(driver.execute("  wait   0.01  "));
    EXPECT_TRUE(driver.execute("wait 0"));
    // 120 frames so far, 30 for half a second, one for 0.01 s (0.6 of a frame) and none for zero
    // make 151. The extra spaces around the third command change nothing.
    EXPECT_EQ(h.director().frames() - before, 151u);
    int frames = 0;
    // The hook is set only now, so it counts just the next wait: 0.25 × 60 = 15 calls, one per
    // frame.
    driver.afterFrame = [&] { ++frames; };
    driver.execute("wait 0.25");
    EXPECT_EQ(frames, 15);
}

TEST_F(Script, TapAndBackGoThroughTheDispatcher) {
    std::vector<tw::Vec2> taps;
    tw::addTouchListener(root, [&](const tw::Touch& t) {
        taps.push_back(t.location);
        return true;
    });
    int backs = 0;
    tw::addBackKeyListener(root, [&](tw::KeyCode) { ++backs; });
    driver.execute("tap 384 100.5");
    driver.execute("back");
    // 100.5 has an exact float value, so the location can be compared for equality rather than
    // nearness.
    EXPECT_EQ(taps, (std::vector<tw::Vec2>{{384, 100.5f}}));
    EXPECT_EQ(backs, 1);
    // The lock stays alive to the end of the test, so the tap and the back key that follow reach
    // neither listener and both counts stay at 1.
    tw::InputLock off = h.engine->events().lock();
    driver.execute("tap 1 1");
    driver.execute("back");
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_EQ(backs, 1);
}

TEST_F(Script, DumpListsNodesInDrawingOrderWithTheirState) {
    auto* layer = root->addChild(std::make_unique<tw::Layer>());
    layer->setScale(0.5f);
    auto* top = layer->addChild(std::make_unique<tw::Node>(), 5, 77);
    top->setContentSize({100, 50});
    // This is the centre of the 768 × 1024 design area, the one point the layer's half scale
    // leaves in place. The box therefore keeps this corner while 100 × 50 shrinks to 50 × 25.
    top->setPosition(384, 512);
    top->setGlobalZOrder(2);
    top->setOpacity(254);
    top->runAction(tw::delay(3));
    auto* hidden = layer->addChild(std::make_unique<tw::Node>(), -1);
    // Only this node's own flag is cleared. The label inside keeps visible true, and the dump
    // reports separately, as shown, that an ancestor hides it.
    hidden->setVisible(false);
    auto* inside = hidden->addChild(tw::Label::create("LVL 1", "calibrib.ttf", 30));
    inside->setName("level");
    ASSERT_TRUE(driver.execute("dump"));
    EXPECT_EQ(out.str().substr(out.str().size() - 5), "\nend\n");
    nlohmann::json d = lastDump();
    EXPECT_EQ(d["scene"], "Scene");
    EXPECT_EQ(d["screen"], "Layer");
    // Dumping runs no frame, so this is still the single frame from the fixture's constructor.
    EXPECT_EQ(d["frames"], 1);
    auto& nodes = d["nodes"];
    // Scene, the hidden node (z -1) and its label, the layer, global z 2 last; the overlay above
    // the scene whatever its global z-order.
    std::vector<std::string> types;
    for (auto& n : nodes) types.push_back(n["type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"Scene", "Node", "Label", "Layer", "Node", "Node"}));
    EXPECT_EQ(nodes[2]["text"], "LVL 1");
    EXPECT_EQ(nodes[2]["name"], "level");
    // A parent is given as an index into this same list. As the list follows drawing order, a
    // parent can come after its child: the hidden node at 1 names the layer at 3.
    EXPECT_EQ(nodes[2]["parent"], 1);
    EXPECT_EQ(nodes[1]["parent"], 3);
    EXPECT_EQ(nodes[2]["visible"], true);
    EXPECT_EQ(nodes[2]["shown"], false);
    EXPECT_EQ(nodes[5]["name"], "overlay");
    EXPECT_EQ(nodes[5]["parent"], -1);
    const auto& t = nodes[4];
    EXPECT_EQ(t["tag"], 77);
    EXPECT_EQ(t["z"], 5);
    EXPECT_EQ(t["globalZ"], 2.0);
    EXPECT_EQ(t["opacity"], 254);
    EXPECT_EQ(t["actions"], 1);
    EXPECT_EQ(t["parent"], 3);
    // Anchored at its lower-left corner, under the layer's half scale about the centre.
    EXPECT_EQ(t["box"], (nlohmann::json{384, 512, 50, 25}));
    // A node without an image leaves the key out altogether, so a reader of the dump must test for
    // it first.
    EXPECT_FALSE(nodes[0].contains("image"));
}

TEST_F(Script, DumpToAFileAndShotWithoutABackEnd) {
    TempDir dir;
    auto file = dir.path / "scene.json";
    driver.execute("dump " + file.string());
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(nlohmann::json::parse(slurp(file)).contains("nodes"));
    EXPECT_FALSE(driver.failed());
    // The folders in this path do not exist, so the file cannot be opened. The driver logs that
    // and marks the run as failed.
    driver.execute("dump " + (dir.path / "no" / "such" / "x.json").string());
    EXPECT_TRUE(h.logs.back().find("could not write") != std::string::npos) << h.logs.back();
    EXPECT_TRUE(driver.failed());

    // A shot that cannot be saved still returns true: the failure goes to the log, and the script
    // carries on.
    EXPECT_TRUE(driver.execute("shot a.png"));
    EXPECT_TRUE(h.logged("script: line 3: no drawing back end, a.png not saved"));
    std::vector<std::string> shots;
    h.engine->capture = [&](const std::string& path) {
        shots.push_back(path);
        return path != "bad.png";
    };
    driver.execute("shot b.png");
    driver.execute("shot bad.png");
    EXPECT_EQ(shots, (std::vector<std::string>{"b.png", "bad.png"}));
    EXPECT_TRUE(h.logged("script: line 5: could not save bad.png"));
}

TEST_F(Script, MalformedLinesAreLoggedAndSkipped) {
    // Missing, extra, non-numeric, negative, non-finite and huge arguments, unknown words and
    // wrong case. 1e999 is beyond a double, while 1e300 fits a double but not a float, so the two
    // overflow at different stages.
    const char* bad[] = {"wait",      "wait x",   "wait -1",     "wait nan",   "wait inf",
                         "wait 1e99", "wait 1 2", "wait 2s",     "tap 1",      "tap a b",
                         "tap 1 2 3", "back now", "jump",        "dump a b",   "shot",
                         "quit now",  "WAIT 1",   "tap 1e999 0", "tap 1e300 5"};
    auto frames = h.director().frames();
    int line = 0;
    for (const char* text : bad) {
        ++line;
        EXPECT_TRUE(driver.execute(text)) << text;
        ASSERT_FALSE(h.logs.empty());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. It also shows that a rejected line still advances the line number.
        EXPECT_EQ(h.logs.back().rfind("script: line " + std::to_string(line) + ": ", 0), 0u)
            << text << " -> " << h.logs.back();
    }
    // Nothing was carried out in part either: "wait 1 2" did not wait its first second.
    EXPECT_EQ(h.director().frames(), frames);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(Script, EveryFailedShotOrDumpFailsTheRun) {
    struct Row {
        const char* command;
        const char* logged;
    };
    // /dev/full opens normally and refuses the data with "no space left", so its row passes only
    // if the write itself is checked, not just the opening.
    const Row rows[] = {
        {"shot a.png", "script: line 1: no drawing back end, a.png not saved"},
        {"dump /dev/full", "script: line 1: could not write /dev/full"},
        {"dump", "script: line 1: could not write the dump to the output"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        std::ostringstream full;
        full.setstate(std::ios::badbit); // an output that takes nothing
        tw::ScriptDriver d(*h.engine, full);
        EXPECT_TRUE(d.execute(r.command));
        EXPECT_TRUE(h.logged(r.logged)) << h.logs.back();
        EXPECT_TRUE(d.failed());
    }
}

TEST_F(Script, EndlessOrUnreadableInputStopsTheRunAsFailed) {
    const std::string longest(tw::ScriptDriver::kLongestLine, ' ');
    // A line of exactly the limit is read (and, blank, skipped); one byte more ends the script.
    std::istringstream in("wait 1\n" + longest + "\n" + longest + "x\nwait 1\n");
    driver.run(in);
    // One frame from the fixture and 60 from the first wait; the wait after the overlong line
    // never runs.
    EXPECT_EQ(h.director().frames(), 61u);
    EXPECT_TRUE(h.logged("script: line 3: longer than 65536 bytes; the script stops here"));
    EXPECT_TRUE(driver.failed());

    // A folder opens as a file but cannot be read.
    TempDir dir;
    std::ifstream folder(dir.path);
    // A separate driver, because the first has already failed and its line count has moved on.
    tw::ScriptDriver again(*h.engine, out);
    again.run(folder);
    EXPECT_TRUE(again.failed());
    EXPECT_TRUE(
        h.logged("script: the input could not be read after line 0; the script stops here"));

    // A last line without a newline still runs, and a clean end is no failure.
    std::istringstream last("wait 1");
    tw::ScriptDriver third(*h.engine, out);
    third.run(last);
    EXPECT_EQ(h.director().frames(), 121u);
    EXPECT_FALSE(third.failed());
}

TEST_F(Script, RunStopsAtQuitSkipsCommentsAndReadsCrlf) {
    std::istringstream in("# set-up\n\nwait 1\r\n   \ndump\r\nquit\nwait 5\ndump\n");
    driver.run(in);
    EXPECT_TRUE(driver.quitRequested());
    // 1 + 60 frames: the five seconds after quit are not run. The second dump is not printed
    // either, or lastDump would pick that one.
    EXPECT_EQ(h.director().frames(), 61u);
    EXPECT_EQ(lastDump()["frames"], 61);
    // An empty log shows that the comment, the blank lines and the carriage returns were not taken
    // for malformed commands.
    EXPECT_TRUE(h.logs.empty());
}

TEST_F(Script, RunStopsWhenTheGameEnds) {
    root->scheduleOnce(
        "end", [&](float) { h.director().end(); }, 0.5f);
    std::istringstream in("wait 10\ndump\n");
    driver.run(in);
    // The game ends half a second in, about 30 frames after the first, with a little room for
    // rounding. The wait is cut short of its 600 frames, and the dump after it prints nothing.
    EXPECT_LE(h.director().frames(), 32u);
    EXPECT_TRUE(out.str().empty());
}

// --- The built program ------------------------------------------------------------------------

namespace {
const std::string kProgram = std::string(TINTWELL_BINARY_DIR) + "/src/tintwell";
} // namespace

TEST(Program, HeadlessScriptFromStandardInputPrintsTheSceneAndExits) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the game program is not built";
    TempDir dir;
    auto data = dir.path / "data";
    std::vector<std::string> args{
        kProgram,   "--headless", "--data-dir", data.string(),
        "--script", "-",          "--log",      (dir.path / "log.txt").string(),
        "--seed",   "7"};
    std::string out;
    ASSERT_EQ(runProgram(args, "wait 2\ndump\nquit\n", out, dir), 0);
    // Must stop the test here: with fewer than five characters the subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out.substr(out.size() - 5), "\nend\n");
    nlohmann::json d = nlohmann::json::parse(out.substr(0, out.size() - 5));
    EXPECT_EQ(d["frames"], 120);
    EXPECT_EQ(d["screen"], "LMBallSort"); // the splash has handed over
    EXPECT_TRUE(std::filesystem::exists(data / "settings.json"));

    // The same seed and script give the same run.
    std::string again;
    // The second run uses the same data folder and so finds the settings the first one left; the
    // output must match byte for byte even then.
    ASSERT_EQ(runProgram(args, "wait 2\ndump\nquit\n", again, dir), 0);
    EXPECT_EQ(again, out);

    // Bad options are refused with a usage line.
    std::string ignored;
    EXPECT_EQ(runProgram({kProgram, "--size", "0x10"}, "", ignored, dir), 2);
    EXPECT_EQ(runProgram({kProgram, "--ads", "maybe"}, "", ignored, dir), 2);
    EXPECT_EQ(runProgram({kProgram, "--bogus"}, "", ignored, dir), 2);
}

TEST(Program, EndlessUnreadableOrFailingScriptsEndNonZeroAtOnce) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the game program is not built";
    TempDir dir;
    struct Row {
        const char* name;
        std::string script, input;
    };
    // /dev/zero never delivers a newline, so only the limit on line length can end that read. The
    // input column matters just for the rows whose script is "-", standard input.
    const Row rows[] = {
        {"endless line", "/dev/zero", ""},
        {"folder", dir.path.string(), ""},
        {"missing", (dir.path / "no-such-script").string(), ""},
        {"shot to a full disk", "-", "wait 0.1\nshot /dev/full\nquit\n"},
        {"dump to a full disk", "-", "dump /dev/full\nquit\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto start = std::chrono::steady_clock::now();
        std::string out;
        int rc = runProgram({kProgram, "--headless", "--data-dir", (dir.path / "data").string(),
                             "--log", (dir.path / "log.txt").string(), "--script", r.script},
                            r.input, out, dir);
        EXPECT_NE(rc, 0);
        // A crash also gives a non-zero result, so this second check keeps it from passing as an
        // orderly refusal.
        EXPECT_GT(rc, -1) << "killed or not started";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}
