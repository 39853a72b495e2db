// Plays the browser build in headless chromium: the page loads, the bot completes level 1
// with every laid domino fallen, the main menu screenshot is portrait and not blank, and a
// setting survives a reload. Prints what it measured (transfer, first frame, frame rate).
//   node browser_test.js SITE_DIR [--screenshot FILE]
// Needs puppeteer-core (NODE_PATH) and Debian's chromium; serves SITE_DIR itself on
// 127.0.0.1 and never touches the network.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2] || '.');
const shotArg = process.argv.indexOf('--screenshot');
const shotFile = shotArg > 0 ? process.argv[shotArg + 1] : null;
const chromium = process.env.TOPPLE_CHROMIUM || '/usr/bin/chromium';
const TRANSFER_BUDGET = 10 * 1024 * 1024;

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

// ---- a static server on 127.0.0.1 that counts what it sends ----

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };

function serve(root) {
  const sent = { bytes: 0, files: {} };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    let file = path.join(root, rel);
    if (!file.startsWith(root)) file = root;
    if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found');
        return;
      }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length, 'Cache-Control': 'no-store' });
      res.end(body);
      sent.bytes += body.length;
      sent.files[path.basename(file)] = body.length;
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, sent })));
}

// ---- a PNG reader, enough for chromium's screenshots (8-bit RGB or RGBA) ----

function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unsupported PNG');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('unsupported PNG colour type ' + data[9]);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = src[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, px };
}

// How much a picture shows: distinct colours (to 4 bits a channel) and luminance spread.
function pictureFigures(img) {
  const colours = new Set();
  let sum = 0, sum2 = 0, n = 0;
  for (let i = 0; i < img.px.length; i += img.channels * 7) {
    const r = img.px[i], g = img.px[i + 1], b = img.px[i + 2];
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    const l = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += l;
    sum2 += l * l;
    n++;
  }
  const mean = sum / n;
  return { colours: colours.size, spread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
}

// ---- the browser ----

async function launch() {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-default-apps', '--disable-extensions', '--mute-audio', '--window-size=540,960'];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args, defaultViewport: null });
}

async function openPage(browser, base, query, log, pixelRatio = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: pixelRatio });
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + (e.stack || e.message)));
  await page.goto(base + query, { waitUntil: 'load' });
  return page;
}

