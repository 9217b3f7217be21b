// Measures the page's frame rate while the bot smashes rings, in headless Chromium's software renderer, on a few
// device profiles: `node web/tests/fps.mjs [PAGE_FOLDER]` prints frames a second and the drawing buffer's size for
// each. A measurement, not a test: the figures depend on the machine.
import { execFileSync } from "node:child_process";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const here = new URL(".", import.meta.url).pathname;
const pageFolder = resolve(process.argv[2] || join(here, "../../build/web/apps/web"));
const PROFILES = [
  { name: "phone 390x844 @3", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: "phone 412x915 @2.625", viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true },
  { name: "phone 390x844 @2", viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  { name: "tablet 820x1180 @2", viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  { name: "desktop 1280x800 @1", viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
];
const SECONDS = Number(process.env.RINGFALL_FPS_SECONDS || 6);

const executablePath = process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const { server, url } = await serve(join(pageFolder, "dist"));
const browser = await chromium.launch({ executablePath, headless: true, args: ["--enable-unsafe-swiftshader"] });
const state = (page) => page.evaluate(() => (window.ringfall && window.ringfall.state ? window.ringfall.state() : null));
async function until(page, test, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const s = await state(page);
    if (s && test(s)) {
      return s;
    }
    await page.waitForTimeout(100);
  }
  throw new Error("timed out");
}
for (const profile of PROFILES) {
  const { name, ...options } = profile;
  const context = await browser.newContext(options);
  const page = await context.newPage();
  await page.goto(url);
  await until(page, (s) => s.ui.buttons.AcceptButton);
  await page.keyboard.press("Enter");
  await until(page, (s) => s.scene === "Game" && s.game);
  await page.evaluate(() => window.ringfall.autoplay(true));
  await page.waitForTimeout(2000);
  // Frames the page drew over the window, counted by the browser.
  const fps = await page.evaluate(
    (seconds) =>
      new Promise((done) => {
        let frames = 0;
        const start = performance.now();
        const tick = (now) => {
          frames += 1;
          if (now - start < seconds * 1000) {
            requestAnimationFrame(tick);
          } else {
            done(frames / ((now - start) / 1000));
          }
        };
        requestAnimationFrame(tick);
      }),
    SECONDS,
  );
  const s = await state(page);
  console.log(`${name.padEnd(22)} ${fps.toFixed(1).padStart(5)} fps, drawing buffer ${s.screen[0]}x${s.screen[1]}, smashed ${s.game ? s.game.ringsSmashed : "-"}`);
  await context.close();
}
await browser.close();
server.close();
