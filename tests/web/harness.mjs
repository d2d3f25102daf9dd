// Runs the browser build in Debian's chromium for the tests: serves the site on 127.0.0.1,
// starts a headless browser with a fresh profile, and drives the game through the page with
// taps at design coordinates and the game's own scene dump. Everything it starts it stops,
// and a hard time limit ends the whole run.
import {spawn, spawnSync} from "node:child_process";
import {mkdtempSync, rmSync, existsSync, symlinkSync, renameSync} from "node:fs";
import {tmpdir} from "node:os";
import {join, dirname, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import puppeteer from "puppeteer-core";

export const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.TINTWELL_WEB_SITE || join(root, "build-web", "site");
export const nativeBuild = process.env.BUILD_DIR || join(root, "build");

const children = [];
let browser = null;
let profile = null;

export function stopAll() {
  const b = browser;
  browser = null;
  if (b) {
    const proc = b.process();
    if (proc && proc.exitCode === null) {
      // The browser leads a process group of its own (puppeteer starts it detached): its
      // renderers go with it, and none is left writing into the profile removed below.
      try {
        process.kill(-proc.pid, "SIGKILL");
      } catch {
        proc.kill("SIGKILL");
      }
    }
  }
  for (const c of children.splice(0)) if (c.exitCode === null) c.kill("SIGKILL");
  // The killed browser may still be writing its profile for a moment.
  if (profile) {
    try {
      rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
    } catch (e) {
      console.error("browser tests: profile " + profile + " left behind: " + e.message);
    }
  }
  profile = null;
}

// The whole run ends after `seconds`, whatever is still going.
export function hardLimit(seconds) {
  const timer = setTimeout(() => {
    console.error(`browser tests: over the ${seconds} s limit; stopping`);
    stopAll();
    process.exit(1);
  }, seconds * 1000);
  timer.unref();
  for (const sig of ["SIGINT", "SIGTERM"]) process.on(sig, () => { stopAll(); process.exit(1); });
  process.on("exit", stopAll);
}

function findChromium() {
  const setting = process.env.TINTWELL_CHROMIUM;
  if (setting) return setting;
  for (const dir of (process.env.PATH || "").split(":")) {
    const candidate = join(dir, "chromium");
    if (dir && existsSync(candidate)) return candidate;
  }
  if (existsSync("/usr/lib/chromium/chromium")) return "/usr/lib/chromium/chromium";
  throw new Error("no chromium on PATH; set TINTWELL_CHROMIUM");
}

// Serves the site on a free port of 127.0.0.1; resolves to its address. Given a `tally` array,
// the server's answers are pushed to it as they go out ({bytes, asked, path}: bytes on the wire,
// and when the request came, in Date.now() milliseconds). `more` are more of serve.py's options.
export function serve(folder = site, tally = null, more = []) {
  return new Promise((resolve, reject) => {
    const args = [join(root, "scripts", "web", "serve.py"), folder, "--port", "0", ...more];
    if (tally) args.push("--tally");
    const server = spawn("python3", args, {stdio: ["ignore", "pipe", "inherit"]});
    children.push(server);
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error("server ended: " + code)));
    let address = null, rest = "";
    server.stdout.on("data", (d) => {
      rest += d.toString();
      const lines = rest.split("\n");
      rest = lines.pop();
      for (const line of lines) {
        if (address === null) {
          address = line.trim();
          resolve(address);
        } else if (tally) {
          const [bytes, asked] = line.split(" ", 2);
          tally.push({bytes: Number(bytes), asked: Number(asked),
                      path: line.slice(bytes.length + asked.length + 2)});
        }
      }
    });
  });
}

export async function launch() {
  profile = mkdtempSync(join(tmpdir(), "tintwell-chromium-"));
  const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
                "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args,
                                    userDataDir: profile, protocolTimeout: 60000});
  return browser;
}

// A page at the given size that records page errors and the game's log (the address asks for
// it: the console is quiet otherwise).
export async function openPage(address, options = {}) {
  const page = await newPage(options);
  await page.goto(address + "?log=1" + (options.query ? "&" + options.query : ""));
  return page;
}

// The same, before it has opened anything; in `context` (a browser context of its own, with its
// own storage, caches and service workers) when given.
export async function newPage({width = 540, height = 960, scale = 1, context = null,
                               phone = false} = {}) {
  const page = await (context || browser).newPage();
  page.errors = [];
  page.log = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  page.on("console", (m) => page.log.push(m.text()));
  await page.setViewport(viewport(width, height, scale, phone));
  return page;
}

