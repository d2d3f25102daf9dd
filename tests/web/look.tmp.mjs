import * as h from "./harness.mjs";
h.hardLimit(200);
const a = await h.serve(); await h.launch();
for (const [w, hh, s, name] of [[540, 960, 1, "phone"], [360, 780, 3, "tall"], [1280, 720, 1, "landscape"]]) {
  const page = await h.openPage(a, {width: w, height: hh, scale: s});
  await h.waitForScreen(page, "LMBallSort", 4.5, 40);
  await page.screenshot({path: `/tmp/look-${name}.png`});
  if (name === "tall") {
    await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
    await h.waitForScreen(page, "LBallSort", 2, 30);
    await page.screenshot({path: `/tmp/look-tall-select.png`});
  }
  console.log(name, page.errors, page.log.filter(l => /missing|cannot/.test(l)));
  await page.close();
}
h.stopAll(); process.exit(0);
