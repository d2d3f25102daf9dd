#!/usr/bin/env python3
"""Assembles the browser build's static site: the page, the compiled game, the assets and the
list of files the page fetches, with the first screens' files marked.

A site is one version. Every file but the entry points (index.html and the service worker sw.js)
carries the first 16 hex digits of its SHA-256 in its name ("bg_1.0123456789abcdef.png"), so an
unchanged file keeps its address from one build to the next, a changed one gets a new address,
and a browser can never take one version's file for another's. The version's name is a hash of
everything it holds. Deploying a new version over an old one may leave the old files in place
(they are never asked for again once no page of the old version is open)."""
import argparse
import base64
import fnmatch
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

SETS = ("1x", "2x", "3x")
# The splash's two pictures: the page shows them itself while the program downloads.
SPLASH_BACKGROUND = "portrait-splash-screen.png"
SPLASH_FOREGROUND = "portrait_splash_screen.png"
SKINS = 9


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def hashed(name, data):
    """NAME with the content hash of DATA before its extension."""
    stem, dot, ext = name.rpartition(".")
    return (stem + "." + digest(data) + "." + ext) if dot else name + "." + digest(data)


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


# The characters a page can show: the game's texts are plain ASCII; Latin-1 and the common
# quotes, dashes and signs besides, so that a text added later still finds its glyphs.
WEB_CHARACTERS = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) +
                  [0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022,
                   0x2026, 0x20AC, 0x2122])


