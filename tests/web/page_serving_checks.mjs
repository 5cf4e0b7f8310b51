// SPDX-License-Identifier: GPL-3.0-or-later
// How the page is served and installed: the manifest's fields, icons and pictures (the icons drawn by the
// desktop's own tool, the maskable one within its safe circle); a network that takes a request and never
// answers, which the service worker's copy stands in for; and scripts/serve_web.py, whose brotli and gzip
// answers decode to the very files of the build. Run by web_test.mjs:
//   await pageServingChecks({ browser, buildWeb, desktopBinary, check });
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.css': 'text/css', '.woff2': 'font/woff2' };

// A PNG's width and height, from its header.
function pngSize(bytes) {
  return bytes.subarray(1, 4).toString() === 'PNG' ? `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}` : null;
}

// Serves `dir`; while `site.stalled`, a request is taken and never answered (a network that hangs).
async function stallableServer(dir) {
  const site = { stalled: false, held: [] };
  const server = http.createServer((req, res) => {
    if (site.stalled) { site.held.push(res); return; }
    const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    if (name.includes('..') || name.includes('/')) { res.writeHead(404).end(); return; }
    try {
      const body = readFileSync(path.join(dir, name));
      res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.origin = `http://127.0.0.1:${server.address().port}`;
  site.close = async () => {
    server.closeAllConnections();
    if (server.listening) await new Promise((resolve) => server.close(resolve));
  };
  return site;
}

const started = (page, timeout) => page.waitForFunction(
  () => window.valence && window.valence.timing.firstFrameAt !== null, { timeout });

async function manifestAndIcons({ browser, buildWeb, desktopBinary, check }) {
  const site = await stallableServer(buildWeb);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${site.origin}/index.html`);
    const cdp = await page.createCDPSession();
    const got = await cdp.send('Page.getAppManifest');
    check(got.errors.length === 0, `the manifest parses without errors (${JSON.stringify(got.errors)})`);
    const m = JSON.parse(got.data);
    for (const field of ['id', 'name', 'short_name', 'description', 'lang', 'dir', 'start_url', 'display', 'orientation']) {
      check(typeof m[field] === 'string' && m[field].length > 0, `the manifest names its ${field} (${m[field]})`);
    }
    check(Array.isArray(m.categories) && m.categories.includes('games'), `the manifest's categories (${m.categories})`);
    // Every picture it names is there, of the size it says.
    for (const entry of [...m.icons, ...m.screenshots]) {
      let bytes = null;
      try { bytes = readFileSync(path.join(buildWeb, entry.src)); } catch { /* reported below */ }
      const size = bytes && (entry.type === 'image/png' ? pngSize(bytes) : 'any');
      check(size === entry.sizes, `${entry.src} is there, ${entry.sizes} as the manifest says (${size})`);
    }
    const icon = (purpose, sizes) => m.icons.find((i) => i.purpose === purpose && i.sizes === sizes);
    check(icon('any', '192x192') && icon('any', '512x512') && icon('maskable', '512x512'),
      'icons of 192 and 512 px, and a maskable one of 512 px');
    const wide = m.screenshots.filter((s) => s.form_factor === 'wide'), narrow = m.screenshots.filter((s) => s.form_factor === 'narrow');
    check(wide.length > 0 && narrow.length > 0, `pictures for wide screens (${wide.length}) and for phones (${narrow.length})`);
    for (const s of m.screenshots) {
      const [w, h] = s.sizes.split('x').map(Number);
      check(Math.min(w, h) >= 320 && Math.max(w, h) <= 3840 && Math.max(w, h) / Math.min(w, h) <= 2.3 && s.label,
        `${s.src}: within the sizes and shapes an install prompt shows, labelled`);
    }

    // The page's icon is the desktop's: the same tool, the same bytes.
    const tool = path.join(path.dirname(desktopBinary), 'valence_package_files');
    const scratch = mkdtempSync(path.join(os.tmpdir(), 'valence-icon-'));
    try {
      for (const [command, file] of [['icon', 'icon-512.png'], ['icon-maskable', 'icon-maskable-512.png']]) {
        execFileSync(tool, [command, '512', path.join(scratch, file)]);
        check(readFileSync(path.join(scratch, file)).equals(readFileSync(path.join(buildWeb, file))),
          `the page's ${file} is what the desktop's icon tool draws`);
      }
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }

    // The maskable icon, as the browser decodes it: opaque everywhere, and nothing but its ground
    // outside the middle circle of 80 %, which every launcher's shape keeps.
    for (const entry of m.icons.filter((i) => i.purpose === 'maskable')) {
      const zone = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.naturalWidth; c.height = image.naturalHeight;
        const ctx = c.getContext('2d');
        ctx.drawImage(image, 0, 0);
        const d = ctx.getImageData(0, 0, c.width, c.height).data;
        const side = c.width, r = 0.4 * side;
        let clear = 0, stray = 0, inside = 0;
        for (let y = 0; y < side; ++y) {
          for (let x = 0; x < side; ++x) {
            const i = (y * side + x) * 4;
            if (d[i + 3] !== 255) ++clear;
            const ground = d[i] === d[0] && d[i + 1] === d[1] && d[i + 2] === d[2];
            if (Math.hypot(x + 0.5 - side / 2, y + 0.5 - side / 2) > r) stray += ground ? 0 : 1;
            else inside += ground ? 0 : 1;
          }
        }
        return { side, clear, stray, inside };
      }, entry.src);
      check(zone.clear === 0 && zone.stray === 0 && zone.inside > zone.side * zone.side / 4,
        `the maskable ${entry.sizes} icon fills its square and keeps the tile inside the safe circle (${JSON.stringify(zone)})`);
    }
  } finally {
    await context.close();
    await site.close();
  }
}

