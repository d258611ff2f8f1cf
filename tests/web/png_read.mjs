// Reads PNGs as RGB triples: the sim's screens (8-bit palette) and the
// browsers' screenshots (8-bit RGB or RGBA), none interlaced.
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

function chunks(data, what) {
  let at = 8;
  let header = null, palette = null;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    else if (type === "PLTE") palette = body;
    else if (type === "IDAT") idat.push(body);
    at += 12 + length;
  }
  if (header === null || header.depth !== 8 || header.interlace !== 0) throw new Error(`${what}: not an 8-bit PNG without interlace`);
  return { ...header, palette, raw: inflateSync(Buffer.concat(idat)) };
}

// The filtered rows of `bytes` bytes a pixel, unfiltered.
function unfilter(raw, width, height, bytes) {
  const stride = width * bytes;
  const out = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const at = y * stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= bytes ? out[at + x - bytes] : 0, b = y > 0 ? out[at - stride + x] : 0;
      const c = x >= bytes && y > 0 ? out[at - stride + x - bytes] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[at + x] = (row[x] + predictor) & 255;
    }
  }
  return out;
}

export function readPalettePng(path) {
  const png = chunks(readFileSync(path), path);
  if (png.colour !== 3) throw new Error(`${path}: not a palette PNG`);
  const indices = unfilter(png.raw, png.width, png.height, 1);
  const rgb = new Uint8Array(png.width * png.height * 3);
  for (let i = 0; i < indices.length; ++i) rgb.set(png.palette.subarray(indices[i] * 3, indices[i] * 3 + 3), i * 3);
  return { width: png.width, height: png.height, rgb };
}

export function readRgbaPng(data) {
  const png = chunks(data, "screenshot");
  const bytes = png.colour === 6 ? 4 : png.colour === 2 ? 3 : 0;
  if (bytes === 0) throw new Error("screenshot: neither RGB nor RGBA");
  const pixels = unfilter(png.raw, png.width, png.height, bytes);
  const rgb = new Uint8Array(png.width * png.height * 3);
  for (let i = 0, j = 0; i < rgb.length; i += 3, j += bytes) rgb.set(pixels.subarray(j, j + 3), i);
  return { width: png.width, height: png.height, rgb };
}
