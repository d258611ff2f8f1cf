// volgauge.html beside its two floors, in one run of Debian's chromium
// headless: a bare page that puts the same picture on a canvas as one
// 640 x 480 ImageData the moment its script runs (the anchor), and the pacing
// model's time for what the frame shows, as the page's own model charges it
// for the same drawing calls (platform/desktop/pacing.cpp in the module).
// Figures: the navigation's start to the first complete frame, a key to its
// figures on the canvas, CPU while waiting for a key, the page's memory, and
// the weight of both pages.
//
// The probe: both pages stamp every putImageData with performance.now()
// (0 is the navigation's start) into an array, and nothing else; the driver
// waits on the page's state attribute (a mutation observer, no polling), reads
// the stamps afterwards, and then checks the canvas against volgauge-sim's
// screen, so a stamp stands for the picture it names. volgauge.html's frame
// that completes a screen is its first whose model time reaches the model's
// time for that screen (the program's wait for a key, the pass's figures).
// usage: node page_benchmark.mjs PAGE VOLGAUGE-SIM OUT-DIR [RUNS]
// Exit status 77 when chromium or puppeteer-core (tests/web) is not there.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { cpus, loadavg } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const tests = join(here, "..", "..", "tests", "web");
const [pagePath, simPath, outDir, runsText = "7"] = process.argv.slice(2);
const runs = Number(runsText);
if (!pagePath || !simPath || !outDir || !Number.isInteger(runs) || runs < 1) {
  console.error("usage: node page_benchmark.mjs PAGE VOLGAUGE-SIM OUT-DIR [RUNS]");
  process.exit(2);
}
const chromium = "/usr/bin/chromium";
if (!existsSync(join(tests, "node_modules", "puppeteer-core")) || !existsSync(chromium)) {
  console.log("skipped: needs chromium and puppeteer-core (scripts/install-deps.sh)");
  process.exit(77);
}
const { readPalettePng } = await import(pathToFileURL(join(tests, "png_read.mjs")).href);
const puppeteer = createRequire(join(tests, "package.json"))("puppeteer-core");
mkdirSync(outDir, { recursive: true });

// The pictures both pages show: the start screen, then C:'s figures, of a
// sample PC with an empty C: and D: (two drive buttons).
const address = [["adapter", "vga"], ["drive", "C=1048576,1048576"], ["drive", "D=1048576,1048576"]];
const prefix = join(outDir, "bench");
const sim = spawnSync(simPath, [...address.flatMap(([n, v]) => ["--" + n, v]), "--keys", "c Esc",
  "--screens", prefix]);
if (sim.status !== 0) throw new Error(`volgauge-sim failed: ${sim.stderr}`);
const screens = [1, 2].map((n) => readPalettePng(`${prefix}-${n}.png`));
const { width, height } = screens[0];

// A picture as runs of one colour, row after row, in base64: each run its
// colour's number (a byte) and its length (7 bits a byte, low first, the top
// bit set where more follow); a page decodes it in a few thousand native fills.
function runsOf({ rgb }) {
  const colours = [], bytes = [];
  let colour = -1, length = 0;
  const flush = () => {
    if (length === 0) return;
    bytes.push(colour);
    for (let rest = length; ; ) {
      const low = rest & 127;
      rest >>>= 7;
      bytes.push(low | (rest > 0 ? 128 : 0));
      if (rest === 0) break;
    }
  };
  for (let i = 0; i < rgb.length; i += 3) {
    const word = (rgb[i] | (rgb[i + 1] << 8) | (rgb[i + 2] << 16) | 0xff000000) >>> 0;  // RGBA, little-endian
    let c = colours.indexOf(word);
    if (c < 0) c = colours.push(word) - 1;
    if (c === colour) {
      ++length;
    } else {
      flush();
      colour = c;
      length = 1;
    }
  }
  flush();
  return { colours, runs: Buffer.from(bytes).toString("base64") };
}