def web_font(data):
    """The font with only the glyphs of WEB_CHARACTERS, their hinting and kerning kept: the same
    pixels for every text the game shows, a tenth of the bytes to download."""
    try:
        from fontTools import subset, ttLib
    except ImportError:
        # Debian's package serves Debian's python3; another python3 first on PATH finds it there.
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            from fontTools import subset, ttLib
        except ImportError:
            sys.exit("make-site: needs python3-fonttools (scripts/setup-web.sh installs it)")
    font = ttLib.TTFont(io.BytesIO(data), recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.hinting = True
    options.legacy_kern = True
    options.notdef_outline = True
    cut = subset.Subsetter(options)
    cut.populate(unicodes=WEB_CHARACTERS)
    cut.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def tinted(data):
    """The image with its red and blue swapped: the test build's one visible change."""
    w, h, rows = png.decode(data)
    out = []
    for row in rows:
        line = bytearray(row)
        line[0::4], line[2::4] = row[2::4], row[0::4]
        out.append(bytes(line))
    return png.encode(w, h, out)


class Site:
    """The output folder, written one hashed file at a time."""

    def __init__(self, out):
        self.out = out
        if os.path.isdir(out):
            shutil.rmtree(out)
        os.makedirs(out)

    def put(self, path, data, keep_name=False):
        """Writes DATA under PATH (relative to the site) with its hash in the name unless
        KEEP_NAME; returns the address it has within the site."""
        folder, name = os.path.split(path)
        final = os.path.join(folder, name if keep_name else hashed(name, data))
        target = os.path.join(self.out, final)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        return final.replace(os.sep, "/")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def with_files(script, files):
    """SCRIPT (bytes) with its line "// @FILES@ ..." replaced by FILES, the naming of a version's
    files that the loader and the service worker share, indented as that line is."""
    found = re.search(rb"^([ \t]*)// @FILES@.*\n", script, re.M)
    if not found:
        sys.exit("make-site: no // @FILES@ line to write the files' naming into")
    indent = found.group(1)
    shared = b"".join(indent + line if line.strip() else line
                      for line in files.splitlines(keepends=True))
    return script[:found.start()] + shared + script[found.end():]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True, help="the page's sources (src/web/site)")
    ap.add_argument("--program", required=True, help="folder with tintwell.js and tintwell.wasm")
    ap.add_argument("--assets", required=True, help="a desktop build's asset folder")
    ap.add_argument("--icons", required=True, help="the app icons drawn by the art pipeline")
    ap.add_argument("--game", required=True, help="the desktop game, run to find first files")
    ap.add_argument("--out", required=True)
    ap.add_argument("--test-change", metavar="IMAGE",
                    help="for the browser tests only, never in a release: IMAGE (every set) "
                         "has its red and blue swapped, so that two sites differ in one image")
    a = ap.parse_args()

    site = Site(a.out)
    first_names = first_screen_images(a.game, a.assets)
    first_patterns, soon_patterns = patterns(os.path.join(a.page, "first-screens.txt"))

    files = []
    splash = {}
    for set_name in SETS:
        src = a.assets if set_name == "1x" else os.path.join(a.assets, set_name)
        if not os.path.isdir(src):
            continue
        for name in sorted(os.listdir(src)):
            path = os.path.join(src, name)
            if not os.path.isfile(path):
                continue
            image = name.endswith(".png")
            if set_name != "1x" and not image:
                continue
            data = read(path)
            if name.endswith(".ttf"):
                data = web_font(data)
            if a.test_change and name == a.test_change:
                data = tinted(data)
            folder = "assets" if set_name == "1x" else "assets/" + set_name
            entry = {"name": name, "size": len(data), "hash": digest(data)}
            address = site.put(folder + "/" + name, data)
            if image:
                entry["set"] = set_name
                if set_name == "1x":
                    # The game reads an image's size from its 1x file's header even when it draws
                    # a denser twin, and before the file itself has come; the page writes this
                    # header in its place.
                    entry["head"] = base64.b64encode(data[:33]).decode()
            if name in (SPLASH_BACKGROUND, SPLASH_FOREGROUND):
                # The page shows the splash itself; the game's own never needs these files.
                entry["splash"] = "art" if name == SPLASH_FOREGROUND else "back"
                if name == SPLASH_FOREGROUND:
                    splash[set_name] = address
            elif name in first_names or any(fnmatch.fnmatchcase(name, p) for p in first_patterns):
                entry["first"] = True
            files.append(entry)
    if a.test_change and not any(e["name"] == a.test_change for e in files):
        sys.exit("make-site: no image " + a.test_change + " to change")
    files.sort(key=lambda e: (not e.get("first", False), rest_order(e["name"], soon_patterns)))

    program = {}
    size = 0
    for name in ("tintwell.js", "tintwell.wasm"):
        data = read(os.path.join(a.program, name))
        program[name.split(".")[1]] = site.put(name, data)
        size += len(data)
    program["size"] = size

    icons = {}
    for name in sorted(os.listdir(a.icons)):
        icons[name] = site.put("icons/" + name, read(os.path.join(a.icons, name)))
    manifest = json.loads(read(os.path.join(a.page, "manifest.webmanifest")))
    for icon in manifest["icons"]:
        icon["src"] = icons[os.path.basename(icon["src"])]
    manifest_address = site.put("manifest.webmanifest",
                                json.dumps(manifest, indent=1).encode() + b"\n")
    naming = read(os.path.join(a.page, "files.js"))
    loader = site.put("loader.js", with_files(read(os.path.join(a.page, "loader.js")), naming))

    # The page's own splash: the foreground at the frame's set (the 3x screens take the 2x one,
    # which comes in time on a slow link), on a small copy of the background that the browser
    # smooths out (it is a soft gradient): 2 KB in the page instead of up to 466 KB to fetch.
    background = png.decode(read(os.path.join(a.assets, SPLASH_BACKGROUND)))
    small = png.shrink(*background, 16)
    splash_background = "data:image/png;base64," + base64.b64encode(png.encode(*small)).decode()
    splash_art = {"1x": splash.get("1x"), "2x": splash.get("2x", splash.get("1x"))}
    splash_art["3x"] = splash_art["2x"]
    # Each skin's main colour, for the page around the frame and the browser's toolbar.
    colours = {}
    for skin in range(1, SKINS + 1):
        name = "bg_%d.png" % skin
        if os.path.isfile(os.path.join(a.assets, name)):
            colours[name] = png.mean_colour(*png.decode(read(os.path.join(a.assets, name))))

    sets = [s for s in SETS if any(e.get("set") == s for e in files)] or ["1x"]
    body = {"loader": loader, "program": program, "sets": sets, "files": files, "manifest": manifest_address,
            "icons": sorted(icons.values())}
    templates = [read(os.path.join(a.page, n)) for n in ("index.html", "boot.js", "sw.js")]
    templates[2] = with_files(templates[2], naming)
    version = digest(json.dumps(body, sort_keys=True).encode() + b"".join(templates) +
                     loader.encode())
    listing = site.put("files.json", json.dumps(dict(body, version=version),
                                                separators=(",", ":")).encode())

    page = {"version": version, "list": listing, "loader": loader, "splash": splash_art,
            "splashBackground": splash_background, "colours": colours,
            "splashColour": png.mean_colour(*background)}
    boot = templates[1].decode().replace("@PAGE@", json.dumps(page, separators=(",", ":")))
    index = (templates[0].decode().replace("@BOOT@", boot)
             .replace("@MANIFEST@", manifest_address)
             .replace("@ICON@", icons.get("tintwell-64.png", ""))
             .replace("@TOUCH_ICON@", icons.get("tintwell-192.png", ""))
             .replace("@COLOUR@", colours.get("bg_1.png", "#1f3a5a"))
             .replace("@SPLASH_COLOUR@", page["splashColour"])).encode()
    site.put("index.html", index, keep_name=True)
    index_address = site.put("index.html", index)
    worker = (templates[2].decode().replace("@VERSION@", version).replace("@INDEX@", index_address)
              .replace("@LIST@", listing))
    site.put("sw.js", worker.encode(), keep_name=True)

    first_bytes = sum(e["size"] for e in files if e.get("first") and e.get("set", "1x") == "1x")
    print("make-site: %s: version %s, %d files, first screens %d KB of %d KB (1x), program %d KB"
          % (a.out, version, len(files), first_bytes // 1024,
             sum(e["size"] for e in files if e.get("set", "1x") == "1x") // 1024, size // 1024))


if __name__ == "__main__":
    main()
