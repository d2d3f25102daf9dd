// The browser build as a release lives on a host: two sites built from the same code with one
// visible change (the test build's option), deployed one after the other at one address; a
// network that hangs; a phone that turns; storage that cannot keep progress; a quiet console.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {mkdtempSync, rmSync, symlinkSync, writeFileSync, mkdirSync} from "node:fs";
import {tmpdir} from "node:os";
import {join, resolve} from "node:path";
import * as h from "./harness.mjs";

h.hardLimit(Number(process.env.TINTWELL_BROWSER_TEST_SECONDS || 600));

const work = mkdtempSync(join(tmpdir(), "tintwell-release-"));
const live = join(work, "live"), hang = join(work, "hang");
let siteA, siteB, address, tally = [], browser;

before(async () => {
  siteA = h.site;
  siteB = h.variantSite(join(work, "b"));
  const root = join(work, "root");
  mkdirSync(root);
  h.deploy(siteA, live);
  // Two copies on one origin, as a production and a test copy are.
  symlinkSync(resolve(siteA), join(root, "a"));
  symlinkSync(siteB, join(root, "b"));
  symlinkSync(live, join(root, "live"));
  address = (await h.serve(root, tally, ["--hang-when", hang])) + "live/";
  browser = await h.launch();
});
after(() => {
  h.stopAll();
  rmSync(work, {recursive: true, force: true});
});

const version = (page) => page.evaluate(() => twBoot.page.version);
// Every hashed file the page loaded is one its own version's file list names.
async function oneVersion(page) {
  const {loaded, listed} = await page.evaluate(async () => {
    const list = await (await fetch(twBoot.page.list)).json();
    const hashes = new Set(list.files.map((f) => f.hash));
    for (const a of [list.loader, list.program.js, list.program.wasm, list.manifest, twBoot.page.list])
      hashes.add(/\.([0-9a-f]{16})\./.exec(a)[1]);
    Object.values(twBoot.page.splash).forEach((a) => hashes.add(/\.([0-9a-f]{16})\./.exec(a)[1]));
    const loaded = performance.getEntriesByType("resource").map((e) => e.name)
      .filter((n) => /\.[0-9a-f]{16}\./.test(n) && !/\/icons\//.test(n));
    return {loaded, listed: [...hashes]};
  });
  const foreign = loaded.filter((n) => !listed.includes(/\.([0-9a-f]{16})\./.exec(n)[1]));
  assert.deepEqual(foreign, []);
}
// Until the offline copy holds everything the page fetched behind the menu.
async function keptWhole(page) {
  await h.waitFor("the offline copy", () => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return Boolean(reg && reg.active && Module.twOfflineKept);
  }), 90);
}
async function visit(context, url = address, options = {}) {
  const page = await h.newPage({...options, context});
  await page.goto(url + "?log=1");
  await h.waitForScreen(page, "LMBallSort", 1.5, 30);
  return page;
}
async function levelSelect(page) {
  await h.waitFor("the menu to take taps", () => page.evaluate(() => Module.twMenuTookTapsAt));
  await h.gameWait(page, 1.5);
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
  await h.waitForScreen(page, "LBallSort", 0, 30);
  await h.gameWait(page, 1);
  assert.deepEqual(page.log.filter((l) => /missing|cannot/.test(l)), []);
  assert.deepEqual(page.errors, []);
}