// The anchor: a canvas, the two pictures, the page's way of scaling them, and
// one putImageData the moment the script runs (the second at a key).
const anchorPath = join(outDir, "anchor.html");
writeFileSync(anchorPath, `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>anchor</title>
<style>html,body{margin:0;height:100%;background:#000}canvas{position:absolute;image-rendering:pixelated}</style>
</head><body><canvas id="c" width="${width}" height="${height}"></canvas><script>
const pictures = ${JSON.stringify(screens.map(runsOf))};
const c = document.getElementById("c"), g = c.getContext("2d", { alpha: false });
const r = window.devicePixelRatio || 1, w = innerWidth * r, h = innerHeight * r, baseH = c.width * 3 / 4;
const whole = Math.max(1, Math.min(Math.floor(w / c.width), Math.floor(h / baseH)));
// Whole multiples while they fill three quarters of the width or the height, else the largest fit.
const m = Math.max(whole * c.width / w, whole * baseH / h) >= 0.75 ? whole : Math.min(w / c.width, h / baseH);
c.style.width = Math.floor(m * c.width) / r + "px"; c.style.height = Math.floor(m * baseH) / r + "px";
const observed = window.volgauge = { keyAt: 0, frames: [], canvas: c };
const show = (n) => {
  const { colours, runs } = pictures[n];
  const bytes = Uint8Array.fromBase64(runs), image = new ImageData(c.width, c.height);
  const words = new Uint32Array(image.data.buffer);
  for (let p = 0, at = 0; p < bytes.length;) {
    const colour = colours[bytes[p++]];
    let length = 0;
    for (let shift = 0, more = true; more; shift += 7) {
      length |= (bytes[p] & 127) << shift;
      more = (bytes[p++] & 128) !== 0;
    }
    words.fill(colour, at, (at += length));
  }
  g.putImageData(image, 0, 0);
  observed.frames.push([performance.now(), 0]);
  document.body.dataset.state = "shown" + n;
};
show(0);
addEventListener("keydown", (e) => { observed.keyAt = e.timeStamp; show(1); });
</script></body></html>
`);

const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox"] });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// The driver waits on the page's state attribute: looked at when it changes, not polled.
const waitState = (page, test) => page.waitForFunction(test, { timeout: 15000, polling: "mutation" });

