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
async function open(address, { base = pageUrl, viewport = { width: 1000, height: 800, deviceScaleFactor: 1 }, touch = false, prepare = null, prepareArg = undefined } = {}) {
  const page = await browser.newPage();
  page.on("request", (request) => requests.push(request.url()));
  page.errors = [];
  page.on("pageerror", (error) => {
    page.errors.push(error.message);
    console.log(`page error (${address.slice(0, 200)}): ${error.message}`);
  });
  await page.setViewport({ ...viewport, hasTouch: touch });
  if (prepare) await page.evaluateOnNewDocument(prepare, prepareArg);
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
// What a screen reader is to hear after the pass before key read `n`: the
// drive, the centre panel's words as the sim drew them, and the two shares.
function simSaid(timeline, n, drive, place) {
  const pass = timeline.slice(timeline.indexOf(`key read ${n - 1}`), timeline.indexOf(`key read ${n}`));
  const drawn = [];
  for (const l of pass) {
    const text = /^draw text -?\d+ -?\d+ \d+ "(.*)"$/.exec(l);
    if (text && !drawn.includes(text[1].trim())) drawn.push(text[1].trim());
  }
  const panel = drawn.filter((t) => /( Disk Size| bytes used| bytes free|Missing Disk)\.$/.test(t));
  const share = (what) => (drawn.find((t) => t.endsWith(`% ${what}.`)) || "").slice(0, -1);
  return panel.some((t) => t.endsWith("Missing Disk."))
    ? `${drive}: ${panel.join(" ")}`
    : `${drive}: ${place}: ${panel.join(" ")} ${share("used")}, ${share("free")}.`;
}
// The live region as the browser's accessibility tree has it: Chromium's whole
// tree (its text under a polite live region); Firefox's through puppeteer's
// accessibility locator (WebDriver BiDi), which finds nodes by role.
async function liveRegionHeard(page) {
  if (browserName === "chromium") {
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const find = (node) => node.live === "polite" ? node : (node.children || []).map(find).find(Boolean);
    const region = find(tree);
    const texts = (node) => node.role === "StaticText" ? [node.name] : (node.children || []).flatMap(texts);
    return region ? texts(region).join("") : null;
  }
  const regions = await page.$$("::-p-aria([role=\"status\"])");
  return regions.length === 1 ? regions[0].evaluate((n) => n.textContent) : null;
}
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
        const wantSaid = simSaid(expected.timeline, n, "ACD"[n - 2], "the sample PC");
        check(`${adapter}: live region after pass ${n}`, said === wantSaid, `"${said}" beside "${wantSaid}"`);
        if (adapter === "vga") {
          const heard = await liveRegionHeard(page);
          check(`vga: the accessibility tree's live region after pass ${n}`, heard === wantSaid, `"${heard}"`);
        }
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
      const heard = await liveRegionHeard(page);
      check("the live region says the program ended", heard === ending.shown.replace(/\n/g, " "), `"${heard}"`);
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
// `fellBehind`: the page fell far enough behind during what was heard that its
// machine was brought up to real time, so the clicks may come later, never sooner.
function analysed(name, args, fellBehind = false) {
  const env = fellBehind ? { ...process.env, VOLGAUGE_CHECK_EMULATED: "1" } : process.env;
  const run = spawnSync("python3", [soundCheck, ...args], { encoding: "utf8", env });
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
  const behind = [];
  for (const [n, key] of [[2, "c"], [3, "a"]]) {
    const before = await page.evaluate(() => [volgauge.soundEvents.length, volgauge.fellBehind()]);
    await press(page, key);
    await waitForKeyRead(page, n);
    passEvents.push(await page.evaluate((from) => volgauge.soundEvents.slice(from), before[0]));
    behind.push(await page.evaluate((from) => volgauge.fellBehind() > from, before[1]));
  }
  const atRead3 = expected.timeline.indexOf("key read 3");
  const simEvents = speakerEvents(expected.timeline.slice(0, atRead3));
  const pageEvents = (await page.evaluate(() => volgauge.soundEvents)).map(([, divisor]) => divisor);
  check("the speaker's events are the sim's", pageEvents.join(" ") === simEvents.join(" "),
    `${pageEvents.length} events beside the sim's ${simEvents.length}`);
  analysed("a fill's clicks keep the drawing's pace", ["fills", await heard(page, passEvents[0], "sound-fill"), drawLog],
    behind[0]);
  if (behind[0]) console.log("(the page fell behind during the fill: its clicks may come later)");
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
// of the 4:3 picture, centred, every device pixel the nearest screen pixel;
// where whole multiples would fill less than three quarters of the room's
// width and of its height, the largest 4:3 picture that fits (a number of
// device pixels for `multiple`), nearest pixels all the same.
await group("scaling", async () => {
  const cases = [
    ["vga", { width: 700, height: 560, deviceScaleFactor: 1 }, 1],
    ["vga", { width: 1400, height: 1100, deviceScaleFactor: 1 }, 2],
    ["vga", { width: 1000, height: 800, deviceScaleFactor: 2 }, 3],
    ["ega", { width: 700, height: 560, deviceScaleFactor: 1 }, 1],
    ["herc", { width: 800, height: 640, deviceScaleFactor: 2 }, 2],
    ["vga", { width: 1000, height: 800, deviceScaleFactor: 1 }, { width: 1000 }],
    ["herc", { width: 1000, height: 800, deviceScaleFactor: 2 }, { width: 2000 }],
    ["vga", { width: 393, height: 851, deviceScaleFactor: 3, isMobile: true }, { width: 1179 }],
    ["vga", { width: 851, height: 393, deviceScaleFactor: 3, isMobile: true }, 2],
  ];
  for (const [adapter, viewport, multiple] of cases) {
    const name = `${adapter} at ${viewport.width}x${viewport.height}, ratio ${viewport.deviceScaleFactor}`;
    const pairs = [["adapter", adapter], ["drive", "C=1000,250"]];
    const expected = simScreens(pairs, "Esc", `scaling-${adapter}`).screens[0];
    const page = await open(query(pairs), { viewport, touch: Boolean(viewport.isMobile) });
    await waitForKeyRead(page, 1);
    const rect = await page.evaluate(() => {
      const r = volgauge.canvas.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const ratio = viewport.deviceScaleFactor;
    const whole = typeof multiple === "number";
    const wantWidth = whole ? multiple * expected.width : multiple.width;
    // A scaled picture's height as the page rounds it: whole CSS pixels.
    const want = { width: wantWidth, height: whole ? (wantWidth * 3) / 4 : Math.floor((wantWidth * 3) / 4 / ratio) * ratio };
    // Lengths in thirds of a CSS pixel are kept to 1/64 of one by the layout.
    const exact = Number.isInteger(want.width / ratio);
    const got = { width: rect.width * ratio, height: rect.height * ratio, x: rect.x * ratio, y: rect.y * ratio };
    const onPixels = (v) => Math.abs(v - Math.round(v)) < (exact ? 0.01 : ratio / 64 + 0.001);
    check(`${name}: ${JSON.stringify(multiple)} times the 4:3 picture on whole device pixels`,
      onPixels(got.width) && Math.round(got.width) === want.width && onPixels(got.height) &&
      Math.round(got.height) === want.height && onPixels(got.x) && onPixels(got.y), JSON.stringify(got));
    // What the browser shows, device pixel by device pixel.
    const device = (v) => Math.round(v * ratio) / ratio;
    const clip = { x: device(rect.x), y: device(rect.y), width: want.width / ratio, height: want.height / ratio };
    const shot = await page.screenshot({ clip, encoding: "base64", type: "png" });
    if (viewport.isMobile) writeFileSync(join(outDir, `phone-${viewport.width}x${viewport.height}.png`), Buffer.from(shot, "base64"));
    const shown = readRgbaPng(Buffer.from(shot, "base64"));
    // At whole multiples exactly the nearest screen pixel; scaled by another
    // factor, where the browser's rounding may take the next pixel at a
    // boundary, one of the nearest pixel's neighbours, never a blend.
    const near = whole && exact ? [0] : [0, -1, 1];
    const same = (a, sx, sy) => {
      if (sx < 0 || sy < 0 || sx >= expected.width || sy >= expected.height) return false;
      const b = (sy * expected.width + sx) * 3;
      return shown.rgb[a] === expected.rgb[b] && shown.rgb[a + 1] === expected.rgb[b + 1] && shown.rgb[a + 2] === expected.rgb[b + 2];
    };
    let differing = 0, first = "";
    for (let y = 0; y < shown.height; ++y) {
      const sy = Math.floor(((2 * y + 1) * expected.height) / (2 * shown.height));
      for (let x = 0; x < shown.width; ++x) {
        const sx = Math.floor(((2 * x + 1) * expected.width) / (2 * shown.width));
        const a = (y * shown.width + x) * 3;
        if (!near.some((dy) => near.some((dx) => same(a, sx + dx, sy + dy))) && ++differing === 1) first = `${x},${y}`;
      }
    }
    check(`${name}: crisp, each device pixel the nearest screen pixel${near.length > 1 ? " or its neighbour" : ""}`,
      differing === 0 && Math.abs(shown.width - want.width) <= (exact ? 0 : 1),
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

// A static server for the page, on this machine only; under other names with
// a site's own Content-Security-Policy beside the page's.
const policies = {
  "/volgauge.html": null,
  "/strict.html": "default-src 'none'; script-src 'self'",
  "/no-wasm.html": "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:",
};
const server = createServer((request, response) => {
  const path = new URL(request.url, "http://x").pathname;
  if (!Object.hasOwn(policies, path)) {
    response.writeHead(404);
    response.end();
    return;
  }
  const headers = { "Content-Type": "text/html; charset=utf-8" };
  if (policies[path] !== null) headers["Content-Security-Policy"] = policies[path];
  response.writeHead(200, headers);
  response.end(readFileSync(pagePath));
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const origin = `http://127.0.0.1:${server.address().port}`;
const served = `${origin}/volgauge.html`;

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

// ---- Storage figures that no drive gives, from an estimate replaced before
// the page loads: C: reads as the sim reads the figures the page makes of
// them (free within 0 and the size, the size at most the largest signed
// 64-bit count, exact beyond 2^53), or as a missing disk with a line that says
// why. The values are texts, as NaN and Infinity do not cross as numbers.
await group("hostile storage", async () => {
  const estimateOf = ([quota, usage]) => {
    const answer = { quota: Number(quota), usage: Number(usage) };
    navigator.storage.estimate = () => Promise.resolve(answer);
  };
  const readable = /^C: is this page's storage, as the browser reports it\.$/;
  const cases = [
    [["1e6", "1.5e6"], "1000000,0", readable],
    [["1e6", "-5e5"], "1000000,1000000", readable],
    [["9e18", "1"], "9000000000000000000,8999999999999999999", readable],
    [["18446744073709551616", "0"], "9223372036854775807,9223372036854775807", readable],
    [["NaN", "0"], null, /^This browser reports a storage quota of NaN, not a size in bytes: C: reads as a missing disk\.$/],
    [["Infinity", "0"], null, /storage quota of Infinity, not a size/],
    [["-1", "0"], null, /storage quota of -1, not a size/],
    [["0", "0"], null, /storage quota of 0, not a size/],
    [["1e6", "NaN"], null, /^This browser reports a storage usage of NaN, not a count of bytes: C: reads as a missing disk\.$/],
  ];
  for (const [estimate, figures, wantLine] of cases) {
    const name = `an estimate of ${estimate.join(" of which used ")}`;
    const expected = simScreens(figures === null ? [] : [["drive", `C=${figures}`]], "c Esc", "hostile-storage");
    const page = await open("", { base: served, prepare: estimateOf, prepareArg: estimate });
    await waitForKeyRead(page, 1);
    await press(page, "c");
    await waitForKeyRead(page, 2);
    sameScreen(`${name}: C: is the sim's C=${figures}`, await pageScreen(page), expected.screens[1]);
    const line = await lineOf(page);
    check(`${name}: the line says what C: is`, wantLine.test(line), line);
    await page.close();
  }
  // An estimate that never answers, and one that answers once and never
  // again: after a second C: reads as unreadable for that pass, the screen
  // stays the program's and Esc ends it.
  const hanging = {
    never: () => { navigator.storage.estimate = () => new Promise(() => {}); },
    once: () => {
      let asked = 0;
      navigator.storage.estimate = () => ++asked === 1 ? Promise.resolve({ quota: 1e6, usage: 5e5 }) : new Promise(() => {});
    },
  };
  const expected = simScreens([], "c Esc", "hostile-storage-slow");
  for (const [how, prepare] of Object.entries(hanging)) {
    const page = await open("", { base: served, prepare });
    await waitForKeyRead(page, 1);
    sameScreen(`an estimate that answers ${how}: the start screen, C: missing`, await pageScreen(page), expected.screens[0]);
    check(`an estimate that answers ${how}: the line says it did not answer`,
      /^This browser did not report this page's storage within a second: C: reads as a missing disk this time\.$/.test(await lineOf(page)), await lineOf(page));
    await press(page, "c");
    await waitForKeyRead(page, 2);
    sameScreen(`an estimate that answers ${how}: C: again missing`, await pageScreen(page), expected.screens[1]);
    await press(page, "Escape");
    await waitForState(page, "ended");
    check(`an estimate that answers ${how}: Esc ends the program`, await page.evaluate(() => volgauge.exitCode) === 0);
    await page.close();
  }
});

// ---- The start under a hostile browser: whatever stops it is one line on
// the page; sound that cannot start costs no key; keys and clicks before the
// module runs are dropped without a fault.
await group("hostile start", async () => {
  const staticLine = readFileSync(pagePath, "utf8").match(/<p id="line">([^<]*)<\/p>/)[1].replace(/&#39;/g, "'");
  {
    const page = await open("", { base: `${origin}/strict.html` });
    const shown = await page.evaluate(() => ({ line: document.getElementById("line").textContent, ran: "volgauge" in window }));
    check("a site's policy that blocks the script: the page's static line says so",
      !shown.ran && shown.line === staticLine && /did not run the page's script/.test(shown.line), JSON.stringify(shown));
    await page.close();
  }
  const failures = [
    ["a site's policy without WebAssembly", { base: `${origin}/no-wasm.html` },
      /^VolGauge stopped: this site's Content-Security-Policy does not allow WebAssembly \('wasm-unsafe-eval'\), which it runs on\.$/],
    ["a module that does not compile", { prepare: () => {
      WebAssembly.Module = class { constructor() { throw new WebAssembly.CompileError("broken module"); } };
      WebAssembly.compile = () => Promise.reject(new WebAssembly.CompileError("broken module"));
    } },
      /^VolGauge stopped: CompileError: broken module\.$/],
    ["an exception in the start", { prepare: () => { window.URLSearchParams = class { constructor() { throw new TypeError("no parameters here"); } }; } },
      /^VolGauge stopped: TypeError: no parameters here\.$/],
  ];
  for (const [name, how, wantLine] of failures) {
    const page = await open("", how);
    await waitForState(page, "failed");
    const line = await lineOf(page);
    check(`${name}: one line says what stopped it`, wantLine.test(line), line);
    check(`${name}: nothing drawn`, await page.evaluate(() => volgauge.canvas.hidden));
    await page.close();
  }
  const pairs = [["drive", "C=1000,500"], ["drive", "D=1000,250"]];
  const expected = simScreens(pairs, "c d Esc", "hostile-audio");
  const audio = {
    "a throwing AudioContext": () => { window.AudioContext = class { constructor() { throw new Error("no audio here"); } }; },
    "a resume that is refused": () => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        get state() { return "suspended"; }
        resume() { return Promise.reject(new Error("refused")); }
      };
    },
  };
  for (const [name, prepare] of Object.entries(audio)) {
    const page = await open(query(pairs), { prepare });
    await waitForKeyRead(page, 1);
    await press(page, "c");
    await waitForKeyRead(page, 2);
    sameScreen(`${name}: the first key is handed in`, await pageScreen(page), expected.screens[1]);
    await page.mouse.click(...await page.evaluate(() => {
      const r = volgauge.canvas.getBoundingClientRect();
      return [r.left + (110.5 * r.width) / volgauge.canvas.width, r.top + (419.5 * r.height) / volgauge.canvas.height];
    }));
    await waitForKeyRead(page, 3);
    sameScreen(`${name}: a click too`, await pageScreen(page), expected.screens[2]);
    check(`${name}: no fault in the page`, page.errors.length === 0, page.errors.join("; "));
    await page.close();
  }
  {
    // The module is made as the script runs: the keys and the click come
    // just before it is, the page's listeners already there.
    const early = () => {
      const Instance = WebAssembly.Instance;
      WebAssembly.Instance = function (...args) {
        for (let i = 0; i < 5; ++i)
          window.dispatchEvent(new KeyboardEvent("keydown", { code: "KeyD", key: "d", bubbles: true, cancelable: true }));
        document.getElementById("screen").dispatchEvent(new PointerEvent("pointerdown", { isPrimary: true, bubbles: true, cancelable: true }));
        return new Instance(...args);
      };
    };
    const page = await open(query(pairs), { prepare: early });
    const state = await waitForKeyRead(page, 1);
    const passes = await page.evaluate(() => volgauge.passes);
    check("keys and a click before the module runs: no fault, the program starts, the keys are not its", state === "waiting" && passes === 1 && page.errors.length === 0,
      `${state} after ${passes} passes; ${page.errors.join("; ")}`);
    await page.close();
  }
});

// ---- A sample PC the module's tables cannot hold is refused as the runner
// refuses an option, nothing drawn; a long value is read in pieces.
await group("too big", async () => {
  const manyPairs = Array(2048).fill("1000,500").join("/");
  const cases = [
    [[["drive", `C=${manyPairs}`], ["drive", "D=1000,250"]],
      "bad --drive for D: the sample PC's drives have more SIZE,FREE pairs than this page keeps (2,048 in all)"],
    // 800 KB in one value, its commas and slashes as they are (an address
    // of 2 MB, escaped, is more than Firefox takes).
    [`?drive=C=${Array(200000).fill("1,1").join("/")}`,
      "bad --drive for C: the sample PC's drives have more SIZE,FREE pairs than this page keeps (2,048 in all)"],
    [[["drive", "C=1000,500"], ...Array.from({ length: 2049 }, (_, n) => ["file", `C:\\F${n}`])],
      "bad --file: the sample PC has more files than this page keeps (2,048 fit)"],
    [[["drive", "C=1000,500"], ...Array.from({ length: 2000 }, (_, n) => ["dir", `C:\\D${n}\\A\\B\\C\\D`])],
      "the sample PC's directories and files, with their parents, are more than this page keeps"],
  ];
  for (const [pairs, message] of cases) {
    const address = typeof pairs === "string" ? pairs : query(pairs);
    const name = `${address.length.toLocaleString("en-US")} characters of address`;
    const page = await open(address);
    await waitForState(page, "refused");
    const shown = await page.evaluate(() => ({
      line: document.getElementById("line").textContent, drawn: !volgauge.canvas.hidden && volgauge.canvas.width > 0,
    }));
    check(`${name}: refused`, shown.line === `This address is refused: ${message}`, shown.line);
    check(`${name}: nothing drawn`, !shown.drawn);
    await page.close();
  }
});

// ---- The page at any size: a picture at every viewport, the line under it
// never taking the whole height.
await group("tiny", async () => {
  const pairs = [["drive", "C=1000,250"]];
  for (const [width, height, least] of [[120, 90, 45], [200, 150, 75], [60, 40, 1], [1, 1, 0.5]]) {
    const page = await open(query(pairs), { viewport: { width, height, deviceScaleFactor: 1 } });
    await waitForKeyRead(page, 1);
    const rect = await page.evaluate(() => {
      const r = volgauge.canvas.getBoundingClientRect();
      return { width: r.width, height: r.height, top: r.top, bottom: r.bottom, hidden: volgauge.canvas.hidden };
    });
    check(`${width}x${height}: a picture of ${least} CSS px high or more, inside the window`,
      !rect.hidden && rect.height >= least && rect.width > 0 && rect.top >= 0 && rect.bottom <= height + 0.01, JSON.stringify(rect));
    if (width === 120) await page.screenshot({ path: join(outDir, "tiny-120x90.png") });
    await page.close();
  }
});

// ---- No keyboard trap: the browser's own shortcuts and Tab reach the browser
// (not cancelled, and not a key for the program), the program keeps its keys.
await group("keyboard", async () => {
  const pairs = [["drive", "C=1000,500"], ["drive", "D=1000,250"]];
  const page = await open(query(pairs));
  await waitForKeyRead(page, 1);
  const browsers = [
    ["Tab", {}], ["Tab", { shiftKey: true }], ["KeyL", { ctrlKey: true }], ["Minus", { ctrlKey: true }],
    ["Equal", { ctrlKey: true }], ["Equal", { ctrlKey: true, shiftKey: true }], ["Digit0", { ctrlKey: true }],
    ["KeyF", { ctrlKey: true }], ["KeyP", { ctrlKey: true }], ["KeyR", { ctrlKey: true }], ["F5", {}],
    ["ArrowLeft", { altKey: true }], ["KeyD", { altKey: true }], ["F6", {}], ["F7", {}], ["F3", {}],
  ];
  const taken = await page.evaluate((keys) => keys.filter(([code, modifiers]) =>
    !document.activeElement.dispatchEvent(new KeyboardEvent("keydown", { code, key: code, ...modifiers, bubbles: true, cancelable: true }))),
  browsers);
  check("the browser's shortcuts and Tab are not cancelled", taken.length === 0, JSON.stringify(taken));
  const kept = await page.evaluate(() => !document.activeElement.dispatchEvent(
    new KeyboardEvent("keydown", { code: "KeyC", key: "c", bubbles: true, cancelable: true })));
  check("a letter is the program's", kept);
  await waitForKeyRead(page, 2);
  const read = await page.evaluate(() => ({ keyRead: volgauge.keyRead, passes: volgauge.passes }));
  check("the program got the letter alone", read.keyRead === 2 && read.passes === 2, JSON.stringify(read));
  await press(page, "Tab");
  check("Tab takes the focus from the screen", await page.evaluate(() => document.activeElement !== volgauge.canvas));
  await page.close();
});

// ---- A phone held upright (emulated in Chromium): the picture fills the
// width, and below it a button for each drive the row shows and one that
// ends, big enough for a finger, acting as the row's buttons; they serve the
// keyboard and screen readers too (found in both browsers' accessibility tree).
await group("phone", async () => {
  const pairs = [["adapter", "vga"], ...samplePc];
  const expected = simScreens(pairs, "d c Esc", "phone");
  const rowLetters = [];
  for (const l of expected.timeline.slice(0, expected.timeline.indexOf("key read 1"))) {
    const text = /^draw text -?\d+ (\d+) \d+ "([A-Z]):"$/.exec(l);
    if (text && Number(text[1]) > 400 && !rowLetters.includes(text[2])) rowLetters.push(text[2]);
  }
  const phone = browserName === "chromium"
    ? { viewport: { width: 393, height: 851, deviceScaleFactor: 3, isMobile: true }, touch: true }
    : { viewport: { width: 393, height: 851, deviceScaleFactor: 1 } };
  const page = await open(query(pairs), phone);
  await waitForKeyRead(page, 1);
  const layout = await page.evaluate(() => {
    const c = volgauge.canvas.getBoundingClientRect();
    return {
      canvas: { left: c.left, width: c.width, bottom: c.bottom },
      buttons: [...document.querySelectorAll("#drives button")].map((b) => {
        const r = b.getBoundingClientRect();
        return { text: b.textContent, top: r.top, height: r.height, pressed: b.getAttribute("aria-pressed") };
      }),
    };
  });
  check("phone: the picture fills the width", layout.canvas.left === 0 && layout.canvas.width === 393, JSON.stringify(layout.canvas));
  const texts = layout.buttons.map((b) => b.text);
  check("phone: a button for each drive the row shows, and End",
    JSON.stringify(texts) === JSON.stringify([...rowLetters.map((l) => `${l}:`), "End"]), `${texts.join(" ")} beside the row's ${rowLetters.join(" ")}`);
  check("phone: the buttons are below the picture, 44 CSS px high or more",
    layout.buttons.every((b) => b.top >= layout.canvas.bottom && b.height >= 44), JSON.stringify(layout.buttons));
  check("phone: the start drive's button is pressed in", layout.buttons.find((b) => b.text === "C:").pressed === "true");
  await page.screenshot({ path: join(outDir, `phone-page-${browserName}.png`) });
  const d = await page.$("::-p-aria(Drive D:)");
  check("phone: the accessibility tree has a button named Drive D:", d !== null);
  if (browserName === "chromium") await d.tap();
  else await d.click();
  await waitForKeyRead(page, 2);
  sameScreen("phone: the D: button shows D:", await pageScreen(page), expected.screens[1]);
  check("phone: D:'s button is pressed in now", await page.evaluate(() =>
    document.querySelector("#drives button[aria-pressed=true]").textContent) === "D:");
  // The keyboard: a button with the focus, and Enter.
  await (await page.$("::-p-aria(Drive C:)")).focus();
  await press(page, "Enter");
  await waitForKeyRead(page, 3);
  sameScreen("phone: Enter on the focused C: button shows C:", await pageScreen(page), expected.screens[2]);
  await (await page.$("::-p-aria(End VolGauge \\(Esc\\))")).click();
  await waitForState(page, "ended");
  check("phone: End ends with the sim's exit code", await page.evaluate(() => volgauge.exitCode) === expected.status);
  await page.close();
  if (browserName === "chromium") {
    const turned = await open(query(pairs), { viewport: { width: 851, height: 393, deviceScaleFactor: 3, isMobile: true }, touch: true });
    await waitForKeyRead(turned, 1);
    await turned.screenshot({ path: join(outDir, "phone-landscape-page.png") });
    const room = await turned.evaluate(() => {
      const c = volgauge.canvas.getBoundingClientRect();
      return {
        canvas: { right: c.right, bottom: c.bottom, height: c.height },
        buttons: [...document.querySelectorAll("#drives button")].map((b) => {
          const r = b.getBoundingClientRect();
          return { text: b.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom, height: r.height };
        }),
      };
    });
    check("phone in landscape: the picture whole within the window", room.canvas.bottom <= 393 && room.canvas.height >= 300, JSON.stringify(room.canvas));
    check("phone in landscape: the buttons beside the picture, inside the window, 44 CSS px high or more",
      room.buttons.length === rowLetters.length + 1 && room.buttons.every((b) =>
        b.left >= room.canvas.right && b.right <= 851 && b.top >= 0 && b.bottom <= 393 && b.height >= 44), JSON.stringify(room.buttons));
    await (await turned.$("::-p-aria(Drive D:)")).tap();
    await waitForKeyRead(turned, 2);
    sameScreen("phone in landscape: the D: button shows D:", await pageScreen(turned), expected.screens[1]);
    await turned.close();
  }
});

// ---- The page's icon is the project's, inline.
await group("icon", async () => {
  const page = await open(query([["drive", "C=1000,250"]]));
  const icon = await page.evaluate(async () => {
    const href = document.querySelector("link[rel=icon]").href;
    const image = new Image();
    image.src = href;
    await image.decode().catch(() => {});
    return { href, width: image.naturalWidth };
  });
  const prefix = "data:image/svg+xml;base64,";
  const svg = icon.href.startsWith(prefix) ? Buffer.from(icon.href.slice(prefix.length), "base64").toString() : "";
  const source = readFileSync(join(here, "..", "..", "packaging", "linux", "volgauge.svg"), "utf8")
    .replace(/<!--[\s\S]*?-->/g, "").replace(/>\s+</g, "><").trim();
  check("the icon is the project's SVG, inline", svg === source, icon.href.slice(0, 60));
  check("the icon draws", icon.width === 256, `${icon.width} px wide`);
  await page.close();
});

// ---- Nothing but the page itself was asked for.
// The page's own icon is inline (data:), which Firefox logs as a request.
const foreign = requests.filter((url) => !url.startsWith(pageUrl) && !url.startsWith(origin) && !url.startsWith("data:"));
check("no request beyond the page itself", foreign.length === 0, foreign.slice(0, 5).join(" "));

await browser.close();
server.close();
console.log(`${browserName}: ${passed} passed, ${failures.length} failed (${simRuns} sim runs)`);
process.exit(failures.length === 0 ? 0 : 1);
