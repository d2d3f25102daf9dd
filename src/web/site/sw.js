// Keeps one version of Tintwell for offline play and starts it without waiting on the network.
//
// Every file but the page's address and this worker has its content hash in its name, so a file
// at an address never changes: a page loads its own version's files whichever worker answers,
// and no page can mix two versions. This worker installs its version only once everything that
// version needs before play is in its cache (the page, loader, file list, program, the first
// screens' files of each image set in use, and every file the version before it held: unchanged
// ones are copied, changed ones downloaded and checked against their hash); until then the old
// version goes on serving. It takes over when no page of the old version is open, or at the
// start of a visit (the page asks it to); only then does it delete the old version's cache, and
// only caches of its own scope. The rest of the version is fetched and kept on first use.
"use strict";
const VERSION = "@VERSION@";
const INDEX = "@INDEX@";
const LIST = "@LIST@";
const SCOPE = self.registration.scope;
const PREFIX = "tintwell:" + SCOPE + ":";
const CACHE = PREFIX + VERSION;
const FETCH_SECONDS = 60;

// @FILES@ (the site maker writes files.js here: the naming it shares with the page's loader)

const within = (url) => url.startsWith(SCOPE);
// The file an address stands for, whatever its version: "assets/2x/bg_1.png".
function logical(url) {
  const path = new URL(url).pathname.slice(new URL(SCOPE).pathname.length);
  return decodeURIComponent(path.replace(HASHED, (m, hash, ext) => ext || ""));
}
function timedFetch(url) {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), FETCH_SECONDS * 1000);
  return fetch(url, {signal: abort.signal}).finally(() => clearTimeout(timer));
}
// A hashed file from the network, only if it is whole and the one its name says.
async function download(url) {
  const response = await timedFetch(url);
  if (!response.ok) throw new Error(url + ": " + response.status);
  const body = await response.arrayBuffer();
  const want = HASHED.exec(new URL(url).pathname);
  if (want && (await hashOf(body)) !== want[1]) throw new Error(url + ": damaged or cut short");
  return new Response(body, {headers: {"Content-Type":
                                       response.headers.get("Content-Type") || ""}});
}

// This game's caches in this scope; a cache of an older build of the worker (named
// "tintwell-VERSION", with no scope) counts as ours when it holds our own page.
async function ownCaches() {
  const names = await caches.keys();
  const own = names.filter((n) => n.startsWith(PREFIX));
  for (const name of names.filter((n) => /^tintwell-[0-9a-f]+$/.test(n))) {
    const cache = await caches.open(name);
    if (await cache.match(SCOPE + "index.html", {ignoreSearch: true})) own.push(name);
  }
  return own;
}
// Looked up by name, so that a cache deleted meanwhile is not made again empty.
async function fromOwnCaches(url, names) {
  for (const name of names) {
    const hit = await caches.match(url, {cacheName: name});
    if (hit) return hit;
  }
  return null;
}

async function install() {
  const cache = await caches.open(CACHE);
  const others = (await ownCaches()).filter((n) => n !== CACHE);
  const get = async (url) => {
    const absolute = new URL(url, SCOPE).href;
    if (await cache.match(absolute)) return;
    const held = await fromOwnCaches(absolute, others);
    await cache.put(absolute, held || await download(absolute));
  };
  await get(LIST);
  const list = await (await cache.match(new URL(LIST, SCOPE).href)).json();
  if (list.version !== VERSION) throw new Error("the file list is of another version");
  const pathOf = (f) => "assets/" + setFolder(f) + f.name;
  const art = new Set(list.files.filter((f) => f.splash === "art").map(pathOf));
  // What the old version held (and what this version's page has put here already) is in use,
  // and so are the image sets of its pictures (the splash art aside: a 3x page shows the 2x one).
  const inUse = new Set(), sets = new Set();
  for (const name of [CACHE, ...others]) {
    for (const request of await (await caches.open(name)).keys()) {
      const path = logical(request.url.split("?")[0]);
      inUse.add(path);
      if (art.has(path) || !path.endsWith(".png")) continue;
      const set = /^assets\/([23]x)\//.exec(path);
      if (set) sets.add(set[1]);
      else if (/^assets\/[^/]+$/.test(path)) sets.add("1x");
    }
  }
  if (!sets.size) sets.add("1x");
  const wanted = [INDEX, list.loader, list.program.js, list.program.wasm, list.manifest,
                  ...list.icons];
  for (const f of list.files) {
    const shown = f.splash === "art" &&
      (f.set === "1x" ? sets.has("1x") : f.set === "2x" && (sets.has("2x") || sets.has("3x")));
    if (shown || (f.first && (!f.set || sets.has(f.set))) || inUse.has(pathOf(f)))
      wanted.push(address(f));
  }
  // Four at a time; any failure leaves the version uninstalled and the old one serving.
  const queue = wanted.slice();
  const worker = async () => { while (queue.length) await get(queue.shift()); };
  await Promise.all([worker(), worker(), worker(), worker()]);
}

self.addEventListener("install", (event) => {
  event.waitUntil(install());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await ownCaches()) if (name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A page at the start of its visit asks a waiting version to take over: it does when no other
// page of this scope is open.
self.addEventListener("message", (event) => {
  if (event.data !== "take-over" || !event.ports[0]) return;
  event.waitUntil((async () => {
    const open = (await self.clients.matchAll({type: "window", includeUncontrolled: true}))
      .filter((c) => within(c.url) && c.id !== (event.source && event.source.id));
    if (open.length) return event.ports[0].postMessage("in-use");
    await self.skipWaiting();
    event.ports[0].postMessage("taken-over");
  })());
});

// The page's own address (with any query) is this version's page, from the cache at once.
function isPage(url) {
  return url.origin + url.pathname === SCOPE || url.origin + url.pathname === SCOPE + "index.html";
}
const cannotLoad = () => new Response(
  "<!doctype html><meta charset=utf-8><meta name=viewport content='width=device-width'>" +
  "<title>Tintwell</title><body style='font:18px sans-serif;text-align:center;padding:20% 8%'>" +
  "<p>Tintwell could not load: there is no network and no complete offline copy." +
  "<p><button onclick='location.reload()'>Try again</button>",
  {status: 503, headers: {"Content-Type": "text/html; charset=utf-8"}});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (!within(url.href)) return;
  if (request.mode === "navigate" && isPage(url)) {
    event.respondWith((async () => {
      const page = await (await caches.open(CACHE)).match(new URL(INDEX, SCOPE).href);
      if (page) return page;
      // The browser has evicted the copy: the network's version, or a plain word.
      try {
        return await timedFetch(request);
      } catch (e) {
        return cannotLoad();
      }
    })());
    return;
  }
  if (!HASHED.test(url.pathname)) return;
  // A file of some version: the same bytes wherever it is kept; fetched and kept on first use.
  event.respondWith((async () => {
    const hit = await fromOwnCaches(url.href, await ownCaches());
    if (hit) return hit;
    try {
      const response = await download(url.href);
      const cache = await caches.open(CACHE);
      await cache.put(url.href, response.clone());
      return response;
    } catch (e) {
      return Response.error();
    }
  })());
});
