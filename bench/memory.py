#!/usr/bin/env python3
"""Memory of the game over a pack played by taps, measured from outside; figures printed, never
asserted.

Each run starts the game on a fresh data folder with the pack open and the tutorial done, taps the
pack's button on the menu and plays its levels with the catalogue tool's shortest solutions, tapping
through the panels (and past a rating request) as a player would. Resident memory (VmRSS) is read
after every level, the peak (VmHWM) at the end.

  headless  --headless with a shot of every level once it has settled and of every panel (a
            headless run draws only for a shot);
  window    a window on a virtual X server (Xvfb, no GPU), every frame drawn; also the frames
            per second over the whole run, and the wall time of the 150 frames from the start
            to the menu.

usage: bench/memory.py [--build DIR] [--pack P] [--levels N] [--sizes WxH,...]
                       [--modes headless,window]
    (defaults: build-release/, configured and built as Release when missing; pack 4, all its
    levels; 540x960,1080x2340; both modes)
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACK_SIZES = [250, 350, 350, 350, 300]


def build(folder):
    # A folder holding only the two programs (a copy of a build) is used as it is.
    if os.path.exists(os.path.join(folder, "src", "tintwell")) and \
            not os.path.exists(os.path.join(folder, "CMakeCache.txt")):
        return
    if not os.path.exists(os.path.join(folder, "CMakeCache.txt")):
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(["cmake", "-S", ROOT, "-B", folder, *generator,
                        "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder], check=True, stdout=subprocess.DEVNULL)


def solutions(tool, pack, levels):
    moves = []
    for level in range(1, levels + 1):
        out = subprocess.run([tool, "solve", str(pack), str(level)], check=True,
                             capture_output=True, text=True).stdout
        moves.append([tuple(map(int, line.split())) for line in out.splitlines()
                      if re.fullmatch(r"\d+ \d+", line)])
    return moves


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


class Game:
    """The game driven through its script on standard input."""

    def __init__(self, program, size, data, env, headless):
        args = [program, "--size", size, "--data-dir", data, "--script", "-",
                "--log", os.path.join(data, "log.txt")]
        if headless:
            args.insert(1, "--headless")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, env=env)

    def send(self, *lines):
        self.proc.stdin.write("".join(line + "\n" for line in lines))
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump")
        text = []
        for line in self.proc.stdout:
            if line == "end\n":
                return json.loads("".join(text))
            text.append(line)
        raise RuntimeError("the game ended before its dump")

    def rss(self):
        return status_kb(self.proc.pid, "VmRSS")

    def peak(self):
        return status_kb(self.proc.pid, "VmHWM")

    def quit(self):
        self.send("quit")
        self.proc.stdin.close()
        return self.proc.wait(timeout=60)


def centre(node):
    x, y, w, h = node["box"]
    return f"{x + w / 2:.1f} {y + h / 2:.1f}"


def shown(d, pattern):
    return [n for n in d["nodes"] if re.search(pattern, n.get("image", "")) and n["shown"]]


def play(game, pack, level, moves, shots):
    """Plays `level` (from 1) from the panel of the level before, or the pack's first level."""
    tapped = -10.0
    for _ in range(400):
        d = game.dump()
        if d["screen"] == "BallSortMix" and any(n.get("text") == f"LVL {level}"
                                                for n in d["nodes"]) and \
                not shown(d, r"next"):
            break
        later, nexts = shown(d, r"^later_button\.png$"), shown(d, r"next")
        if (later or nexts) and d["time"] > tapped + 2:
            if shots and nexts and not later:
                game.send(f"shot {shots}")
            tapped = d["time"]
            game.send("tap " + centre(later[0] if later else nexts[-1]))
        game.send("wait 0.5")
    else:
        raise RuntimeError(f"level {level} never came")
    # The stands are read once the level has settled (the last one's leave first).
    game.send("wait 1")
    d = game.dump()
    if shots:
        game.send(f"shot {shots}")
    stands = [n for n in d["nodes"] if re.fullmatch(r"stand_\d+_new\.png", n.get("image", ""))]
    for a, b in moves:
        # A lift keeps the hand busy 0.05 s, a move 0.18 s.
        game.send("tap " + centre(stands[a]), "wait 0.1", "tap " + centre(stands[b]), "wait 0.25")
    # The panel comes a second after the last stand is finished.
    game.send("wait 2")


def xvfb(width, height):
    """A virtual X server big enough for the window; returns (process, display)."""
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                             f"{width}x{height}x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return proc, ":" + number.decode().strip()


def run(args, tool, program, mode, size, moves):
    width, height = map(int, size.split("x"))
    data = tempfile.mkdtemp(prefix="tintwell-memory-")
    server = None
    try:
        with open(os.path.join(data, "settings.json"), "w") as f:
            json.dump({"isBallSortDemo": True, f"gTWisLvlOpen_{args.pack}": True}, f)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        if mode == "window":
            server, env["DISPLAY"] = xvfb(width, height)
        shots = os.path.join(data, "shot.png") if mode == "headless" else None
        game = Game(program, size, data, env, mode == "headless")
        # The splash, then the menu: 150 frames.
        game.send("wait 2.5")
        game.dump()
        to_menu = time.monotonic() - game.started
        game.send("wait 4")  # the last pack's button flies in last
        d = game.dump()
        game.send("tap " + centre(shown(d, rf"^bsp_m_{args.pack}\.png$")[0]))
        rss, start = [], time.monotonic()
        frames0 = d["frames"]
        for level, solution in enumerate(moves, 1):
            play(game, args.pack, level, solution, shots)
            game.dump()
            rss.append(game.rss())
        d = game.dump()
        seconds = time.monotonic() - start
        peak = game.peak()
        status = game.quit()
        mb = lambda kb: f"{kb / 1024:.0f} MB"
        n = len(rss)
        growth = max(rss[min(19, n - 1):]) - rss[min(19, n - 1)]
        line = (f"{mode} {size}: after level 1 {mb(rss[0])}, after {min(20, n)} "
                f"{mb(rss[min(19, n - 1)])}, after {n} {mb(rss[-1])}, peak {mb(peak)}; "
                f"growth after level {min(20, n)} {mb(growth)}")
        if mode == "window":
            frames = d["frames"] - frames0
            line += (f"; {frames / seconds:.0f} frames a second ({frames} frames in "
                     f"{seconds:.1f} s); the 150 frames to the menu {to_menu:.2f} s from the start")
        if status != 0:
            line += f" (exit status {status})"
        print(line, flush=True)
    finally:
        if server:
            server.kill()
            server.wait()
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-release"))
    parser.add_argument("--pack", type=int, default=4)
    parser.add_argument("--levels", type=int, default=0)
    parser.add_argument("--sizes", default="540x960,1080x2340")
    parser.add_argument("--modes", default="headless,window")
    args = parser.parse_args()
    if not 0 <= args.pack < len(PACK_SIZES):
        sys.exit("bench/memory.py: no such pack")
    levels = args.levels if 0 < args.levels <= PACK_SIZES[args.pack] else PACK_SIZES[args.pack]
    build(args.build)
    tool = os.path.join(args.build, "tools", "levels", "tintwell-levels")
    program = os.path.join(args.build, "src", "tintwell")
    if "window" in args.modes and not shutil.which("Xvfb"):
        subprocess.run([os.path.join(ROOT, "scripts", "setup.sh")], check=True)
    moves = solutions(tool, args.pack, levels)
    for mode in args.modes.split(","):
        for size in args.sizes.split(","):
            run(args, tool, program, mode, size, moves)


if __name__ == "__main__":
    main()
