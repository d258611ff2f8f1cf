// The memory of the content process that shows volgauge.html in Firefox
// (firefox-esr headless, through puppeteer-core) over many passes, beside a
// blank page given the same keys at the same pace in the same run (the anchor:
// a page that only counts its keys). A reading every STEP passes: the
// process's resident and proportional memory, and about:memory's "explicit"
// and "js-main-runtime" of that process; at the end the same after
// about:memory's "Minimize memory usage" (garbage collected and cycles
// collected, caches let go), and after a minute left alone.
// usage: node firefox_memory.mjs PAGE OUT-DIR [PASSES [STEP]]
// Exit status 77 when firefox-esr or puppeteer-core (tests/web) is not there.
import { existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gunzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const tests = join(here, "..", "..", "tests", "web");
const [pagePath, outDir, passesText = "2000", stepText = "200", mode = "natural"] = process.argv.slice(2);
const passes = Number(passesText), step = Number(stepText), minimiseEach = mode === "minimised";
const firefox = "/usr/bin/firefox-esr";
if (!existsSync(join(tests, "node_modules", "puppeteer-core")) || !existsSync(firefox)) {
  console.log("skipped: needs firefox-esr and puppeteer-core (scripts/install-deps.sh)");
  process.exit(77);
}
const puppeteer = createRequire(join(tests, "package.json"))("puppeteer-core");
mkdirSync(outDir, { recursive: true });
// A drive half full: each pass a head, figures and a fill of 50 per cent with its clicks.
const pageUrl = pathToFileURL(resolve(pagePath)).href + "?drive=C=1000000,500000";
const blankPath = join(resolve(outDir), "blank.html");
writeFileSync(blankPath, `<!DOCTYPE html><html><head><meta charset="utf-8"><title>blank</title></head><body><script>
window.volgauge = { keys: 0 };
addEventListener("keydown", (e) => { ++volgauge.keys; e.preventDefault(); });
</script></body></html>
`);

// ---- The content processes of this browser, and their memory.
function descendants(pid) {
  const all = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === pid) all.push(Number(entry), ...descendants(Number(entry)));
    } catch { /* gone meanwhile */ }
  }
  return all;
}
const cmdline = (pid) => { try { return readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/); } catch { return []; } };
const tabProcesses = (browserPid) => descendants(browserPid).filter((pid) => {
  const args = cmdline(pid).filter((a) => a !== "");
  return args.includes("-contentproc") && args[args.length - 1] === "tab";
});
const cpuTicks = (pid) => {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
    return Number(fields[11]) + Number(fields[12]);
  } catch { return 0; }
};
function memoryMiB(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const kib = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(rollup)?.[1] ?? NaN);
  return { rss: kib("Rss") / 1024, pss: kib("Pss") / 1024 };
}

const dumps = join(resolve(outDir), "reports");
let reports = 0;
rmSync(dumps, { recursive: true, force: true });
mkdirSync(dumps, { recursive: true });
const browser = await puppeteer.launch({
  browser: "firefox", executablePath: firefox, headless: true, timeout: 60000,
  env: { ...process.env, TMPDIR: dumps, MOZ_UPLOAD_DIR: dumps },
  extraPrefsFirefox: { "dom.ipc.processPrelaunch.enabled": false, "media.autoplay.default": 0 },
});
const browserPid = browser.process().pid;

