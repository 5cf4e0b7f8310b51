// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every file of the page so that the game starts and plays offline. The network comes first, so a
// new build is picked up as soon as it is reachable; without a network, or with one that does not answer
// within a few seconds, the kept copy answers.
const CACHE = 'valence-v1';
// host.js holds all the page's scripts (the build joins them).
const FILES = ['./', 'index.html', 'host.js', 'valence.js', 'valence.wasm', 'manifest.webmanifest', 'icon.svg',
  'icon-192.png', 'icon-512.png'].concat(
  // The phone's card, and the game's faces.
  ['phone.css', 'fonts.css',
    'noto-sans.woff2', 'noto-sans-arabic.woff2', 'noto-sans-cjk-jp.woff2', 'noto-sans-cjk-kr.woff2',
    'noto-sans-cjk-sc.woff2', 'noto-sans-cjk-tc.woff2']);

// One build's files are kept together, under a name of their own: the build stamps BUILD (a hash of its
// files) into this file, so a new build is a new worker, which keeps its whole set before it takes over
// and then drops the sets of older builds. Answers from the network are not kept one by one, which would
// mix builds. Every fetch asks the server again (no-cache): the browser's HTTP cache may otherwise serve
// an old host.js or index.html for as long as the server allowed.
const BUILD = '@VALENCE_BUILD@';
const KEPT = CACHE + '-' + BUILD;
const fresh = (url) => new Request(url, { cache: 'no-cache', credentials: 'same-origin' });
// The answer says no-cache onward too: the page's own memory cache would otherwise reuse a file for as
// long as the server allowed, without asking this worker.
function unkept(response) {
  if (response.type !== 'basic') return response;
  const headers = new Headers(response.headers);
  headers.set('Cache-Control', 'no-cache');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(FILES.map(fresh))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE) && name !== KEPT) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// A network that does not answer (a weak signal, a captive portal) is given a few seconds; then the kept
// copy answers, and the rest of that page's files come from the copy too, so that one page load waits
// once, not once per file, and shows one build whole. A network answer that comes later is dropped.
const NETWORK_WAIT_MS = 3500;
const keptPages = new Set();  // the pages (client ids) answered from the copy

async function keptAnswer(request) {
  const kept = await (await caches.open(KEPT)).match(request, { ignoreSearch: true });
  return kept ? unkept(kept) : null;
}

function networkWithin(request, ms) {
  const network = fetch(fresh(request.url)).then(unkept);
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(() => resolve(null), ms); });
  return { network, first: Promise.race([network, late]).finally(() => clearTimeout(timer)) };
}

async function answer(event) {
  const request = event.request;
  const page = request.mode === 'navigate' ? event.resultingClientId : event.clientId;
  if (page && keptPages.has(page)) {
    const kept = await keptAnswer(request);
    if (kept) return kept;
  }
  const { network, first } = networkWithin(request, NETWORK_WAIT_MS);
  try {
    const answered = await first;
    if (answered) return answered;
  } catch (offline) {
    const kept = await keptAnswer(request);
    if (kept) return kept;
    throw offline;
  }
  const kept = await keptAnswer(request);
  if (!kept) return network;  // nothing kept to answer with: the network's answer, whenever it comes
  network.catch(() => {});
  if (page) keptPages.add(page);
  return kept;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(event));
});
