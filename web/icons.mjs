// Draws the page's icons from the game's own picture: the first level's colours (content/levels.json) on a tower of
// ring slices with a dark obstacle segment and the ball resting on the top ring. Each icon is a PNG of SIZE x SIZE,
// sampled 4 x 4 times a pixel; a maskable icon keeps the picture inside the middle 80 %, which every mask leaves.
import { deflateSync } from "node:zlib";

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

// An 8-bit RGB PNG of `rgb` (width * height * 3 bytes, rows from the top).
export function encodePng(width, height, rgb) {
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    rows[y * (width * 3 + 1)] = 0;
    rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const shade = (c, f) => c.map((v) => Math.min(1, v * f));
const OBSTACLE = [0.17, 0.16, 0.23];
const PILLAR = [0.96, 0.93, 0.9];
const BALL = [0.98, 0.98, 1];

// The colour at (u, v), both from 0 to 1 with v downwards, of the picture scaled by `scale` about the centre.
function paint(preset, u0, v0, scale) {
  const u = 0.5 + (u0 - 0.5) / scale;
  const v = 0.5 + (v0 - 0.5) / scale;
  let c = mix(preset.cameraStartColor, preset.cameraEndColor, v0);
  if (Math.abs(u - 0.5) < 0.06 && v > 0.3 && v < 1.05) {
    c = shade(PILLAR, 0.9 + (u - 0.44) * 1.5);
  }
  const rings = 4;
  for (let i = rings - 1; i >= 0; --i) {
    const cy = 0.47 + i * 0.14;
    const dx = (u - 0.5) / 0.36;
    const top = ((v - cy) / 0.085) ** 2 + dx * dx;
    const ring = mix(preset.startColor, preset.endColor, i / (rings - 1));
    // The segment towards the left of the top ring and of the third is an obstacle.
    const dark = (i === 0 || i === 2) && u < 0.36;
    const face = dark ? OBSTACLE : ring;
    const inSide = Math.abs(dx) <= 1 && v > cy && v < cy + 0.06 + 0.085 * Math.sqrt(Math.max(0, 1 - dx * dx));
    if (inSide) {
      c = shade(face, dark ? 1 : 0.78);
    }
    if (top <= 1) {
      c = shade(face, 1.02 - 0.1 * top);
    }
  }
  const bx = 0.5;
  const by = 0.34;
  const r = 0.095;
  const d2 = ((u - bx) ** 2 + (v - by) ** 2) / (r * r);
  if (d2 <= 1) {
    const light = 1 - 0.35 * (((u - bx + 0.4 * r) ** 2 + (v - by + 0.4 * r) ** 2) / (r * r)) * 0.5;
    c = shade(mix(BALL, preset.startColor, 0.15), light);
  }
  return c;
}

// The icon as a PNG. `maskable` shrinks the picture into the safe circle and fills the square with the backdrop.
export function drawIcon(preset, size, { maskable = false } = {}) {
  const scale = maskable ? 0.72 : 1;
  const rgb = Buffer.alloc(size * size * 3);
  const samples = 4;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let sum = [0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const c = paint(preset, (x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size, scale);
          sum = sum.map((v, i) => v + c[i]);
        }
      }
      for (let i = 0; i < 3; ++i) {
        rgb[(y * size + x) * 3 + i] = Math.round((255 * sum[i]) / (samples * samples));
      }
    }
  }
  return encodePng(size, size, rgb);
}

// The first level's colour preset, which the icons draw with.
export function iconColours(levels) {
  const preset = levels.levelColorPresets && levels.levelColorPresets[0];
  for (const key of ["startColor", "endColor", "cameraStartColor", "cameraEndColor"]) {
    if (!preset || !Array.isArray(preset[key]) || preset[key].length < 3) {
      throw new Error(`levels.json: levelColorPresets[0].${key} is missing: the icons are drawn in its colours`);
    }
  }
  return preset;
}
