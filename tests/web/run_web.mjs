// volgauge.html in a real browser (Debian's chromium, or firefox-esr), driven
// through puppeteer-core: its screens against volgauge-sim's on every adapter,
// keys, a click, a tap, Ctrl+Pause, Esc and the restart, the title and the live
// region after each pass, refused addresses, this page's storage as C:, the
// speaker, and no request beyond the page itself.
// usage: node run_web.mjs PAGE VOLGAUGE-SIM OUT-DIR [chromium|firefox] [GROUP...]
// Exit status: 0 all passed, 1 a check failed, 77 the browser cannot run here.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { readPalettePng, readRgbaPng } from "./png_read.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [pagePath, simPath, outDir, browserName = "chromium", ...groups] = process.argv.slice(2);
const Skip = 77;
const executables = { chromium: "/usr/bin/chromium", firefox: "/usr/bin/firefox-esr" };

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(Skip);
}
if (!existsSync(join(here, "node_modules", "puppeteer-core")))
  skip("no puppeteer-core in tests/web/node_modules (scripts/install-deps.sh installs it with npm)");
if (!existsSync(executables[browserName])) skip(`no ${executables[browserName]} (Debian: ${browserName === "firefox" ? "firefox-esr" : "chromium"})`);
if (!existsSync(pagePath)) skip(`no ${pagePath} (scripts/build.sh build-web makes it)`);
const { default: puppeteer } = await import("puppeteer-core");

mkdirSync(outDir, { recursive: true });
const pageUrl = pathToFileURL(resolve(pagePath)).href;
let passed = 0;
const failures = [];
function check(name, ok, detail = "") {
  if (ok) {
    ++passed;
  } else {
    failures.push(name);
    console.log(`FAIL ${name}${detail ? ": " + detail : ""}`);
  }
}
// A group of checks; one that throws (a wait past its bound) fails, and the next goes on.
async function group(name, checks) {
  if (groups.length > 0 && !groups.includes(name)) return;
  try {
    await checks();
  } catch (error) {
    check(`${name}: finished`, false, error.message.split("\n")[0]);
  }
}

// ---- The sim.
let simRuns = 0;
function sim(args) {
  const run = spawnSync(simPath, args, { encoding: "latin1" });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}
// The address's words as the sim's command line, `more` options added before
// the program's parameters.
function simArguments(pairs, more = []) {
  const options = [], program = [];
  for (const [name, value] of pairs) {
    if (name === "arg") program.push(value);
    else options.push("--" + name, value);
  }
  return program.length > 0 ? [...options, ...more, "--", ...program] : [...options, ...more];
}
const query = (pairs) => "?" + pairs.map(([n, v]) => `${encodeURIComponent(n)}=${encodeURIComponent(v)}`).join("&");
// The screens the sim shows for `pairs` and `keys` (its --keys tokens).
function simScreens(pairs, keys, name) {
  const prefix = join(outDir, name);
  const run = sim(simArguments(pairs, ["--keys", keys, "--screens", prefix,
    "--timeline", prefix + "-timeline.txt"]));
  const screens = [];
  for (let n = 1; existsSync(`${prefix}-${n}.png`); ++n) screens.push(readPalettePng(`${prefix}-${n}.png`));
  ++simRuns;
  return { ...run, screens, timeline: readFileSync(prefix + "-timeline.txt", "latin1").split("\n") };
}

