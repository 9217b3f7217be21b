// Lighthouse's judgement of the page on its mobile profile (an emulated mid-range phone on a throttled network),
// against the same Chromium the browser tests drive: the four category scores and the figures behind them.
// `node web/tests/lighthouse.mjs URL` prints them; the browser tests call lighthouseScores().
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";

const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];

export async function lighthouseScores(url, chromePath) {
  const chrome = await chromeLauncher.launch({
    chromePath,
    chromeFlags: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox"],
    logLevel: "silent",
  });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error", onlyCategories: CATEGORIES });
    const { categories, audits } = result.lhr;
    const scores = Object.fromEntries(CATEGORIES.map((c) => [c, Math.round(100 * (categories[c].score ?? 0))]));
    // What each category lost points on, for whoever reads the line.
    const failed = Object.fromEntries(
      CATEGORIES.map((c) => [
        c,
        categories[c].auditRefs
          .filter((ref) => ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 0.9)
          .map((ref) => ref.id),
      ]),
    );
    return {
      scores,
      failed,
      totalBlockingTimeMs: Math.round(audits["total-blocking-time"].numericValue),
      interactiveMs: Math.round(audits.interactive.numericValue),
      largestContentfulPaintMs: Math.round(audits["largest-contentful-paint"].numericValue),
    };
  } finally {
    await chrome.kill();
  }
}

export function describe(report) {
  const s = report.scores;
  const lost = Object.entries(report.failed)
    .filter(([, ids]) => ids.length > 0)
    .map(([c, ids]) => `${c}: ${ids.join(", ")}`)
    .join("; ");
  return (
    `performance ${s.performance}, accessibility ${s.accessibility}, best practices ${s["best-practices"]}, ` +
    `SEO ${s.seo} (target: 90 each); total blocking time ${report.totalBlockingTimeMs} ms (target: 300 ms), ` +
    `time to interactive ${report.interactiveMs} ms, largest contentful paint ${report.largestContentfulPaintMs} ms` +
    (lost ? `; below 0.9: ${lost}` : "")
  );
}

if (process.argv[1] && new URL(import.meta.url).pathname === process.argv[1]) {
  const [url] = process.argv.slice(2);
  if (!url) {
    console.error("usage: node web/tests/lighthouse.mjs URL");
    process.exit(2);
  }
  const chromePath = process.env.CHROMIUM || "chromium";
  console.log(`lighthouse (mobile): ${describe(await lighthouseScores(url, chromePath))}`);
}
