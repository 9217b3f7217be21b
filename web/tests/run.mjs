// The browser tests of the web page: headless Chromium in a phone-sized touch context loads the game, accepts
// consent by touch, holds a finger to smash rings, looks at the canvas, sends the tab to the background and
// reloads the page. Usage: node web/tests/run.mjs [PAGE_FOLDER] (default build/web/apps/web). CHROMIUM names
// the browser (default: chromium on PATH); RINGFALL_WEB_SCREENSHOT where the screenshot after a few smashes
// goes (default: PAGE_FOLDER/phone-after-smashes.png).
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";
import { decodePng } from "./png.mjs";

const here = new URL(".", import.meta.url).pathname;
const pageFolder = resolve(process.argv[2] || join(here, "../../build/web/apps/web"));
const screenshotPath = process.env.RINGFALL_WEB_SCREENSHOT || join(pageFolder, "phone-after-smashes.png");
// A phone: 390 x 844 CSS pixels at a device pixel ratio of 2, touch first.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

function findChromium() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  return "";
}

let failures = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (error) {
    failures += 1;
    console.log(`FAIL ${name}: ${error.message}`);
  }
}

function expect(condition, message) {
  if (!condition) {
    throw new Error(message);
  }
}

const state = (page) => page.evaluate(() => (window.ringfall && window.ringfall.state ? window.ringfall.state() : null));