// ---- The browser.
const launchOptions = browserName === "firefox"
  ? { browser: "firefox", executablePath: executables.firefox, headless: true }
  : { executablePath: executables.chromium, headless: true,
      args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"] };
let browser;
try {
  browser = await puppeteer.launch({ ...launchOptions, timeout: 60000 });
} catch (error) {
  skip(`${executables[browserName]} does not start under puppeteer-core here: ${error.message.split("\n")[0]}`);
}
const requests = [];
// `prepare` runs in the page before its own script (a browser without some API).
async function open(address, { base = pageUrl, viewport = { width: 1000, height: 800, deviceScaleFactor: 1 }, touch = false, prepare = null } = {}) {
  const page = await browser.newPage();
  page.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => console.log(`page error (${address}): ${error.message}`));
  await page.setViewport({ ...viewport, hasTouch: touch });
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(base + address);
  return page;
}
const Bound = 15000;
// Waits (bounded) until the page's program is waiting at key read `n` or later, or has ended.
async function waitForKeyRead(page, n) {
  await page.waitForFunction((n) => window.volgauge &&
    ((volgauge.state === "waiting" && volgauge.keyRead >= n) || volgauge.state === "ended" || volgauge.state === "refused"),
  { timeout: Bound, polling: 20 }, n);
  return page.evaluate(() => volgauge.state);
}
async function waitForState(page, state) {
  await page.waitForFunction((s) => window.volgauge && volgauge.state === s, { timeout: Bound, polling: 20 }, state);
}
// The canvas as the page drew it, RGB; one base64 string crosses to node
// quickly in both browsers, where an array of numbers does not.
async function pageScreen(page) {
  const { width, height, packed } = await page.evaluate(() => {
    const c = volgauge.canvas;
    const rgba = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array((rgba.length / 4) * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) rgb.set(rgba.subarray(i, i + 3), j);
    let text = "";
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, packed: btoa(text) };
  });
  return { width, height, rgb: new Uint8Array(Buffer.from(packed, "base64")) };
}
function sameScreen(name, shown, expected) {
  if (!expected) return check(name, false, "the sim showed no such screen");
  if (shown.width !== expected.width || shown.height !== expected.height)
    return check(name, false, `${shown.width}x${shown.height}, the sim's ${expected.width}x${expected.height}`);
  let differing = 0, first = -1;
  for (let i = 0; i < shown.rgb.length; i += 3)
    if (shown.rgb[i] !== expected.rgb[i] || shown.rgb[i + 1] !== expected.rgb[i + 1] || shown.rgb[i + 2] !== expected.rgb[i + 2]) {
      if (first < 0) first = i / 3;
      ++differing;
    }
  check(name, differing === 0,
    `${differing} pixels differ, the first at ${first % shown.width},${Math.floor(first / shown.width)}`);
}
const titleOf = (page) => page.evaluate(() => ({ title: document.title, said: document.getElementById("said").textContent }));
const lineOf = (page) => page.evaluate(() => document.getElementById("line").textContent);
// Presses keys as puppeteer names them (KeyboardEvent.key or .code names).
async function press(page, key) {
  await page.keyboard.press(key);
}

// ---- Every adapter's screens, keys, titles, the end and the restart.
const Adapters = ["cga", "mcga", "ega", "ega64", "egamono", "vga", "herc", "att", "pc3270"];
const samplePc = [["equipment", "0x0001"], ["drive", "A=notready"], ["drive", "C=42991616,12156928"], ["drive", "D=1000,250"]];
await group("screens", async () => {
  for (const adapter of Adapters) {
    const pairs = [["adapter", adapter], ...samplePc];
    const expected = simScreens(pairs, "a c d Esc", `screens-${adapter}`);
    const page = await open(query(pairs));
    const keys = ["a", "c", "d"];
    for (let n = 1; n <= 4; ++n) {
      const state = await waitForKeyRead(page, n);
      if (state !== "waiting") {
        check(`${adapter}: key read ${n}`, false, `the page is ${state}`);
        break;
      }
      sameScreen(`${adapter}: screen ${n}`, await pageScreen(page), expected.screens[n - 1]);
      const { title, said } = await titleOf(page);
      if (n >= 2) {
        const wantTitle = n === 2 ? /^VolGauge$/ : /^VolGauge - [CD]: the sample PC - \d+% used, \d+% free$/;
        check(`${adapter}: title after pass ${n}`, wantTitle.test(title), title);
        check(`${adapter}: live region after pass ${n}`, said === title, `"${said}" beside "${title}"`);
      }
      if (n === 3) check(`${adapter}: C: title`, title === "VolGauge - C: the sample PC - 72% used, 28% free", title);
      if (n === 4) check(`${adapter}: D: title`, title === "VolGauge - D: the sample PC - 75% used, 25% free", title);
      await press(page, n <= 3 ? keys[n - 1] : "Escape");
    }
    await waitForState(page, "ended");
    const ending = await page.evaluate(() => ({ code: volgauge.exitCode, console: volgauge.console, shown: document.getElementById("console").textContent }));
    check(`${adapter}: Esc ends with the sim's exit code`, ending.code === expected.status, `${ending.code} beside ${expected.status}`);
    check(`${adapter}: the console text is the sim's`, ending.console === expected.stdout, JSON.stringify([ending.console, expected.stdout]));
    if (adapter === "vga") {
      check("the end shows the console line or that it ended", ending.shown.length > 0, ending.shown);
      await page.click("#again");
      await page.waitForFunction(() => volgauge.state !== "ended", { timeout: Bound });
      const state = await waitForKeyRead(page, 1);
      check("Start again starts the program anew", state === "waiting", state);
      sameScreen("vga: the restart's first screen", await pageScreen(page), expected.screens[0]);
    }
    await page.close();
  }
  // No adapter: the program's message, no screen.
  const none = sim(["--adapter", "none", "--keys", "Esc"]);
  const page = await open("?adapter=none");
  await waitForState(page, "ended");
  const shown = await page.evaluate(() => ({ console: volgauge.console, code: volgauge.exitCode }));
  check("no adapter: the sim's message", shown.console === none.stdout, JSON.stringify([shown.console, none.stdout]));
  check("no adapter: the sim's exit code", shown.code === none.status, `${shown.code} beside ${none.status}`);
  await page.close();
});

