// Keeps every file of the page so that the game starts and plays offline. The network comes first, so a
// new build is picked up as soon as it is reachable; without a network the kept copy answers.
const CACHE = 'valence-v1';
const FILES = ['./', 'index.html', 'host.js', 'valence.js', 'valence.wasm', 'manifest.webmanifest', 'icon.svg',
  'icon-192.png', 'icon-512.png'].concat(
  // The page's parts for phones, keys and assistive technology, and the game's faces.
  ['keys.js', 'phone.js', 'phone.css', 'page_texts.js', 'typing.js', 'mirror.js', 'fonts.js', 'fonts.css',
    'noto-sans.woff2', 'noto-sans-arabic.woff2', 'noto-sans-cjk-jp.woff2', 'noto-sans-cjk-kr.woff2',
    'noto-sans-cjk-sc.woff2', 'noto-sans-cjk-tc.woff2']);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (offline) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw offline;
    }
  })());
});