// The canvas against the sim's screen, after the stamps are read: the pixels that differ.
async function differing(page, expected) {
  const packed = await page.evaluate(() => {
    const c = volgauge.canvas;
    const rgba = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let text = "";
    for (let i = 0; i < rgba.length; i += 0x8000) text += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const rgba = Buffer.from(packed, "base64");
  if (rgba.length !== expected.rgb.length / 3 * 4) return expected.rgb.length / 3;
  let count = 0;
  for (let i = 0, j = 0; j < expected.rgb.length; i += 4, j += 3)
    if (rgba[i] !== expected.rgb[j] || rgba[i + 1] !== expected.rgb[j + 1] || rgba[i + 2] !== expected.rgb[j + 2]) ++count;
  return count;
}

// The stamp of the first frame whose model time reaches `modelMs` (the bare page: its frame n).
const frameAt = (frames, modelMs, n) => modelMs === null ? frames[n][0] : frames.find(([, m]) => m >= modelMs - 1e-9)[0];

async function measure(url, isVolgauge) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(url);
  await waitState(page, isVolgauge ? () => volgauge.state === "waiting" && volgauge.keyRead >= 1
    : () => document.body.dataset.state === "shown0");
  const start = await page.evaluate(() => ({ frames: volgauge.frames, model: volgauge.modelAtKeyRead ? volgauge.modelAtKeyRead[1] : null }));
  const startDiffers = await differing(page, screens[0]);
  await page.keyboard.press("c");
  // The pass ends (an empty drive: no fill), then the page waits for a key.
  await waitState(page, isVolgauge ? () => volgauge.state === "waiting" && volgauge.keyRead >= 2
    : () => document.body.dataset.state === "shown1");
  const pass = await page.evaluate(() => ({ frames: volgauge.frames, keyAt: volgauge.keyAt,
    model: volgauge.modelAtFigures ? volgauge.modelAtFigures[1] : null }));
  const keyDiffers = await differing(page, screens[1]);
  if (startDiffers > 0 || keyDiffers > 0)
    throw new Error(`${url}: the canvas is not the sim's screen (${startDiffers} and ${keyDiffers} pixels differ)`);
  // Two seconds of the page left alone: the window over which CPU is counted,
  // after a collection, so that the memory is what the page holds, not the
  // garbage of the canvas checks.
  const session = await page.createCDPSession();
  await session.send("HeapProfiler.collectGarbage");
  await session.detach();
  const before = await page.metrics();
  await new Promise((done) => setTimeout(done, 2000));
  const after = await page.metrics();
  const cpu = (100 * (after.TaskDuration - before.TaskDuration)) / (after.Timestamp - before.Timestamp);
  const memory = after.JSHeapUsedSize + (await page.evaluate(() => volgauge.moduleMemory || 0));
  await page.close();
  return {
    load: frameAt(start.frames, start.model, 0),
    key: frameAt(pass.frames, pass.model, 1) - pass.keyAt,
    modelLoad: start.model, modelKey: pass.model === null ? null : pass.model - start.model,
    cpu, memory,
  };
}

const loadBefore = loadavg();
const results = { volgauge: [], anchor: [] };
const pageUrl = pathToFileURL(resolve(pagePath)).href + "?" + address.map(([n, v]) => `${n}=${encodeURIComponent(v)}`).join("&");
for (let run = 0; run < runs; ++run) {
  results.volgauge.push(await measure(pageUrl, true));
  results.anchor.push(await measure(pathToFileURL(anchorPath).href, false));
}
await browser.close();
const loadAfter = loadavg();

const of = (who, name) => results[who].map((r) => r[name]);
const spread = (values, digits = 1) =>
  `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)} to ${Math.max(...values).toFixed(digits)})`;
const weight = (path) => {
  const bytes = readFileSync(path);
  return [bytes.length, gzipSync(bytes, { level: 9 }).length];
};
const kib = (bytes) => (bytes / 1024).toFixed(1);
// The model's figures are the same in every run (the same drawing calls): one value, or the spread if not.
const modelOf = (name) => {
  const values = of("volgauge", name);
  return Math.min(...values) === Math.max(...values) ? values[0].toFixed(1) : spread(values);
};
const [pageBytes, pageGzip] = weight(pagePath);
const [anchorBytes, anchorGzip] = weight(anchorPath);

const load = of("volgauge", "load"), anchorLoad = of("anchor", "load"), modelLoad = median(of("volgauge", "modelLoad"));
const laterLoad = Math.max(median(anchorLoad), modelLoad);
const key = of("volgauge", "key"), anchorKey = of("anchor", "key"), modelKey = median(of("volgauge", "modelKey"));
const quiet = loadBefore[0] < 1;
console.log(`chromium headless, ${runs} runs each, alternating; medians (range); ms from the navigation's start and from the key event`);
console.log(`load average before ${loadBefore.map((l) => l.toFixed(2)).join(" ")}, after ${loadAfter.map((l) => l.toFixed(2)).join(" ")} ` +
  `(${cpus().length} cores)${quiet ? "" : ": THE MACHINE WAS NOT QUIET, these figures are not for the docs"}`);
console.log("| figure | volgauge.html | bare page | pacing model | later floor | volgauge / later floor |");
console.log("|---|---|---|---|---|---|");
console.log(`| the navigation's start to the first complete frame (VGA, C: and D: empty) | ${spread(load)} ms | ${spread(anchorLoad)} ms | ` +
  `${modelOf("modelLoad")} ms | ${laterLoad.toFixed(1)} ms | ${(median(load) / laterLoad).toFixed(2)} (slowest ${(Math.max(...load) / laterLoad).toFixed(2)}) |`);
console.log(`| a key to its figures on the canvas (the bare page: to its next picture) | ${spread(key)} ms | ${spread(anchorKey)} ms | ` +
  `${modelOf("modelKey")} ms | ${Math.max(median(anchorKey), modelKey).toFixed(1)} ms | ` +
  `${(median(key) / Math.max(median(anchorKey), modelKey)).toFixed(2)} (median ${(median(key) - modelKey).toFixed(1)} ms, slowest ${(Math.max(...key) - modelKey).toFixed(1)} ms after the model) |`);
console.log("");
console.log("| figure | volgauge.html | bare page | ratio |");
console.log("|---|---|---|---|");
const row = (what, a, b, unit, digits = 1) => `| ${what} | ${a.toFixed(digits)} ${unit} | ${b.toFixed(digits)} ${unit} | ${b > 0 ? (a / b).toFixed(2) : ""} |`;
console.log(row("CPU while waiting for a key", median(of("volgauge", "cpu")), median(of("anchor", "cpu")), "%", 2));
console.log(row("memory: JavaScript heap (after a collection) and the module's memory", median(of("volgauge", "memory")) / 1024, median(of("anchor", "memory")) / 1024, "KiB", 0));
console.log(`| page weight | ${kib(pageBytes)} KiB | ${kib(anchorBytes)} KiB | ${(pageBytes / anchorBytes).toFixed(2)} |`);
console.log(`| page weight, gzip-compressed | ${kib(pageGzip)} KiB | ${kib(anchorGzip)} KiB | ${(pageGzip / anchorGzip).toFixed(2)} |`);
