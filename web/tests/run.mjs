// The browser tests of the web page: first the server's answers (compression, caching, what it refuses), then
// headless Chromium in a phone-sized touch context loads the game, accepts consent by touch, holds a finger to
// smash rings, looks at the canvas, sends the tab to the background and reloads the page; a second visit comes
// from the service worker, offline too; a blocked download is retried; a second tab is refused and takes the
// game over. Usage: node web/tests/run.mjs [PAGE_FOLDER] (default build/web/apps/web; its dist/ folder is
// served). CHROMIUM names the browser (default: chromium on PATH); RINGFALL_WEB_SCREENSHOT where the
// screenshot after a few smashes goes (default: PAGE_FOLDER/phone-after-smashes.png).
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";
import { describe as describeLighthouse, lighthouseScores } from "./lighthouse.mjs";
import { decodePng } from "./png.mjs";

const here = new URL(".", import.meta.url).pathname;
const pageFolder = resolve(process.argv[2] || join(here, "../../build/web/apps/web"));
const distFolder = join(pageFolder, "dist");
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

// What a first visit downloads, as is, gzipped and with brotli: the files of the distribution folder the service
// worker keeps (the install icons are fetched only when the page is installed).
function downloadSizes() {
  const worker = readFileSync(join(distFolder, "sw.js"), "utf8");
  const cached = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]);
  const total = { raw: 0, gzip: 0, brotli: 0 };
  const lines = [];
  const size = (f) => (existsSync(f) ? statSync(f).size : 0);
  for (const file of [...cached, "sw.js"]) {
    const raw = size(join(distFolder, file));
    const gzip = size(join(distFolder, file + ".gz")) || raw;
    const brotli = size(join(distFolder, file + ".br")) || raw;
    total.raw += raw;
    total.gzip += gzip;
    total.brotli += brotli;
    lines.push(`  ${file.padEnd(34)} ${String(raw).padStart(9)} raw ${String(gzip).padStart(9)} gzip ${String(brotli).padStart(9)} brotli`);
  }
  lines.push(`  ${"total".padEnd(34)} ${String(total.raw).padStart(9)} raw ${String(total.gzip).padStart(9)} gzip ${String(total.brotli).padStart(9)} brotli (target: 350 KB brotli)`);
  return lines.join("\n");
}