// ---- A click, a tap, Ctrl+Pause, and the keys by their position.
await group("input", async () => {
  const pairs = [["drive", "C=1000,500"], ["drive", "D=1000,250"]];
  const expected = simScreens(pairs, "click:93,419 Esc", "click");
  for (const how of ["click", "tap"]) {
    const page = await open(query(pairs), { touch: how === "tap" });
    await waitForKeyRead(page, 1);
    const at = await page.evaluate(() => {
      const r = volgauge.canvas.getBoundingClientRect();
      return { x: r.left + (93.5 * r.width) / volgauge.canvas.width, y: r.top + (419.5 * r.height) / volgauge.canvas.height };
    });
    if (how === "click") await page.mouse.click(at.x, at.y);
    else await page.touchscreen.tap(at.x, at.y);
    const state = await waitForKeyRead(page, 2);
    check(`a ${how} on D:'s button`, state === "waiting", state);
    sameScreen(`a ${how} on D:'s button shows D:`, await pageScreen(page), expected.screens[1]);
    await page.close();
  }
  {
    const breakRun = sim(simArguments(pairs, ["--keys", "c Break"]));
    const page = await open(query(pairs));
    await waitForKeyRead(page, 1);
    await press(page, "c");
    await waitForKeyRead(page, 2);
    await page.keyboard.down("Control");
    await page.keyboard.press("Pause");
    await page.keyboard.up("Control");
    await waitForState(page, "ended");
    const code = await page.evaluate(() => volgauge.exitCode);
    check("Ctrl+Pause is Ctrl-Break: the sim's exit code", code === breakRun.status && code === 255, `${code} beside ${breakRun.status}`);
    await page.close();
  }
  {
    // Keys by position: Shift+c is "C", Ctrl+D is 4 (no drive), F1 a key without a character.
    const typed = simScreens(pairs, "C 0x04 F1 Esc", "keys");
    const page = await open(query(pairs));
    await waitForKeyRead(page, 1);
    await page.keyboard.down("Shift");
    await press(page, "KeyC");
    await page.keyboard.up("Shift");
    await waitForKeyRead(page, 2);
    sameScreen("Shift+C shows C:", await pageScreen(page), typed.screens[1]);
    await page.keyboard.down("Control");
    await press(page, "KeyD");
    await page.keyboard.up("Control");
    await waitForKeyRead(page, 3);
    sameScreen("Ctrl+D is character 4", await pageScreen(page), typed.screens[2]);
    await press(page, "F1");
    await waitForKeyRead(page, 5);  // F1 is read as 0, then its scan code
    sameScreen("F1 is a key without a character", await pageScreen(page), typed.screens[4]);
    await page.close();
  }
  {
    // Another layout (a German keyboard's Z key types y): the character is the
    // layout's, and with Ctrl the layout's letter counts, as on the desktops.
    const layout = [["drive", "C=1000,500"], ["drive", "Y=1000,100"]];
    const typed = simScreens(layout, "y 0x19 Esc", "layout");
    const page = await open(query(layout));
    const german = (ctrlKey) => page.evaluate((ctrlKey) => window.dispatchEvent(new KeyboardEvent("keydown",
      { code: "KeyZ", key: "y", ctrlKey, bubbles: true, cancelable: true })), ctrlKey);
    await waitForKeyRead(page, 1);
    await german(false);
    await waitForKeyRead(page, 2);
    sameScreen("the Z key of a German layout types y", await pageScreen(page), typed.screens[1]);
    await german(true);
    await waitForKeyRead(page, 3);
    sameScreen("Ctrl with it is Ctrl+Y, 25", await pageScreen(page), typed.screens[2]);
    await page.close();
  }
  {
    // Type-ahead as on the desktops: a held key's auto-repeat gives a waiting read
    // one key and queues none; keys typed ahead fill a PC's buffer of 15, and Esc
    // on a full buffer takes the newest key's place. Each batch of keys is sent
    // in one task, before the program can read any of them.
    const page = await open(query(pairs));
    const keydowns = (keys) => page.evaluate((keys) => {
      for (const [code, key, repeat] of keys)
        window.dispatchEvent(new KeyboardEvent("keydown", { code, key, repeat, bubbles: true, cancelable: true }));
    }, keys);
    await waitForKeyRead(page, 1);
    await keydowns(Array(10).fill(["KeyD", "d", true]));
    const state = await waitForKeyRead(page, 2);
    const held = await page.evaluate(() => ({ keyRead: volgauge.keyRead, passes: volgauge.passes }));
    check("a held key's repeats at a waiting read: one pass, nothing queued",
      state === "waiting" && held.keyRead === 2 && held.passes === 2, `${state}, ${JSON.stringify(held)}`);
    await keydowns([...Array(40).fill(["KeyD", "d", false]), ["Escape", "Escape", false]]);
    await waitForState(page, "ended");
    const passes = await page.evaluate(() => volgauge.passes) - held.passes;
    check("40 keys typed ahead and Esc: 14 passes, then Esc ends it", passes === 14, `${passes} passes`);
    await page.close();
  }
});

