// Makes the web page's distribution folder from a web build: `node web/dist.mjs BUILD_PAGE_FOLDER DIST_FOLDER`.
// DIST_FOLDER is emptied and receives only what a player's browser loads: the page (ringfall.html), its program
// (script, wasm, data), the web app manifest, the icons and the service worker. Every file but the page and the
// service worker carries ten hex digits of its SHA-256 in its name, so it can be cached for ever; the page names
// them. Beside each file that compresses, FILE.br and FILE.gz hold its brotli and gzip forms for the server.
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { drawIcon, iconColours } from "./icons.mjs";

const here = new URL(".", import.meta.url).pathname;
const THEME = "#000000";

function hashed(base, ext, bytes) {
  return `${base}.${createHash("sha256").update(bytes).digest("hex").slice(0, 10)}.${ext}`;
}

export function compress(bytes) {
  return {
    gzip: gzipSync(bytes, { level: 9 }),
    brotli: brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }),
  };
}

// Writes the folder; returns [{ name, raw, gzip, brotli }] of what a first visit downloads, and the hashed names.
export function makeDist(buildFolder, distFolder, { contentFolder = join(here, "../content") } = {}) {
  const files = new Map();
  const add = (name, bytes, compressible) => files.set(name, { bytes, compressible });
  const names = {};
  for (const [key, ext] of [
    ["js", "js"],
    ["wasm", "wasm"],
    ["data", "data"],
  ]) {
    const bytes = readFileSync(join(buildFolder, `ringfall.${ext}`));
    names[key] = { url: hashed("ringfall", ext, bytes), size: bytes.length };
    add(names[key].url, bytes, true);
  }

  const preset = iconColours(JSON.parse(readFileSync(join(contentFolder, "levels.json"), "utf8")));
  const icon = (base, size, options) => {
    const bytes = drawIcon(preset, size, options);
    const name = hashed(base, "png", bytes);
    add(name, bytes, false);
    return name;
  };
  const icons = {
    favicon: icon("favicon", 32),
    apple: icon("apple-touch-icon", 180),
    i192: icon("icon-192", 192),
    i512: icon("icon-512", 512),
    maskable: icon("icon-maskable-512", 512, { maskable: true }),
  };
  const manifest = Buffer.from(
    JSON.stringify(
      {
        name: "Ringfall",
        short_name: "Ringfall",
        description: "Smash through a spinning tower of rings: hold to fall, let go before the dark segments.",
        start_url: "./ringfall.html",
        scope: "./",
        display: "fullscreen",
        orientation: "portrait",
        theme_color: THEME,
        background_color: THEME,
        icons: [
          { src: icons.i192, sizes: "192x192", type: "image/png", purpose: "any" },
          { src: icons.i512, sizes: "512x512", type: "image/png", purpose: "any" },
          { src: icons.maskable, sizes: "512x512", type: "image/png", purpose: "maskable" },
        ],
      },
      null,
      2,
    ) + "\n",
  );
  const manifestName = hashed("manifest", "webmanifest", manifest);
  add(manifestName, manifest, true);

  const fill = (text, values) =>
    text.replace(/@([A-Z_]+)@/g, (all, key) => {
      if (!(key in values)) {
        throw new Error(`web/dist.mjs: no value for ${all}`);
      }
      return values[key];
    });
  // The build's name: what its hashed files are. The page registers the worker under it, so a new build's page
  // brings its own worker.
  const build = createHash("sha256").update([...files.keys()].join("\n")).digest("hex").slice(0, 16);
  const page = fill(readFileSync(join(here, "ringfall.html"), "utf8"), {
    BUILD: build,
    RINGFALL_FILES: JSON.stringify(names),
    MANIFEST: manifestName,
    FAVICON: icons.favicon,
    APPLE_TOUCH_ICON: icons.apple,
    THEME,
  });
  add("ringfall.html", Buffer.from(page), true);

  // The service worker caches exactly this build; a new build's page registers its own, which drops the old
  // cache once it takes over.
  // The install icons are the browser's to fetch when it installs the page; a game offline needs the rest.
  const installOnly = new Set([icons.apple, icons.i192, icons.i512, icons.maskable]);
  const cached = ["ringfall.html", ...[...files.keys()].filter((n) => n !== "ringfall.html" && !installOnly.has(n))];
  const worker = fill(readFileSync(join(here, "sw.js"), "utf8"), {
    VERSION: build,
    FILES: JSON.stringify(cached),
  });
  add("sw.js", Buffer.from(worker), true);

  rmSync(distFolder, { recursive: true, force: true });
  mkdirSync(distFolder, { recursive: true });
  const sizes = [];
  for (const [name, { bytes, compressible }] of files) {
    writeFileSync(join(distFolder, name), bytes);
    const packed = compress(bytes);
    if (compressible) {
      writeFileSync(join(distFolder, `${name}.br`), packed.brotli);
      writeFileSync(join(distFolder, `${name}.gz`), packed.gzip);
    }
    sizes.push({
      name,
      raw: bytes.length,
      gzip: compressible ? packed.gzip.length : bytes.length,
      brotli: compressible ? packed.brotli.length : bytes.length,
      onInstall: installOnly.has(name),
    });
  }
  return { sizes, names, icons, manifest: manifestName };
}

// One line a file, then what a first visit downloads (everything but the install icons, which the browser
// fetches only when the page is installed) and what installing adds, against the first visit's target.
export const FIRST_VISIT_TARGET_BROTLI = 350_000;

export function sizeTable(sizes) {
  const sum = (name, rows) => {
    const total = { name, raw: 0, gzip: 0, brotli: 0 };
    for (const s of rows) {
      total.raw += s.raw;
      total.gzip += s.gzip;
      total.brotli += s.brotli;
    }
    return total;
  };
  const first = sum("first visit", sizes.filter((s) => !s.onInstall));
  const install = sum("install icons", sizes.filter((s) => s.onInstall));
  const line = (s, note = "") =>
    `  ${s.name.padEnd(34)} ${String(s.raw).padStart(9)} raw ${String(s.gzip).padStart(9)} gzip ${String(s.brotli).padStart(9)} brotli${note}`;
  const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;
  const verdict = first.brotli < FIRST_VISIT_TARGET_BROTLI ? "under" : "OVER";
  return [
    ...sizes.map((s) => line(s, s.onInstall ? " (on install)" : "")),
    line(first, ` = ${kb(first.brotli)}, ${verdict} the ${kb(FIRST_VISIT_TARGET_BROTLI)} target`),
    line(install, " (fetched only when the page is installed)"),
  ].join("\n");
}

if (process.argv[1] && resolve(process.argv[1]) === resolve(here, "dist.mjs")) {
  const [build, dist] = process.argv.slice(2);
  if (!build || !dist) {
    console.error("usage: node web/dist.mjs BUILD_PAGE_FOLDER DIST_FOLDER");
    process.exit(2);
  }
  try {
    const { sizes } = makeDist(build, dist);
    console.log(`web: ${resolve(dist)} (bytes):\n${sizeTable(sizes)}`);
  } catch (error) {
    console.error(`web/dist.mjs: ${error.message}`);
    process.exit(1);
  }
}
