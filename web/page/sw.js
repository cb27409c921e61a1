// Offline play once loaded: the page's files are cached on install; each
// request goes to the network first (so a new build is always the one played
// when online) and falls back to the cache without a network.
const CACHE = "nightward-v1";
const FILES = ["./", "index.html", "main.js", "manifest.webmanifest", "icon.svg",
               "nightward-page.js", "nightward-page.wasm", "nightward-page.data"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET" || new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(event.request)
    .then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(event.request, copy));
      }
      return response;
    })
    .catch(() => caches.match(event.request, { ignoreSearch: true })
      .then((hit) => hit || new Response("offline, and not cached", { status: 503 }))));
});
