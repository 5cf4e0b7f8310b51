// The page's host: starts the WebAssembly game with command-line words taken from the address
// (?driver=1&lang=German&seed=7&dt=0.0166…), sizes it to the window in device pixels, forwards pointer,
// key and text events, runs the frames, and offers the automation driver as window.valence.request.
'use strict';

var Module = {
  onRuntimeInitialized() { ValenceHost.runtimeReady(); },
  onAbort(what) { ValenceHost.failed(what); },
  print(text) { console.log(text); },
  printErr(text) { console.warn(text); },
};

var ValenceHost = (function () {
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
  const timing = { navigationToFirstFrame: null, firstFrameAt: null };

  function words() {
    const out = [];
    if (driverMode) out.push('--headless', '--driver');  // the page is the screen; time moves on request
    const flags = { lang: '--lang', seed: '--seed', dt: '--dt', 'memory-mb': '--memory-mb', platform: '--platform' };
    for (const key of Object.keys(flags)) {
      const value = params.get(key);
      if (value !== null) out.push(flags[key], value);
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
    const errorPointer = callWithString(_valence_start, words().join('\n'), w, h);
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
    ValenceMirror.attach({ tap: (x, y) => {
      _valence_pointer(0, x, y, 0, 1);
      _valence_pointer(2, x, y, 0, 0);
      if (driverMode) _valence_draw();
    } });
    if (driverMode) {
      _valence_draw();
    } else {
      let last = performance.now();
      const frame = (now) => {
        const begin = performance.now();
        _valence_frame((now - last) / 1000);
        frameTimes.push(performance.now() - begin);
        if (frameTimes.length > 2000) frameTimes.shift();
        last = now;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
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
        _valence_key(8, 0, 0);
        e.preventDefault();
        return;
      }
      // One finger plays; a second one is ignored until the first lifts.
      if (pointerId !== null || !e.isPrimary) return;
      pointerId = e.pointerId;
      el.setPointerCapture(e.pointerId);
      const [x, y] = toPixels(e);
      _valence_pointer(0, x, y, e.pointerType === 'touch' ? 1 : 0, 1);
      e.preventDefault();
    });
    el.addEventListener('pointermove', (e) => {
      if (e.pointerId !== pointerId) return;
      const [x, y] = toPixels(e);
      _valence_pointer(1, x, y, e.pointerType === 'touch' ? 1 : 0, 1);
    });
    const up = (e) => {
      if (e.pointerId !== pointerId) return;
      pointerId = null;
      const [x, y] = toPixels(e);
      _valence_pointer(2, x, y, e.pointerType === 'touch' ? 1 : 0, 0);
    };
    el.addEventListener('pointerup', up);
    // Its release would take the browser back a page.
    for (const type of ['pointerup', 'mouseup', 'auxclick']) {
      el.addEventListener(type, (e) => { if (e.button === 3) e.preventDefault(); });
    }
    el.addEventListener('pointercancel', up);

    window.addEventListener('keydown', (e) => {
      firstGesture();
      const key = ValenceKeys.code(e);
      if (key < 0 || e.isComposing || ValencePhone.cardShown()) return;
      _valence_key(key, e.repeat ? 1 : 0, e.shiftKey ? 1 : 0);
      if (!ValenceKeys.keepsDefault(e, e.target === input())) e.preventDefault();
    });
    const field = input();
    field.addEventListener('input', (e) => {
      if (e.isComposing) {
        callWithString(_valence_text, field.value, 1);
        return;
      }
      if (field.value) callWithString(_valence_text, field.value, 0);
      field.value = '';
    });
    field.addEventListener('compositionend', (e) => {
      if (e.data) callWithString(_valence_text, e.data, 0);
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

  const api = {
    driverMode,
    timing,
    // The PNG the driver's screenshot request wrote to `path`, as a data URL.
    screenshot: (path) => ValenceCanvas.screenshot(path),
    frameTimes: () => frameTimes.slice(),
    textReport: () => takeString(_valence_text_report()),
    // The same JSON lines as --driver; settles once the writes the request made are durable.
    async request(line) {
      if (!started) throw new Error('the game has not started');
      const response = takeString(callWithString(_valence_request, String(line)));
      _valence_draw();
      await ValenceStore.flush();
      return response;
    },
  };
  window.valence = api;

  return {
    // The module could not load or run: say so in the player's language instead of loading forever.
    failed(what) {
      const status = document.getElementById('status');
      if (!status || started) return;
      const language = params.get('lang') || languageName(navigator.language || '') || 'English';
      status.lang = ValencePageTexts.tag(language);
      status.dir = ValencePageTexts.dir(language);
      status.textContent = ValencePageTexts.of(language).failed;
      console.warn('valence: ' + what);
    },
    runtimeReady() {
      runtimeReady = true;
      Promise.all([ValenceStore.open('valence'), ValenceFonts.ready()]).then(() => { storeReady = true; start(); });
    },
    present(surface) {
      const canvas = ValenceCanvas.canvas(surface);
      if (canvas !== shown) {
        if (shown && shown.parentNode) shown.replaceWith(canvas);
        else stage().appendChild(canvas);
        shown = canvas;
      }
      if (timing.firstFrameAt === null) {
        timing.firstFrameAt = performance.now();
        if (window.valenceReady) window.valenceReady();
      }
    },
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

if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline copy unavailable: ' + e));
}
