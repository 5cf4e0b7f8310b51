// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences store's browser side: one IndexedDB object store of key -> int or string. The page
// opens it and reads every entry before the game starts (open). Writes run one after another, each in its
// own transaction with strict durability; flush() settles once every write made so far has committed.
//
// Other tabs of the page write to the same database. A change made from the stored value (update) reads
// and writes its key inside one transaction, so it builds on whatever another tab committed before it;
// every committed write is announced on a BroadcastChannel, and the other tabs read that key again and
// take it into what they show (incoming) unless a write of their own to it is still to come.
//
// Should the database go away under the page (the site's data cleared), the next write opens it again;
// if that fails, writes go nowhere from then on and count as failed, and the game goes on in memory.
var ValenceStore = (function () {
  'use strict';
  const objects = 'prefs';
  let name = '';
  let db = null;
  let reopening = null;
  let lost = false;
  let queue = Promise.resolve();
  let failures = 0;
  let channel = null;
  const pendingByKey = new Map();
  const refreshing = new Set();
  // The C++ stores that can run their changes again (their addresses).
  const owners = new Set();

  const valid = (value) => (typeof value === 'number' && Number.isInteger(value)) || typeof value === 'string';

  function connect() {
    return new Promise((resolve, reject) => {
      if (typeof indexedDB === 'undefined') { reject('no IndexedDB'); return; }
      let request;
      try { request = indexedDB.open(name, 1); } catch (e) { reject(String(e)); return; }
      request.onupgradeneeded = () => request.result.createObjectStore(objects);
      request.onerror = () => reject(String(request.error));
      request.onblocked = () => reject('the database is held by another version of the page');
      request.onsuccess = () => {
        const d = request.result;
        // Another page deleting or upgrading the database waits for this connection to go.
        d.onversionchange = () => { d.close(); if (db === d) db = null; };
        d.onclose = () => { if (db === d) db = null; };
        resolve(d);
      };
    });
  }

  // A connection the browser has closed (or is closing) refuses new transactions at once.
  function usable(d) {
    try { d.transaction(objects, 'readonly'); return true; } catch (e) { return false; }
  }

  async function database() {
    if (lost) return null;
    if (db && usable(db)) return db;
    db = null;
    if (!reopening) {
      reopening = connect().then((d) => { db = d; }, (why) => {
        lost = true;
        console.warn('The preferences store could not be opened again (' + why + '): nothing is kept after this visit');
      }).finally(() => { reopening = null; });
    }
    await reopening;
    return db;
  }

  // Resolves with the value written (undefined for a deletion) once the transaction has committed.
  function transact(d, op) {
    return new Promise((resolve, reject) => {
      const tx = d.transaction(objects, 'readwrite', { durability: 'strict' });
      const s = tx.objectStore(objects);
      let written = op.value;
      if (op.kind === 'put') s.put(op.value, op.key);
      else if (op.kind === 'delete') s.delete(op.key);
      else {
        const read = s.get(op.key);
        read.onsuccess = () => {
          written = rebase(op, read.result);
          s.put(written, op.key);
        };
      }
      tx.oncomplete = () => resolve(written);
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  }

  // The value an update writes over `stored`: its change run again by the store that made it.
  function rebase(op, stored) {
    if (!owners.has(op.owner)) return op.value;
    const kind = typeof stored === 'number' && Number.isInteger(stored) ? 1 : typeof stored === 'string' ? 2 : 0;
    const text = kind === 2 ? valenceNewString(stored) : 0;
    store.rebased = op.value;
    try {
      _valence_store_rebase(op.owner, op.id, kind, kind === 1 ? stored : 0, text);
    } finally {
      if (text) _free(text);
    }
    return store.rebased;
  }

  // What another tab committed to `key`, read afresh once this tab's own writes so far have run, so the
  // newest value wins however the announcements interleave.
  async function refresh(key) {
    refreshing.delete(key);
    const d = await database();
    if (!d) return;
    const value = await new Promise((resolve) => {
      let tx;
      try { tx = d.transaction(objects, 'readonly'); } catch (e) { resolve(undefined); return; }
      const read = tx.objectStore(objects).get(key);
      tx.oncomplete = () => resolve(read.result === undefined ? null : read.result);
      tx.onerror = tx.onabort = () => resolve(undefined);
    });
    if (value !== undefined && (value === null || valid(value)) && !pendingByKey.has(key)) {
      store.incoming.push({ key, value });
    }
  }

  async function run(op) {
    let committed = false;
    for (let attempt = 0; attempt < 2 && !committed; ++attempt) {
      const d = await database();
      if (!d) break;
      try {
        op.value = await transact(d, op);
        committed = true;
      } catch (e) {
        // Only a connection that went away is worth a second try on a new one.
        if (usable(d)) { console.warn('The preferences store could not keep "' + op.key + '": ' + e); break; }
        if (db === d) db = null;
      }
    }
    const left = pendingByKey.get(op.key) - 1;
    if (left > 0) pendingByKey.set(op.key, left);
    else pendingByKey.delete(op.key);
    if (op.kind === 'update' && owners.has(op.owner)) _valence_store_forget(op.owner, op.id);
    if (!committed) { failures++; return; }
    const value = op.kind === 'delete' ? null : op.value;
    // What the update built on may differ from what this tab showed: show what was stored.
    if (op.kind === 'update' && left <= 0) store.incoming.push({ key: op.key, value });
    if (channel) channel.postMessage({ key: op.key });
  }

  function enqueue(op) {
    pendingByKey.set(op.key, (pendingByKey.get(op.key) || 0) + 1);
    after(() => run(op).catch((e) => { failures++; console.warn('The preferences store: ' + e); }));
  }

  function after(work) {
    queue = queue.then(work).catch((e) => console.warn('The preferences store: ' + e));
  }

  const store = {
    snapshot: [],
    problem: '',
    // Changes committed elsewhere (or rebased here) that the game has not taken yet: {key, value|null}.
    incoming: [],
    rebased: undefined,
    available() { return db !== null && !lost; },
    async open(storeName) {
      name = storeName;
      try { db = await connect(); } catch (why) { store.problem = String(why); return; }
      if (typeof BroadcastChannel !== 'undefined') {
        channel = new BroadcastChannel('valence-store:' + name);
        channel.onmessage = (e) => {
          const key = e.data && e.data.key;
          if (typeof key !== 'string' || refreshing.has(key)) return;
          refreshing.add(key);
          after(() => refresh(key));
        };
      }
      await new Promise((resolve) => {
        const tx = db.transaction(objects, 'readonly');
        const entries = [];
        const cursor = tx.objectStore(objects).openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return;
          // A damaged entry is left out (and kept in the database) rather than stopping the game.
          if (typeof c.key === 'string' && valid(c.value)) entries.push({ key: c.key, value: c.value });
          else store.problem = 'The preferences store skipped a damaged entry';
          c.continue();
        };
        tx.oncomplete = () => { store.snapshot = entries; resolve(); };
        tx.onerror = () => { store.problem = String(tx.error); db = null; resolve(); };
      });
    },
    put(key, value) { enqueue({ kind: 'put', key, value }); },
    remove(key) { enqueue({ kind: 'delete', key }); },
    // `value` is what the change gave on this tab's view; the transaction asks store `owner` to run
    // change `id` again on the stored value.
    update(key, value, owner, id) { enqueue({ kind: 'update', key, value, owner, id }); },
    attach(owner) { owners.add(owner); },
    detach(owner) { owners.delete(owner); },
    flush() { return queue; },
    failures() { return failures; },
  };
  return store;
})();
