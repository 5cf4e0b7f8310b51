// SPDX-License-Identifier: GPL-3.0-or-later
// WebAudio for the interface cues: one buffer per cue, one voice per cue (a cue played again restarts).
// Browsers keep an audio context suspended until a user gesture, so the context is made only then (the
// host calls resume() on the first tap or key): making one can take a phone a good part of a second,
// which start-up does not wait for. Cues are kept as samples until there is a context to hold them.
var ValenceAudio = (function () {
  'use strict';
  const Context = window.AudioContext || window.webkitAudioContext;
  let context = null;
  const samples = [];
  const buffers = [];
  const voices = [];
  function buffer(index) {
    if (!buffers[index] && samples[index]) {
      const [data, rate] = samples[index];
      const b = context.createBuffer(1, Math.max(1, data.length), rate);
      b.getChannelData(0).set(data);
      buffers[index] = b;
    }
    return buffers[index];
  }
  return {
    open() { return !!Context; },
    // The rate cues are made at; the context resamples them to its own.
    sampleRate() { return context ? Math.round(context.sampleRate) : 48000; },
    load(index, pcm, rate) {
      const data = new Float32Array(pcm.length);
      for (let i = 0; i < pcm.length; ++i) data[i] = pcm[i] / 32768;
      samples[index] = [data, rate];
      buffers[index] = null;
    },
    play(index, volume) {
      if (!context || context.state !== 'running' || !buffer(index)) return;
      if (voices[index]) { try { voices[index].source.stop(); } catch (e) { /* already ended */ } }
      const source = context.createBufferSource();
      const gain = context.createGain();
      gain.gain.value = volume;
      source.buffer = buffer(index);
      source.connect(gain).connect(context.destination);
      const voice = { source, ended: false };
      source.onended = () => { voice.ended = true; };
      voices[index] = voice;
      source.start();
    },
    playing(index) { return voices[index] && !voices[index].ended ? 1 : 0; },
    // Whether a cue played now is heard (the player has tapped or typed since the page opened).
    running() { return !!context && context.state === 'running'; },
    resume() {
      if (!context && Context) {
        try { context = new Context(); } catch (e) { return; }
      }
      if (context && context.state !== 'running') context.resume();
    },
  };
})();
