// The page's side of the web machine: starts the WebAssembly program, resumes
// it whenever what it waits for has come (binaryen's Asyncify: the module's
// stack is unwound into a save area and wound back), shows its screen, plays
// its speaker and hands it keys and clicks.
(() => {
  "use strict";
  const ModuleBase64 = "@MODULE_BASE64@";
  // The module, compiled the moment the script runs: it is inline, so nothing
  // waits on the network, and one this small compiles at once on this thread
  // (where a browser will not, in the background). A browser or a policy
  // without WebAssembly rejects it, and the start says so.
  const compiled = (() => {
    try {
      const bytes = typeof Uint8Array.fromBase64 === "function"
        ? Uint8Array.fromBase64(ModuleBase64) : bytesOf(atob(ModuleBase64));
      try {
        return new WebAssembly.Module(bytes);
      } catch (error) {
        if (error instanceof RangeError) return WebAssembly.compile(bytes);
        throw error;
      }
    } catch (error) {
      const failed = Promise.reject(error);
      failed.catch(() => {});
      return failed;
    }
  })();
  function bytesOf(binary) {
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  const TextKind = { Cwd: 0, Dir: 1, File: 2, Env: 3, CommandTail: 4 };
  const Modifier = { Ctrl: 1, Shift: 2, Alt: 4, NumLock: 8 };
  const SaveAreaBytes = 65536;

  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const line = document.getElementById("line");
  const driveRow = document.getElementById("drives");
  const said = document.getElementById("said");
  const ended = document.getElementById("ended");
  const consoleText = document.getElementById("console");
  const again = document.getElementById("again");
  const context2d = canvas.getContext("2d", { alpha: false });

  // What the checks and a curious reader can look at.
  const observed = {
    state: "loading", keyRead: 0, passes: 0, title: "", soundEvents: [], exitCode: null,
    console: "", storageLine: "", canvas,
    // performance.now() of the last key; every picture put on the canvas as
    // [performance.now(), the pacing model's ms for what it shows]; the model's
    // ms when the program waits for key read n (all before it drawn), and when
    // the pass after key read n has drawn its figures.
    keyAt: 0, frames: [], modelAtKeyRead: [], modelAtFigures: [], audioState: "none", failure: "",
    // How often this run's page fell so far behind the machine's time that the
    // machine was brought up to real time (its sound then comes that much later).
    fellBehind: () => (program && program.x ? program.x.fell_behind() : 0),
  };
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

  // Sound that cannot start is silence: a browser whose audio throws or
  // refuses to resume costs no key, and the program never sees it.
  const speaker = {
    audio: null,
    play: null,
    unavailable: false,
    // Browsers allow sound from the first key or click on.
    unlock() {
      if (this.unavailable) return;
      try {
        if (!this.prepare()) return;
        if (this.play === null) this.play = speakerSchedule(this.audio);
        observed.audioState = this.audio.state;
        if (this.audio.state === "suspended") Promise.resolve(this.audio.resume()).catch(() => {});
      } catch {
        this.silence();
      }
    },
    // Making the audio context takes the browser a while (its first one in a
    // session, tens of ms): done while the program waits for its first key,
    // not on the key. It stays silent until a key or click unlocks it.
    prepare() {
      if (this.unavailable) return false;
      try {
        if (this.audio === null) {
          const Audio = window.AudioContext || window.webkitAudioContext;
          if (!Audio) return false;
          this.audio = new Audio();
          this.audio.addEventListener("statechange", () => { observed.audioState = this.audio.state; });
        }
        return true;
      } catch {
        this.silence();
        return false;
      }
    },
    silence() {
      this.unavailable = true;
      this.audio = null;
      this.play = null;
      observed.audioState = "unavailable";
    },
    set(machineMs, divisor) {
      observed.soundEvents.push([machineMs, divisor]);
      if (observed.soundEvents.length > 20000) observed.soundEvents.splice(0, 10000);
      try {
        if (this.play !== null && this.audio.state === "running") this.play(machineMs, divisor);
      } catch {
        this.silence();
      }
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

  // ---- The picture: whole multiples of the 4:3 picture, in device pixels,
  // while they fill at least three quarters of the room's width or height;
  // else the largest 4:3 picture that fits, each device pixel the nearest
  // screen pixel all the same (a phone held upright).
  const WholeMultiplesFill = 0.75;
  let pictureW = 0;
  let pictureH = 0;
  function fit() {
    if (canvas.width === 0) return;
    // The page's drive buttons below the picture take room from it: placed first.
    const below = driveRow.childElementCount > 0 && upright.matches;
    if (below) document.body.dataset.row = "below";
    else if (document.body.dataset.row === "below") delete document.body.dataset.row;
    const ratio = window.devicePixelRatio || 1;
    const roomW = Math.floor(stage.clientWidth * ratio);
    const roomH = Math.floor(stage.clientHeight * ratio);
    const baseW = canvas.width;
    const baseH = Math.floor((canvas.width * 3) / 4);
    const multiple = Math.min(Math.floor(roomW / baseW), Math.floor(roomH / baseH));
    const filled = Math.max((multiple * baseW) / roomW, (multiple * baseH) / roomH);
    if (multiple >= 1 && filled >= WholeMultiplesFill) {
      pictureW = multiple * baseW;
      pictureH = multiple * baseH;
    } else if (roomW * 3 <= roomH * 4) {
      pictureW = Math.max(onCssPixels(roomW, ratio), 1);
      pictureH = Math.max(onCssPixels(Math.floor((pictureW * 3) / 4), ratio), 1);
    } else {
      pictureH = Math.max(onCssPixels(roomH, ratio), 1);
      pictureW = Math.max(onCssPixels(Math.floor((pictureH * 4) / 3), ratio), 1);
    }
    // On whole device pixels, so that every screen pixel stays sharp.
    canvas.style.width = `${pictureW / ratio}px`;
    canvas.style.height = `${pictureH / ratio}px`;
    canvas.style.left = `${onCssPixels(Math.floor((roomW - pictureW) / 2), ratio) / ratio}px`;
    // Right above the page's drive buttons where they are below it.
    canvas.style.top = `${onCssPixels(below ? roomH - pictureH : Math.floor((roomH - pictureH) / 2), ratio) / ratio}px`;
    if (!below) placeDriveRowBeside(stage.clientWidth - pictureW / ratio, stage.clientHeight);
  }
  // A window held upright has room for the drive buttons below the picture.
  const upright = matchMedia("(orientation: portrait) and (min-height: 320px)");
  upright.addEventListener("change", fit);
  // Elsewhere they stand in columns at the right where the room beside the
  // picture takes them all (a phone turned, a wide window), else not at all.
  const DriveButtonPx = { width: 56, height: 48, gap: 6 };
  function placeDriveRowBeside(spareWidth, height) {
    const count = driveRow.childElementCount;
    const step = DriveButtonPx.height + DriveButtonPx.gap;
    const rows = Math.max(Math.min(count, Math.floor((height - DriveButtonPx.gap) / step)), 1);
    const needed = Math.ceil(count / rows) * (DriveButtonPx.width + DriveButtonPx.gap) + DriveButtonPx.gap;
    if (count > 0 && needed <= spareWidth / 2 && height >= step + DriveButtonPx.gap) {
      document.body.dataset.row = "beside";
      driveRow.style.gridTemplateRows = `repeat(${rows}, auto)`;
    } else {
      delete document.body.dataset.row;
    }
  }
  // Device pixels down to a whole number of CSS pixels at a whole ratio: a
  // third of a CSS pixel is no length the browser's layout keeps exactly.
  function onCssPixels(devicePixels, ratio) {
    return Number.isInteger(ratio) ? Math.floor(devicePixels / ratio) * ratio : devicePixels;
  }
  window.addEventListener("resize", fit);
  // The drive row's buttons come and go with the orientation: the room changes.
  new ResizeObserver(fit).observe(stage);
  const watchRatio = () =>
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
      "change", () => { fit(); watchRatio(); }, { once: true });
  watchRatio();

  // ---- The browser's storage as C:, in exact integers (BigInt), as the Linux
  // drives are: the size saturates at the largest signed 64-bit count, free
  // bytes stay within 0 and the size, and an estimate that does not come
  // within a second reads as unreadable.
  const StorageAnswer = { Figures: 0, None: 1, TooSlow: 2 };
  const StorageLimitMs = 1000;
  const LargestCount = 2n ** 63n - 1n;
  let estimating = null;  // an estimate still unanswered is waited for again, not asked anew
  function askEstimate() {
    if (estimating === null) {
      const asked = (async () => navigator.storage.estimate())()
        .then((estimate) => ({ estimate }), () => ({ estimate: null }));
      estimating = asked;
      asked.then(() => { if (estimating === asked) estimating = null; });
    }
    return estimating;
  }
  // What the estimate says C: is: { kind: "figures", size, free }, or why it
  // cannot be read ("none", "quota" or "usage" with the value, "slow").
  function storageFigures(estimate) {
    let quota, usage;
    try {
      ({ quota, usage } = estimate);
    } catch {
      return { kind: "none" };
    }
    if (typeof quota !== "number" || typeof usage !== "number") return { kind: "none" };
    if (!Number.isFinite(quota) || quota <= 0) return { kind: "quota", value: quota };
    if (!Number.isFinite(usage)) return { kind: "usage", value: usage };
    const whole = (n) => BigInt(Math.floor(n));
    const size = whole(quota) > LargestCount ? LargestCount : whole(quota);
    const left = whole(quota) - BigInt(Math.ceil(usage));
    return { kind: "figures", size, free: left < 0n ? 0n : left > size ? size : left };
  }
  async function storageReport() {
    try {
      if (!navigator.storage || typeof navigator.storage.estimate !== "function") return { kind: "none" };
    } catch {
      return { kind: "none" };
    }
    let timer = 0;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve(null), StorageLimitMs); });
    const answer = await Promise.race([askEstimate(), late]);
    clearTimeout(timer);
    if (answer === null) return { kind: "slow" };
    return answer.estimate === null ? { kind: "none" } : storageFigures(answer.estimate);
  }
  // The line under the screen says what C: is, as the last estimate found it.
  function showStorageLine(report) {
    const missing = "C: reads as a missing disk";
    const texts = {
      figures: "C: is this page's storage, as the browser reports it.",
      none: `This browser reports no storage for this page: ${missing}.`,
      quota: `This browser reports a storage quota of ${report.value}, not a size in bytes: ${missing}.`,
      usage: `This browser reports a storage usage of ${report.value}, not a count of bytes: ${missing}.`,
      slow: `This browser did not report this page's storage within a second: ${missing} this time.`,
    };
    observed.storageLine = report.kind;
    line.textContent = texts[report.kind];
  }

  // ---- One run of the program.
  let program = null;

  // The address was fine, but the sample PC does not fit the module's tables.
  class Refusal extends Error {}

  class Program {
    constructor(config, askedAt) {
      this.config = config;
      this.askedAt = askedAt;
      this.wake = null;
      this.pending = null;
      this.resumed = undefined;
      this.ready = false;  // keys and clicks before the module runs are the browser's
    }

    async start() {
      const page = {
        now_ms: () => performance.now(),
        wait_input: (keyRead) => this.suspend(() => {
          observed.keyRead = keyRead;
          observed.modelAtKeyRead[keyRead] = this.x.model_ms();
          setState("waiting");
          // The speaker made ready once the start screen is on screen.
          if (keyRead === 1) requestAnimationFrame(() => setTimeout(() => speaker.prepare(), 0));
          return new Promise((resolve) => { this.wake = resolve; });
        }),
        sleep_ms: (ms) => this.suspend(() => new Promise((resolve) => setTimeout(resolve, ms))),
        storage: (pointer) => this.suspend(async () => {
          const report = await storageReport();
          if (this !== program) return StorageAnswer.None;
          showStorageLine(report);
          if (report.kind === "slow") return StorageAnswer.TooSlow;
          if (report.kind !== "figures") return StorageAnswer.None;
          const figures = new BigInt64Array(this.memory().buffer, pointer, 2);
          figures[0] = report.size;
          figures[1] = report.free;
          return StorageAnswer.Figures;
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
          observed.frames.push([performance.now(), this.x.model_ms()]);
          if (observed.frames.length > 20000) observed.frames.splice(0, 10000);
        },
        leave_graphics: () => { canvas.hidden = true; },
        speaker: (machineMs, divisor) => speaker.set(machineMs, divisor),
        console_write: (pointer, length) => {
          observed.console += this.text(pointer, length);
        },
        pass_shown: (letter, readable, used, free, source, panel, panelLength) => {
          const place = source === 0 ? "this page's storage" : "the sample PC";
          const drive = `${String.fromCharCode(letter)}:`;
          const title = readable ? `VolGauge - ${drive} ${place} - ${used}% used, ${free}% free` : "VolGauge";
          document.title = title;
          // What the screen shows, for a screen reader.
          const words = this.text(panel, panelLength);
          say(readable ? `${drive} ${place}: ${words} ${used}% used, ${free}% free.` : `${drive} ${words}`);
          observed.title = title;
          ++observed.passes;
          observed.modelAtFigures[observed.keyRead] = this.x.model_ms();
        },
        drive_row: (letters, count, pressed) => showDriveRow(this.text(letters, count), pressed),
        exit: (code) => { throw new ProgramEnd(code); },
      };
      const module = await compiled;
      try {
        this.instance = new WebAssembly.Instance(module, { page });
      } catch (error) {
        if (!(error instanceof RangeError)) throw error;
        this.instance = await WebAssembly.instantiate(module, { page });
      }
      this.x = this.instance.exports;
      // The C++ objects that are not constant from the start.
      this.x.__wasm_call_ctors();
      this.saveArea = this.x.save_area();
      observed.moduleMemory = this.memory().buffer.byteLength;
      this.configure();
      if (!this.x.set_up())
        throw new Refusal("the sample PC's directories and files, with their parents, are more than this page keeps");
      this.ready = true;
      setState("running");
      this.loop().catch(stopped);
    }

    // `length` bytes of the module's memory as a byte string.
    text(pointer, length) {
      return VolGaugeAddress.byteString(new Uint8Array(this.memory().buffer, pointer, length));
    }

    memory() { return this.x.memory; }

    // Hands a text (a byte string) to the machine through its transfer buffer.
    transfer(text) {
      const size = Math.min(text.length, this.x.transfer_size());
      const bytes = new Uint8Array(this.memory().buffer, this.x.transfer_buffer(), size);
      for (let i = 0; i < size; ++i) bytes[i] = text.charCodeAt(i);
      return size;
    }

    // Hands the sample PC to the module; what its tables cannot hold is
    // refused as the runner refuses a bad option, before anything is drawn.
    configure() {
      const { config, x } = this;
      x.set_asked_at(this.askedAt);
      x.set_display(...config.display);
      x.set_equipment(config.equipment);
      const goneAt = (drive) => Number(drive.goneAtRead > 0xffffffffn ? 0xffffffffn : drive.goneAtRead);
      const count = (n) => n.toLocaleString("en-US");
      if (config.storage) {
        x.add_storage_drive("C".charCodeAt(0));
        const c = config.drives.get("C");
        if (c) x.add_sample_drive("C".charCodeAt(0), 1, goneAt(c));
      } else {
        let pairs = 0;
        for (const [letter, drive] of config.drives) {
          x.add_sample_drive(letter.charCodeAt(0), drive.ready ? 1 : 0, goneAt(drive));
          for (const [size, free] of drive.answers) {
            if (!x.add_answer(letter.charCodeAt(0), size, free))
              throw new Refusal(`bad --drive for ${letter}: the sample PC's drives have more SIZE,FREE pairs than this page keeps (${count(pairs)} in all)`);
            ++pairs;
          }
        }
      }
      const hand = (kind, values, option, what) => values.forEach((value, n) => {
        if (!x.add_text(kind, this.transfer(value)))
          throw new Refusal(`bad ${option}: the sample PC has more ${what} than this page keeps (${count(n)} fit)`);
      });
      const one = (kind, value, option) => {
        if (!x.add_text(kind, this.transfer(value))) throw new Refusal(`bad ${option}: longer than this page keeps`);
      };
      if (config.cwdGiven) one(TextKind.Cwd, config.cwd, "--cwd");
      hand(TextKind.Dir, config.dirs, "--dir", "directories");
      hand(TextKind.File, config.files, "--file", "files");
      hand(TextKind.Env, config.env, "--env", "environment entries");
      one(TextKind.CommandTail, config.args.map((a) => " " + a).join("").slice(0, 126), "arg");
    }

    // One of the page's drive buttons, or its button that ends (Esc, 27).
    press(character, at) {
      if (this.ready && this.x.press(character)) this.input(at);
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

    // A key or click the machine took, its event at `at` (performance.now()):
    // the pass it starts runs from then.
    input(at) {
      this.x.note_input_at(at);
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
    }

    key(event) {
      if (!this.ready) return false;
      if (event.key === "Cancel") {
        // Ctrl+Pause arrives as Cancel on some systems.
        return this.x.key(this.transfer("Pause"), 0, -1, Modifier.Ctrl, 0) ? (this.input(event.timeStamp), true) : false;
      }
      const single = event.key.length === 1 ? event.key : "";
      const character = single ? single.charCodeAt(0) : 0;
      const letter = /^[a-zA-Z]$/.test(single) ? single.toLowerCase().charCodeAt(0) - 97 : -1;
      const altGraph = event.getModifierState && event.getModifierState("AltGraph");
      const modifiers = (event.ctrlKey && !altGraph ? Modifier.Ctrl : 0) |
        (event.shiftKey ? Modifier.Shift : 0) | (event.altKey && !altGraph ? Modifier.Alt : 0) |
        (event.getModifierState && event.getModifierState("NumLock") ? Modifier.NumLock : 0);
      if (!this.x.key(this.transfer(event.code), character, letter, modifiers, event.repeat ? 1 : 0)) return false;
      this.input(event.timeStamp);
      return true;
    }

    // The screen pixel under the pointer, whatever the picture's scale.
    click(clientX, clientY, at) {
      if (!this.ready) return;
      const rect = canvas.getBoundingClientRect();
      if (rect.width === 0 || rect.height === 0) return;
      const x = Math.floor(((clientX - rect.left) * canvas.width) / rect.width);
      const y = Math.floor(((clientY - rect.top) * canvas.height) / rect.height);
      if (this.x.click(x, y)) this.input(at);
    }

    end(code) {
      program = null;
      observed.exitCode = code;
      canvas.hidden = true;
      const text = observed.console.replace(/\r/g, "").trim();
      consoleText.textContent = text !== "" ? text : "VolGauge has ended.";
      if (code !== 0) consoleText.textContent += `\n(exit code ${code})`;
      say(consoleText.textContent.replace(/\n/g, " "));
      showDriveRow("", 0);
      ended.hidden = false;
      setState("ended");
      again.focus();
    }
  }

  // ---- What a screen reader hears after each pass and at the end.
  function say(words) {
    said.textContent = words;
    observed.said = words;
  }

  // ---- The page's own buttons for the drive row (a phone has no keys for the
  // letters), one per button the row shows and one that ends; they serve the
  // keyboard and screen readers too.
  let shownRow = null;
  function showDriveRow(letters, pressed) {
    const now = `${letters}/${pressed}`;
    if (now === shownRow) return;
    shownRow = now;
    const focused = driveRow.contains(document.activeElement) ? document.activeElement.dataset.key : null;
    const buttons = [...letters].map((letter) => {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = `${letter}:`;
      button.setAttribute("aria-label", `Drive ${letter}:`);
      button.setAttribute("aria-pressed", letter.charCodeAt(0) === pressed ? "true" : "false");
      button.dataset.key = String(letter.charCodeAt(0));
      return button;
    });
    if (letters !== "") {
      const end = document.createElement("button");
      end.type = "button";
      end.textContent = "End";
      end.setAttribute("aria-label", "End VolGauge (Esc)");
      end.dataset.key = "27";
      buttons.push(end);
    }
    driveRow.replaceChildren(...buttons);
    const again = focused && buttons.find((b) => b.dataset.key === focused);
    if (again) again.focus();
    fit();
  }
  driveRow.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button || program === null) return;
    program.press(Number(button.dataset.key), event.timeStamp);
    speaker.unlock();
  });

  // ---- Keys, clicks and taps. The browser keeps its own shortcuts (zoom,
  // find, the location bar, reload, print, history, caret browsing, Tab to
  // move the focus): the page is no keyboard trap. The program gets the rest.
  const BrowsersOwn = {
    plain: new Set(["Tab", "F3", "F5", "F6", "F7", "F11", "F12"]),
    ctrl: new Set(["Minus", "Equal", "Digit0", "NumpadAdd", "NumpadSubtract", "Numpad0", "KeyF", "KeyG",
      "KeyL", "KeyP", "KeyR", "KeyT", "KeyN", "KeyW", "Tab", "PageUp", "PageDown", "F5"]),
    alt: new Set(["ArrowLeft", "ArrowRight", "Home", "KeyD", "F4"]),
  };
  function browsersOwn(event) {
    const altGraph = event.getModifierState && event.getModifierState("AltGraph");
    const ctrl = event.ctrlKey && !altGraph, alt = event.altKey && !altGraph;
    if (event.metaKey) return true;
    if (ctrl && !alt) return BrowsersOwn.ctrl.has(event.code);
    if (alt && !ctrl) return BrowsersOwn.alt.has(event.code);
    return !ctrl && !alt && BrowsersOwn.plain.has(event.code);
  }
  // Enter and Space on one of the page's buttons press that button.
  const onButton = (event) => event.target instanceof HTMLButtonElement &&
    ["Enter", "NumpadEnter", "Space"].includes(event.code);
  window.addEventListener("keydown", (event) => {
    if (program === null || event.isComposing || browsersOwn(event) || onButton(event)) return;
    observed.keyAt = event.timeStamp;
    if (program.key(event)) event.preventDefault();
    speaker.unlock();
  });
  canvas.addEventListener("pointerdown", (event) => {
    if (program !== null && event.isPrimary) {
      event.preventDefault();
      program.click(event.clientX, event.clientY, event.timeStamp);
    }
    speaker.unlock();
  });
  canvas.addEventListener("pointerup", () => speaker.unlock());

  // ---- The page's address, and the start.
  function refuse(message) {
    program = null;
    line.textContent = `This address is refused: ${message}`;
    say(line.textContent);
    canvas.hidden = true;
    setState("refused");
  }
  // Whatever stops the start or the run (a policy that forbids WebAssembly, a
  // module that does not compile, a fault in the program) is one line on the page.
  function stopped(error) {
    if (error instanceof Refusal) return refuse(error.message);
    program = null;
    const name = error && error.name ? error.name : "Error";
    const message = String(error && error.message !== undefined ? error.message : error).split("\n")[0];
    const policy = name === "CompileError" && /CSP|Content.Security.Policy|unsafe-eval/i.test(message);
    const reason = policy
      ? "this site's Content-Security-Policy does not allow WebAssembly ('wasm-unsafe-eval'), which it runs on"
      : `${name}: ${message.length > 200 ? message.slice(0, 200) + "..." : message}`;
    observed.failure = reason;
    line.textContent = `VolGauge stopped: ${reason}.`;
    say(line.textContent);
    canvas.hidden = true;
    ended.hidden = true;
    setState("failed");
  }

  let startConfig = null;
  // `askedAt`: when the person asked for this run (performance.now(): 0 is the
  // navigation's start, the moment the page was asked for); the machine's
  // clock runs from there, so whatever the start took is drawn at once.
  async function begin(askedAt) {
    observed.console = "";
    observed.exitCode = null;
    observed.keyRead = 0;
    observed.frames = [];
    observed.modelAtKeyRead = [];
    observed.modelAtFigures = [];
    ended.hidden = true;
    program = new Program(startConfig, askedAt);
    await program.start();
    canvas.focus();
  }
  again.addEventListener("click", (event) => { speaker.unlock(); begin(event.timeStamp).catch(stopped); });

  async function main() {
    // The script runs: the page's static line (that it did not) gives way.
    line.textContent = "";
    const parsed = VolGaugeAddress.parseQuery(location.search);
    if (parsed.error !== undefined) return refuse(parsed.error);
    startConfig = parsed.config;
    startConfig.storage = !startConfig.describesDrives;
    if (startConfig.storage) showStorageLine(await storageReport());
    else line.textContent = "A sample PC, as the page's address describes it.";
    await begin(0);
  }
  main().catch(stopped);
})();