// Polls the page's state until `test` holds; fails naming `what` (and the last state) after `ms`.
async function waitFor(page, what, test, ms = 15000) {
  const end = Date.now() + ms;
  let last = null;
  while (Date.now() < end) {
    last = await state(page);
    if (last && test(last)) {
      return last;
    }
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)}`);
}

// A point of the reference screen (1080 x 1920, y upwards) in the page's CSS pixels.
async function onPage(page, [x, y]) {
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + (x / 1080) * box.width, y: box.y + (1 - y / 1920) * box.height };
}

async function tapButton(page, s, name) {
  const where = s.ui.buttons[name];
  expect(where, `no reachable button ${name}`);
  const p = await onPage(page, where);
  await page.touchscreen.tap(p.x, p.y);
}

// A finger on the screen at the centre, held for `ms`.
async function hold(page, cdp, ms) {
  const p = await onPage(page, [540, 900]);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y }] });
  await page.waitForTimeout(ms);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// Closes the shop that opens by itself once a launch, and an advert over the game, by touch.
async function dismissCovers(page) {
  const end = Date.now() + 10000;
  let clearSince = Date.now();
  while (Date.now() < end && Date.now() - clearSince < 1200) {
    const s = await state(page);
    const cover = ["CloseShopButton", "AdCloseButton"].find((name) => s.ui.buttons[name]);
    if (cover) {
      await tapButton(page, s, cover);
      clearSince = Date.now();
    }
    await page.waitForTimeout(100);
  }
}

// The page's own sizes: what a player downloads, as is, gzipped and with brotli.
function downloadSizes() {
  const total = { raw: 0, gzip: 0, brotli: 0 };
  const lines = [];
  for (const file of ["ringfall.html", "ringfall.js", "ringfall.wasm", "ringfall.data"]) {
    const bytes = readFileSync(join(pageFolder, file));
    const gzip = gzipSync(bytes, { level: 9 }).length;
    const brotli = brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }).length;
    total.raw += bytes.length;
    total.gzip += gzip;
    total.brotli += brotli;
    lines.push(`  ${file.padEnd(14)} ${String(bytes.length).padStart(9)} raw ${String(gzip).padStart(9)} gzip ${String(brotli).padStart(9)} brotli`);
  }
  lines.push(`  ${"total".padEnd(14)} ${String(total.raw).padStart(9)} raw ${String(total.gzip).padStart(9)} gzip ${String(total.brotli).padStart(9)} brotli (target: 1 MB compressed)`);
  return lines.join("\n");
}

async function main() {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log("web tests: skipped (no Chromium: install the chromium package or set CHROMIUM)");
    return 0;
  }
  try {
    statSync(join(pageFolder, "ringfall.wasm"));
  } catch {
    console.log(`web tests: no web build in ${pageFolder} (bash scripts/web.sh --build-only makes it)`);
    return 1;
  }
  const { server, url } = await serve(pageFolder);
  // No GL flags: headless Chromium draws WebGL 2 with SwiftShader.
  const browser = await chromium.launch({ executablePath, headless: true, args: ["--enable-unsafe-swiftshader"] });
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("console", (m) => {
    if (/exception|stopped/i.test(m.text())) {
      problems.push(m.text());
    }
  });
  const cdp = await context.newCDPSession(page);
  let firstGameFrameMs = 0;
  let returningGameFrameMs = 0;

  await check("the page loads and shows the consent panel", async () => {
    await page.goto(url);
    await waitFor(page, "the consent panel", (s) => s.ui.buttons.AcceptButton);
  });

  await check("the privacy policy opens in a new tab", async () => {
    const config = JSON.parse(readFileSync(join(here, "../../content/config.json"), "utf8"));
    // The policy's site, stood in for: the tests stay off the network.
    await context.route(`${new URL(config.privacyUrl).origin}/**`, (route) => route.fulfill({ body: "policy" }));
    const opened = context.waitForEvent("page", { timeout: 5000 });
    await tapButton(page, await state(page), "ConsentPrivacyButton");
    const tab = await opened;
    await tab.waitForURL(config.privacyUrl, { timeout: 5000 });
    await tab.close();
    await page.bringToFront();
  });

  await check("consent accepted by touch opens the Game scene", async () => {
    await tapButton(page, await state(page), "AcceptButton");
    await waitFor(page, "the Game scene", (s) => s.scene === "Game" && s.game);
    firstGameFrameMs = await page.evaluate(() => window.ringfall.firstGameFrameMs);
    expect(firstGameFrameMs > 0, "the first Game frame was not marked");
    await dismissCovers(page);
  });

  await check("holding a finger smashes rings and the score text changes", async () => {
    // Closing the shop may already have started the game: the ball then bounces on the top ring.
    const before = await waitFor(page, "the ball on the top ring",
                                 (s) => ["before-game", "released"].includes(s.game.ball) && s.game.ringsSmashed === 0);
    await hold(page, cdp, 150);
    const after = await waitFor(page, "smashed rings", (s) => s.game.ringsSmashed > 0, 5000);
    expect(after.ui.texts.ScoreText !== before.ui.texts.ScoreText,
           `the score text stayed "${before.ui.texts.ScoreText}"`);
    expect(after.game.score > 0, "the score stayed 0");
  });

  await check("the canvas shows the gradient and the ball", async () => {
    // A few more short holds, each stopping before the ball meets an obstacle most of the time.
    for (let i = 0; i < 2; ++i) {
      const s = await state(page);
      if (s.game && s.game.ball !== "dead") {
        await hold(page, cdp, 100);
      }
      await page.waitForTimeout(500);
    }
    const s = await state(page);
    const png = await page.screenshot({ path: screenshotPath });
    const image = decodePng(png);
    // The backdrop runs from one colour at the top to another at the bottom, along a side column.
    const x = Math.round(image.width * 0.03);
    // Clear of the banners at the top and the bottom.
    const top = image.pixel(x, Math.round(image.height * 0.15));
    const bottom = image.pixel(x, Math.round(image.height * 0.85));
    const distance = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
    expect(distance(top, bottom) > 20, `no gradient: top ${top}, bottom ${bottom}`);
    expect(s.ballOnScreen, "the state has no ball");
    if (s.game.ball !== "dead") {
      const bx = Math.round(s.ballOnScreen[0] * image.width);
      const by = Math.round((1 - s.ballOnScreen[1]) * image.height);
      const ball = image.pixel(bx, by);
      const backdrop = image.pixel(x, by);
      expect(distance(ball, backdrop) > 30, `no ball at ${bx},${by}: ${ball} against the backdrop's ${backdrop}`);
    }
  });

  await check("the canvas fills the viewport at the device pixel ratio, and follows it", async () => {
    const first = await state(page);
    expect(first.screen[0] === 780 && first.screen[1] === 1688, `screen ${first.screen} at 390x844, ratio 2`);
    await page.setViewportSize({ width: 360, height: 740 });
    await waitFor(page, "the 720x1480 screen", (s) => s.screen[0] === 720 && s.screen[1] === 1480, 3000);
    await page.setViewportSize(PHONE.viewport);
    await waitFor(page, "the 780x1688 screen", (s) => s.screen[0] === 780 && s.screen[1] === 1688, 3000);
  });

  await check("sending the tab to the background pauses the game, and coming back resumes it", async () => {
    const other = await context.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState === "hidden");
    if (!hidden) {
      // Headless Chromium may keep every tab visible: the page hears what a real trip away tells it.
      await page.evaluate(() => {
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
        Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
        document.dispatchEvent(new Event("visibilitychange"));
      });
    }
    const paused = await waitFor(page, "the pause", (s) => s.paused, 3000);
    expect(paused.timeScale === 0, `the time scale is ${paused.timeScale} while paused`);
    await page.waitForTimeout(300);
    const still = await state(page);
    expect(still.game.score === paused.game.score, "the score moved while paused");
    await page.bringToFront();
    await other.close();
    if (!hidden) {
      await page.evaluate(() => {
        delete document.visibilityState;
        delete document.hidden;
        document.dispatchEvent(new Event("visibilitychange"));
      });
    }
    await waitFor(page, "the game to resume", (s) => !s.paused, 3000);
  });

  await check("a reload keeps the stored level and coins", async () => {
    // The bot wins a level, so that the stored level is not the first one.
    await dismissCovers(page);
    await page.evaluate(() => window.ringfall.autoplay(true));
    await waitFor(page, "a won level", (s) => s.stored.lastLevel >= 1, 60000);
    await page.evaluate(() => window.ringfall.autoplay(false));
    const before = await waitFor(page, "the store written to the browser", (s) => !s.storageWriting && s.storagePersistent);
    await page.reload();
    const after = await waitFor(page, "the Game scene after the reload", (s) => s.scene === "Game" && s.game);
    returningGameFrameMs = await page.evaluate(() => window.ringfall.firstGameFrameMs);
    expect(after.stored.lastLevel === before.stored.lastLevel,
           `stored level ${after.stored.lastLevel}, was ${before.stored.lastLevel}`);
    expect(after.stored.coins === before.stored.coins, `stored coins ${after.stored.coins}, was ${before.stored.coins}`);
    expect(after.game.levelIndex === before.stored.lastLevel, `plays level index ${after.game.levelIndex}`);
    expect(after.game.coins === before.stored.coins, `shows ${after.game.coins} coins`);
  });

  await check("a finger held through a wall breaks the ball, and a declined revive leads through the result to a retry", async () => {
    // After the reload the game is on level 2, whose wall only a released finger passes.
    await dismissCovers(page);
    const before = await waitFor(page, "the ball on level 2's top ring",
                                 (s) => s.game && s.game.levelIndex >= 1 && s.game.ringsSmashed === 0 &&
                                        ["before-game", "released"].includes(s.game.ball));
    const p = await onPage(page, [540, 900]);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y }] });
    const dead = await waitFor(page, "the ball to break", (s) => s.game.ball === "dead", 10000);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    expect(dead.game.levelIndex === before.game.levelIndex, `the level changed to ${dead.game.levelIndex}`);
    const offer = await waitFor(page, "the revive offer", (s) => s.ui.panels.includes("ReviveGameOverPanel"), 3000);
    const counted = await waitFor(page, "the countdown to move",
                                  (s) => s.ui.texts.ReviveTimer && s.ui.texts.ReviveTimer !== offer.ui.texts.ReviveTimer, 3000);
    expect(Number(counted.ui.texts.ReviveTimer) < Number(offer.ui.texts.ReviveTimer),
           `the countdown went from ${offer.ui.texts.ReviveTimer} to ${counted.ui.texts.ReviveTimer}`);
    const skip = await waitFor(page, "the skip button", (s) => s.ui.buttons.SkipReviveButton, 8000);
    await tapButton(page, skip, "SkipReviveButton");
    const result = await waitFor(page, "the result panel", (s) => s.ui.buttons.RetryButton, 5000);
    expect(result.ui.panels.includes("DefaultGameOverPanel"), `panels ${result.ui.panels}`);
    await tapButton(page, result, "RetryButton");
    await waitFor(page, "the level again", (s) => s.scene === "Game" && s.game && s.game.ball !== "dead" &&
                                                  s.game.ringsSmashed === 0 && s.game.levelIndex === before.game.levelIndex, 5000);
  });

  await check("without browser storage (private mode) the log says so and the game still plays", async () => {
    const privateContext = await browser.newContext(PHONE);
    await privateContext.addInitScript(() => {
      Object.defineProperty(window, "indexedDB", { configurable: true, get: () => undefined });
    });
    const privatePage = await privateContext.newPage();
    const logged = [];
    privatePage.on("console", (m) => logged.push(m.text()));
    await privatePage.goto(url);
    const s = await waitFor(privatePage, "the consent panel", (s) => s.ui.buttons.AcceptButton);
    expect(!s.storagePersistent, "the storage counts as persistent");
    expect(logged.some((line) => line.includes("progress is kept for this visit only")),
           "nothing in the log about the storage");
    await tapButton(privatePage, s, "AcceptButton");
    await waitFor(privatePage, "the Game scene", (s) => s.scene === "Game" && s.game);
    await privateContext.close();
  });

  await check("a full storage quota is reported in the log and the game plays on", async () => {
    const fullContext = await browser.newContext(PHONE);
    await fullContext.addInitScript(() => {
      // Every write to IndexedDB fails as a browser over its quota fails it.
      IDBObjectStore.prototype.put = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    });
    const fullPage = await fullContext.newPage();
    const logged = [];
    fullPage.on("console", (m) => logged.push(m.text()));
    await fullPage.goto(url);
    const s = await waitFor(fullPage, "the consent panel", (s) => s.ui.buttons.AcceptButton);
    await tapButton(fullPage, s, "AcceptButton");
    await waitFor(fullPage, "the Game scene", (s) => s.scene === "Game" && s.game && !s.storagePersistent);
    expect(logged.some((line) => line.includes("browser storage refused the game's data")),
           "nothing in the log about the refused write");
    await fullContext.close();
  });

  // The sessions recorded in the tree, each played again in a page of its own through the page's frame step
  // on the fixed clock: the browser plays the game the other doors play.
  const recordings = join(here, "../../tests/recordings");
  const replayIn = async (text) => {
    const replayPage = await context.newPage();
    replayPage.on("pageerror", (e) => problems.push(e.message));
    await replayPage.goto(url);
    await replayPage.waitForFunction(() => window.ringfall && window.ringfall.replay, null, { timeout: 30000 });
    const result = await replayPage.evaluate((t) => window.ringfall.replay(t), text);
    await replayPage.close();
    return result;
  };
  for (const file of readdirSync(recordings).filter((f) => f.endsWith(".rec")).sort()) {
    await check(`the recorded session ${file} replays to its state in the page`, async () => {
      const result = await replayIn(readFileSync(join(recordings, file), "utf8"));
      expect(result.matches, result.verdict);
      // A bot's session: the bot plays again, with the lines it printed when it was recorded.
      const lines = join(recordings, file.replace(/\.rec$/, ".lines"));
      if (existsSync(lines)) {
        expect(result.lines === readFileSync(lines, "utf8"), `the bot's lines:\n${result.lines}`);
      }
    });
  }

  await check("a replay that goes another way names the first frame whose state differs", async () => {
    // The recorded state from frame 150 on is one the game never reaches.
    const text = readFileSync(join(recordings, "death.rec"), "utf8")
      .split("\n")
      .map((line) => line.replace(/^(\d+) check [0-9a-f]{16}$/, (all, frame) => (Number(frame) >= 150 ? `${frame} check 0123456789abcdef` : all)))
      .join("\n");
    const result = await replayIn(text);
    expect(!result.matches, "the changed recording matched");
    expect(result.verdict.includes("the state first differs from the recording after frame 150 "), result.verdict);
  });

  await check("nothing was thrown", async () => {
    expect(problems.length === 0, problems.join("; "));
  });

  await browser.close();
  server.close();
  console.log(`web: navigation to the first Game frame: ${Math.round(returningGameFrameMs)} ms with consent ` +
              `given before (target: 1000 ms); ${Math.round(firstGameFrameMs)} ms on the first visit, consent ` +
              "tap included");
  console.log(`web: screenshot after a few smashes: ${screenshotPath}`);
  console.log("web: download sizes (bytes):\n" + downloadSizes());
  return failures === 0 ? 0 : 1;
}

process.exit(await main());
