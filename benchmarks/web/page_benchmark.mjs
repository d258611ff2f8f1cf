// volgauge.html beside a bare page that paints the same pictures into a canvas
// (the anchor: the sim's screens inlined, put on the canvas at load and at a
// key, scaled as the page scales), in one run of Debian's chromium headless:
// load to the first complete frame, a key to its figures, CPU while waiting
// for a key, the page's memory, and the weight of both pages.
// usage: node page_benchmark.mjs PAGE VOLGAUGE-SIM OUT-DIR [RUNS]
// Exit status 77 when chromium or puppeteer-core (tests/web) is not there.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const tests = join(here, "..", "..", "tests", "web");
const [pagePath, simPath, outDir, runsText = "5"] = process.argv.slice(2);
const runs = Number(runsText);
const chromium = "/usr/bin/chromium";
if (!existsSync(join(tests, "node_modules", "puppeteer-core")) || !existsSync(chromium)) {
  console.log("skipped: needs chromium and puppeteer-core (scripts/install-deps.sh)");
  process.exit(77);
}
const { readPalettePng } = await import(pathToFileURL(join(tests, "png_read.mjs")).href);
const puppeteer = createRequire(join(tests, "package.json"))("puppeteer-core");
mkdirSync(outDir, { recursive: true });

// The pictures both pages show: the start screen, then C:'s figures.
const address = [["adapter", "vga"], ["drive", "C=1048576,1048576"]];  // C: empty, as the Linux figures
const prefix = join(outDir, "bench");
const sim = spawnSync(simPath, [...address.flatMap(([n, v]) => ["--" + n, v]), "--keys", "c Esc",
  "--screens", prefix]);
if (sim.status !== 0) throw new Error(`volgauge-sim failed: ${sim.stderr}`);
const screens = [1, 2].map((n) => readFileSync(`${prefix}-${n}.png`).toString("base64"));
const { width, height } = readPalettePng(`${prefix}-1.png`);

// The anchor: nothing but the two pictures (the sim's PNGs) and the page's way of scaling them.
const anchorPath = join(outDir, "anchor.html");
writeFileSync(anchorPath, `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>anchor</title>
<style>html,body{margin:0;height:100%;background:#000}canvas{position:absolute;image-rendering:pixelated}</style>
</head><body><canvas id="c" width="${width}" height="${height}"></canvas><script>
const pictures = ["${screens[0]}", "${screens[1]}"];
const c = document.getElementById("c"), g = c.getContext("2d", { alpha: false });
const r = window.devicePixelRatio || 1, w = innerWidth * r, h = innerHeight * r, baseH = c.width * 3 / 4;
const whole = Math.max(1, Math.min(Math.floor(w / c.width), Math.floor(h / baseH)));
// Whole multiples while they fill three quarters of the width or the height, else the largest fit.
const m = Math.max(whole * c.width / w, whole * baseH / h) >= 0.75 ? whole : Math.min(w / c.width, h / baseH);
c.style.width = Math.floor(m * c.width) / r + "px"; c.style.height = Math.floor(m * baseH) / r + "px";
const observed = window.volgauge = { keyAt: 0, readyAt: [], shownAt: [] };
// list[1]: the frame that showed picture n.
const show = async (n, list) => {
  const image = new Image();
  image.src = "data:image/png;base64," + pictures[n];
  await image.decode();
  g.drawImage(image, 0, 0);
  requestAnimationFrame(() => { list[1] = performance.now(); });
};
show(0, observed.readyAt);
addEventListener("keydown", (e) => { observed.keyAt = e.timeStamp; show(1, observed.shownAt); });
</script></body></html>
`);

const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox"] });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const Bound = { timeout: 15000, polling: 10 };

async function measure(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(url);
  await page.waitForFunction(() => window.volgauge && volgauge.readyAt[1] > 0, Bound);
  const load = await page.evaluate(() => volgauge.readyAt[1]);
  await page.keyboard.press("c");
  await page.waitForFunction(() => volgauge.shownAt[1] > 0, Bound);
  const key = await page.evaluate(() => volgauge.shownAt[1] - volgauge.keyAt);
  // The pass ends (its fill sounds and draws), then the page waits for a key.
  await page.waitForFunction(() => !volgauge.state || (volgauge.state === "waiting" && volgauge.keyRead >= 2), Bound);
  // Two seconds of the page left alone: the window over which CPU is counted.
  const before = await page.metrics();
  await new Promise((done) => setTimeout(done, 2000));
  const after = await page.metrics();
  const cpu = (100 * (after.TaskDuration - before.TaskDuration)) / (after.Timestamp - before.Timestamp);
  const memory = after.JSHeapUsedSize + (await page.evaluate(() => volgauge.moduleMemory || 0));
  await page.close();
  return { load, key, cpu, memory };
}

const results = { volgauge: [], anchor: [] };
const pageUrl = pathToFileURL(resolve(pagePath)).href + "?" + address.map(([n, v]) => `${n}=${encodeURIComponent(v)}`).join("&");
for (let run = 0; run < runs; ++run) {
  results.volgauge.push(await measure(pageUrl));
  results.anchor.push(await measure(pathToFileURL(anchorPath).href));
}
await browser.close();

const figure = (name) => [median(results.volgauge.map((r) => r[name])), median(results.anchor.map((r) => r[name]))];
const weight = (path) => {
  const bytes = readFileSync(path);
  return [bytes.length, gzipSync(bytes, { level: 9 }).length];
};
const row = (what, [a, b], unit, digits = 1) =>
  `| ${what} | ${a.toFixed(digits)} ${unit} | ${b.toFixed(digits)} ${unit} | ${b > 0 ? (a / b).toFixed(2) : ""} |`;
const kib = (bytes) => bytes / 1024;
const [pageBytes, pageGzip] = weight(pagePath);
const [anchorBytes, anchorGzip] = weight(anchorPath);
console.log(`chromium headless, ${runs} runs, medians`);
console.log("| figure | volgauge.html | bare canvas page | ratio |");
console.log("|---|---|---|---|");
console.log(row("load to the first complete frame (VGA, C: empty, paced drawing included)", figure("load"), "ms"));
console.log(row("a key to its figures on screen (the bare page: to its next picture)", figure("key"), "ms"));
console.log(row("CPU while waiting for a key", figure("cpu"), "%", 2));
console.log(row("memory: JavaScript heap and the module's memory", figure("memory").map(kib), "KiB", 0));
console.log(row("page weight", [pageBytes, anchorBytes].map(kib), "KiB"));
console.log(row("page weight, gzip-compressed", [pageGzip, anchorGzip].map(kib), "KiB"));