// Once kept, the page starts from its copy when the network takes every request and never answers.
async function stalledNetwork({ browser, buildWeb, check }) {
  const site = await stallableServer(buildWeb);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${site.origin}/index.html?driver=1&seed=5`);
    await started(page, 60000);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    await started(page, 60000);
    const before = await page.evaluate(() => performance.timeOrigin);
    site.stalled = true;
    // Generous waits: they end a test that would otherwise hang, and measure nothing.
    let shown = false;
    try {
      await page.reload({ waitUntil: 'domcontentloaded', timeout: 90000 });
      await started(page, 60000);
      shown = (await page.evaluate(() => performance.timeOrigin)) !== before;
    } catch (e) {
      console.log(`     (the page did not start: ${e.message.split('\n')[0]})`);
    }
    check(site.held.length > 0, `the stalled network took the page's requests and answered none (${site.held.length})`);
    check(shown, 'with the network taking requests and never answering, the page starts from its kept copy');
    if (shown) {
      const played = await page.evaluate(async () => {
        const ask = async (r) => JSON.parse(await window.valence.request(JSON.stringify(r)));
        await ask({ cmd: 'advance', seconds: 3 });
        return (await ask({ cmd: 'tap', name: 'm1_Start_Button' })).hit;
      }).catch((e) => String(e));
      check(played === 'm1_Start_Button', `the kept page plays (${played})`);
    }
  } finally {
    site.stalled = false;
    for (const res of site.held) res.destroy();
    await context.close();
    await site.close();
  }
}

