// The page's address check against the runner's, by properties over random
// addresses (a fixed seed, so that a failure comes back): every query gives a
// verdict without throwing, every refusal is one line with no control
// character, and random option lists get from the page the verdict and the
// very message volgauge-sim gives for the same words.
// usage: node address_property.mjs VOLGAUGE-SIM [COMPARED-LISTS [QUERIES]]
// Exit status: 0 all held, 1 a property failed. The suite runs 300 lists and
// 20,000 queries; more by hand (the figures after VOLGAUGE-SIM).
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const address = createRequire(import.meta.url)(join(here, "../../platform/web/page/address.js"));
const [simPath, comparedArg = "300", queriesArg = "20000"] = process.argv.slice(2);
const compared = Number(comparedArg), queries = Number(queriesArg);

// xorshift32 from a fixed seed.
let state = 0x2545f491;
function random() {
  state ^= state << 13;
  state ^= state >>> 17;
  state ^= state << 5;
  return (state >>> 0) / 2 ** 32;
}
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];

// Values near what each option takes, and anything at all.
const pieces = ["C", "c", "D", "Z", "[", "1", ":", "\\", "=", ",", "/", ".", "..", "0", "-1", "65535", "65536", "0x",
  "ffff", "9223372036854775807", "9223372036854775808", "-9223372036854775808", "notready", "UTIL", "VOLGAUGE.DOC",
  "Long Name", "*", "?", "|", "\"", "<", " ", "\t", "\n", "\r", "\x1b[2J", "\x7f", "\u009b", "\u00e9", "\u20ac",
  "\u{1f600}", "PATH", "herc", "vga", "ega64", "none", "x".repeat(70), "A".repeat(200)];
const names = ["adapter", "equipment", "drive", "unplug", "cwd", "dir", "file", "env", "arg", "arg", "arg", "keys",
  "bogus", "drive\n", "h\nexit=0 drive=C dir=C:\\", "\x1b]0;x"];
// What each option takes, so that many lists pass and the checks after the
// first refusal (across options, limits) are reached too.
const good = {
  adapter: ["vga", "herc", "cga", "ega64", "egamono", "none", "att", "pc3270", "mcga"],
  equipment: ["0", "0x30", "65535", "48"],
  drive: ["C=1000,250", "D=notready", "E=10,5/20,10", "c=-1,-1", "Z=9223372036854775807,0"],
  unplug: ["C=1", "D=2", "E=10"],
  cwd: ["C:\\", "C:\\UTIL", "D:\\A\\B", "c:\\dos"],
  dir: ["C:\\UTIL", "C:\\Long Name", "D:\\X\\Y", "C:\\Gr\u00fc\u00dfe"],
  file: ["C:\\UTIL\\VOLGAUGE.DOC", "C:\\a.txt", "D:\\X\\F"],
  env: ["PATH=C:\\DOS", "X=1", "VOLGAUGE=\u00e9"],
  arg: ["d", "/?", "c:", "\u00e9"],
};
function value(name) {
  let text = "";
  if (good[name] && random() < 0.7) text = pick(good[name]);
  else for (let n = 1 + below(6); n > 0; --n) text += pick(pieces);
  if (random() < 0.15) text += pick(pieces);
  return text;
}
function pairsOf() {
  const pairs = [];
  for (let n = 1 + below(5); n > 0; --n) {
    const name = pick(names);
    pairs.push([name, value(name)]);
  }
  return pairs;
}

let failures = 0;
function fail(what, detail) {
  if (++failures <= 20) console.log(`FAIL ${what}: ${detail}`);
}
const controls = /[\x00-\x1f\x7f\x80-\x9f]/;

// Queries of any bytes: a verdict, never an exception; a refusal is one clean line.
for (let i = 0; i < queries; ++i) {
  let query = "?";
  for (let n = below(6); n > 0; --n) {
    query += (query.length > 1 ? "&" : "") + encodeURIComponent(pick(names)) + "=";
    for (let k = below(12); k > 0; --k)
      query += random() < 0.3 ? "%" + below(256).toString(16).padStart(2, "0") : encodeURIComponent(pick(pieces));
  }
  try {
    const result = address.parseQuery(query);
    if (result.error !== undefined && controls.test(result.error)) fail("a refusal is one clean line", JSON.stringify([query, result.error]));
    if (result.error === undefined && result.config === undefined) fail("a verdict", query);
  } catch (error) {
    fail("no exception", `${query}: ${error.message}`);
  }
}

// Option lists: the page's verdict and message are the runner's.
let accepted = 0;
const help = " (volgauge-sim --help tells the options)";
for (let i = 0; i < compared; ++i) {
  const pairs = pairsOf();
  const options = [], program = [];
  for (const [name, text] of pairs) {
    if (name === "arg") program.push(text);
    else options.push("--" + name, text);
  }
  const args = [...options, "--keys", "Esc", ...(program.length ? ["--", ...program] : [])];
  const run = spawnSync(simPath, args, { encoding: "utf8" });
  const line = run.stderr.split("\n")[0];
  const refused = run.status === 2 && line.startsWith("volgauge-sim: ") && line.endsWith(help);
  const simMessage = refused ? line.slice("volgauge-sim: ".length, -help.length) : "";
  const page = address.parse(pairs.map(([n, v]) => [address.toBytes(n), address.toBytes(v)]));
  const pageMessage = page.error === undefined ? "" : address.fromBytes(page.error);
  // The page takes no --keys: a list the runner refuses for it alone is not compared.
  if (pairs.some(([name]) => name === "keys")) {
    if (page.error === undefined) fail("keys is no option of the page", JSON.stringify(pairs));
    continue;
  }
  if (pageMessage === "" && simMessage === "") ++accepted;
  if (pageMessage !== simMessage)
    fail("the page's verdict is the runner's", JSON.stringify({ pairs, page: pageMessage, sim: simMessage, status: run.status }));
}

console.log(`${queries} queries and ${compared} option lists beside volgauge-sim (${accepted} accepted by both): ` +
  (failures === 0 ? "all held" : `${failures} failed`));
process.exit(failures === 0 ? 0 : 1);
