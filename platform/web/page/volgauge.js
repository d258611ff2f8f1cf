// The page's side of the web machine: starts the WebAssembly program, resumes
// it whenever what it waits for has come (binaryen's Asyncify: the module's
// stack is unwound into a save area and wound back), shows its screen, plays
// its speaker and hands it keys and clicks.
(() => {
  "use strict";
  const ModuleBase64 = "@MODULE_BASE64@";
  const TextKind = { Cwd: 0, Dir: 1, File: 2, Env: 3, CommandTail: 4 };
  const Modifier = { Ctrl: 1, Shift: 2, Alt: 4, NumLock: 8 };
  const SaveAreaBytes = 65536;

  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const line = document.getElementById("line");
  const said = document.getElementById("said");
  const ended = document.getElementById("ended");
  const consoleText = document.getElementById("console");
  const again = document.getElementById("again");
  const context2d = canvas.getContext("2d", { alpha: false });

  // What the checks and a curious reader can look at.
  const observed = {
    state: "loading", keyRead: 0, passes: 0, title: "", soundEvents: [], exitCode: null,
    console: "", storageLine: "", canvas,
    // performance.now() of the last key, and of the frames that showed each
    // complete screen and each pass's figures, by the key read before them.
    keyAt: 0, readyAt: [], shownAt: [], audioState: "none",
  };
  const atNextFrame = (list, index) =>
    requestAnimationFrame(() => { list[index] = performance.now(); });
  window.volgauge = observed;
  const setState = (state) => {
    observed.state = state;
    document.body.dataset.state = state;
  };

  class ProgramEnd extends Error {
    constructor(code) {
      super("the program ended");
      this.code = code;
    }
  }

  // ---- The speaker: a square wave through Web Audio, timed on the machine clock.
  const TimerClockHz = 1193181;
  const Amplitude = 8000 / 32768;
  const LatencyS = 0.03;
  const MinPulseS = 0.001;
  const ReanchorAfterMs = 250;

  // One tone as the timer gives it: the high half first, `seconds` long, to loop.
  function toneBuffer(audio, divisor, cache) {
    if (cache.has(divisor)) return cache.get(divisor);
    const rate = audio.sampleRate;
    const period = (rate * divisor) / TimerClockHz;
    const length = Math.max(1, Math.round(Math.round(rate / period) * period));
    const buffer = audio.createBuffer(1, length, rate);
    const samples = buffer.getChannelData(0);
    for (let i = 0; i < length; ++i) samples[i] = i % period < period / 2 ? Amplitude : -Amplitude;
    cache.set(divisor, buffer);
    return buffer;
  }

  // The speaker's changes laid on an audio context: each stretch of sound is
  // anchored once, a fixed latency after its first change, so the clicks keep
  // the machine's rhythm.
  function speakerSchedule(audio) {
    const cache = new Map();
    let anchorS = null;
    let lastChangeMs = -1e9;
    let playing = null;
    let onAtS = 0;
    let quietAtS = -1;
    const sampleTime = (s) => Math.round(s * audio.sampleRate) / audio.sampleRate;
    return (machineMs, divisor) => {
      if (divisor === 0 && playing === null) return;
      const idle = playing === null && audio.currentTime >= quietAtS;
      if (anchorS === null || (idle && machineMs - lastChangeMs > ReanchorAfterMs))
        anchorS = audio.currentTime + LatencyS - machineMs / 1000;
      lastChangeMs = machineMs;
      const atS = sampleTime(Math.max(anchorS + machineMs / 1000, audio.currentTime));
      if (playing !== null) {
        // A tone switched off at once still sounds for a moment: a click.
        const endS = divisor === 0 ? Math.max(atS, onAtS + MinPulseS) : atS;
        playing.stop(endS);
        quietAtS = endS;
        playing = null;
      }
      if (divisor === 0) return;
      const source = audio.createBufferSource();
      source.buffer = toneBuffer(audio, divisor, cache);
      source.loop = true;
      source.connect(audio.destination);
      source.start(atS);
      playing = source;
      onAtS = atS;
    };
  }

  const speaker = {
    audio: null,
    play: null,
    // Browsers allow sound from the first key or click on.
    unlock() {
      if (this.audio === null) {
        const Audio = window.AudioContext || window.webkitAudioContext;
        if (!Audio) return;
        this.audio = new Audio();
        this.play = speakerSchedule(this.audio);
        this.audio.addEventListener("statechange", () => { observed.audioState = this.audio.state; });
      }
      observed.audioState = this.audio.state;
      if (this.audio.state === "suspended") this.audio.resume();
    },
    set(machineMs, divisor) {
      observed.soundEvents.push([machineMs, divisor]);
      if (observed.soundEvents.length > 20000) observed.soundEvents.splice(0, 10000);
      if (this.play !== null && this.audio.state === "running") this.play(machineMs, divisor);
    },
  };

  // The same schedule rendered offline: `seconds` of what `events` sound like.
  observed.renderSound = async (events, seconds, rate = 44100) => {
    const audio = new OfflineAudioContext(1, Math.round(seconds * rate), rate);
    const play = speakerSchedule(audio);
    const first = events.length > 0 ? events[0][0] : 0;
    for (const [ms, divisor] of events) play(ms - first, divisor);
    const rendered = await audio.startRendering();
    return Array.from(rendered.getChannelData(0));
  };

  // ---- The picture: whole multiples of the 4:3 picture, in device pixels.
  let pictureW = 0;
  let pictureH = 0;
  function fit() {
    if (canvas.width === 0) return;
    const ratio = window.devicePixelRatio || 1;
    const roomW = Math.floor(stage.clientWidth * ratio);
    const roomH = Math.floor(stage.clientHeight * ratio);
    const baseW = canvas.width;
    const baseH = Math.floor((canvas.width * 3) / 4);
    const multiple = Math.min(Math.floor(roomW / baseW), Math.floor(roomH / baseH));
    if (multiple >= 1) {
      pictureW = multiple * baseW;
      pictureH = multiple * baseH;
    } else if (roomW * 3 <= roomH * 4) {
      pictureW = Math.max(roomW, 1);
      pictureH = Math.max(Math.floor((roomW * 3) / 4), 1);
    } else {
      pictureH = Math.max(roomH, 1);
      pictureW = Math.max(Math.floor((roomH * 4) / 3), 1);
    }
    // On whole device pixels, so that every screen pixel stays sharp.
    canvas.style.width = `${pictureW / ratio}px`;
    canvas.style.height = `${pictureH / ratio}px`;
    canvas.style.left = `${Math.floor((roomW - pictureW) / 2) / ratio}px`;
    canvas.style.top = `${Math.floor((roomH - pictureH) / 2) / ratio}px`;
  }
  window.addEventListener("resize", fit);
  const watchRatio = () =>
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
      "change", () => { fit(); watchRatio(); }, { once: true });
  watchRatio();

  // ---- The browser's storage as C:.
  async function storageEstimate() {
    try {
      if (!navigator.storage || !navigator.storage.estimate) return null;
      const estimate = await navigator.storage.estimate();
      if (typeof estimate.quota !== "number" || typeof estimate.usage !== "number") return null;
      return estimate;
    } catch {
      return null;
    }
  }

  // ---- One run of the program.
  const moduleBytes = Uint8Array.from(atob(ModuleBase64), (c) => c.charCodeAt(0));
  const compiled = WebAssembly.compile(moduleBytes);
  let program = null;

  class Program {
    constructor(config) {
      this.config = config;
      this.wake = null;
      this.pending = null;
      this.resumed = undefined;
    }

    async start() {
      const page = {
        now_ms: () => performance.now(),
        wait_input: (keyRead) => this.suspend(() => {
          observed.keyRead = keyRead;
          setState("waiting");
          atNextFrame(observed.readyAt, keyRead);
          return new Promise((resolve) => { this.wake = resolve; });
        }),
        sleep_ms: (ms) => this.suspend(() => new Promise((resolve) => setTimeout(resolve, ms))),
        storage: (which) => this.suspend(async () => {
          const estimate = await storageEstimate();
          if (estimate === null) return -1;
          return which === 0 ? estimate.quota : estimate.quota - estimate.usage;
        }),
        enter_graphics: (width, height) => {
          canvas.width = width;
          canvas.height = height;
          canvas.hidden = false;
          fit();
        },
        present: (pointer, width, height) => {
          const pixels = new Uint8ClampedArray(this.memory().buffer, pointer, width * height * 4);
          context2d.putImageData(new ImageData(pixels, width, height), 0, 0);
        },
        leave_graphics: () => { canvas.hidden = true; },
        speaker: (machineMs, divisor) => speaker.set(machineMs, divisor),
        console_write: (pointer, length) => {
          const bytes = new Uint8Array(this.memory().buffer, pointer, length);
          observed.console += String.fromCharCode(...bytes);
        },
        pass_shown: (letter, readable, used, free, source) => {
          const place = source === 0 ? "this page's storage" : "the sample PC";
          const title = readable
            ? `VolGauge - ${String.fromCharCode(letter)}: ${place} - ${used}% used, ${free}% free`
            : "VolGauge";
          document.title = title;
          said.textContent = title;
          observed.title = title;
          ++observed.passes;
          atNextFrame(observed.shownAt, observed.keyRead);
        },
        exit: (code) => { throw new ProgramEnd(code); },
      };
      this.instance = await WebAssembly.instantiate(await compiled, { page });
      this.x = this.instance.exports;
      // The C++ objects that are not constant from the start.
      this.x.__wasm_call_ctors();
      this.saveArea = this.x.save_area();
      observed.moduleMemory = this.memory().buffer.byteLength;
      this.configure();
      setState("running");
      this.loop();
    }

    memory() { return this.x.memory; }

    // Hands a text (a byte string) to the machine through its transfer buffer.
    transfer(text) {
      const size = Math.min(text.length, this.x.transfer_size());
      const bytes = new Uint8Array(this.memory().buffer, this.x.transfer_buffer(), size);
      for (let i = 0; i < size; ++i) bytes[i] = text.charCodeAt(i);
      return size;
    }

    configure() {
      const { config, x } = this;
      x.set_display(...config.display);
      x.set_equipment(config.equipment);
      const goneAt = (drive) => Number(drive.goneAtRead > 0xffffffffn ? 0xffffffffn : drive.goneAtRead);
      if (config.storage) {
        x.add_storage_drive("C".charCodeAt(0));
        const c = config.drives.get("C");
        if (c) x.add_sample_drive("C".charCodeAt(0), 1, goneAt(c));
      } else {
        for (const [letter, drive] of config.drives) {
          x.add_sample_drive(letter.charCodeAt(0), drive.ready ? 1 : 0, goneAt(drive));
          for (const [size, free] of drive.answers) x.add_answer(letter.charCodeAt(0), size, free);
        }
      }
      const text = (kind, value) => x.add_text(kind, this.transfer(value));
      if (config.cwdGiven) text(TextKind.Cwd, config.cwd);
      config.dirs.forEach((d) => text(TextKind.Dir, d));
      config.files.forEach((f) => text(TextKind.File, f));
      config.env.forEach((e) => text(TextKind.Env, e));
      text(TextKind.CommandTail, config.args.map((a) => " " + a).join("").slice(0, 126));
    }

    // Inside a call that waits: the first time, the stack is unwound and
    // `waitFor` started; when the page winds it back, the call is made again
    // and answers what came.
    suspend(waitFor) {
      const { x } = this;
      if (x.asyncify_get_state() === 2) {
        x.asyncify_stop_rewind();
        const value = this.resumed;
        this.resumed = undefined;
        return value;
      }
      const header = new Int32Array(this.memory().buffer, this.saveArea, 2);
      header[0] = this.saveArea + 8;
      header[1] = this.saveArea + SaveAreaBytes;
      x.asyncify_start_unwind(this.saveArea);
      this.pending = waitFor();
      return 0;
    }

    async loop() {
      const { x } = this;
      for (;;) {
        try {
          x.run();
        } catch (error) {
          if (error instanceof ProgramEnd) return this.end(error.code);
          throw error;
        }
        if (x.asyncify_get_state() !== 1) return this.end(0);
        x.asyncify_stop_unwind();
        this.resumed = await this.pending;
        if (this !== program) return;
        setState("running");
        x.asyncify_start_rewind(this.saveArea);
      }
    }

    input() {
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
    }

    key(event) {
      if (event.key === "Cancel") {
        // Ctrl+Pause arrives as Cancel on some systems.
        return this.x.key(this.transfer("Pause"), 0, -1, Modifier.Ctrl, 0) ? (this.input(), true) : false;
      }
      const single = event.key.length === 1 ? event.key : "";
      const character = single ? single.charCodeAt(0) : 0;
      const letter = /^[a-zA-Z]$/.test(single) ? single.toLowerCase().charCodeAt(0) - 97 : -1;
      const altGraph = event.getModifierState && event.getModifierState("AltGraph");
      const modifiers = (event.ctrlKey && !altGraph ? Modifier.Ctrl : 0) |
        (event.shiftKey ? Modifier.Shift : 0) | (event.altKey && !altGraph ? Modifier.Alt : 0) |
        (event.getModifierState && event.getModifierState("NumLock") ? Modifier.NumLock : 0);
      if (!this.x.key(this.transfer(event.code), character, letter, modifiers, event.repeat ? 1 : 0)) return false;
      this.input();
      return true;
    }

    // The screen pixel under the pointer, whatever the picture's scale.
    click(clientX, clientY) {
      const rect = canvas.getBoundingClientRect();
      if (rect.width === 0 || rect.height === 0) return;
      const x = Math.floor(((clientX - rect.left) * canvas.width) / rect.width);
      const y = Math.floor(((clientY - rect.top) * canvas.height) / rect.height);
      if (this.x.click(x, y)) this.input();
    }

    end(code) {
      program = null;
      observed.exitCode = code;
      canvas.hidden = true;
      const text = observed.console.replace(/\r/g, "").trim();
      consoleText.textContent = text !== "" ? text : "VolGauge has ended.";
      if (code !== 0) consoleText.textContent += `\n(exit code ${code})`;
      ended.hidden = false;
      setState("ended");
      again.focus();
    }
  }

  // ---- Keys, clicks and taps.
  const PassedOn = new Set(["F5", "F11", "F12"]);
  window.addEventListener("keydown", (event) => {
    if (program === null || event.isComposing) return;
    observed.keyAt = event.timeStamp;
    speaker.unlock();
    if (program.key(event) && !PassedOn.has(event.code)) event.preventDefault();
  });
  canvas.addEventListener("pointerdown", (event) => {
    speaker.unlock();
    if (program !== null && event.isPrimary) {
      event.preventDefault();
      program.click(event.clientX, event.clientY);
    }
  });
  canvas.addEventListener("pointerup", () => speaker.unlock());

  // ---- The page's address, and the start.
  let startConfig = null;
  async function begin() {
    observed.console = "";
    observed.exitCode = null;
    observed.keyRead = 0;
    observed.readyAt = [];
    observed.shownAt = [];
    ended.hidden = true;
    program = new Program(startConfig);
    await program.start();
    canvas.focus();
  }
  again.addEventListener("click", () => { speaker.unlock(); begin(); });

  async function main() {
    const parsed = VolGaugeAddress.parseQuery(location.search);
    if (parsed.error !== undefined) {
      line.textContent = `This address is refused: ${parsed.error}`;
      canvas.hidden = true;
      setState("refused");
      return;
    }
    startConfig = parsed.config;
    startConfig.storage = !startConfig.describesDrives;
    if (startConfig.storage) {
      const estimate = await storageEstimate();
      observed.storageLine = estimate === null ? "none" : "storage";
      line.textContent = estimate === null
        ? "This browser reports no storage for this page: C: reads as a missing disk."
        : "C: is this page's storage, as the browser reports it.";
    } else {
      line.textContent = "A sample PC, as the page's address describes it.";
    }
    await begin();
  }
  main();
})();