// scripts/serve_web.py on `dir`, on a free port; resolves to { origin, stop }.
async function serveWeb(dir) {
  const server = spawn('python3', [path.join(root, 'scripts/serve_web.py'), dir, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const first = await readline.createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  const origin = first.value.match(/http:\/\/[0-9.:]+/)[0];
  return { origin, stop: () => new Promise((resolve) => { server.on('exit', resolve); server.kill(); }) };
}

// One GET with the given Accept-Encoding, the body as sent (not decoded).
const raw = (url, encoding) => new Promise((resolve, reject) => {
  const headers = encoding === null ? {} : { 'Accept-Encoding': encoding };
  http.get(url, { headers }, (res) => {
    const parts = [];
    res.on('data', (p) => parts.push(p));
    res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
  }).on('error', reject);
});

async function precompressed({ browser, buildWeb, check }) {
  const server = await serveWeb(buildWeb);
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, undefined: (b) => b };
  try {
    const cases = [
      // Accept-Encoding, the coding expected
      ['gzip, deflate, br', 'br'],
      ['br;q=1.0, gzip;q=0.8', 'br'],
      ['gzip', 'gzip'],
      ['gzip, br;q=0', 'gzip'],
      ['*', 'br'],
      ['identity', undefined],
      [null, undefined],
    ];
    for (const file of ['index.html', 'host.js', 'valence.js', 'valence.wasm', 'fonts.css', 'manifest.webmanifest', 'sw.js']) {
      const original = readFileSync(path.join(buildWeb, file));
      for (const [accept, coding] of cases) {
        const r = await raw(`${server.origin}/${file}`, accept);
        const vary = (r.headers.vary || '').toLowerCase().includes('accept-encoding');
        let same = false;
        try { same = decode[r.headers['content-encoding']](r.body).equals(original); } catch { /* not the coding said */ }
        check(r.status === 200 && r.headers['content-encoding'] === coding && vary && same &&
          r.headers['content-type'].startsWith(types[path.extname(file)]),
          `${file} asked with ${JSON.stringify(accept)}: ${coding || 'as it is'}, Vary: Accept-Encoding, decoded equal ` +
          `(${r.headers['content-encoding']}, ${r.headers['content-type']}, ${r.body.length} of ${original.length} bytes)`);
      }
    }
    const wasm = await raw(`${server.origin}/valence.wasm`, 'br');
    check(wasm.body.length < readFileSync(path.join(buildWeb, 'valence.wasm')).length * 0.6,
      `the module goes out compressed (${wasm.body.length} bytes)`);
    for (const file of ['noto-sans.woff2', 'icon-512.png']) {
      const r = await raw(`${server.origin}/${file}`, 'gzip, br');
      check(r.headers['content-encoding'] === undefined && r.body.equals(readFileSync(path.join(buildWeb, file))),
        `${file}, compressed already, goes out as it is`);
    }

    // The page plays from this server.
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(`${server.origin}/index.html?seed=5`);
      await started(page, 60000);
      const module = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => e.name.endsWith('/valence.wasm')).map((e) => [e.encodedBodySize, e.decodedBodySize])[0]);
      check(module && module[0] < module[1], `the page starts from serve_web.py, its module sent compressed (${module})`);
    } finally {
      await context.close();
    }
  } finally {
    await server.stop();
  }

  // A copy older than its file is left from an earlier build: the file goes out as it is.
  const dir = mkdtempSync(path.join(os.tmpdir(), 'valence-serve-'));
  const stale = await (async () => {
    writeFileSync(path.join(dir, 'a.js'), 'new');
    writeFileSync(path.join(dir, 'a.js.br'), zlib.brotliCompressSync(Buffer.from('old')));
    const past = new Date(Date.now() - 3600e3);
    utimesSync(path.join(dir, 'a.js.br'), past, past);
    const s = await serveWeb(dir);
    try { return await raw(`${s.origin}/a.js`, 'br'); } finally { await s.stop(); }
  })();
  rmSync(dir, { recursive: true, force: true });
  check(stale.headers['content-encoding'] === undefined && stale.body.toString() === 'new',
    `a copy older than its file is not served (${stale.headers['content-encoding']}, "${stale.body}")`);
}

export async function pageServingChecks(env) {
  for (const part of [manifestAndIcons, precompressed, stalledNetwork]) {
    try {
      await part(env);
    } catch (e) {
      env.check(false, `${part.name}: ${e && e.stack || e}`);
    }
  }
}
