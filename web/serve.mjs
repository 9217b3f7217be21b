// Serves the web page's distribution folder on localhost: `node web/serve.mjs FOLDER [PORT]` prints the page's URL.
// Only regular files that resolve inside FOLDER (symbolic links followed, then checked) are sent; nothing is listed,
// nothing written. Requests must name this server's own address in Host, so that a page on another origin cannot
// reach it through a rebound DNS name.
//
// The headers are those the README gives for hosting the page elsewhere:
//   - a file with a content hash in its name never changes: Cache-Control: public, max-age=31536000, immutable;
//   - the page and the service worker keep their names: Cache-Control: no-cache, with an ETag answered by 304;
//   - FILE.br and FILE.gz beside a file are its brotli and gzip forms, sent by Accept-Encoding with
//     Content-Encoding, Content-Length and Vary: Accept-Encoding.
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile, realpath, stat } from "node:fs/promises";
import { basename, extname, join, sep } from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// NAME.0123456789.EXT: ten hex digits of the content's SHA-256.
export const HASHED_NAME = /\.[0-9a-f]{10}\.[a-z]+$/;

// Which precompressed form suits the request, best first.
function encodings(acceptEncoding) {
  const offered = new Map();
  for (const part of String(acceptEncoding || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    offered.set(name, q ? Number(q[1]) : 1);
  }
  const allowed = (name) => (offered.get(name) ?? offered.get("*") ?? 0) > 0;
  return [
    ["br", ".br"],
    ["gzip", ".gz"],
  ].filter(([name]) => allowed(name));
}

async function regularFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

// Starts the server; resolves to { server, url } once it listens. Port 0 picks a free one. `onRequest`, when given,
// hears each answered request as { path, status, encoding, headers }.
export async function serve(folder, port = 0, { onRequest } = {}) {
  const root = await realpath(folder);
  let ownHosts = new Set();
  const server = createServer(async (request, response) => {
    let path = "";
    const answer = (status, headers = {}, body = undefined) => {
      response.writeHead(status, headers);
      response.end(request.method === "HEAD" ? undefined : body);
      if (onRequest) {
        onRequest({ path, status, encoding: headers["Content-Encoding"] || "", headers, requestHeaders: request.headers });
      }
    };
    try {
      if (!ownHosts.has(String(request.headers.host || "").toLowerCase())) {
        answer(421, { "Content-Type": "text/plain" }, "this server answers only for its own address\n");
        return;
      }
      if (request.method !== "GET" && request.method !== "HEAD") {
        answer(405, { Allow: "GET, HEAD" });
        return;
      }
      try {
        path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
      } catch {
        path = "";
      }
      if (path === "" || path.includes("\0")) {
        answer(400);
        return;
      }
      const wanted = join(root, path === "/" ? "ringfall.html" : path);
      // The precompressed forms are chosen here, never asked for by name.
      if (/\.(br|gz)$/.test(wanted)) {
        answer(404);
        return;
      }
      let file;
      try {
        file = await realpath(wanted);
      } catch {
        answer(404);
        return;
      }
      if (!file.startsWith(root + sep) || !(await regularFile(file))) {
        answer(file.startsWith(root + sep) || file === root ? 404 : 403);
        return;
      }
      const hashed = HASHED_NAME.test(basename(file));
      const headers = {
        "Content-Type": TYPES[extname(file)] || "application/octet-stream",
        "Cache-Control": hashed ? "public, max-age=31536000, immutable" : "no-cache",
        "X-Content-Type-Options": "nosniff",
      };
      let body = null;
      for (const [name, suffix] of encodings(request.headers["accept-encoding"])) {
        const packed = file + suffix;
        // The compressed form too must be a regular file inside the folder.
        let real;
        try {
          real = await realpath(packed);
        } catch {
          continue;
        }
        if (real.startsWith(root + sep) && (await regularFile(real))) {
          body = await readFile(real);
          headers["Content-Encoding"] = name;
          break;
        }
      }
      if (body === null) {
        body = await readFile(file);
      }
      headers.Vary = "Accept-Encoding";
      if (!hashed) {
        const tag = `"${createHash("sha256").update(body).digest("hex").slice(0, 20)}${headers["Content-Encoding"] ? "-" + headers["Content-Encoding"] : ""}"`;
        headers.ETag = tag;
        const match = String(request.headers["if-none-match"] || "")
          .split(",")
          .map((t) => t.trim().replace(/^W\//, ""));
        if (match.includes(tag) || match.includes("*")) {
          answer(304, { ETag: tag, "Cache-Control": headers["Cache-Control"], Vary: headers.Vary });
          return;
        }
      }
      headers["Content-Length"] = body.length;
      answer(200, headers, body);
    } catch {
      if (!response.headersSent) {
        answer(500);
      }
    }
  });
  await new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", done);
  });
  const bound = server.address().port;
  ownHosts = new Set([`127.0.0.1:${bound}`, `localhost:${bound}`]);
  return { server, url: `http://127.0.0.1:${bound}/ringfall.html` };
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node web/serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const { url } = await serve(folder, Number(port || 8080));
  console.log(`Ringfall is served at ${url} (Ctrl+C stops it)`);
}
