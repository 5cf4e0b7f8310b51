// SPDX-License-Identifier: GPL-3.0-or-later
// The page's host: starts the WebAssembly game with command-line words taken from the address
// (?driver=1&lang=German&seed=7&dt=0.0166…), sizes it to the window in device pixels, forwards pointer,
// key and text events, runs the frames, and offers the automation driver as window.valence.request.
// The build puts the page's other scripts before this one in the file the page loads.

var Module = {
  onRuntimeInitialized() { ValenceHost.runtimeReady(); },
  onAbort(what) { ValenceHost.failed(what); },
  print(text) { console.log(text); },
  printErr(text) { console.warn(text); },
};

var ValenceHost = (function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const driverMode = params.get('driver') === '1';
  const stage = () => document.getElementById('stage');
  const input = () => document.getElementById('valence-input');
  let shown = null;
  let started = false;
  let storeReady = false;
  let runtimeReady = false;
  let pointerId = null;
  const frameTimes = [];
  let framePending = false;
  let sleepTimer = null;
  let requestFrame = null;
  const wake = () => {
    if (sleepTimer !== null) clearTimeout(sleepTimer);
    sleepTimer = null;
    if (requestFrame) requestFrame();
  };
  const timing = { navigationToFirstFrame: null, firstFrameAt: null };
  // Input waits for every face: a screen it leads to may show any script (the language tiles), and text
  // laid out without its face would keep the wrong glyphs. The faces load just after the first frame.
  let facesLoaded = false;
  const held = [];
  const given = (deliver) => { if (facesLoaded) deliver(); else held.push(deliver); };
  // A face whose answer never comes holds input for a few seconds at most: its text would show the
  // browser's fallback glyphs, which a player can still read.
  const facesWaitMs = 8000;
  function allFaces() {
    const open = () => {
      if (facesLoaded) return;
      facesLoaded = true;
      for (const deliver of held.splice(0)) deliver();
    };
    ValenceFonts.all().then(open);
    setTimeout(open, facesWaitMs);
  }
  // The steps of the start, for the start-up benchmark (bench/browser_start.mjs).
  const mark = (step) => performance.mark('valence:' + step);
  let storeOpened = null;
  let moduleRan = false;
  function openStore() {
    if (!storeOpened) storeOpened = ValenceStore.open('valence').finally(() => mark('store'));
    return storeOpened;
  }

  function words() {
    const out = [];
    if (driverMode) out.push('--headless', '--driver');  // the page is the screen; time moves on request
    const flags = { lang: '--lang', seed: '--seed', dt: '--dt', 'memory-mb': '--memory-mb', platform: '--platform' };
    for (const key of Object.keys(flags)) {
      const value = params.get(key);
      // Words are passed one a line: a line break in a value would add words of its own (--driver).
      if (value !== null && !/[\r\n]/.test(value)) out.push(flags[key], value);
    }
    if (params.get('lang') === null) {
      const language = languageName(navigator.language || '');
      if (language) out.push('--lang', language);
    }
    if (params.get('memory-mb') === null && navigator.deviceMemory) {
      out.push('--memory-mb', String(Math.round(navigator.deviceMemory * 1024)));
    }
    return out;
  }

  // The language the address or the browser asks for, as the game takes it when nothing is stored.
  const askedLanguage = () => params.get('lang') || languageName(navigator.language || '');
  function storedLanguage() {
    const entry = ValenceStore.snapshot.find((e) => e.key === 'currentLanguage');
    return entry && typeof entry.value === 'string' ? entry.value : '';
  }

  // The browser's language as the game's English language name; empty when the game has none for it.
  function languageName(tag) {
    const t = tag.toLowerCase();
    const pick = [
      [/^en-us/, 'EnglishAmerican'], [/^en/, 'English'], [/^fr/, 'French'], [/^es/, 'Spanish'],
      [/^pt/, 'Portuguese'], [/^de/, 'German'], [/^zh-(tw|hk|mo|hant)/, 'ChineseTraditional'],
      [/^zh/, 'ChineseSimplified'], [/^ja/, 'Japanese'], [/^ru/, 'Russian'], [/^ko/, 'Korean'],
      [/^it/, 'Italian'], [/^(id|in)/, 'Indonesian'], [/^ar/, 'Arabic'],
    ];
    for (const [re, name] of pick) if (re.test(t)) return name;
    return '';
  }

  function pixelSize() {
    const dpr = window.devicePixelRatio || 1;
    return [Math.max(1, Math.round(window.innerWidth * dpr)), Math.max(1, Math.round(window.innerHeight * dpr))];
  }

  function callWithString(fn, s, ...rest) {
    const p = valenceNewString(s);
    try { return fn(p, ...rest); } finally { _free(p); }
  }

  function takeString(p) {
    const s = UTF8ToString(p);
    _free(p);
    return s;
  }

  function start() {
    if (started || !storeReady || !runtimeReady) return;
    started = true;
    const [w, h] = pixelSize();
    mark('start');
    const errorPointer = callWithString(_valence_start, words().join('\n'), w, h);
    mark('started');
    if (errorPointer) {
      document.getElementById('status').textContent = 'Valence could not start: ' + takeString(errorPointer);
      return;
    }
    const lessMotion = matchMedia('(prefers-reduced-motion: reduce)');
    _valence_system_motion(lessMotion.matches ? 1 : 0);
    lessMotion.addEventListener('change', (e) => _valence_system_motion(e.matches ? 1 : 0));
    document.getElementById('status').remove();
    listen();
    ValencePhone.attach({ hold: (on) => _valence_hold(on ? 1 : 0), automated: driverMode });
    ValenceTyping.attach({ stage: stage(), box: () => takeString(_valence_typing_box()) });
    ValenceSafeArea.attach(([l, t, r, b]) => {
      _valence_safe_insets(l, t, r, b);
      if (driverMode) _valence_draw();
    });
    ValenceMirror.attach({ tap: (x, y) => {
      given(() => {
        _valence_pointer(0, x, y, 0, 1);
        _valence_pointer(2, x, y, 0, 0);
        if (driverMode) _valence_draw();
      });
    } });
    if (driverMode) {
      _valence_draw();
    } else {
      // No frame is asked for while nothing is due: the game says how long it may wait, input wakes it.
      let last = performance.now();
      const frame = (now) => {
        if (timing.firstFrameAt === null) mark('frame');
        framePending = false;
        const begin = performance.now();
        const wait = _valence_frame((now - last) / 1000);
        frameTimes.push(performance.now() - begin);
        if (frameTimes.length > 2000) frameTimes.shift();
        last = now;
        if (wait > 0) sleepTimer = setTimeout(wake, wait * 1000);
        else requestFrame();
      };
      requestFrame = () => {
        if (framePending) return;
        framePending = true;
        requestAnimationFrame(frame);
      };
      requestFrame();
    }
  }

  function toPixels(e) {
    const canvas = shown;
    const rect = canvas.getBoundingClientRect();
    return [(e.clientX - rect.left) * (canvas.width / rect.width), (e.clientY - rect.top) * (canvas.height / rect.height)];
  }

  function listen() {
    const el = stage();
    const firstGesture = () => ValenceAudio.resume();
    el.addEventListener('pointerdown', (e) => {
      firstGesture();
      // The mouse's back button goes back, as in the window, instead of leaving the page.
      if (e.pointerType === 'mouse' && e.button === 3) {
        given(() => _valence_key(8, 0, 0));
        e.preventDefault();
        return;
      }
      // One finger plays; a second one is ignored until the first lifts.
      if (pointerId !== null || !e.isPrimary) return;
      pointerId = e.pointerId;
      el.setPointerCapture(e.pointerId);
      const [x, y] = toPixels(e);
      const touch = e.pointerType === 'touch' ? 1 : 0;
      given(() => _valence_pointer(0, x, y, touch, 1));
      e.preventDefault();
    });
    el.addEventListener('pointermove', (e) => {
      if (e.pointerId !== pointerId) return;
      const [x, y] = toPixels(e);
      const touch = e.pointerType === 'touch' ? 1 : 0;
      given(() => _valence_pointer(1, x, y, touch, 1));
    });
    const up = (e) => {
      if (e.pointerId !== pointerId) return;
      pointerId = null;
      const [x, y] = toPixels(e);
      const touch = e.pointerType === 'touch' ? 1 : 0;
      given(() => _valence_pointer(2, x, y, touch, 0));
    };
    el.addEventListener('pointerup', up);
    // Its release would take the browser back a page.
    for (const type of ['pointerup', 'mouseup', 'auxclick']) {
      el.addEventListener(type, (e) => { if (e.button === 3) e.preventDefault(); });
    }
    // The browser or the system took the touch over (an edge swipe, a palm): it ends without a press.
    el.addEventListener('pointercancel', (e) => {
      if (e.pointerId !== pointerId) return;
      pointerId = null;
      _valence_pointer(3, 0, 0, e.pointerType === 'touch' ? 1 : 0, 0);
    });

    window.addEventListener('keydown', (e) => {
      firstGesture();
      const key = ValenceKeys.code(e);
      if (key < 0 || e.isComposing || ValencePhone.cardShown()) return;
      const repeat = e.repeat ? 1 : 0, shift = e.shiftKey ? 1 : 0;
      given(() => _valence_key(key, repeat, shift));
      if (!ValenceKeys.keepsDefault(e, e.target === input())) e.preventDefault();
    });
    const field = input();
    field.addEventListener('input', (e) => {
      const typed = field.value;
      if (e.isComposing) {
        given(() => callWithString(_valence_text, typed, 1));
        return;
      }
      if (typed) given(() => callWithString(_valence_text, typed, 0));
      field.value = '';
    });
    field.addEventListener('compositionend', (e) => {
      const typed = e.data;
      if (typed) given(() => callWithString(_valence_text, typed, 0));
      field.value = '';
    });
    // The game decides when typing ends; a tap elsewhere must not close the keyboard under it.
    field.addEventListener('blur', () => { if (wantText) setTimeout(() => { if (wantText) field.focus(); }, 0); });

    const resized = () => {
      const [w, h] = pixelSize();
      _valence_resize(w, h);
      if (driverMode) _valence_draw();
    };
    window.addEventListener('resize', resized);
    if (screen.orientation) screen.orientation.addEventListener('change', resized);
  }

  let wantText = false;
  let letGo = 0;

  // The store opens, and the faces of the language asked for load, while the module downloads and
  // compiles, not after.
  openStore();
  if (driverMode) ValenceFonts.all();
  else ValenceFonts.first(askedLanguage());

  // The offline copy is made once the game shows: its worker fetches every file of the page again,
  // which would otherwise share the network and the processor with the start.
  let kept = false;
  function keepOffline() {
    if (kept || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    kept = true;
    // The worker's script never from the HTTP cache: a new one is how a new build arrives.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
      .catch((e) => console.warn('offline copy unavailable: ' + e));
  }

  const api = {
    driverMode,
    timing,
    frameTimes: () => frameTimes.slice(),
  };
  if (driverMode) Object.assign(api, driverApi());
  window.valence = api;

  // Only a page opened with ?driver=1 offers the driver: it reads every answer and plays on request.
  function driverApi() {
    // Longer lines are answered, as the desktop's driver answers them, without being copied into the
    // game's memory.
    const maxRequestBytes = 1 << 20;
    const refused = (error) => JSON.stringify({ ok: false, error });
    return {
      // The PNG the driver's screenshot request wrote to `path`, as a data URL.
      screenshot: (path) => ValenceCanvas.screenshot(path),
      textReport: () => takeString(_valence_text_report()),
      wrapLines: (language, text, width) => takeString(callWithString(_valence_wrap_lines, language + '\n' + text, width)),
      // The same JSON lines as --driver, each answered, never thrown; settles once the writes the
      // request made are durable, with "stored": false when one of them failed.
      async request(line) {
        if (!started) return refused('the game has not started');
        const text = String(line);
        // A UTF-16 unit takes one to three bytes of UTF-8, so the first test spares encoding a huge line.
        if (text.length > maxRequestBytes || valenceEncoder.encode(text).length > maxRequestBytes) {
          return refused(`a request is one line of at most ${maxRequestBytes} bytes (1 MiB); this one is longer`);
        }
        const failuresBefore = ValenceStore.failures();
        const p = valenceNewString(text);
        if (!p) return refused('out of memory for this request');
        let response;
        try {
          const answer = _valence_request(p);
          if (!answer) return refused('out of memory for this answer');
          response = takeString(answer);
          _valence_draw();
        } catch (e) {
          // Something of the page's own failed under the game (a browser call refused): answered, not thrown.
          return refused('the request failed in the page: ' + e);
        } finally {
          _free(p);
        }
        await ValenceStore.flush();
        if (ValenceStore.failures() === failuresBefore) return response;
        const parsed = JSON.parse(response);
        parsed.stored = false;
        return JSON.stringify(parsed);
      },
    };
  }

  return {
    // The module could not load or run: say so in the player's language instead of loading forever.
    failed(what) {
      const status = document.getElementById('status');
      if (!status || started) return;
      keepOffline();
      const language = params.get('lang') || languageName(navigator.language || '') || 'English';
      status.lang = ValencePageTexts.tag(language);
      status.dir = ValencePageTexts.dir(language);
      status.textContent = ValencePageTexts.of(language).failed;
      console.warn('valence: ' + what);
    },
    runtimeReady() {
      mark('runtime');
      runtimeReady = true;
      // The first screen is in the stored language when there is one (the game's own choice), else in
      // the one asked for; a page driven by automation may show any screen at once, and waits for all.
      const faces = driverMode ? ValenceFonts.all()
        : ValenceHost.moduleLoaded().then(() => ValenceFonts.first(storedLanguage() || askedLanguage()));
      Promise.all([ValenceHost.moduleLoaded(), faces]).then(() => { storeReady = true; start(); });
    },
    // The module's script has run (its WebAssembly still compiling); the store has been opening since
    // the page's scripts ran, as the fonts have been loading.
    moduleLoaded() {
      if (!moduleRan) {
        moduleRan = true;
        mark('module-script');
      }
      return openStore();
    },
    present(surface) {
      const canvas = ValenceCanvas.canvas(surface);
      if (canvas !== shown) {
        if (shown && shown.parentNode) shown.replaceWith(canvas);
        else stage().appendChild(canvas);
        shown = canvas;
      }
      if (timing.firstFrameAt === null) {
        mark('first-frame');
        timing.firstFrameAt = performance.now();
        allFaces();
        keepOffline();
        ValencePhone.prepare();
        if (window.valenceReady) window.valenceReady();
      }
    },
    wake,
    // `again`: the player tapped the field that has the focus; inside that tap a fresh focus opens a
    // phone's keyboard the player had closed.
    textInput(active, again) {
      wantText = active;
      const field = input();
      clearTimeout(letGo);
      if (again && document.activeElement === field) field.blur();
      if (active) field.focus({ preventScroll: true });
      // Between one typed answer and the next the game takes no typing for a moment: a phone keyboard
      // closed then would not open again without a tap, so the field is let go only after a pause.
      else letGo = setTimeout(() => { if (!wantText) field.blur(); }, 2500);
      ValenceTyping.follow(active);
    },
  };
})();

// The module's download failing shows only as a promise nobody waits on.
window.addEventListener('unhandledrejection', (e) => ValenceHost.failed(String(e.reason && e.reason.message || e.reason)));