// ---- The speaker: its events against the sim's timeline, and what they
// sound like (rendered by the page's own Web Audio schedule) through the
// analysis the Linux checks use: a fill's clicks against the drawing's cost,
// and the missing-disk beep.
const soundCheck = join(here, "..", "e2e", "check.py");
const speakerEvents = (lines) => lines.filter((l) => l.startsWith("sound on ") || l === "sound off")
  .map((l) => (l === "sound off" ? 0 : Number(l.split(" ")[3])));
async function heard(page, events, name) {
  const seconds = (events[events.length - 1][0] - events[0][0]) / 1000 + 0.2;
  const packed = await page.evaluate(async (events, seconds) => {
    const samples = await volgauge.renderSound(events, seconds, 44100);
    const pcm = new Int16Array(samples.length);
    for (let i = 0; i < samples.length; ++i) pcm[i] = Math.round(samples[i] * 32767);
    const bytes = new Uint8Array(pcm.buffer);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, events, seconds);
  const file = join(outDir, `${name}.raw`);
  writeFileSync(file, Buffer.from(packed, "base64"));
  return file;
}
function analysed(name, args) {
  const run = spawnSync("python3", [soundCheck, ...args], { encoding: "utf8" });
  check(name, run.status === 0, (run.stdout + run.stderr).trim().split("\n").pop());
}
await group("sound", async () => {
  const pairs = [["adapter", "vga"], ...samplePc];
  const expected = simScreens(pairs, "c a Esc", "sound");
  // What C:'s pass drew (the start screen fills the meter too), as a draw log.
  const drawLog = join(outDir, "sound-draw.txt");
  const timeline = expected.timeline;
  writeFileSync(drawLog, timeline.slice(timeline.indexOf("key read 1"), timeline.indexOf("key read 2"))
    .filter((l) => l.startsWith("draw ")).map((l) => l.slice(5) + "\n").join(""));
  const page = await open(query(pairs));
  const passEvents = [];
  await waitForKeyRead(page, 1);
  for (const [n, key] of [[2, "c"], [3, "a"]]) {
    const before = await page.evaluate(() => volgauge.soundEvents.length);
    await press(page, key);
    await waitForKeyRead(page, n);
    passEvents.push(await page.evaluate((from) => volgauge.soundEvents.slice(from), before));
  }
  const atRead3 = expected.timeline.indexOf("key read 3");
  const simEvents = speakerEvents(expected.timeline.slice(0, atRead3));
  const pageEvents = (await page.evaluate(() => volgauge.soundEvents)).map(([, divisor]) => divisor);
  check("the speaker's events are the sim's", pageEvents.join(" ") === simEvents.join(" "),
    `${pageEvents.length} events beside the sim's ${simEvents.length}`);
  analysed("a fill's clicks keep the drawing's pace", ["fills", await heard(page, passEvents[0], "sound-fill"), drawLog]);
  analysed("the missing-disk beep", ["beep", await heard(page, passEvents[1], "sound-beep")]);
  await page.close();
});

// ---- The page stays responsive while the meter fills: no task of the main
// thread as long as 50 ms (Chromium reports them as long tasks; Firefox does not).
await group("responsive", async () => {
  const page = await open(query([["drive", "C=42991616,12156928"]]));
  await waitForKeyRead(page, 1);
  const observing = await page.evaluate(() => PerformanceObserver.supportedEntryTypes.includes("longtask"));
  if (observing) {
    // The first key starts the page's audio, which takes Chromium a long task of its own.
    await press(page, "Shift");
    await page.waitForFunction(() => volgauge.audioState === "running", { timeout: Bound });
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
        .observe({ type: "longtask" });
    });
    await press(page, "c");
    await waitForKeyRead(page, 2);
    const fill = await page.evaluate(() => volgauge.soundEvents.length);
    const long = await page.evaluate(() => window.longTasks);
    check("the fill gives the browser its turn: no long task", fill > 100 && long.length === 0,
      `${fill} speaker events, long tasks of ${long.map((d) => d.toFixed(0)).join(", ")} ms`);
  }
  await page.close();
});