test("a new version deployed: a short visit still runs the old one whole, an offline start " +
     "after it plays, only the changed files are fetched, and the next start runs the new one",
     async () => {
  h.deploy(siteA, live);
  const context = await browser.createBrowserContext();
  let page = await visit(context);
  const a = await version(page);
  await keptWhole(page);
  await page.close();

  h.deploy(siteB, live);
  tally.length = 0;
  page = await visit(context);
  assert.equal(await version(page), a, "a visit starts from the installed version");
  await oneVersion(page);
  await page.close(); // a short visit

  page = await h.newPage({context});
  await page.setOfflineMode(true);
  await page.goto(address + "?log=1");
  await h.waitForScreen(page, "LMBallSort", 1.5, 30);
  await levelSelect(page);
  await oneVersion(page);
  await page.setOfflineMode(false);
  await page.close();

  // Later starts run the new version once it is installed, never a mix.
  let b = a;
  for (let tries = 0; b === a && tries < 10; ++tries) {
    page = await visit(context);
    await oneVersion(page);
    b = await version(page);
    if (b === a) await h.gameWait(page, 2);
    await page.close();
  }
  assert.notEqual(b, a, "the new version never took over");
  const fetched = [...new Set(tally.map((l) => decodeURIComponent(l.path.split("?")[0])))];
  const unexpected = fetched.filter((p) =>
    !/^\/live\/(sw\.js|index\.html|index\.[0-9a-f]{16}\.html|files\.[0-9a-f]{16}\.json)$/.test(p) &&
    !/^\/live\/assets\/bsp_m_0\.[0-9a-f]{16}\.png$/.test(p));
  assert.deepEqual(unexpected, [], "fetched again after the update");
  assert.ok(fetched.some((p) => /bsp_m_0\./.test(p)), fetched.join(", "));

  page = await visit(context);
  await levelSelect(page);
  assert.equal(await version(page), b);
  const cacheNames = await page.evaluate(() => caches.keys());
  assert.deepEqual(cacheNames.filter((n) => n.includes("/live/")),
                   [await page.evaluate(() => twBoot.cacheName)], "the old copy is gone");
  await page.close();
  await context.close();
});

test("two copies on one origin keep their offline copies", async () => {
  const context = await browser.createBrowserContext();
  const origin = address.replace(/live\/$/, "");
  for (const copy of ["a/", "b/"]) {
    const page = await visit(context, origin + copy);
    await keptWhole(page);
    await page.close();
  }
  for (const copy of ["a/", "b/"]) {
    const page = await h.newPage({context});
    await page.setOfflineMode(true);
    await page.goto(origin + copy + "?log=1");
    await h.waitForScreen(page, "LMBallSort", 1.5, 30);
    await levelSelect(page);
    await page.setOfflineMode(false);
    await page.close();
  }
  await context.close();
});

test("a network that connects but never answers: a returning player's start comes from the " +
     "offline copy", async () => {
  h.deploy(siteA, live);
  const context = await browser.createBrowserContext();
  let page = await visit(context);
  await keptWhole(page);
  await page.close();
  writeFileSync(hang, "");
  try {
    page = await h.newPage({context});
    const start = Date.now();
    page.goto(address + "?log=1").catch(() => {});
    await h.waitFor("the splash art", () => page.evaluate(() => {
      const art = document.getElementById("splash-art");
      return art && art.complete && art.naturalWidth > 0;
    }).catch(() => false), 10);
    const splash = Date.now() - start;
    await h.waitFor("the menu to take taps", () => page.evaluate(() =>
      window.Module && Module.twMenuTookTapsAt), 20);
    console.log(`hanging network: splash art after ${splash} ms, menu takes taps after ` +
                `${Date.now() - start} ms`);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    rmSync(hang, {force: true});
  }
  await context.close();
});

// The canvas's backing store and the screen pixels its box covers (its edges fall on device
// pixels when those are whole numbers).
const canvasState = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
  // Layout keeps sixty-fourths of a CSS pixel: within a twentieth of a device pixel is exact.
  const px = (v) => Math.round(v * devicePixelRatio * 20) / 20;
  return {w: c.width, h: c.height, screenW: px(r.width), screenH: px(r.height),
          left: px(r.left), top: px(r.top)};
});
// The scene's layout: each node's image or text and its box, still nodes only (the pack buttons
// fly in at their own pace, the play buttons pulse).
const layout = (d) => new Map(d.nodes.map((n, i) => [(n.image || n.text || "") + "#" + i,
                                                     n.actions ? null : n.box.map(Math.round)]));
function sameLayout(a, b) {
  assert.deepEqual([...a.keys()], [...b.keys()]);
  for (const [key, box] of a) if (box && b.get(key)) assert.deepEqual(b.get(key), box, key);
}

