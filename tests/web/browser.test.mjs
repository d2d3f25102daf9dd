// The browser build in a real browser: Debian's chromium, headless, on the site served from
// 127.0.0.1. Run by ./test.sh after the site is built (node --test tests/web).
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import * as h from "./harness.mjs";

h.hardLimit(Number(process.env.TINTWELL_BROWSER_TEST_SECONDS || 600));

let address, browser;
before(async () => {
  address = await h.serve();
  browser = await h.launch();
});
after(() => h.stopAll());

// The line over the game, or null while it is hidden.
const line = (page) => page.evaluate(() => {
  const l = document.getElementById("line");
  return l.hidden ? null : l.textContent;
});

const stored = (page) => page.evaluate(() => {
  const text = localStorage.getItem("tintwell:settings.json");
  return text ? JSON.parse(text) : null;
});

// A page on a fresh store (or on the given settings file), at the menu once it has settled.
async function menu(options = {}, settings = null) {
  const page = await h.newPage(options);
  // The store is set up from a page of the site that does not run the game.
  await page.goto(address + "files.json");
  await page.evaluate((text) => {
    localStorage.clear();
    if (text !== null) localStorage.setItem("tintwell:settings.json", text);
  }, settings);
  await page.goto(address + "?log=1");
  await h.waitForScreen(page, "LMBallSort", 4.5, 30);
  return page;
}