// about:memory's report of process `pid`, as Firefox writes it on SIGRTMIN (after minimising
// memory use, as about:memory's button does, on SIGRTMIN+1): in MiB, "explicit" (what the
// process allocated, every kind), "js-main-runtime" and the page's own window objects.
async function aboutMemory(pid, minimise = false) {
  process.kill(browserPid, minimise ? 35 : 34);
  for (let i = 0; i < 600; ++i) {
    await new Promise((done) => setTimeout(done, 100));
    const name = readdirSync(dumps).find((n) => /^unified-memory-report.*\.json\.gz$/.test(n));
    if (!name) continue;
    let report;
    try {
      report = JSON.parse(gunzipSync(readFileSync(join(dumps, name))).toString());
    } catch {
      continue;  // still being written
    }
    // Kept under the reading's name; the next report may have the same name (to the second).
    renameSync(join(dumps, name), join(dumps, `${pid}-${++reports}.json.gz`));
    const sum = (test) => report.reports.filter((r) => r.units === 0 && new RegExp(`\\(pid ${pid}\\)`).test(r.process) && test(r.path))
      .reduce((total, r) => total + r.amount, 0) / 1048576;
    return {
      explicit: sum((path) => path.startsWith("explicit/")),
      js: sum((path) => path.startsWith("js-main-runtime/")),
      window: sum((path) => path.startsWith("explicit/window-objects/") && /top\((file|about)/.test(path)),
    };
  }
  return { error: "no memory report within 60 s" };
}

async function run(name, url, press) {
  const before = new Set(tabProcesses(browserPid));
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(url);
  await page.waitForFunction(() => window.volgauge && (volgauge.keys !== undefined || volgauge.state === "waiting"),
    { timeout: 30000, polling: 20 });
  // Its process: the tab process that works while its first keys are taken.
  const candidates = tabProcesses(browserPid);
  if (candidates.length === 0) throw new Error(`no content process of Firefox (pid ${browserPid}) found`);
  const ticks = new Map(candidates.map((pid) => [pid, cpuTicks(pid)]));
  const rows = [];
  const paces = [];
  for (let n = 1; n <= 20; ++n) await press(page, n, paces);
  const pid = candidates.sort((a, b) => (cpuTicks(b) - ticks.get(b)) - (cpuTicks(a) - ticks.get(a)))[0];
  const newProcess = !before.has(pid);
  const reading = async (done) => {
    const report = await aboutMemory(pid, minimiseEach);
    const row = { passes: done, ...memoryMiB(pid), ...report };
    rows.push(row);
    console.log(`${name}: ${JSON.stringify(row)}`);
  };
  await reading(20);
  for (let n = 21; n <= passes; ++n) {
    await press(page, n, paces);
    if (n % step === 0) await reading(n);
  }
  await new Promise((done) => setTimeout(done, 60000));
  const idle = { passes: "a minute left alone", ...(await aboutMemory(pid)) };
  rows.push(Object.assign(idle, memoryMiB(pid)));
  console.log(`${name}: ${JSON.stringify(idle)}`);
  const minimised = { passes: "then minimised", ...(await aboutMemory(pid, true)) };
  rows.push(Object.assign(minimised, memoryMiB(pid)));
  console.log(`${name}: ${JSON.stringify(minimised)}`);
  await page.close();
  return { pid, newProcess, rows, paces };
}

// volgauge: a key, then until the pass has ended (the next key read); its length kept for the anchor.
const volgaugePress = async (page, n, paces) => {
  const start = Date.now();
  await page.keyboard.press("c");
  await page.waitForFunction((n) => volgauge.state === "waiting" && volgauge.keyRead >= n + 1, { timeout: 15000, polling: 5 }, n);
  paces[n] = Date.now() - start;
};
const result = { browser: await browser.version(), volgauge: await run("volgauge", pageUrl, volgaugePress) };
const paces = result.volgauge.paces;
// The blank page: the same key, then the same wait, watched as often, for as long as the pass took.
const blankPress = async (page, n) => {
  const until = Date.now() + (paces[n] ?? 0);
  await page.keyboard.press("c");
  await page.waitForFunction((n, until) => volgauge.keys >= n && Date.now() >= until,
    { timeout: 15000, polling: 5 }, n, until);
};
result.blank = await run("blank page", pathToFileURL(blankPath).href, blankPress);
await browser.close();
writeFileSync(join(outDir, "firefox_memory.json"), JSON.stringify(result, null, 1));

const fmt = (v) => (typeof v === "number" ? v.toFixed(1) : "-");
console.log(`\n${result.browser}, ${passes} passes (a key each), MiB${minimiseEach ? ", each reading after a minimise" : ""}`);
console.log("reading                  volgauge: rss   pss  explicit  js    window | blank: rss   pss  explicit  js");
for (let i = 0; i < result.volgauge.rows.length; ++i) {
  const v = result.volgauge.rows[i], b = result.blank.rows[i] ?? {};
  console.log(`${String(v.passes).padEnd(24)} ${fmt(v.rss).padStart(8)} ${fmt(v.pss).padStart(6)} ${fmt(v.explicit).padStart(8)} ${fmt(v.js).padStart(6)} ${fmt(v.window).padStart(6)} | ${fmt(b.rss).padStart(8)} ${fmt(b.pss).padStart(6)} ${fmt(b.explicit).padStart(8)} ${fmt(b.js).padStart(6)}`);
}
// The last reading of the passes against the first, for each page.
const ratio = (rows, what) => {
  const first = rows[0][what], last = rows.find((r) => r.passes === passes)?.[what];
  return typeof first === "number" && typeof last === "number" && first > 0 ? (last / first).toFixed(2) : "-";
};
console.log(`${passes} passes against 20: resident ${ratio(result.volgauge.rows, "rss")} (blank page ${ratio(result.blank.rows, "rss")}), ` +
  `explicit ${ratio(result.volgauge.rows, "explicit")} (blank page ${ratio(result.blank.rows, "explicit")})`);
