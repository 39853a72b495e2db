// The app icon, drawn as a PNG at any size: a row of dominoes toppling on the game's green,
// kept inside the middle 80% so a launcher's round or squircle mask leaves it whole.
'use strict';

const zlib = require('zlib');

const GREEN = [62, 138, 76];
const TILE = [250, 250, 246];
const EDGE = [29, 58, 156];
const DOT = [16, 20, 24];

// Dominoes in a unit square: centre, half width, half height, lean in degrees.
const DOMINOES = [
  { x: 0.30, y: 0.6, w: 0.075, h: 0.2, lean: 60 },
  { x: 0.47, y: 0.53, w: 0.075, h: 0.2, lean: 30 },
  { x: 0.68, y: 0.5, w: 0.075, h: 0.2, lean: 0 },
];

// Where (u, v) lies in the domino's own frame, or null outside it (with a rim `edge` wide).
function local(d, u, v) {
  const a = (d.lean * Math.PI) / 180, dx = u - d.x, dy = v - d.y;
  const lx = dx * Math.cos(a) + dy * Math.sin(a), ly = -dx * Math.sin(a) + dy * Math.cos(a);
  return Math.abs(lx) <= d.w && Math.abs(ly) <= d.h ? { lx, ly } : null;
}

function colourAt(u, v) {
  // The fallen ones lie over the standing ones.
  for (let i = 0; i < DOMINOES.length; i++) {
    const d = DOMINOES[i], p = local(d, u, v);
    if (!p) continue;
    const rim = 0.018;
    if (Math.abs(p.lx) > d.w - rim || Math.abs(p.ly) > d.h - rim) return EDGE;
    if (Math.abs(p.ly) < rim / 2) return EDGE; // the dividing line
    const pip = (cx, cy) => Math.hypot(p.lx - cx, p.ly - cy) < 0.022;
    if (pip(0, -d.h / 2) || pip(-d.w / 2, d.h / 2) || pip(d.w / 2, d.h / 2 - 0.06)) return DOT;
    return TILE;
  }
  return GREEN;
}

function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An RGB PNG of size x size, each pixel the mean of 4x4 samples.
function drawIcon(size) {
  const stride = size * 3 + 1, raw = Buffer.alloc(stride * size);
  const n = 4;
  for (let y = 0; y < size; y++) {
    raw[y * stride] = 0;
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < n; sy++)
        for (let sx = 0; sx < n; sx++) {
          const c = colourAt((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size);
          sum[0] += c[0];
          sum[1] += c[1];
          sum[2] += c[2];
        }
      for (let k = 0; k < 3; k++) raw[y * stride + 1 + x * 3 + k] = Math.round(sum[k] / (n * n));
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; // bits per channel
  ihdr[9] = 2; // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

module.exports = { drawIcon };
