// Keeps the game for offline play. Files whose address carries the build's version (?v=) never
// change, so they are answered from the cache once fetched; the page, its loader and the file
// list are asked of the network first and fall back to the cache without one. The code and the
// assets a first visit fetched before this worker took over are put in the cache by the page
// itself, from the bytes it holds, and the icons after them, so that installing downloads only
// the small files here while the page is still loading.
const VERSION = "@VERSION@";
const CACHE = "tintwell-" + VERSION;
const CORE = ["./", "index.html", "loader.js", "files.json", "manifest.webmanifest"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tintwell-") && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  if (url.searchParams.get("v") === VERSION) {
    event.respondWith(caches.open(CACHE).then((c) => c.match(request).then((hit) => hit ||
      fetch(request).then((response) => {
        if (response.ok) c.put(request, response.clone());
        return response;
      }))));
    return;
  }
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((c) => c.put(request, copy));
    }
    return response;
  }).catch(() => caches.open(CACHE).then((c) =>
    c.match(request, {ignoreSearch: true}).then((hit) => hit || (request.mode === "navigate"
      ? c.match("index.html") : Response.error())))));
});
