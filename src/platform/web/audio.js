// SPDX-License-Identifier: GPL-3.0-or-later
// WebAudio for the interface cues: one buffer per cue, one voice per cue (a cue played again restarts).
// Browsers keep an audio context suspended until a user gesture; the host calls resume() on the first
// tap or key.
var ValenceAudio = (function () {
  'use strict';
  let context = null;
  const buffers = [];
  const voices = [];
  return {
    open() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      try { context = new Context(); } catch (e) { return false; }
      return true;
    },
    sampleRate() { return context ? Math.round(context.sampleRate) : 44100; },
    load(index, samples, rate) {
      const buffer = context.createBuffer(1, Math.max(1, samples.length), rate);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) data[i] = samples[i] / 32768;
      buffers[index] = buffer;
    },
    play(index, volume) {
      if (!context || context.state !== 'running' || !buffers[index]) return;
      if (voices[index]) { try { voices[index].source.stop(); } catch (e) { /* already ended */ } }
      const source = context.createBufferSource();
      const gain = context.createGain();
      gain.gain.value = volume;
      source.buffer = buffers[index];
      source.connect(gain).connect(context.destination);
      const voice = { source, ended: false };
      source.onended = () => { voice.ended = true; };
      voices[index] = voice;
      source.start();
    },
    playing(index) { return voices[index] && !voices[index].ended ? 1 : 0; },
    resume() { if (context && context.state !== 'running') context.resume(); },
  };
})();
