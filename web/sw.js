// The page's service worker: keeps this build's files, so that a second visit starts without the network.
// The files with a content hash in their name come from the cache; the page is asked of the network first (a
// new build arrives on the next visit) and comes from the cache when the network fails. A new build's page
// registers the worker under the new build's name (sw.js?build=NAME); that worker fills a cache of its own and,
// once it takes over, deletes every other one.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "ringfall-" + VERSION;
const PAGE = "ringfall.html";

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // The hashed files may come from the browser's cache (the page has just fetched them); the page is asked again.
      .then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: name === PAGE ? "no-cache" : "default" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith("ringfall-") && key !== CACHE).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) {
    return;
  }
  const scope = new URL(self.registration.scope);
  const name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : "";
  if (name === "" || name === PAGE) {
    event.respondWith(
      fetch(request)
        .then((response) => {
          if (response.ok) {
            const copy = response.clone();
            caches.open(CACHE).then((cache) => cache.put(PAGE, copy));
          }
          return response;
        })
        .catch(() => caches.open(CACHE).then((cache) => cache.match(PAGE)).then((hit) => hit || Response.error())),
    );
    return;
  }
  if (FILES.includes(name)) {
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(name).then((hit) => hit || fetch(request))));
  }
});
