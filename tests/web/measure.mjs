// Figures of the browser build, printed, never asserted. Run after scripts/build-web.sh:
//   node tests/web/measure.mjs [load] [frames] [memory] [update]   (all when none is named)
// load:    per image set, on 127.0.0.1, on a slow link (1.6 Mbit/s, 150 ms) and on a 10 Mbit/s,
//          40 ms one: when the splash art shows, the first menu frame and when the menu takes
//          taps, the bytes the server sent (gzip, headers included, the service worker's
//          downloads too) until the game starts and until the menu takes taps, by kind of file,
//          and how soon a tap on the first pack shows the level select;
// update:  ten new versions deployed one after the other, each changing one image: the bytes
//          each update costs until the new version runs, and the storage used after each;
// frames:  frame times on the busiest level at 1080 × 2340, solved by taps;
// memory:  the page's memory and the GPU process's after one, ten and thirty levels played by taps
//          with the solver's moves.
// (An offline second visit is a browser test.)
import {readFileSync, mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import * as h from "./harness.mjs";

h.hardLimit(2400);
const tally = [];
const work = mkdtempSync(join(tmpdir(), "tintwell-measure-"));
const live = join(work, "live");
h.deploy(h.site, live);
const address = await h.serve(live, tally);
const browser = await h.launch();
const wanted = process.argv.slice(2);
const run = (name) => wanted.length === 0 || wanted.includes(name);

function median(a) { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; }
function pct(a, p) { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; }
const mb = (bytes) => (bytes / 1048576).toFixed(2) + " MB";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function kind(path) {
  // Files are named with their content hash: "tintwell.0123456789abcdef.js".
  const p = decodeURIComponent(path.split("?")[0]).replace(/\.[0-9a-f]{16}(\.[^./]*)$/, "$1");
  if (p.endsWith(".wasm")) return "wasm";
  if (p.endsWith("tintwell.js")) return "game js";
  if (p.endsWith(".ttf")) return "font";
  if (p.startsWith("/assets/") && p.endsWith(".png")) return "images";
  if (p.endsWith(".mp3")) return "sounds";
  return "page";
}
function sum(lines) { return lines.reduce((s, l) => s + l.bytes, 0); }
function byKind(lines) {
  const kinds = {};
  for (const l of lines) kinds[kind(l.path)] = (kinds[kind(l.path)] || 0) + l.bytes;
  return Object.entries(kinds).sort((a, b) => b[1] - a[1])
    .map(([k, b]) => `${k} ${(b / 1048576).toFixed(2)}`).join(", ");
}

// A page in a browser context of its own (no service worker, cache or storage of earlier runs),
// with the given settings file stored before the game is opened.
async function freshPage(options, settings) {
  const context = await browser.createBrowserContext();
  const page = await h.newPage({...options, context});
  page.context_ = context;
  if (settings) {
    await page.goto(address + "files.json");
    await page.evaluate((text) => localStorage.setItem("tintwell:settings.json", text), settings);
  }
  return page;
}
async function closePage(page) {
  await page.close();
  await page.context_.close();
}

// Plays `level` of `pack` by taps with the solver's moves, from the level's first frame, waiting
// `lift` and `land` seconds of game time after each of a move's two taps.
async function playLevel(page, pack, level, lift = 0.3, land = 0.5) {
  // On the way from the last level's panel: its next button, and after some levels the game's
  // request for a rating, which "later" declines (the panel's next is needed again after it).
  let tapped = -10;
  await h.waitFor(`level ${level} of pack ${pack}`, async () => {
    const d = await h.dump(page);
    if (!d) return false;
    if (d.screen === "BallSortMix" && d.nodes.some((n) => n.text === "LVL " + level) &&
        !d.nodes.some((n) => /next/.test(n.image || "") && n.shown)) return true;
    const later = d.nodes.find((n) => n.image === "later_button.png" && n.shown);
    const next = d.nodes.filter((n) => /next/.test(n.image || "") && n.shown).pop();
    if ((later || next) && d.time > tapped + 2) {
      tapped = d.time;
      await h.tap(page, ...h.centre(later || next));
    }
    return false;
  }, 60);
  // The stands are read once the level has settled: while the next level comes in, the last
  // one's stands are still on the way out. The spare stands' video icons are no stands.
  await h.gameWait(page, 1);
  const stands = (await h.dump(page)).nodes.filter((n) => /^stand_\d+_new\.png$/.test(n.image || ""));
  for (const [from, to] of h.solve(pack, level)) {
    await h.tap(page, ...h.centre(stands[from]));
    await h.gameWait(page, lift);
    await h.tap(page, ...h.centre(stands[to]));
    await h.gameWait(page, land);
  }
  return stands.length;
}

// 1. Per image set, on 127.0.0.1 and on a slow link: the first menu frame; the bytes the page had
// asked for when the game started and when the menu took taps (the background fetches wait for
// that moment); and a tap on the first pack the moment its button takes taps, with what the
// level select needed fetched on the spot.
const slowLink = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                  uploadThroughput: 0.75e6 / 8};
const fastLink = {offline: false, latency: 40, downloadThroughput: 10e6 / 8,
                  uploadThroughput: 5e6 / 8};