test("a phone turned from landscape to portrait shows what a start in portrait shows; one canvas " +
     "pixel to a screen pixel at ratios 2.625 and 2", async () => {
  // One page at a time: a page behind another draws nothing.
  const upright = await h.newPage({width: 360, height: 780, scale: 3, phone: true});
  await upright.goto(address + "?log=1");
  await h.waitForScreen(upright, "LMBallSort", 4, 30);
  const a = await canvasState(upright);
  const uprightLayout = layout(await h.dump(upright));
  const uprightShot = await (await upright.$("#canvas")).screenshot({type: "png"});
  assert.deepEqual(upright.errors, []);
  await upright.close();

  const turned = await h.newPage({width: 780, height: 360, scale: 3, phone: true});
  await turned.goto(address + "?log=1");
  await h.waitForScreen(turned, "LMBallSort", 4, 30);
  const sideways = await canvasState(turned);
  assert.deepEqual([sideways.w, sideways.h], [1080, 2340], "the upright frame, shown scaled down");
  await turned.setViewport(h.viewport(360, 780, 3, true));
  await h.gameWait(turned, 0.5);
  const b = await canvasState(turned);
  assert.deepEqual(b, a);
  assert.deepEqual(a, {w: 1080, h: 2340, screenW: 1080, screenH: 2340, left: 0, top: 0});
  sameLayout(layout(await h.dump(turned)), uprightLayout);
  const diff = await h.pngDifference(turned, uprightShot,
                                     await (await turned.$("#canvas")).screenshot({type: "png"}));
  assert.ok(diff.rms !== undefined && diff.rms < 0.02, JSON.stringify(diff));
  assert.deepEqual(turned.errors, []);
  await turned.close();

  for (const [width, height, scale] of [[412, 915, 2.625], [360, 800, 2]]) {
    const page = await h.newPage({width, height, scale, phone: true});
    await page.goto(address + "?log=1");
    await h.waitForScreen(page, "LMBallSort", 2, 30);
    const s = await canvasState(page);
    assert.deepEqual([s.w, s.h], [s.screenW, s.screenH], `at ${scale}`);
    assert.ok(s.w >= Math.floor(width * scale) && s.h >= Math.floor(height * scale), JSON.stringify(s));
    assert.ok(Number.isInteger(s.left) && Number.isInteger(s.top), JSON.stringify(s));
    await page.close();
  }
});

test("storage the browser blocks: the game plays and a line over it says progress can't be " +
     "saved; the page asks to keep its storage; the console stays quiet", async () => {
  const page = await h.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, "localStorage", {get() {
      throw new DOMException("Access is denied for this document.", "SecurityError");
    }});
    window.persistAsked = 0;
    navigator.storage.persist = () => { ++window.persistAsked; return Promise.resolve(false); };
  });
  const messages = [];
  page.on("console", (m) => messages.push(m.type() + ": " + m.text()));
  await page.goto(address); // no ?log=1
  await h.waitForScreen(page, "LMBallSort", 2.5, 30);
  const line = await page.evaluate(() => !document.getElementById("line").hidden &&
                                         document.getElementById("line").textContent);
  assert.equal(line, "Progress can't be saved in this browser");
  // The first pack answers 2.3 s into the menu, 1.3 s after the menu takes taps.
  await h.waitFor("the menu to take taps", () => page.evaluate(() => Module.twMenuTookTapsAt));
  await h.gameWait(page, 1.5);
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
  await h.waitForScreen(page, "LBallSort", 0, 30);
  assert.equal(await page.evaluate(() => window.persistAsked), 1);
  await h.gameWait(page, 1);
  // The browser's own notices are not ours to silence: the audio node SDL uses is deprecated,
  // and the software GL of a headless browser reads the canvas back to show it.
  assert.deepEqual(messages.filter((m) =>
    !/ScriptProcessorNode is deprecated|GL Driver Message .*GPU stall due to ReadPixels/.test(m)), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a load that fails says why and offers to try again", async () => {
  const context = await browser.createBrowserContext();
  const page = await h.newPage({context});
  await page.setRequestInterception(true);
  let refuse = true;
  page.on("request", (r) => (refuse && /\.wasm$/.test(r.url()) ? r.abort() : r.continue()));
  await page.goto(address + "?log=1");
  await h.waitFor("the reason", () => page.evaluate(() =>
    /could not load/.test(document.getElementById("note").textContent)));
  refuse = false;
  await Promise.all([page.waitForNavigation(), page.click("#note button")]);
  await h.waitForScreen(page, "LMBallSort", 1.5, 30);
  await page.close();
  await context.close();
});
