// Figures of the browser build, printed, never asserted: the first menu frame and the bytes
// transferred (gzip) until the menu answers taps at 540 × 960; frame times on the busiest level
// at 1080 × 2340; the page's memory after ten levels. Run: node tests/web/measure.mjs (after
// scripts/build-web.sh).
import * as h from "./harness.mjs";

h.hardLimit(900);
const address = await h.serve();
await h.launch();

function median(a) { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; }
function pct(a, p) { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; }

async function freshPage(options, settings) {
  const page = await h.newPage(options);
  await page.goto(address + "files.json");
  await page.evaluate((text) => {
    localStorage.clear();
    if (text) localStorage.setItem("tintwell:settings.json", text);
  }, settings || null);
  return page;
}

// 1. First menu frame, and bytes on the wire until the menu takes taps (1 s after it appears).
{
  const page = await freshPage({width: 540, height: 960, scale: 1});
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  const start = Date.now();
  await page.goto(address);
  await h.waitForScreen(page, "LMBallSort", 0, 30);
  const firstMenu = Date.now() - start;
  const d = await h.waitForScreen(page, "LMBallSort", 2.5, 30);
  const atTaps = bytes;
  await new Promise((r) => setTimeout(r, 3000));
  console.log(`first menu frame: ${firstMenu} ms after opening the page`);
  console.log(`transferred when the menu answers taps (game time ${d.time.toFixed(2)} s): ` +
              `${(atTaps / 1048576).toFixed(2)} MB; everything: ${(bytes / 1048576).toFixed(2)} MB`);
  await page.close();
}

// 2. Frames on the busiest level at 1080 × 2340 (360 × 780 CSS pixels at 3), solved by taps.
{
  const [pack, level] = [4, 300];
  const settings = JSON.stringify({isBallSortDemo: true, ["gTWisLvlOpen_" + pack]: true,
                                   ["gTWCrntLvl_" + pack]: level - 1});
  const page = await freshPage({width: 360, height: 780, scale: 3}, settings);
  await page.goto(address);
  await h.waitForScreen(page, "LMBallSort", 4.5, 30);
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_" + pack + ".png")));
  const game = await h.waitForScreen(page, "BallSortMix", 0, 30);
  await h.gameWait(page, 1);
  const stands = game.nodes.filter((n) => /^stand_/.test(n.image || ""));
  await page.evaluate(() => {
    window.frameTimes = [];
    let last = performance.now();
    (function tick(now) {
      window.frameTimes.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    })(last);
  });
  for (const [from, to] of h.solve(pack, level)) {
    await h.tap(page, ...h.centre(stands[from]));
    await h.gameWait(page, 0.3);
    await h.tap(page, ...h.centre(stands[to]));
    await h.gameWait(page, 0.5);
  }
  await h.gameWait(page, 2);
  const times = (await page.evaluate(() => window.frameTimes)).slice(1);
  console.log(`busiest level (pack ${pack} level ${level}, ${stands.length} stands) at ` +
              `1080x2340: ${times.length} frames, median ${median(times).toFixed(1)} ms, ` +
              `p99 ${pct(times, 0.99).toFixed(1)} ms`);
  await page.close();
}

// 3. Memory after ten levels of the first pack, each solved by taps and left by the panel.
{
  const page = await freshPage({width: 540, height: 960, scale: 1},
                               JSON.stringify({isBallSortDemo: true}));
  await page.goto(address);
  await h.waitForScreen(page, "LMBallSort", 4.5, 30);
  await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
  for (let level = 1; level <= 10; ++level) {
    const game = await h.waitFor("the game scene", async () => {
      const d = await h.dump(page);
      return d && d.screen === "BallSortMix" && d.nodes.some((n) => n.text === "LVL " + level) ? d : null;
    }, 60);
    await h.gameWait(page, 1);
    const stands = game.nodes.filter((n) => /^stand_/.test(n.image || ""));
    for (const [from, to] of h.solve(0, level)) {
      await h.tap(page, ...h.centre(stands[from]));
      await h.gameWait(page, 0.3);
      await h.tap(page, ...h.centre(stands[to]));
      await h.gameWait(page, 0.5);
    }
    // The panel takes input after 1.8 s; its next button leads on.
    await h.gameWait(page, 3.5);
    const panel = await h.dump(page);
    const next = panel.nodes.filter((n) => /next/.test(n.image || "")).pop();
    if (!next) throw new Error("no next button after level " + level);
    await h.tap(page, ...h.centre(next));
  }
  await h.gameWait(page, 2);
  const m = await page.evaluate(() => ({
    heap: performance.memory ? performance.memory.usedJSHeapSize : 0,
    wasm: Module.HEAPU8.length
  }));
  const metrics = await page.metrics();
  console.log(`after ten levels: wasm memory ${(m.wasm / 1048576).toFixed(1)} MB, ` +
              `JS heap ${(metrics.JSHeapUsedSize / 1048576).toFixed(1)} MB`);
  await page.close();
}
h.stopAll();
process.exit(0);