// The link of a page and of the service worker that answers its fetches once it has taken over.
async function throttle(page, link = slowLink) {
  const conditions = (cdp) => cdp.send("Network.enable")
    .then(() => cdp.send("Network.emulateNetworkConditions", link));
  await conditions(await page.createCDPSession());
  page.context_.on("targetcreated", async (target) => {
    if (target.type() === "service_worker") await conditions(await target.createCDPSession());
  });
}
if (run("load")) {
  // The set follows the frame's width in device pixels over 768: up to 1.25 → 1x, 2.25 → 2x.
  for (const slow of [null, slowLink, fastLink]) {
    for (const [set, width, height, scale] of [["1x", 540, 960, 1], ["2x", 360, 640, 3],
                                               ["3x", 640, 1138, 3]]) {
      const page = await freshPage({width, height, scale});
      if (slow) await throttle(page, slow);
      tally.length = 0;
      const start = Date.now();
      await page.goto(address);
      let started = 0, menu = null, menuMs = 0, tookTaps = 0, artMs = 0;
      while (!tookTaps && Date.now() - start < 120000) {
        if (!artMs && await page.evaluate(() => {
          const art = document.getElementById("splash-art");
          return art && art.complete && art.naturalWidth > 0;
        }).catch(() => false)) artMs = Date.now() - start;
        const d = await h.dump(page);
        if (d && !started) started = Date.now();
        if (d && d.screen === "LMBallSort" && menu === null) {
          menu = d.time;
          menuMs = Date.now() - start;
        }
        // The page marks the moment; a page that does not, 1 s into the menu (its entrance).
        tookTaps = await page.evaluate(() => window.Module && Module.twMenuTookTapsAt || 0) ||
                   (d && menu !== null && d.time >= menu + 1 ? Date.now() : 0);
        await sleep(20);
      }
      if (!tookTaps) throw new Error("the menu took no taps at " + set);
      // The first pack's button takes taps once it has flown in, 2.3 s into the menu.
      await h.waitForScreen(page, "LMBallSort", menu + 2.35, 30);
      const d = await h.dump(page);
      const tapped = Date.now();
      await h.tap(page, ...h.centre(h.findImage(d, "bsp_m_0.png")));
      await h.waitForScreen(page, "LBallSort", 0, 60);
      const levelsMs = Date.now() - tapped;
      await h.gameWait(page, 1);
      const missing = page.log.filter((l) => /missing|cannot/.test(l)).length;
      // Requests that came to the server before the moment (their answers may still be on the
      // way: the tally keeps only what was asked for in time).
      const upTo = (t) => tally.filter((l) => l.asked <= t);
      const images = new Set(tally.filter((l) => /^\/assets\/.*\.png/.test(l.path))
        .map((l) => (l.path.match(/^\/assets\/([23]x)\//) || [, "1x"])[1]));
      const link = slow === slowLink ? "1.6 Mbit/s, 150 ms" : slow ? "10 Mbit/s, 40 ms" : "127.0.0.1";
      console.log(`${link}, ${set} (${width}x${height} at ${scale}, ` +
                  `images from ${[...images].join("+")}): splash art ${artMs} ms; first menu ` +
                  `frame ${menuMs} ms; menu takes taps ${tookTaps - start} ms; ` +
                  `game started after ${mb(sum(upTo(started)))}; menu takes taps after ` +
                  `${mb(sum(upTo(tookTaps)))} (${byKind(upTo(tookTaps))}); a tap on the first ` +
                  `pack the moment it answers shows the level select after ${levelsMs} ms, ` +
                  `${missing} files missing`);
      await closePage(page);
    }
  }
}

// 2. Frames on the busiest level at 1080 × 2340 (360 × 780 CSS pixels at 3), solved by taps.
if (run("frames")) {
  const [pack, level] = [4, 300];
  const settings = JSON.stringify({isBallSortDemo: true, ["gTWisLvlOpen_" + pack]: true,
                                   ["gTWCrntLvl_" + pack]: level - 1});
  const page = await freshPage({width: 360, height: 780, scale: 3}, settings);
  await page.goto(address);
  // The last pack's button is the last to fly in, and takes taps about 4.6 s into the game.
  await h.waitForScreen(page, "LMBallSort", 6, 30);
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_" + pack + ".png")));
  await h.waitForScreen(page, "BallSortMix", 0, 30);
  await page.evaluate(() => {
    window.frameTimes = [];
    let last = performance.now();
    (function tick(now) {
      window.frameTimes.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    })(last);
  });
  const stands = await playLevel(page, pack, level);
  await h.gameWait(page, 2);
  const times = (await page.evaluate(() => window.frameTimes)).slice(1);
  console.log(`busiest level (pack ${pack} level ${level}, ${stands} stands) at 1080x2340: ` +
              `${times.length} frames, median ${median(times).toFixed(1)} ms, ` +
              `p99 ${pct(times, 0.99).toFixed(1)} ms`);
  await closePage(page);
}

// 3. Memory after one, ten and thirty levels of the first pack, each solved by taps (as soon as
// a move lets the next tap act) and left by the level-complete panel's next button.
if (run("memory")) {
  const page = await freshPage({width: 540, height: 960, scale: 1},
                               JSON.stringify({isBallSortDemo: true}));
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const browserCdp = await browser.target().createCDPSession();
  async function memory(label) {
    await cdp.send("HeapProfiler.collectGarbage");
    const {metrics} = await cdp.send("Performance.getMetrics");
    const metric = (name) => (metrics.find((m) => m.name === name) || {}).value || 0;
    // The game's files live in its in-memory file system, outside the wasm memory.
    const [wasm, files] = await page.evaluate(() => {
      let bytes = 0;
      (function walk(dir) {
        for (const name of FS.readdir(dir)) {
          if (name === "." || name === "..") continue;
          const path = dir + "/" + name, mode = FS.stat(path).mode;
          if (FS.isDir(mode)) walk(path);
          else if (FS.isFile(mode)) bytes += FS.stat(path).size;
        }
      })("/assets");
      return [Module.HEAPU8.buffer.byteLength, bytes];
    });
    // Resident memory of the browser's GPU process (the page's textures live there); the page's
    // own process cannot be told apart from the browser's other renderers.
    const {processInfo} = await browserCdp.send("SystemInfo.getProcessInfo");
    let gpu = 0;
    for (const p of processInfo.filter((p) => p.type === "GPU")) {
      try {
        gpu += Number(readFileSync(`/proc/${p.id}/status`, "utf8").match(/VmRSS:\s+(\d+)/)[1]) * 1024;
      } catch (e) { /* ended meanwhile */ }
    }
    console.log(`memory ${label}: wasm memory ${mb(wasm)}, JS heap used ` +
                `${mb(metric("JSHeapUsedSize"))} of ${mb(metric("JSHeapTotalSize"))}, ` +
                `files in memory ${mb(files)}, GPU process resident ${mb(gpu)}`);
  }
  await page.goto(address);
  await h.waitForScreen(page, "LMBallSort", 4.5, 30);
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
  for (let level = 1; level <= 30; ++level) {
    // A lift keeps the hand busy 0.05 s, a move 0.18 s.
    await playLevel(page, 0, level, 0.1, 0.25);
    // The panel takes input after 1.8 s; the next level's wait taps its next button.
    await h.gameWait(page, 3.5);
    if ([1, 10, 30].includes(level)) await memory(`after ${level} level${level > 1 ? "s" : ""}`);
  }
  await closePage(page);
}

// 4. Updates: ten versions deployed one after the other, each with one image changed (the test
// build's option), visited as a returning player does: a visit on the old version (which finds
// and installs the new one), then the next start on the new one.
if (run("update")) {
  const page0 = await freshPage({width: 540, height: 960, scale: 1});
  const context = page0.context_;
  await page0.close();
  const visit = async () => {
    const page = await h.newPage({context});
    await page.goto(address);
    await h.waitFor("the menu", () => page.evaluate(() => window.Module && Module.twMenuTookTapsAt)
      .catch(() => false), 60);
    return page;
  };
  const settled = (page) => h.waitFor("the offline copy", () => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return Boolean(reg && reg.active && !reg.installing && Module.twOfflineKept);
  }), 120);
  let page = await visit();
  await settled(page);
  const usage = () => page.evaluate(async () => (await navigator.storage.estimate()).usage);
  console.log(`update: one version kept, storage ${mb(await usage())}`);
  await page.close();
  const images = ["bsp_m_0.png", "bsp_m_1.png", "bsp_m_2.png", "bsp_m_3.png", "bsp_m_4.png",
                  "bsp_p_0.png", "bsp_p_1.png", "more_game.png", "progress.png", "bg_1.png"];
  for (const [n, image] of images.entries()) {
    const next = h.variantSite(join(work, "v" + n), image);
    const old = await (async () => { const p = await visit(); const v = await p.evaluate(() => twBoot.page.version); await p.close(); return v; })();
    tally.length = 0;
    h.deploy(next, live);
    // The old version plays while the new one installs, then the next start runs the new one.
    for (let tries = 0; tries < 10; ++tries) {
      page = await visit();
      const version = await page.evaluate(() => twBoot.page.version);
      if (version !== old) break;
      await h.waitFor("the new version installed", () => page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        return Boolean(reg && reg.waiting);
      }), 60).catch(() => {});
      await page.close();
    }
    await settled(page);
    console.log(`update ${n + 1} (${image} changed): ${mb(sum(tally))} on the wire ` +
                `(${[...new Set(tally.map((l) => decodeURIComponent(l.path)))].join(", ")}); ` +
                `storage ${mb(await usage())}`);
    await page.close();
  }
  await context.close();
}

h.stopAll();
rmSync(work, {recursive: true, force: true});
process.exit(0);