test("the menu comes up as the native headless shot shows it, with no page error", async () => {
  const page = await menu();
  const dir = mkdtempSync(join(tmpdir(), "tintwell-shot-"));
  try {
    const shotFile = join(dir, "menu.png");
    h.nativeGame(["--size", "540x960", "--data-dir", join(dir, "data")],
                 `wait 4\nshot ${shotFile}\nquit\n`);
    await h.waitForScreen(page, "LMBallSort", 4);
    const canvas = await page.$("#canvas");
    const web = await canvas.screenshot({type: "png"});
    const diff = await h.pngDifference(page, web, readFileSync(shotFile));
    assert.ok(diff.rms !== undefined, "sizes differ: " + JSON.stringify(diff.sizes));
    assert.ok(diff.rms < 0.05, `RMS difference ${diff.rms}`);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a tap on the first pack shows the level select; the browser's Back and Escape are Back",
     async () => {
  const page = await menu();
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
  await h.waitForScreen(page, "LBallSort");
  await h.gameWait(page, 1.5);
  await page.goBack();
  await h.waitForScreen(page, "LMBallSort");
  await h.gameWait(page, 1.5);
  await page.keyboard.press("Escape");
  await h.waitFor("the quit prompt", async () =>
    (await h.dump(page)).nodes.some((n) => n.text === "Quit Tintwell?"));
  // Escape again answers No: the prompt goes and the menu stays.
  await h.gameWait(page, 0.5);
  await page.keyboard.press("Escape");
  await h.waitFor("the quit prompt to go", async () =>
    !(await h.dump(page)).nodes.some((n) => n.text === "Quit Tintwell?"));
  assert.equal((await h.dump(page)).screen, "LMBallSort");
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a switch changed on the menu is still changed after a reload", async () => {
  const page = await menu();
  const on = h.findImage(await h.dump(page), "ms_sound_on_button.png");
  await h.tap(page, ...h.centre(on));
  await h.waitFor("the switch to turn off", async () => (await stored(page)).isSFX === false);
  await page.reload();
  const d = await h.waitForScreen(page, "LMBallSort", 4.5, 30);
  assert.equal(h.findImage(d, "ms_sound_on_button.png"), undefined);
  assert.equal((await stored(page)).isSFX, false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a level solved by taps with the solver's moves raises the stored progress", async () => {
  const page = await menu({}, JSON.stringify({isBallSortDemo: true}));
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
  const game = await h.waitForScreen(page, "BallSortMix");
  await h.gameWait(page, 1);
  const stands = game.nodes.filter((n) => /^stand_/.test(n.image || ""));
  for (const [from, to] of h.solve(0, 1)) {
    await h.tap(page, ...h.centre(stands[from]));
    await h.gameWait(page, 0.4);
    await h.tap(page, ...h.centre(stands[to]));
    await h.gameWait(page, 0.8);
  }
  await h.waitFor("the progress to be stored", async () =>
    ((await stored(page)).gTWCrntLvl_0 || 0) >= 1, 30);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a damaged stored copy is kept aside and the game starts from defaults", async () => {
  const damaged = '{"isSFX": false, "gCoin": 9';
  const page = await menu({}, damaged);
  const keys = await page.evaluate(() => Object.keys(localStorage));
  const aside = keys.filter((k) => k.startsWith("tintwell:settings.json.bad"));
  assert.equal(aside.length, 1, keys.join(", "));
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), damaged);
  assert.equal((await stored(page)).LaunchTWS, true);
  assert.ok(page.log.some((l) => /settings/.test(l)), page.log.join("\n"));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("two tabs: the second one's change never overwrites the first one's progress", async () => {
  const first = await menu();
  const second = await h.openPage(address);
  await h.waitForScreen(second, "LMBallSort", 4.5, 30);
  // A hidden tab runs no frames; each tab is brought to the front for its tap.
  await first.bringToFront();
  await h.gameWait(first, 0.5);
  await h.tap(first, ...h.centre(h.findImage(await h.dump(first), "ms_sound_on_button.png")));
  await h.waitFor("the first tab to save", async () => (await stored(first)).isSFX === false);
  await second.bringToFront();
  await h.gameWait(second, 0.5);
  await h.tap(second, ...h.centre(h.findImage(await h.dump(second), "ms_music_on_button.png")));
  await h.waitFor("the second tab to say why it did not save", async () =>
    second.log.some((l) => /another tab/.test(l)));
  const kept = await stored(first);
  assert.equal(kept.isSFX, false);
  assert.equal(kept.isMUSIC, true);
  // The second tab says so on the page, over the game; its button takes the store over: the
  // second tab starts again from the stored progress and saves, the first one says it no longer
  // does.
  assert.match(await line(second), /open in another tab: progress here is not saved/);
  assert.equal(await line(first), null);
  await Promise.all([second.waitForNavigation(), second.click("#line button")]);
  await h.waitForScreen(second, "LMBallSort", 4.5, 30);
  await h.gameWait(second, 0.5);
  await h.tap(second, ...h.centre(h.findImage(await h.dump(second), "ms_music_on_button.png")));
  await h.waitFor("the second tab to save", async () => (await stored(second)).isMUSIC === false);
  assert.equal((await stored(second)).isSFX, false); // the first tab's change, read back
  await first.bringToFront();
  await h.waitFor("the first tab's line", async () => /another tab/.test(await line(first) || ""));
  assert.deepEqual([...first.errors, ...second.errors], []);
  await second.close();
  await first.close();
});

test("storage the browser refuses: the game still starts and says so in the log", async () => {
  const page = await h.openPage(address);
  await page.evaluateOnNewDocument(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException("the quota is used up", "QuotaExceededError");
    };
  });
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await h.waitForScreen(page, "LMBallSort", 4.5, 30);
  assert.ok(page.log.some((l) => /refused to store/.test(l)), page.log.join("\n"));
  assert.match(await line(page), /Storage is full/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("nothing behind the first screens is fetched before the menu takes taps; a file needed " +
     "before it came is fetched on the spot", async () => {
  // A first visit: a context of its own, with no offline copy of earlier tests.
  const context = await browser.createBrowserContext();
  const page = await h.newPage({context});
  await page.evaluateOnNewDocument(() => {
    const fetchAny = window.fetchAny = window.fetch.bind(window);
    const now = () => JSON.parse(Module.UTF8ToString(Module._tw_dump()));
    window.fetched = [];
    window.fetch = (url, ...rest) => {
      const late = Boolean(window.Module && Module.twMenuTookTapsAt);
      if (late && !window.firstLate) {
        const d = now();
        window.firstLate = {screen: d.screen, time: d.time};
      }
      window.fetched.push({url: String(url), late});
      // Nothing fetched behind the menu arrives: the level select's images have to come on the
      // spot.
      return late ? new Promise(() => {}) : fetchAny(url, ...rest);
    };
    // The game's time when the menu came (the splash lasts what is left of its 1.5 s once the
    // page has shown its pictures).
    (function watch() {
      if (window.Module && Module.twReady && now().screen === "LMBallSort") window.menuAt = now().time;
      else requestAnimationFrame(watch);
    })();
  });
  await page.goto(address + "?log=1");
  // The menu's entrance takes 1 s; the first pack answers 2.3 s into it.
  const d = await h.waitFor("the first pack to answer", async () => {
    const at = await page.evaluate(() => window.menuAt);
    const now = await h.dump(page);
    return at !== undefined && now && now.time >= at + 2.4 ? now : null;
  }, 30);
  const {fetched, firstLate, first, menuAt} = await page.evaluate(async () => ({
    fetched: window.fetched, firstLate: window.firstLate, menuAt: window.menuAt,
    first: (await (await window.fetchAny(twBoot.page.list)).json()).files.filter((f) => f.first)
      .map((f) => f.name)}));
  const early = fetched.filter((f) => !f.late && /^assets\//.test(f.url))
    .map((f) => decodeURIComponent(f.url.split("?")[0].split("/").pop()).replace(/\.[0-9a-f]{16}\./, "."));
  assert.ok(early.length > 0);
  assert.deepEqual(early.filter((n) => !first.includes(n)), []);
  assert.equal(firstLate.screen, "LMBallSort");
  assert.ok(firstLate.time >= menuAt + 0.95, `fetched behind at ${firstLate.time} s, menu at ${menuAt} s`);
  await h.tap(page, ...h.centre(h.findImage(d, "bsp_m_0.png")));
  await h.waitForScreen(page, "LBallSort");
  await h.gameWait(page, 1);
  assert.deepEqual(page.log.filter((l) => /missing|cannot/.test(l)), []);
  assert.deepEqual(page.errors, []);
  await page.close();
  await context.close();
});

test("a second visit plays without a network, files needed before they came behind included",
     async () => {
  const page = await menu();
  await h.waitFor("every file kept for offline play", () => page.evaluate(async () => {
    if (!(await caches.has(twBoot.cacheName))) return false;
    const cache = await caches.open(twBoot.cacheName);
    return (await cache.keys()).length > 300;
  }), 60);
  await page.setOfflineMode(true);
  // On this visit nothing fetched behind the first screens arrives, so the level select's
  // images are fetched the moment they are needed, from the offline copy.
  await page.evaluateOnNewDocument(() => {
    const fetchAny = window.fetch.bind(window);
    window.fetch = (...args) =>
      window.Module && window.Module.twReady ? new Promise(() => {}) : fetchAny(...args);
  });
  await page.reload();
  await h.waitForScreen(page, "LMBallSort", 4.5, 30);
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
  await h.waitForScreen(page, "LBallSort");
  await h.gameWait(page, 1);
  assert.deepEqual(page.log.filter((l) => /missing|cannot/.test(l)), []);
  assert.deepEqual(page.errors, []);
  await page.setOfflineMode(false);
  await page.close();
});

test("a wide window on a computer shows a 9:16 frame in the middle, one canvas pixel to a " +
     "screen pixel", async () => {
  const page = await menu({width: 1280, height: 720, scale: 1});
  const r = await page.evaluate(() => {
    const c = document.getElementById("canvas"), b = c.getBoundingClientRect();
    return {w: c.width, h: c.height, boxW: b.width, boxH: b.height, left: b.left,
            right: innerWidth - b.right};
  });
  assert.deepEqual([r.w, r.h, r.boxW, r.boxH], [405, 720, 405, 720]);
  assert.ok(Math.abs(r.left - r.right) <= 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});