// A window of the given size; a phone's has touch and turns (its screen is the window).
export function viewport(width, height, scale = 1, phone = false) {
  return phone ? {width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
                  isLandscape: width > height}
    : {width, height, deviceScaleFactor: scale};
}

// Another site from the same build with one visible change (the test build's option: one image
// has its red and blue swapped), written to `out`.
export function variantSite(out, image = "bsp_m_0.png") {
  const web = process.env.WEB_BUILD_DIR || join(root, "build-web");
  const run = spawnSync("python3", [join(root, "scripts", "web", "make-site.py"),
    "--page", join(root, "src", "web", "site"), "--program", join(web, "cmake"),
    "--assets", join(nativeBuild, "assets"), "--icons", join(nativeBuild, "icons"),
    "--game", join(nativeBuild, "src", "tintwell"), "--out", out, "--test-change", image],
    {encoding: "utf8", timeout: 300000, env: {...process.env, ASAN_OPTIONS: "detect_leaks=0"}});
  if (run.status !== 0) throw new Error("make-site failed: " + run.stderr + run.stdout);
  return out;
}

// Points `link` (the folder an address serves) at another site in one step, as a host's deploy
// does.
export function deploy(site, link) {
  symlinkSync(resolve(site), link + ".new");
  renameSync(link + ".new", link);
}

export async function dump(page) {
  return page.evaluate(() => window.Module && Module.twReady
    ? JSON.parse(Module.UTF8ToString(Module._tw_dump())) : null);
}

export async function waitFor(what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Resolves once the running screen is `screen` and the game's clock has reached `time` seconds.
export async function waitForScreen(page, screen, time = 0, seconds = 20) {
  return waitFor(`${screen} at ${time} s`, async () => {
    const d = await dump(page);
    return d && d.screen === screen && d.time >= time ? d : null;
  }, seconds);
}

// Waits `seconds` of the game's own clock.
export async function gameWait(page, seconds) {
  const start = (await dump(page)).time;
  await waitFor(`${seconds} s of game time`, async () => (await dump(page)).time >= start + seconds,
                seconds * 4 + 10);
}

// A finger on the glass at visible design coordinates (768 × 1024, origin bottom left).
export async function tap(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  await page.mouse.click(box.left + (x / 768) * box.width, box.top + (1 - y / 1024) * box.height);
}

export function centre(node) {
  const [x, y, w, h] = node.box;
  return [x + w / 2, y + h / 2];
}

export function findImage(d, image) {
  return d.nodes.find((n) => n.image === image);
}

// The native headless game at the same size, run with a script (for reference shots and the
// solver's moves).
export function nativeGame(args, script) {
  const run = spawnSync(join(nativeBuild, "src", "tintwell"), ["--headless", ...args],
                        {input: script, encoding: "utf8", timeout: 120000,
                         env: {...process.env, ASAN_OPTIONS: "detect_leaks=0"}});
  if (run.status !== 0) throw new Error("native game failed: " + run.stderr);
  return run.stdout;
}

export function solve(pack, level) {
  const run = spawnSync(join(nativeBuild, "tools", "levels", "tintwell-levels"),
                        ["solve", String(pack), String(level)], {encoding: "utf8", timeout: 120000});
  if (run.status !== 0) throw new Error("solver failed: " + run.stderr);
  return run.stdout.split("\n").map((l) => l.trim().split(/\s+/).map(Number))
    .filter((m) => m.length === 2 && m.every(Number.isInteger));
}

// Root-mean-square difference (0..1) of two PNG images of one size, compared in the page.
export async function pngDifference(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    async function pixels(b64) {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return {w: img.width, h: img.height, data: g.getImageData(0, 0, img.width, img.height).data};
    }
    const pa = await pixels(a), pb = await pixels(b);
    if (pa.w !== pb.w || pa.h !== pb.h) return {sizes: [pa.w, pa.h, pb.w, pb.h]};
    let sum = 0, n = 0;
    for (let i = 0; i < pa.data.length; i += 4)
      for (let k = 0; k < 3; ++k, ++n) sum += ((pa.data[i + k] - pb.data[i + k]) / 255) ** 2;
    return {rms: Math.sqrt(sum / n)};
  }, pngA.toString("base64"), pngB.toString("base64"));
}
