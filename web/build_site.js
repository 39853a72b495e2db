// Turns the linked program (topple.js, topple.wasm, topple.data) and the page's sources
// into the release site: every file but the entry page and the service worker named by
// its content (so it can be cached for ever), the web app manifest and its icons, and a
// brotli and a gzip copy beside every file that compresses. The files of LATE_DIR (the
// sounds, the fuller fonts: what the first frame does not need) become one package,
// topple_late.data, that the page fetches after the first frame and writes into the
// game's file system at the same paths (LATE_DIR/a/b -> /a/b). Its layout: a 32-bit
// little-endian length, that many bytes of JSON ({"files": [{"path", "size"}...]}), then
// the files' bytes one after another in that order.
//   node build_site.js PROGRAM_DIR PAGE_DIR SITE_DIR [LATE_DIR]
// The site is written afresh (files of an earlier release are removed).
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { drawIcon } = require('./icon.js');

let [programDir, pageDir, siteDir, lateDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!siteDir) {
  console.error('usage: node build_site.js PROGRAM_DIR PAGE_DIR SITE_DIR');
  process.exit(2);
}

const THEME = '#101418';
const site = {}; // file name -> contents

function hashed(name, body) {
  const hash = crypto.createHash('sha256').update(body).digest('hex').slice(0, 10);
  const dot = name.indexOf('.');
  const out = name.slice(0, dot) + '.' + hash + name.slice(dot);
  site[out] = body;
  return out;
}

function read(dir, name) {
  const file = path.join(dir, name);
  if (!fs.existsSync(file)) throw new Error(file + ': missing');
  return fs.readFileSync(file);
}

// Puts `values` into a source's placeholders; every placeholder must be known.
function fill(text, values, what) {
  return text.replace(/@([A-Za-z0-9_.]+)@|\/\*@([a-z]+)@\*\//g, (whole, a, b) => {
    const key = a || b;
    if (!(key in values)) throw new Error(what + ': no value for the placeholder ' + whole);
    return values[key];
  });
}

// Every file under `dir`, in name order, as paths relative to it.
function walk(dir, rel = '') {
  const out = [];
  for (const entry of fs.readdirSync(path.join(dir, rel), { withFileTypes: true }).sort((a, b) =>
    a.name < b.name ? -1 : a.name > b.name ? 1 : 0)) {
    const child = rel ? rel + '/' + entry.name : entry.name;
    if (entry.isDirectory()) out.push(...walk(dir, child));
    else if (entry.isFile()) out.push(child);
  }
  return out;
}

function latePackage(dir) {
  const files = walk(dir);
  if (!files.length) throw new Error(dir + ': no files for the later package');
  const bodies = files.map((f) => fs.readFileSync(path.join(dir, f)));
  const index = Buffer.from(JSON.stringify({ files: files.map((f, i) => ({ path: '/' + f, size: bodies[i].length })) }));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(index.length, 0);
  return Buffer.concat([length, index, ...bodies]);
}

const names = {};
for (const f of ['topple.js', 'topple.wasm', 'topple.data']) names[f] = hashed(f, read(programDir, f));
if (lateDir) names['topple_late.data'] = hashed('topple_late.data', latePackage(lateDir));
names.icon192 = hashed('icon-192.png', drawIcon(192));
names.icon512 = hashed('icon-512.png', drawIcon(512));
names.manifest = hashed('manifest.webmanifest', Buffer.from(JSON.stringify({
  name: 'Topple',
  short_name: 'Topple',
  description: 'Hold to run, lay a line of dominoes, tap to topple it.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'portrait',
  background_color: THEME,
  theme_color: THEME,
  icons: [
    { src: names.icon192, sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: names.icon512, sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: names.icon512, sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
}, null, 1) + '\n'));

// The release's name: one hash over every named file and the page's sources, so any
// change makes a new one (the page script carries the name, so its source is hashed).
const sources = ['index.html', 'topple_page.js', 'sw.js'].map((f) => read(pageDir, f));
const build = crypto.createHash('sha256').update(Object.keys(site).sort().join('\n'))
  .update(Buffer.concat(sources)).digest('hex').slice(0, 12);
const fileMap = JSON.stringify({ 'topple.js': names['topple.js'], 'topple.wasm': names['topple.wasm'],
  'topple.data': names['topple.data'], 'topple_late.data': names['topple_late.data'], 'sw.js': 'sw.js' })
  .slice(1, -1);
names['topple_page.js'] = hashed('topple_page.js',
  Buffer.from(fill(sources[1].toString(), { files: fileMap, build }, 'topple_page.js')));

const cached = Object.keys(site).sort().map((n) => JSON.stringify(n)).join(', ');
site['sw.js'] = Buffer.from(fill(sources[2].toString(), { files: cached, build }, 'sw.js'));
site['index.html'] = Buffer.from(fill(sources[0].toString(), names, 'index.html'));

// Written beside the old site and swapped in at the end, so a server never sees half of it.
const finalDir = siteDir;
siteDir = finalDir + '.new';
fs.rmSync(siteDir, { recursive: true, force: true });
fs.mkdirSync(siteDir, { recursive: true });
let plain = 0, brotli = 0;
for (const [name, body] of Object.entries(site)) {
  fs.writeFileSync(path.join(siteDir, name), body);
  plain += body.length;
  if (name.endsWith('.png')) {
    brotli += body.length;
    continue;
  }
  const br = zlib.brotliCompressSync(body, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
  const gz = zlib.gzipSync(body, { level: 9 });
  // A copy that saves nothing is left out; the server then sends the file as it is.
  if (br.length < body.length) fs.writeFileSync(path.join(siteDir, name + '.br'), br);
  if (gz.length < body.length) fs.writeFileSync(path.join(siteDir, name + '.gz'), gz);
  brotli += Math.min(br.length, body.length);
}
fs.rmSync(finalDir + '.old', { recursive: true, force: true });
if (fs.existsSync(finalDir)) fs.renameSync(finalDir, finalDir + '.old');
fs.renameSync(siteDir, finalDir);
fs.rmSync(finalDir + '.old', { recursive: true, force: true });
console.log('site: release ' + build + ', ' + Object.keys(site).length + ' files, ' + (plain / 1024).toFixed(0) +
  ' KiB (' + (brotli / 1024).toFixed(0) + ' KiB with brotli) in ' + finalDir);
