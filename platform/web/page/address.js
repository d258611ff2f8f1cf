// The page's address as a sample PC: the words of volgauge-sim's options
// (adapter, equipment, drive, unplug, cwd, dir, file, env, and arg for each of
// the program's parameters), checked as the runner checks its command line, so
// that what it refuses the page refuses with the same message. Texts are
// handled as the bytes the runner would get (UTF-8), one character a byte.
const VolGaugeAddress = (() => {
  "use strict";
  const MaxCommandTail = 126;
  const MaxDirectoryPath = 66;
  const MaxLongPath = 255;
  const MaxEnvironmentEntry = 255;
  const MaxEnvironment = 32768;
  // The adapters as detection finds them: DisplayKind, EGA memory in KB, EGA switches, EGA mono.
  const Adapters = {
    cga: [1, 0, 0, 0], mcga: [2, 0, 0, 0], ega: [3, 256, 9, 0], ega64: [3, 64, 9, 0],
    egamono: [3, 256, 11, 1], vga: [4, 0, 0, 0], herc: [5, 0, 0, 0], att: [1, 0, 0, 0],
    pc3270: [6, 0, 0, 0], none: [0, 0, 0, 0],
  };
  const Int64 = [-(2n ** 63n), 2n ** 63n - 1n];
  const SizeT = [0n, 2n ** 64n - 1n];
  const UInt16 = [0n, 65535n];

  // Decimal digits, a leading "-" only where the type is signed.
  function decimal(text, [min, max]) {
    if (!(min < 0n ? /^-?[0-9]+$/ : /^[0-9]+$/).test(text)) return null;
    const value = BigInt(text);
    return value >= min && value <= max ? value : null;
  }
  function hex(digits, [, max]) {
    if (!/^[0-9a-fA-F]+$/.test(digits)) return null;
    const value = BigInt("0x" + digits);
    return value <= max ? value : null;
  }
  // A value as a message quotes it, as the runner shows it: cut after 80 bytes,
  // control characters (C0, DEL, C1 as UTF-8 writes them) as \xNN.
  const hexByte = (c) => "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0");
  const escapedControls = (value) =>
    value.replace(/\xC2[\x80-\x9F]|[\x00-\x1F\x7F]/g, (c) => [...c].map(hexByte).join(""));
  const shown = (value) =>
    value.length <= 80 ? escapedControls(value) : escapedControls(value.slice(0, 80)) + "...";
  function letterOf(c) {
    const upper = (c || "").replace(/[a-z]/, (l) => l.toUpperCase());
    return /^[A-Z]$/.test(upper) ? upper : "";
  }
  const upperCased = (text) => text.replace(/[a-z]/g, (l) => l.toUpperCase());
  const dosNameCharacter = (c) => c.charCodeAt(0) >= 128 || /[A-Za-z0-9!#$%&'()\-@^_`{}~]/.test(c);
  function isLongName(name) {
    if (name === "" || name === "." || name === "..") return false;
    return ![...name].some((c) => c.charCodeAt(0) < 32 || "\"*?<>|:/".includes(c));
  }
  function isDosName(name) {
    const dot = name.indexOf(".");
    const base = dot < 0 ? name : name.slice(0, dot);
    const extension = dot < 0 ? "" : name.slice(dot + 1);
    if (base === "" || base.length > 8) return false;
    if (dot >= 0 && (extension === "" || extension.length > 3)) return false;
    return [...base, ...extension].every(dosNameCharacter);
  }
  function checkDosPath(option, path, maxLength, needsName, longNames) {
    const bad = `bad ${option} '${shown(path)}': `;
    if (path.length > maxLength) return bad + `${path.length} characters, DOS allows ${maxLength}`;
    if (path.length < 3 || !letterOf(path[0]) || path[1] !== ":" || path[2] !== "\\")
      return bad + 'expected a drive letter A to Z, ":\\" and names, like C:\\UTIL';
    const names = path.slice(3);
    if (names === "") return needsName ? bad + "a file needs a name after the drive" : "";
    for (const name of names.split("\\")) {
      if (longNames && !isLongName(name))
        return bad + 'each name is 1 to 255 characters, not . or .., without " * ? < > | : / or control codes';
      if (!longNames && !isDosName(name))
        return bad + "each name is 1 to 8 characters, an optional \".\" and 1 to 3 more, of letters, digits and !#$%&'()-@^_`{}~";
    }
    return "";
  }
  function parseDrive(text, config) {
    const bad = `bad --drive '${shown(text)}': `;
    if (text.length < 3 || text[1] !== "=") return bad + "expected L=S,F or L=notready";
    const letter = letterOf(text[0]);
    if (!letter) return bad + "the drive letter must be A to Z";
    if (config.drives.has(letter)) return bad + `drive ${letter}: is already given`;
    const value = text.slice(2);
    const drive = { ready: true, answers: [], goneAtRead: 0n };
    if (value === "notready") {
      drive.ready = false;
    } else {
      for (const pair of value.split("/")) {
        const comma = pair.indexOf(",");
        const size = comma < 0 ? null : decimal(pair.slice(0, comma), Int64);
        const free = comma < 0 ? null : decimal(pair.slice(comma + 1), Int64);
        if (size === null || free === null)
          return bad + "each pair is SIZE,FREE in signed 64-bit decimals, pairs joined by /";
        drive.answers.push([size, free]);
      }
    }
    config.drives.set(letter, drive);
    return "";
  }
  function parseUnplug(text, unplugs) {
    const bad = `bad --unplug '${shown(text)}': `;
    const letter = text.length >= 3 && text[1] === "=" ? letterOf(text[0]) : "";
    const read = letter ? decimal(text.slice(2), SizeT) : null;
    if (!letter || read === null || read === 0n)
      return bad + "expected L=N, a drive letter and a key read from 1 in decimal";
    if (unplugs.has(letter)) return bad + `drive ${letter}: is already unplugged`;
    unplugs.set(letter, read);
    return "";
  }
  function checkEnvironmentEntry(value) {
    const equals = value.indexOf("=");
    const bad = `bad --env '${shown(value)}': `;
    if (equals < 0) return bad + "expected NAME=VALUE";
    if (equals === 0) return bad + 'the NAME before "=" is empty';
    if (value.length > MaxEnvironmentEntry)
      return bad + `${value.length} characters, at most ${MaxEnvironmentEntry}`;
    return "";
  }

  // [name, value] pairs in order (byte strings) to { config } or { error }.
  function parse(pairs) {
    const config = {
      display: Adapters.vga, equipment: 0, drives: new Map(), cwd: "C:\\", cwdGiven: false,
      dirs: [], files: [], env: [], args: [], describesDrives: false,
    };
    const repeatable = new Set(["--drive", "--unplug", "--dir", "--file", "--env"]);
    const known = new Set(["--adapter", "--equipment", "--drive", "--unplug", "--cwd", "--dir", "--file", "--env"]);
    const seen = new Set();
    const unplugs = new Map();
    const fail = (error) => ({ error });
    for (const [name, value] of pairs) {
      if (name === "arg") {
        config.args.push(value);
        continue;
      }
      const option = "--" + name;
      if (!known.has(option)) return fail(`unknown option '${shown(option)}'`);
      if (seen.has(option) && !repeatable.has(option)) return fail(`${option} given twice`);
      seen.add(option);
      let error = "";
      if (option === "--adapter") {
        if (!Object.hasOwn(Adapters, value)) return fail(`unknown adapter '${shown(value)}'`);
        config.display = Adapters[value];
      } else if (option === "--equipment") {
        const word = value.startsWith("0x") ? hex(value.slice(2), UInt16) : decimal(value, UInt16);
        if (word === null)
          return fail(`bad --equipment '${shown(value)}': 0 to 65535 in decimal or 0x and hex digits`);
        config.equipment = Number(word);
      } else if (option === "--drive") {
        error = parseDrive(value, config);
        config.describesDrives = true;
      } else if (option === "--unplug") {
        error = parseUnplug(value, unplugs);
      } else if (option === "--cwd") {
        error = checkDosPath(option, value, MaxDirectoryPath, false, false);
        config.cwd = value;
        config.cwdGiven = true;
        config.describesDrives = true;
      } else if (option === "--dir") {
        error = checkDosPath(option, value, MaxLongPath, false, true);
        config.dirs.push(value);
      } else if (option === "--file") {
        error = checkDosPath(option, value, MaxLongPath, true, true);
        config.files.push(value);
      } else if (option === "--env") {
        error = checkEnvironmentEntry(value);
        config.env.push(value);
      }
      if (error) return fail(error);
    }
    const tail = config.args.reduce((sum, a) => sum + 1 + a.length, 0);
    if (tail > MaxCommandTail)
      return fail(`the program's command line is ${tail} characters, DOS allows ${MaxCommandTail}`);
    const environment = config.env.reduce((sum, e) => sum + e.length + 1, 1);
    if (environment > MaxEnvironment)
      return fail(`the environment is ${environment} bytes, DOS allows ${MaxEnvironment}`);
    const startDrive = config.cwdGiven ? letterOf(config.cwd[0]) : "C";
    const driveKnown = (letter) => letter === startDrive || config.drives.has(letter);
    for (const [letter, read] of unplugs) {
      if (!driveKnown(letter)) return fail(`bad --unplug: drive ${letter}: is not given by --drive or --cwd`);
      if (!config.drives.has(letter)) config.drives.set(letter, { ready: true, answers: [], goneAtRead: 0n });
      config.drives.get(letter).goneAtRead = read;
    }
    const directories = new Set();
    const addWithParents = (path) => {
      path = upperCased(path);
      for (let end = path.length; end > 3; end = path.lastIndexOf("\\", end - 1))
        if (directories.has(path.slice(0, end))) break;
        else directories.add(path.slice(0, end));
    };
    for (const [option, paths] of [["--dir", config.dirs], ["--file", config.files]]) {
      for (const path of paths) {
        const letter = letterOf(path[0]);
        if (!driveKnown(letter))
          return fail(`bad ${option} '${shown(path)}': drive ${letter}: is not given by --drive or --cwd`);
        const parent = path.slice(0, Math.max(path.lastIndexOf("\\"), 3));
        addWithParents(option === "--dir" ? path : parent);
      }
    }
    addWithParents(config.cwd);
    for (const path of config.files)
      if (directories.has(upperCased(path)))
        return fail(`bad --file '${shown(path)}': a directory of that name exists`);
    return { config };
  }

  // Bytes as a string of one character a byte; in pieces, as a call takes
  // only so many arguments.
  function byteString(bytes) {
    let result = "";
    for (let i = 0; i < bytes.length; i += 4096) result += String.fromCharCode(...bytes.subarray(i, i + 4096));
    return result;
  }
  // A text as the bytes of its UTF-8, one character a byte, and back.
  const toBytes = (text) => byteString(new TextEncoder().encode(text));
  const fromBytes = (bytes) =>
    new TextDecoder().decode(Uint8Array.from(bytes, (c) => c.charCodeAt(0)));

  // The query part of an address ("?adapter=herc&drive=C=1000,250").
  function parseQuery(search) {
    const pairs = [...new URLSearchParams(search)].map(([n, v]) => [toBytes(n), toBytes(v)]);
    const result = parse(pairs);
    if (result.error !== undefined) result.error = fromBytes(result.error);
    return result;
  }

  return { parse, parseQuery, byteString, toBytes, fromBytes };
})();
if (typeof module !== "undefined") module.exports = VolGaugeAddress;
