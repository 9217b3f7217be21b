// How the page starts, measured in headless Chromium as a phone: the main thread's long tasks (over 50 ms) from
// navigation to the consent panel, with the blocking time they add up to (each one's share over 50 ms, as
// Lighthouse counts it), the page's own start marks (performance.mark "ringfall:…"), and the time to the consent
// panel; optionally with the CPU slowed down (--cpu N, as Lighthouse's mobile profile does with 4) and over
// DevTools' "Fast 3G" (--fast3g). Usage: node web/tests/start.mjs [PAGE_FOLDER] [--cpu N] [--fast3g] [--runs N].
import { execFileSync } from "node:child_process";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const folder = resolve(args.find((a, i) => !a.startsWith("--") && !["--cpu", "--runs"].includes(args[i - 1])) ||
                       "build/web/apps/web");
const cpu = Number(option("--cpu", "1"));
const runs = Number(option("--runs", "1"));
const fast3g = args.includes("--fast3g");
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const executablePath = process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();

const { server, url } = await serve(join(folder, "dist"), 0);
const browser = await chromium.launch({ executablePath, headless: true, args: ["--enable-unsafe-swiftshader"] });
for (let run = 1; run <= runs; ++run) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(() => {
    window.__longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        window.__longTasks.push([Math.round(e.startTime), Math.round(e.duration)]);
      }
    }).observe({ type: "longtask", buffered: true });
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (cpu > 1) {
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  }
  if (fast3g) {
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375 });
  }
  const start = Date.now();
  await page.goto(url);
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    const ready = await page.evaluate(() => {
      const s = window.ringfall && window.ringfall.state ? window.ringfall.state() : null;
      return !!(s && s.ui && s.ui.buttons && s.ui.buttons.AcceptButton);
    });
    if (ready) {
      break;
    }
    await page.waitForTimeout(20);
  }
  const consentMs = Date.now() - start;
  await page.waitForTimeout(1000);
  const report = await page.evaluate(() => ({
    tasks: window.__longTasks,
    marks: performance.getEntriesByType("mark").filter((m) => m.name.startsWith("ringfall:"))
      .map((m) => [m.name.slice(9), Math.round(m.startTime)]),
    measures: performance.getEntriesByType("measure").filter((m) => m.name.startsWith("ringfall:"))
      .map((m) => [m.name.slice(9), Math.round(m.duration)]),
  }));
  const blocking = report.tasks.reduce((sum, [, d]) => sum + Math.max(0, d - 50), 0);
  console.log(`run ${run}: consent panel after ${consentMs} ms (cpu x${cpu}${fast3g ? ", Fast 3G" : ""}); ` +
              `long tasks ${JSON.stringify(report.tasks)}, blocking ${blocking} ms`);
  if (report.marks.length > 0) {
    console.log(`  marks (ms since navigation): ${report.marks.map(([n, t]) => `${n} ${t}`).join(", ")}`);
  }
  if (report.measures.length > 0) {
    console.log(`  steps (ms): ${report.measures.map(([n, t]) => `${n} ${t}`).join(", ")}`);
  }
  await context.close();
}
await browser.close();
server.close();