// ---- Addresses with every word the runner takes: each screen, the console
// text and the exit code are the sim's for the same keys.
await group("addresses", async () => {
  const cases = [
    [[["cwd", "D:\\UTIL"], ["drive", "D=1000,250"], ["dir", "D:\\UTIL\\BIN"], ["file", "D:\\UTIL\\VOLGAUGE.DOC"],
      ["env", "PATH=D:\\UTIL"], ["drive", "c=42991616,12156928/42991616,2000000"]], "d c c Esc"],
    [[["drive", "C=1000,500"], ["arg", "D:\\UTIL"], ["arg", "extra words"]], "c Esc"],
    [[["drive", "C=1000,500"], ["drive", "D=2000,100"], ["unplug", "D=2"]], "d d c Esc"],
    [[["adapter", "egamono"], ["equipment", "65"], ["drive", "B=notready"], ["env", "NAME=\u00fc"]], "b Esc"],
  ];
  for (const [n, [pairs, keys]] of cases.entries()) {
    const expected = simScreens(pairs, keys, `address-${n + 1}`);
    const page = await open(query(pairs));
    const typed = keys.split(" ");
    for (let read = 1; read <= typed.length; ++read) {
      const state = await waitForKeyRead(page, read);
      if (state !== "waiting") {
        check(`address ${n + 1}: key read ${read}`, false, `the page is ${state}`);
        break;
      }
      sameScreen(`address ${n + 1}: screen ${read}`, await pageScreen(page), expected.screens[read - 1]);
      await press(page, typed[read - 1] === "Esc" ? "Escape" : typed[read - 1]);
    }
    await waitForState(page, "ended");
    const ending = await page.evaluate(() => ({ code: volgauge.exitCode, console: volgauge.console }));
    check(`address ${n + 1}: the sim's exit code`, ending.code === expected.status, `${ending.code} beside ${expected.status}`);
    check(`address ${n + 1}: the sim's console text`, ending.console === expected.stdout, JSON.stringify([ending.console, expected.stdout]));
    await page.close();
  }
});

