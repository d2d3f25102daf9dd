#!/usr/bin/env python3
"""Assembles the browser build's static site: the page, the compiled game, the assets and the
list of files the page fetches (files.json), with the first screens' files marked."""
import argparse
import base64
import fnmatch
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SETS = ("1x", "2x", "3x")


def first_screen_images(game, assets):
    """The images the splash and the game mode menu show, found by running the headless game
    on an empty asset folder: each image it asks for is reported missing in its log."""
    with tempfile.TemporaryDirectory() as tmp:
        empty = os.path.join(tmp, "assets")
        os.mkdir(empty)
        script = os.path.join(tmp, "visit.txt")
        with open(script, "w") as f:
            f.write("wait 3\nquit\n")
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        run = subprocess.run([game, "--headless", "--assets", empty, "--data-dir",
                              os.path.join(tmp, "data"), "--script", script],
                             capture_output=True, text=True, timeout=120, env=env)
        if run.returncode != 0:
            sys.exit("make-site: the game failed on the first screens:\n" + run.stderr)
        names = set(re.findall(r'missing image "([^"]+)"', run.stderr))
        if not names:
            sys.exit("make-site: the first screens' images could not be found")
        return names


def patterns(path):
    """The file's two lists of shell patterns: the first screens' files, and after a line
    "[soon]" the files fetched first behind them."""
    lists = {"first": [], "soon": []}
    part = "first"
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line == "[soon]":
                part = "soon"
            elif line and not line.startswith("#"):
                lists[part].append(line)
    return lists["first"], lists["soon"]


def rest_order(name, soon):
    # What the menu's first taps need, in the order listed, then the next screens' images,
    # backgrounds of other skins after them, sounds, music last.
    for at, pattern in enumerate(soon):
        if fnmatch.fnmatchcase(name, pattern):
            return (0, at, name)
    if name == "Backstory.mp3":
        return (4, 0, name)
    if name.endswith(".png"):
        return (2 if name.startswith("bg_") else 1, 0, name)
    return (3, 0, name)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True, help="the page's sources (src/web/site)")
    ap.add_argument("--program", required=True, help="folder with tintwell.js and tintwell.wasm")
    ap.add_argument("--assets", required=True, help="a desktop build's asset folder")
    ap.add_argument("--icons", required=True, help="the app icons drawn by the art pipeline")
    ap.add_argument("--game", required=True, help="the desktop game, run to find first files")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    out = a.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "assets"))

    first_names = first_screen_images(a.game, a.assets)
    first_patterns, soon_patterns = patterns(os.path.join(a.page, "first-screens.txt"))

    digest = hashlib.sha256()
    files = []
    for set_name in SETS:
        src = a.assets if set_name == "1x" else os.path.join(a.assets, set_name)
        if not os.path.isdir(src):
            continue
        dst = os.path.join(out, "assets") if set_name == "1x" else os.path.join(out, "assets", set_name)
        os.makedirs(dst, exist_ok=True)
        for name in sorted(os.listdir(src)):
            path = os.path.join(src, name)
            if not os.path.isfile(path):
                continue
            image = name.endswith(".png")
            if set_name != "1x" and not image:
                continue
            shutil.copyfile(path, os.path.join(dst, name))
            with open(path, "rb") as f:
                data = f.read()
            digest.update(set_name.encode() + b"/" + name.encode() + b"\0" + data)
            entry = {"name": name, "size": len(data)}
            if image:
                entry["set"] = set_name
                if set_name == "1x":
                    # The game reads an image's size from its 1x file's header even when it draws
                    # a denser twin; a page on another set writes just this header.
                    entry["head"] = base64.b64encode(data[:33]).decode()
            if name in first_names or any(fnmatch.fnmatchcase(name, p) for p in first_patterns):
                entry["first"] = True
            files.append(entry)
    files.sort(key=lambda e: (not e.get("first", False), rest_order(e["name"], soon_patterns)))

    program = 0
    for name in ("tintwell.js", "tintwell.wasm"):
        path = os.path.join(a.program, name)
        shutil.copyfile(path, os.path.join(out, name))
        with open(path, "rb") as f:
            data = f.read()
        program += len(data)
        digest.update(name.encode() + b"\0" + data)

    os.makedirs(os.path.join(out, "icons"))
    for name in sorted(os.listdir(a.icons)):
        shutil.copyfile(os.path.join(a.icons, name), os.path.join(out, "icons", name))
    for name in ("index.html", "loader.js", "manifest.webmanifest"):
        with open(os.path.join(a.page, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + data)
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    version = digest.hexdigest()[:16]
    with open(os.path.join(a.page, "sw.js")) as f:
        sw = f.read().replace("@VERSION@", version)
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(sw)
    sets = [s for s in SETS if any(e.get("set") == s for e in files)] or ["1x"]
    with open(os.path.join(out, "files.json"), "w") as f:
        json.dump({"version": version, "program": program, "sets": sets, "files": files}, f,
                  indent=0)
    first_bytes = sum(e["size"] for e in files if e.get("first") and e.get("set", "1x") == "1x")
    print("make-site: %s: %d files, first screens %d KB of %d KB (1x), program %d KB"
          % (out, len(files), first_bytes // 1024,
             sum(e["size"] for e in files if e.get("set", "1x") == "1x") // 1024, program // 1024))


if __name__ == "__main__":
    main()
