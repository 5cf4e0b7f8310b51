// The preferences store's browser side: one IndexedDB object store of key -> int or string. The page
// opens it and reads every entry before the game starts (open); each write is its own transaction with
// strict durability, and flush() settles once every write made so far has committed.
var ValenceStore = (function () {
  'use strict';
  let db = null;
  let pending = Promise.resolve();
  let failures = 0;
  const store = {
    snapshot: [],
    problem: '',
    available() { return db !== null; },
    open(name) {
      return new Promise((resolve) => {
        if (typeof indexedDB === 'undefined') { store.problem = 'no IndexedDB'; resolve(); return; }
        let request;
        try { request = indexedDB.open(name, 1); } catch (e) { store.problem = String(e); resolve(); return; }
        request.onupgradeneeded = () => request.result.createObjectStore('prefs');
        request.onerror = () => { store.problem = String(request.error); resolve(); };
        request.onsuccess = () => {
          db = request.result;
          const tx = db.transaction('prefs', 'readonly');
          const entries = [];
          const cursor = tx.objectStore('prefs').openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) return;
            const ok = typeof c.key === 'string' &&
              ((typeof c.value === 'number' && Number.isInteger(c.value)) || typeof c.value === 'string');
            // A damaged entry is left out (and kept in the database) rather than stopping the game.
            if (ok) entries.push({ key: c.key, value: c.value });
            else store.problem = 'The preferences store skipped a damaged entry';
            c.continue();
          };
          tx.oncomplete = () => { store.snapshot = entries; resolve(); };
          tx.onerror = () => { store.problem = String(tx.error); db = null; resolve(); };
        };
      });
    },
    write(action) {
      if (!db) return;
      const done = new Promise((resolve) => {
        const tx = db.transaction('prefs', 'readwrite', { durability: 'strict' });
        action(tx.objectStore('prefs'));
        tx.oncomplete = () => resolve();
        tx.onerror = tx.onabort = () => { failures++; resolve(); };
      });
      pending = pending.then(() => done);
    },
    put(key, value) { store.write((s) => s.put(value, key)); },
    remove(key) { store.write((s) => s.delete(key)); },
    flush() { return pending; },
    failures() { return failures; },
  };
  return store;
})();