// ---- The picture on the page, in device pixels: the largest whole multiple
// of the 4:3 picture, centred, every device pixel the nearest screen pixel.
await group("scaling", async () => {
  const cases = [
    ["vga", { width: 1000, height: 800, deviceScaleFactor: 1 }, 1],
    ["vga", { width: 1400, height: 1100, deviceScaleFactor: 1 }, 2],
    ["vga", { width: 1000, height: 800, deviceScaleFactor: 2 }, 3],
    ["ega", { width: 700, height: 560, deviceScaleFactor: 1 }, 1],
    ["herc", { width: 1000, height: 800, deviceScaleFactor: 2 }, 2],
  ];
  for (const [adapter, viewport, multiple] of cases) {
    const name = `${adapter} at ${viewport.width}x${viewport.height}, ratio ${viewport.deviceScaleFactor}`;
    const pairs = [["adapter", adapter], ["drive", "C=1000,250"]];
    const expected = simScreens(pairs, "Esc", `scaling-${adapter}`).screens[0];
    const page = await open(query(pairs), { viewport });
    await waitForKeyRead(page, 1);
    const rect = await page.evaluate(() => {
      const r = volgauge.canvas.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const ratio = viewport.deviceScaleFactor;
    const want = { width: multiple * expected.width, height: (multiple * expected.width * 3) / 4 };
    const got = { width: rect.width * ratio, height: rect.height * ratio, x: rect.x * ratio, y: rect.y * ratio };
    const whole = (v) => Math.abs(v - Math.round(v)) < 0.01;
    check(`${name}: ${multiple} times the 4:3 picture on whole device pixels`,
      whole(got.width) && Math.round(got.width) === want.width && whole(got.height) &&
      Math.round(got.height) === want.height && whole(got.x) && whole(got.y), JSON.stringify(got));
    // What the browser shows, device pixel by device pixel.
    const device = (v) => Math.round(v * ratio) / ratio;
    const clip = { x: device(rect.x), y: device(rect.y), width: want.width / ratio, height: want.height / ratio };
    const shot = await page.screenshot({ clip, encoding: "base64", type: "png" });
    const shown = readRgbaPng(Buffer.from(shot, "base64"));
    let differing = 0, first = "";
    for (let y = 0; y < shown.height; ++y) {
      const sy = Math.floor(((2 * y + 1) * expected.height) / (2 * shown.height));
      for (let x = 0; x < shown.width; ++x) {
        const sx = Math.floor(((2 * x + 1) * expected.width) / (2 * shown.width));
        const a = (y * shown.width + x) * 3, b = (sy * expected.width + sx) * 3;
        if (shown.rgb[a] !== expected.rgb[b] || shown.rgb[a + 1] !== expected.rgb[b + 1] || shown.rgb[a + 2] !== expected.rgb[b + 2]) {
          if (++differing === 1) first = `${x},${y}`;
        }
      }
    }
    check(`${name}: crisp, each device pixel the nearest screen pixel`, differing === 0 && shown.width === want.width,
      `${shown.width}x${shown.height}, ${differing} pixels differ, the first at ${first}`);
    await page.close();
  }
});

// ---- Addresses the runner refuses are refused the same way, nothing drawn.
await group("refused", async () => {
  const cases = [
    [["drive", "C=1"]],
    [["adapter", "ibm"]],
    [["equipment", "65536"]],
    [["cwd", "C:\\TOOLONGNAME"]],
    [["drive", "C=1,1"], ["drive", "c=2,2"]],
    [["unplug", "D=1"]],
    [["env", "=x"]],
  ];
  for (const pairs of cases) {
    const run = sim(simArguments(pairs, ["--keys", "Esc"]));
    const message = run.stderr.trim().replace(/^volgauge-sim: /, "").replace(/ \(volgauge-sim --help tells the options\)$/, "");
    const page = await open(query(pairs));
    await waitForState(page, "refused");
    const shown = await page.evaluate(() => ({
      line: document.getElementById("line").textContent, drawn: !volgauge.canvas.hidden && volgauge.canvas.width > 0,
    }));
    check(`refused ${query(pairs)}: the sim refuses it`, run.status === 2, `status ${run.status}`);
    check(`refused ${query(pairs)}: the sim's words`, shown.line === `This address is refused: ${message}`, `"${shown.line}" beside "${message}"`);
    check(`refused ${query(pairs)}: nothing drawn`, !shown.drawn);
    await page.close();
  }
});

// ---- This page's storage as C:, against navigator.storage.estimate() in the same page.
async function storageCheck(base, name, prepare = null) {
  const page = await open("", { base, prepare });
  await waitForKeyRead(page, 1);
  const line = await lineOf(page);
  const estimate = await page.evaluate(async () => {
    try {
      const e = await navigator.storage.estimate();
      return typeof e.quota === "number" ? { quota: e.quota, usage: e.usage } : null;
    } catch {
      return null;
    }
  });
  await press(page, "c");
  await waitForKeyRead(page, 2);
  const shown = await pageScreen(page);
  const { title } = await titleOf(page);
  const drive = estimate === null ? [] : [["drive", `C=${estimate.quota},${estimate.quota - estimate.usage}`]];
  const expected = simScreens(drive, "c Esc", `storage-${name}`);
  if (estimate === null) {
    check(`${name}: a browser without storage figures says so`, /reports no storage/.test(line), line);
    check(`${name}: C: reads as a missing disk`, title === "VolGauge", title);
  } else {
    check(`${name}: the line names the page's storage`, line === "C: is this page's storage, as the browser reports it.", line);
    check(`${name}: the title names the page's storage`, /^VolGauge - C: this page's storage - \d+% used, \d+% free$/.test(title), title);
  }
  sameScreen(`${name}: C:'s figures are the browser's estimate`, shown, expected.screens[1]);
  await page.close();
}

// A static server for the page, on this machine only.
const server = createServer((request, response) => {
  if (new URL(request.url, "http://x").pathname !== "/volgauge.html") {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
  response.end(readFileSync(pagePath));
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const served = `http://127.0.0.1:${server.address().port}/volgauge.html`;

await group("storage", async () => {
  await storageCheck(served, "served");
  await storageCheck(pageUrl, "file");
  // Where the browser reports nothing: no storage API, or an estimate that fails.
  await storageCheck(served, "no storage API", () => Object.defineProperty(navigator, "storage", { value: undefined }));
  await storageCheck(served, "a failing estimate", () => {
    navigator.storage.estimate = () => Promise.reject(new Error("no estimate here"));
  });
});
await group("served", async () => {
  const pairs = [["adapter", "herc"], ["drive", "C=1000,250"]];
  const expected = simScreens(pairs, "c Esc", "served-herc");
  const page = await open(query(pairs), { base: served });
  await waitForKeyRead(page, 1);
  sameScreen("served: the Hercules start screen", await pageScreen(page), expected.screens[0]);
  await press(page, "c");
  await waitForKeyRead(page, 2);
  sameScreen("served: C: on Hercules", await pageScreen(page), expected.screens[1]);
  await page.close();
});

// ---- Nothing but the page itself was asked for.
// The page's own icon is inline (data:), which Firefox logs as a request.
const foreign = requests.filter((url) => !url.startsWith(pageUrl) && !url.startsWith(served) && !url.startsWith("data:"));
check("no request beyond the page itself", foreign.length === 0, foreign.slice(0, 5).join(" "));

await browser.close();
server.close();
console.log(`${browserName}: ${passed} passed, ${failures.length} failed (${simRuns} sim runs)`);
process.exit(failures.length === 0 ? 0 : 1);
