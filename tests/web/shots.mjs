// Screenshots of the page for a person to look at: the menu on a phone (540 × 960), a tall phone
// at pixel ratio 3 (1080 × 2340) and its level select, and a landscape window. Run after
// scripts/build-web.sh: node tests/web/shots.mjs [OUTPUT_FOLDER] (default: the temporary folder).
import {tmpdir} from "node:os";
import {join} from "node:path";
import * as h from "./harness.mjs";

h.hardLimit(300);
const out = process.argv[2] || tmpdir();
const address = await h.serve();
await h.launch();
for (const [width, height, scale, name] of [[540, 960, 1, "phone"], [360, 780, 3, "tall"],
                                             [1280, 720, 1, "landscape"]]) {
  const page = await h.openPage(address, {width, height, scale});
  await h.waitForScreen(page, "LMBallSort", 4.5, 40);
  await page.screenshot({path: join(out, `tintwell-${name}.png`)});
  if (name === "tall") {
    await h.tap(page, ...h.centre(h.findImage(await h.dump(page), "bsp_m_0.png")));
    await h.waitForScreen(page, "LBallSort", 2, 30);
    await h.gameWait(page, 1.5);
    await page.screenshot({path: join(out, "tintwell-tall-level-select.png")});
  }
  console.log(name, page.errors.length ? page.errors : "no page errors",
              page.log.filter((l) => /missing|cannot/.test(l)));
  await page.close();
}
console.log("shots in " + out);
h.stopAll();
process.exit(0);