// Waits until fn holds in the page; gives up early when the game refused to start (its
// "topple: ..." line is on the page).
async function waitFor(page, fn, timeoutMs, what) {
  const refused = () => /^topple: /m.test(document.getElementById('report').textContent);
  try {
    await page.waitForFunction(async (f, r) => (await eval('(' + f + ')')()) || eval('(' + r + ')')(),
      { timeout: timeoutMs, polling: 100 }, fn.toString(), refused.toString());
  } catch (e) {
    console.log('timed out waiting for ' + what);
    return false;
  }
  if (await page.evaluate(refused)) {
    console.log('the game refused to start while waiting for ' + what + ': ' +
      (await page.evaluate(() => document.getElementById('report').textContent.trim())));
    return false;
  }
  return true;
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(site + ': no index.html (build it first)');
  const { server, sent } = await serve(site);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await launch();
  const figures = {};
  try {
    // 1. The bot plays level 1 to its end.
    let log = [];
    let page = await openPage(browser, base, '?autoplay&count=1&level=1', log);
    const started = await waitFor(page, () => window.toppleStats && window.toppleStats.firstFrameMs !== null, 30000,
      'the first frame');
    check(started, 'the page loads and draws its first frame');
    figures.transferBytes = sent.bytes;
    figures.files = Object.assign({}, sent.files);
    figures.firstFrameMs = await page.evaluate(() => window.toppleStats.firstFrameMs);
    const ended = await waitFor(page, () => /outcome:/.test(document.getElementById('report').textContent), 240000,
      'the autoplay report');
    const report = await page.evaluate(() => document.getElementById('report').textContent);
    const stats = await page.evaluate(() => window.toppleStats);
    if (stats.frames > 1) figures.fps = (stats.frames - 1) / ((stats.lastFrameMs - stats.firstFrameMs) / 1000);
    console.log(report.trim().replace(/^/gm, '  | '));
    const laid = /dominoes laid: (\d+), fallen: (\d+)/.exec(report);
    check(ended && /outcome: completed/.test(report), 'the bot completes level 1');
    check(laid && Number(laid[1]) > 0 && laid[1] === laid[2], 'every laid domino fell');
    check(!log.some((l) => /^page error|^error: /.test(l)), 'no errors on the console');
    if (failures.length) console.log(log.slice(-30).map((l) => '  > ' + l).join('\n'));
    await page.close();

    // 2. The main menu, as a phone with a HiDPI screen shows it; with level 3 stored from the
    // address.
    log = [];
    page = await openPage(browser, base, '?level=3', log, 2);
    await waitFor(page, () => window.toppleStats && window.toppleStats.frames > 30, 30000, 'the main menu');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
    });
    check(canvas.w === 2 * canvas.cssW && canvas.h === 2 * canvas.cssH && canvas.cssH > canvas.cssW,
      'the canvas is portrait and drawn at the screen\'s pixel ratio (' + canvas.w + 'x' + canvas.h + ' for ' +
      canvas.cssW + 'x' + canvas.cssH + ' CSS pixels)');
    const png = await page.screenshot({ type: 'png' });
    if (shotFile) fs.writeFileSync(shotFile, png);
    const img = decodePng(png);
    const pic = pictureFigures(img);
    figures.screenshot = img.width + 'x' + img.height + ', ' + pic.colours + ' colours, luminance spread ' +
      pic.spread.toFixed(1);
    check(img.height > img.width, 'the main menu screenshot is portrait (' + img.width + 'x' + img.height + ')');
    check(pic.colours >= 16 && pic.spread > 10, 'the main menu screenshot is not blank (' + figures.screenshot + ')');
    // The settings write reaches IndexedDB by itself (no reload or hidden page flushes it).
    const inDb = await waitFor(page, async () => {
      const db = await new Promise((resolve) => {
        const r = indexedDB.open('/persistent');
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => resolve(null);
      });
      if (!db || !db.objectStoreNames.contains('FILE_DATA')) return false;
      const entry = await new Promise((resolve) => {
        const g = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/persistent/topple/settings.json');
        g.onsuccess = () => resolve(g.result);
        g.onerror = () => resolve(null);
      });
      db.close();
      return !!entry && /"level": *3\b/.test(new TextDecoder().decode(entry.contents));
    }, 10000, 'the stored level in IndexedDB');
    check(inDb, 'the changed setting is flushed to IndexedDB after the write');

    // 3. A reload with no options keeps it.
    log.length = 0;
    await page.goto(base, { waitUntil: 'load' });
    await waitFor(page, () => window.toppleStats && window.toppleStats.frames > 5, 30000, 'the reloaded page');
    const stored = await page.evaluate(() => {
      try {
        return window.Module.FS.readFile('/persistent/topple/settings.json', { encoding: 'utf8' });
      } catch (e) {
        return '';
      }
    });
    check(/"level": *3\b/.test(stored), 'a reload keeps the stored level (' + stored.replace(/\s+/g, ' ').trim() + ')');
    check(log.some((l) => /Level start :3\b/.test(l)), 'the reloaded game starts at the stored level');

    // 4. A hidden tab pauses the game like a minimised window, and showing it resumes.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await new Promise((r) => setTimeout(r, 300));
    await setHidden(false);
    await new Promise((r) => setTimeout(r, 300));
    check(log.includes('application: paused') && log.indexOf('application: resumed') > log.indexOf('application: paused'),
      'a hidden tab pauses the game and showing it resumes');
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
  console.log('measured: transfer ' + (figures.transferBytes / 1048576).toFixed(2) + ' MB ' +
    JSON.stringify(figures.files) + ', first frame ' + Math.round(figures.firstFrameMs) + ' ms, ' +
    (figures.fps ? figures.fps.toFixed(1) : '?') + ' fps over the level at 540x960, screenshot ' + figures.screenshot);
  check(figures.transferBytes <= TRANSFER_BUDGET, 'the page transfers at most 10 MB');
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
  console.log('all browser checks passed');
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