// A plain HTTP GET to the test server with these request headers: { status, headers, body }.
function get(url, headers = {}, path = null) {
  return new Promise((done, fail) => {
    const u = new URL(url);
    const req = httpRequest({ host: u.hostname, port: u.port, path: path || u.pathname, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", fail);
    req.end();
  });
}

const hashedFiles = () => readdirSync(distFolder).filter((f) => /\.[0-9a-f]{10}\.[a-z]+$/.test(f));

async function serverChecks(url) {
  const base = new URL(".", url).href;
  await check("the server sends brotli or gzip by Accept-Encoding, with their lengths and cache headers", async () => {
    const wasm = hashedFiles().find((f) => f.endsWith(".wasm"));
    const cases = [
      { accept: "gzip, deflate, br", encoding: "br", file: `${wasm}.br` },
      { accept: "gzip", encoding: "gzip", file: `${wasm}.gz` },
      { accept: "br;q=0, gzip;q=1", encoding: "gzip", file: `${wasm}.gz` },
      { accept: "", encoding: undefined, file: wasm },
    ];
    for (const c of cases) {
      const r = await get(base + wasm, { "Accept-Encoding": c.accept });
      const expected = readFileSync(join(distFolder, c.file));
      expect(r.status === 200, `${c.accept}: status ${r.status}`);
      expect(r.headers["content-encoding"] === c.encoding, `${c.accept}: encoding ${r.headers["content-encoding"]}`);
      expect(Number(r.headers["content-length"]) === expected.length && r.body.equals(expected),
             `${c.accept}: ${r.headers["content-length"]} bytes sent, ${c.file} has ${expected.length}`);
      expect(r.headers["cache-control"] === "public, max-age=31536000, immutable", `cache-control ${r.headers["cache-control"]}`);
      expect(/accept-encoding/i.test(r.headers.vary || ""), `vary ${r.headers.vary}`);
      expect(r.headers["content-type"] === "application/wasm", `content-type ${r.headers["content-type"]}`);
    }
  });

  await check("the page is validated: an ETag and 304 for a matching If-None-Match", async () => {
    const first = await get(url, { "Accept-Encoding": "br" });
    expect(first.status === 200 && first.headers.etag, `status ${first.status}, etag ${first.headers.etag}`);
    expect(first.headers["cache-control"] === "no-cache", `cache-control ${first.headers["cache-control"]}`);
    const again = await get(url, { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    expect(again.status === 304 && again.body.length === 0, `status ${again.status} with ${again.body.length} bytes`);
    const stale = await get(url, { "Accept-Encoding": "br", "If-None-Match": '"old"' });
    expect(stale.status === 200, `a stale tag: status ${stale.status}`);
  });

  await check("the server refuses other Hosts, paths out of its folder and build leftovers", async () => {
    const foreign = await get(url, { Host: "attacker.example:80" });
    expect(foreign.status === 421, `foreign Host: status ${foreign.status}`);
    const up = await get(url, {}, "/%2e%2e/%2e%2e/CMakeCache.txt");
    expect(up.status === 403 || up.status === 404, `a path up: status ${up.status}`);
    const broken = await get(url, {}, "/%E0%A4%A");
    expect(broken.status === 400, `a broken escape: status ${broken.status}`);
    const leftover = await get(new URL("cmake_install.cmake", base).href);
    expect(leftover.status === 404, `cmake_install.cmake: status ${leftover.status}`);
    const named = await get(new URL(`${hashedFiles()[0]}.br`, base).href);
    expect(named.status === 404, `a .br by name: status ${named.status}`);
    // A folder with a symbolic link to a file outside it, and one to a file inside.
    const folder = mkdtempSync(join(tmpdir(), "ringfall-serve-"));
    const outside = mkdtempSync(join(tmpdir(), "ringfall-outside-"));
    try {
      writeFileSync(join(folder, "ringfall.html"), "page");
      writeFileSync(join(outside, "secret.txt"), "secret");
      symlinkSync(join(outside, "secret.txt"), join(folder, "out.txt"));
      symlinkSync(join(folder, "ringfall.html"), join(folder, "in.html"));
      const other = await serve(folder);
      try {
        const o = await get(new URL("out.txt", other.url).href);
        expect(o.status === 403 && !o.body.includes("secret"), `a link out: status ${o.status}`);
        const i = await get(new URL("in.html", other.url).href);
        expect(i.status === 200 && i.body.toString() === "page", `a link in: status ${i.status}`);
      } finally {
        other.server.close();
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
      rmSync(outside, { recursive: true, force: true });
    }
  });

  await check("the manifest and the icons are present and valid", async () => {
    const page = (await get(url)).body.toString();
    const link = (rel) => {
      const m = new RegExp(`<link rel="${rel}"[^>]*href="([^"]+)"`).exec(page);
      expect(m, `no <link rel="${rel}">`);
      return new URL(m[1], url).href;
    };
    const png = async (href, size) => {
      const r = await get(href);
      expect(r.status === 200 && r.headers["content-type"] === "image/png", `${href}: ${r.status} ${r.headers["content-type"]}`);
      const image = decodePng(r.body);
      expect(image.width === size && image.height === size, `${href}: ${image.width}x${image.height}, not ${size}`);
    };
    const manifestUrl = link("manifest");
    const r = await get(manifestUrl);
    expect(r.headers["content-type"] === "application/manifest+json", `manifest type ${r.headers["content-type"]}`);
    const manifest = JSON.parse(r.body.toString());
    expect(manifest.name === "Ringfall" && manifest.display === "fullscreen" && manifest.orientation === "portrait",
           `manifest ${JSON.stringify(manifest)}`);
    expect(/^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color),
           "theme or background colour missing");
    expect((await get(new URL(manifest.start_url, manifestUrl).href)).status === 200, "start_url does not load");
    for (const [size, purpose] of [[192, "any"], [512, "any"], [512, "maskable"]]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
      expect(icon, `no ${purpose} icon at ${size}`);
      await png(new URL(icon.src, manifestUrl).href, size);
    }
    await png(link("icon"), 32);
    await png(link("apple-touch-icon"), 180);
  });
}

async function main() {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log("web tests: skipped (no Chromium: install the chromium package or set CHROMIUM)");
    return 0;
  }
  try {
    statSync(join(distFolder, "sw.js"));
  } catch {
    console.log(`web tests: no web build in ${pageFolder} (bash scripts/web.sh --build-only makes it)`);
    return 1;
  }
  // Each request the server answers, for the checks of what a visit fetches.
  const served = [];
  const { server, url } = await serve(distFolder, 0, { onRequest: (r) => served.push(r) });
  await serverChecks(url);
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

  await check("the drawing buffer has the canvas's shape at no more than the device pixel ratio, and follows it", async () => {
    // The frame time may lower the buffer's ratio (software rendering is slow); its shape stays the canvas's.
    const fits = async (css) => {
      const s = await state(page);
      const [w, h] = s.screen;
      return w <= css.width * 2 && h <= css.height * 2 && w >= 0.3 * css.width && Math.abs(w / h - css.width / css.height) < 0.01;
    };
    const shape = async (want, what) => {
      const end = Date.now() + 3000;
      while (!(await fits(want))) {
        expect(Date.now() < end, `${what}: screen ${(await state(page)).screen}`);
        await page.waitForTimeout(50);
      }
    };
    await shape(PHONE.viewport, "at 390x844, ratio 2");
    await page.setViewportSize({ width: 360, height: 740 });
    await shape({ width: 360, height: 740 }, "at 360x740, ratio 2");
    await page.setViewportSize(PHONE.viewport);
    await shape(PHONE.viewport, "back at 390x844");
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

  await check("a second tab is refused, and playing there takes the game over with the newer progress", async () => {
    const before = await waitFor(page, "the store written", (s) => !s.storageWriting && s.storagePersistent);
    const second = await context.newPage();
    second.on("pageerror", (e) => problems.push(e.message));
    await second.goto(url);
    await second.locator("#play-here").waitFor({ state: "visible", timeout: 15000 });
    const text = await second.locator("#problem-text").textContent();
    expect(text.includes("Ringfall is open in another tab"), `the second tab says "${text}"`);
    expect((await state(second)) === null, "the second tab started a game");
    await second.locator("#play-here").click();
    const taken = await waitFor(second, "the game in the second tab", (s) => s.scene === "Game" && s.game, 20000);
    expect(taken.stored.lastLevel === before.stored.lastLevel && taken.stored.coins === before.stored.coins,
           `the second tab has level ${taken.stored.lastLevel} and ${taken.stored.coins} coins, the first had ` +
           `${before.stored.lastLevel} and ${before.stored.coins}`);
    await page.locator("#play-here").waitFor({ state: "visible", timeout: 5000 });
    const told = await page.locator("#problem-text").textContent();
    expect(told.includes("playing in another tab"), `the first tab says "${told}"`);
    const frame = (await state(page)).frame;
    await page.waitForTimeout(300);
    expect((await state(page)).frame === frame, "the first tab's game still runs");
    await second.close();
  });

  await check("a tab that does not answer the hand-over loses the game after a while, and stops", async () => {
    const deafContext = await browser.newContext(PHONE);
    const deaf = await deafContext.newPage();
    // This tab hears no other tab, as one frozen in the background does not.
    await deaf.addInitScript(() => {
      window.BroadcastChannel = function () { return { postMessage() {}, close() {} }; };
    });
    await deaf.goto(url);
    await waitFor(deaf, "the consent panel", (s) => s.ui.buttons.AcceptButton);
    const taker = await deafContext.newPage();
    await taker.goto(url);
    await taker.locator("#play-here").waitFor({ state: "visible", timeout: 15000 });
    await taker.locator("#play-here").click();
    await waitFor(taker, "the game in the taking tab", (s) => s.ui.buttons.AcceptButton, 20000);
    await deaf.locator("#play-here").waitFor({ state: "visible", timeout: 5000 });
    const frame = (await state(deaf)).frame;
    await deaf.waitForTimeout(300);
    expect((await state(deaf)).frame === frame, "the game still runs in the tab that lost it");
    await deafContext.close();
  });

  await check("two tabs without Web Locks: the older store is never written over the newer one", async () => {
    const twoContext = await browser.newContext(PHONE);
    await twoContext.addInitScript(() => {
      Object.defineProperty(navigator, "locks", { configurable: true, get: () => undefined });
    });
    const older = await twoContext.newPage();
    const logged = [];
    older.on("console", (m) => logged.push(m.text()));
    await older.goto(url);
    await tapButton(older, await waitFor(older, "the consent panel", (s) => s.ui.buttons.AcceptButton), "AcceptButton");
    await waitFor(older, "the store written", (s) => s.scene === "Game" && !s.storageWriting);
    const newer = await twoContext.newPage();
    await newer.goto(url);
    await waitFor(newer, "the Game scene in the newer tab", (s) => s.scene === "Game" && s.game);
    await dismissCovers(newer);
    await newer.evaluate(() => window.ringfall.autoplay(true));
    const won = await waitFor(newer, "a won level", (s) => s.stored.lastLevel >= 1, 60000);
    await newer.evaluate(() => window.ringfall.autoplay(false));
    await waitFor(newer, "the newer store written", (s) => !s.storageWriting);
    // The older tab goes to the background, which writes its store back.
    await older.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const refused = await waitFor(older, "the older tab to stop saving", (s) => !s.storagePersistent, 5000);
    expect(refused.stored.lastLevel === 0, `the older tab had level ${refused.stored.lastLevel}`);
    expect(logged.some((l) => l.includes("another tab has saved newer progress")), "nothing in the log");
    await older.close();
    await newer.reload();
    const after = await waitFor(newer, "the Game scene after the reload", (s) => s.scene === "Game" && s.game);
    expect(after.stored.lastLevel === won.stored.lastLevel, `stored level ${after.stored.lastLevel}, was ${won.stored.lastLevel}`);
    await twoContext.close();
  });

  await check("a second visit fetches only the page's validation, and an offline one plays", async () => {
    const visitContext = await browser.newContext(PHONE);
    const visit = await visitContext.newPage();
    await visit.goto(url);
    await waitFor(visit, "the consent panel", (s) => s.ui.buttons.AcceptButton);
    await visit.evaluate(() => navigator.serviceWorker.ready);
    await visit.waitForFunction(() => navigator.serviceWorker.controller || (location.reload(), false), null,
                                { timeout: 15000, polling: 2000 }).catch(() => {});
    await waitFor(visit, "the consent panel", (s) => s.ui.buttons.AcceptButton);
    const from = served.length;
    await visit.reload();
    await waitFor(visit, "the consent panel on the second visit", (s) => s.ui.buttons.AcceptButton);
    const fetched = served.slice(from).map((r) => `${r.path} ${r.status}`);
    const others = fetched.filter((f) => !/^\/(ringfall\.html|sw\.js) (200|304)$/.test(f));
    expect(others.length === 0, `the second visit fetched ${fetched.join(", ")}`);
    await visitContext.setOffline(true);
    await visit.reload();
    const offline = await waitFor(visit, "the consent panel offline", (s) => s.ui.buttons.AcceptButton);
    await tapButton(visit, offline, "AcceptButton");
    await waitFor(visit, "the Game scene offline", (s) => s.scene === "Game" && s.game);
    await dismissCovers(visit);
    await hold(visit, await visitContext.newCDPSession(visit), 150);
    await waitFor(visit, "smashed rings offline", (s) => s.game.ringsSmashed > 0, 5000);
    await visitContext.close();
  });

  await check("a blocked wasm shows the message, \"Try again\" recovers, and Enter and Space play", async () => {
    const blockedContext = await browser.newContext(PHONE);
    await blockedContext.route(/\.wasm$/, (route) => route.abort("blockedbyclient"));
    const blocked = await blockedContext.newPage();
    await blocked.goto(url);
    await blocked.locator("#retry").waitFor({ state: "visible", timeout: 15000 });
    const text = await blocked.locator("#problem-text").textContent();
    expect(/could not download its program \(ringfall\.[0-9a-f]{10}\.wasm/.test(text), `the message: "${text}"`);
    await blockedContext.unroute(/\.wasm$/);
    await blocked.locator("#retry").click();
    await waitFor(blocked, "the consent panel after trying again", (s) => s.ui.buttons.AcceptButton, 30000);
    await blocked.keyboard.press("Enter");
    await waitFor(blocked, "the Game scene by Enter", (s) => s.scene === "Game" && s.game);
    await dismissCovers(blocked);
    await waitFor(blocked, "the ball on the top ring", (s) => s.game.ringsSmashed === 0 && s.game.ball !== "dead");
    await blocked.keyboard.down("Space");
    await blocked.waitForTimeout(150);
    await blocked.keyboard.up("Space");
    await waitFor(blocked, "rings smashed by Space", (s) => s.game.ringsSmashed > 0, 5000);
    await blockedContext.close();
  });

  await check("a browser without WebAssembly's exceptions is told to update, and nothing is downloaded", async () => {
    const oldContext = await browser.newContext(PHONE);
    await oldContext.addInitScript(() => {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => (bytes.length < 32 ? false : validate(bytes));
    });
    const fetched = [];
    oldContext.on("request", (r) => fetched.push(r.url()));
    const old = await oldContext.newPage();
    await old.goto(url);
    await old.locator("#problem").waitFor({ state: "visible", timeout: 15000 });
    const text = await old.locator("#problem-text").textContent();
    expect(/needs a newer browser/.test(text), `the message: "${text}"`);
    expect(await old.locator("#retry").isHidden(), "no \"Try again\" for a browser that cannot run the game");
    const parts = fetched.filter((u) => /\.(wasm|data)$|ringfall\.[0-9a-f]+\.js$/.test(u));
    expect(parts.length === 0, `fetched: ${parts.join(", ")}`);
    await oldContext.close();
  });

  await check("a stalled download says so, and \"Try again\" fetches what is missing", async () => {
    const stallContext = await browser.newContext(PHONE);
    // The data never arrives: the request is held open without an answer.
    let held = [];
    await stallContext.route(/\.data$/, (route) => { held.push(route); });
    const stalled = await stallContext.newPage();
    await stalled.goto(`${url}?stall=1500`);
    await stalled.locator("#retry").waitFor({ state: "visible", timeout: 15000 });
    const text = await stalled.locator("#problem-text").textContent();
    expect(/could not download its content .*nothing arrived for 2 s/.test(text), `the message: "${text}"`);
    await stallContext.unroute(/\.data$/);
    const fetched = [];
    stalled.on("request", (r) => {
      if (!r.url().startsWith("blob:")) {
        fetched.push(new URL(r.url()).pathname);
      }
    });
    await stalled.locator("#retry").click();
    await waitFor(stalled, "the consent panel after trying again", (s) => s.ui.buttons.AcceptButton, 30000);
    expect(fetched.length === 1 && fetched[0].endsWith(".data"), `trying again fetched ${fetched.join(", ")}`);
    held = [];
    await stallContext.close();
  });

  await check("a new build replaces the old one on the next visit, and its worker drops the old cache", async () => {
    const copy = mkdtempSync(join(tmpdir(), "ringfall-build-"));
    try {
      execFileSync("cp", ["-a", `${distFolder}/.`, copy]);
      const other = await serve(copy);
      const buildContext = await browser.newContext(PHONE);
      try {
        const visit = await buildContext.newPage();
        await visit.goto(other.url);
        await waitFor(visit, "the consent panel", (s) => s.ui.buttons.AcceptButton);
        await visit.evaluate(() => navigator.serviceWorker.ready);
        const before = await visit.evaluate(() => caches.keys());
        // The next build: another page naming another worker (their compressed forms go with them).
        for (const name of ["ringfall.html", "sw.js"]) {
          const text = readFileSync(join(copy, name), "utf8");
          const next = name === "sw.js" ? text.replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "$1next"')
                                         : text.replace("<title>Ringfall</title>", "<title>Ringfall</title><!-- next build -->")
                                             .replace(/sw\.js\?build=([0-9a-f]+)/, "sw.js?build=$1next");
          writeFileSync(join(copy, name), next);
          rmSync(join(copy, `${name}.br`));
          rmSync(join(copy, `${name}.gz`));
        }
        await visit.reload();
        await waitFor(visit, "the consent panel of the next build", (s) => s.ui.buttons.AcceptButton);
        expect((await visit.content()).includes("<!-- next build -->"), "the old page was shown");
        const end = Date.now() + 15000;
        let after = [];
        while (Date.now() < end) {
          after = await visit.evaluate(() => caches.keys());
          if (after.length === 1 && !before.includes(after[0])) {
            break;
          }
          await visit.waitForTimeout(200);
        }
        expect(after.length === 1 && after[0].endsWith("next"), `caches ${after}, before ${before}`);
      } finally {
        await buildContext.close();
        other.server.close();
      }
    } finally {
      rmSync(copy, { recursive: true, force: true });
    }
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
    await waitFor(privatePage, "the toast about the storage",
                  (s) => /not saved on this visit/.test(s.ui.texts.ToastText || ""), 5000);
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
  // In a context of their own: the game's tab holds the lock in the first one.
  const replayContext = await browser.newContext(PHONE);
  const replayIn = async (text) => {
    const replayPage = await replayContext.newPage();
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

  // A first visit over DevTools' "Fast 3G" (562.5 ms round trips, 180 kB/s down, 84 kB/s up), measured to the
  // consent panel; printed, not judged, as it depends on the machine.
  let fast3gMs = 0;
  await check("a first visit over Fast 3G reaches the consent panel", async () => {
    const slowContext = await browser.newContext(PHONE);
    const slow = await slowContext.newPage();
    const slowCdp = await slowContext.newCDPSession(slow);
    await slowCdp.send("Network.enable");
    await slowCdp.send("Network.emulateNetworkConditions",
                       { offline: false, latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375 });
    const start = Date.now();
    await slow.goto(url);
    await waitFor(slow, "the consent panel", (s) => s.ui.buttons.AcceptButton, 60000);
    fast3gMs = Date.now() - start;
    await slowContext.close();
  });

  let lighthouse = null;
  await check("Lighthouse judges the page on its mobile profile", async () => {
    lighthouse = await lighthouseScores(url, executablePath);
  });

  await check("nothing was thrown", async () => {
    expect(problems.length === 0, problems.join("; "));
  });

  await replayContext.close();
  await browser.close();
  server.close();
  console.log(`web: navigation to the first Game frame: ${Math.round(returningGameFrameMs)} ms with consent ` +
              `given before (target: 1000 ms); ${Math.round(firstGameFrameMs)} ms on the first visit, consent ` +
              "tap included");
  console.log(`web: first visit over Fast 3G to the consent panel: ${fast3gMs} ms (target: 4000 ms)`);
  if (lighthouse) {
    console.log(`web: lighthouse (mobile): ${describeLighthouse(lighthouse)}`);
  }
  console.log(`web: screenshot after a few smashes: ${screenshotPath}`);
  console.log("web: download sizes (bytes):\n" + downloadSizes());
  return failures === 0 ? 0 : 1;
}

process.exit(await main());
