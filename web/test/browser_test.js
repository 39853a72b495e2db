// Plays the release site in headless chromium, served by scripts/web serve (nginx) from a
// copy of SITE_DIR: the bot completes level 1 with every laid domino fallen, the main menu
// is portrait, not blank and drawn within the GPU budget, a setting survives a reload, a
// hidden tab pauses; the server sends compressed files with the right cache lifetimes and
// the first frame needs at most FIRST_FRAME_BUDGET bytes (read from its access log); the
// fullscreen switch drives the Fullscreen API; without WebGL 2 the page says so, without
// (or with failing) IndexedDB the game plays and says once that progress will not be kept;
// chromium finds the page installable, the second visit starts offline and a new release
// is picked up on reload. Prints what it measured.
//   node browser_test.js SITE_DIR PROGRAM_DIR [--screenshot FILE] [--only PART,...]
// PROGRAM_DIR holds the linked topple.js/.wasm/.data the site was built from (a second
// release is built from it). Needs puppeteer-core (NODE_PATH) and Debian's chromium; serves
// on 127.0.0.1 and never touches the network.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const builtSite = path.resolve(process.argv[2] || '.');
const programDir = path.resolve(process.argv[3] || '.');
const shotArg = process.argv.indexOf('--screenshot');
const shotFile = shotArg > 0 ? process.argv[shotArg + 1] : null;
// --only checkFullscreen,checkDegradedBrowsers: some of the parts (the functions below).
const onlyArg = process.argv.indexOf('--only');
const only = onlyArg > 0 ? process.argv[onlyArg + 1] : null;
const chromium = process.env.TOPPLE_CHROMIUM || '/usr/bin/chromium';
const FIRST_FRAME_BUDGET = 700 * 1000;
const TOTAL_BUDGET = 1200 * 1000;
const DRAWN_LONG_SIDE = 1080;
const NO_WEBGL = 'this browser cannot draw the game: WebGL 2 is off or unavailable';
const NO_STORAGE = /^Progress will not be kept: /;
const NO_STORAGE_TR = /^İlerleme kaydedilmeyecek: /;

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Where the runner family's buttons sit in its 1080x1920 layout.
const SETTINGS_BUTTON = { x: 894, y: 184 };
const MORE_OPTIONS_BUTTON = { x: 540, y: 1076 };
const FULLSCREEN_SWITCH = { x: 810, y: 280 };

// ---- the release server: scripts/web serve on a free port, over a copy of the site ----

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

class Server {
  constructor(siteDir, stateDir) {
    this.site = siteDir;
    this.state = stateDir;
  }
  async start() {
    this.port = this.port || (await freePort());
    this.base = 'http://127.0.0.1:' + this.port + '/';
    this.proc = childProcess.spawn(path.join(root, 'scripts', 'web'),
      ['serve', '--port', String(this.port), '--site', this.site, '--state', this.state],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    this.proc.stdout.on('data', () => {});
    for (let i = 0; i < 100; i++) {
      if (await new Promise((r) => net.connect(this.port, '127.0.0.1').on('connect', function () {
        this.end();
        r(true);
      }).on('error', () => r(false)))) return;
      await sleep(100);
    }
    throw new Error('the server did not start on port ' + this.port);
  }
  async stop() {
    if (!this.proc) return;
    const gone = new Promise((r) => this.proc.once('exit', r));
    this.proc.kill('SIGTERM');
    await gone;
    this.proc = null;
  }
  // One entry a request: { ms, status, bytes, encoding, uri }.
  log() {
    const text = fs.existsSync(path.join(this.state, 'access.log')) ?
      fs.readFileSync(path.join(this.state, 'access.log'), 'utf8') : '';
    return text.split('\n').filter(Boolean).map((line) => {
      const m = /^(\S+) (\d+) (\d+) "([^"]*)" (\S+)$/.exec(line);
      return m && { ms: Number(m[1]) * 1000, status: Number(m[2]), bytes: Number(m[3]), encoding: m[4], uri: m[5] };
    }).filter(Boolean);
  }
}

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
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

// A page of `target` (the browser or one of its contexts) at base + query; `before` runs
// in the page ahead of its own scripts.
async function openPage(target, base, query, log, pixelRatio = 1, before = null) {
  const page = await target.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: pixelRatio });
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + (e.stack || e.message)));
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(base + query, { waitUntil: 'load' });
  return page;
}

const firstFrame = () => window.toppleStats && window.toppleStats.firstFrameMs !== null;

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

// Waits until found() sees what it looks for in a page's console lines (they come as events).
async function waitForLog(log, found, timeoutMs, what) {
  const until = Date.now() + timeoutMs;
  while (!found()) {
    if (Date.now() > until) {
      console.log('timed out waiting for ' + what);
      return false;
    }
    await sleep(50);
  }
  return true;
}

// ---- the checks ----

// The server's answers: compressed copies where the browser takes them, a year's cache for
// the hashed files and a check on every visit for the entry page and the service worker.
async function checkServer(browser, server) {
  const files = fs.readdirSync(server.site);
  const wasm = files.find((f) => /^topple\.[0-9a-f]{10}\.wasm$/.test(f));
  const page = await get(server.base, { 'Accept-Encoding': 'br, gzip' });
  const wasmBr = await get(server.base + wasm, { 'Accept-Encoding': 'gzip, deflate, br' });
  const wasmGz = await get(server.base + wasm, { 'Accept-Encoding': 'gzip' });
  const wasmPlain = await get(server.base + wasm, {});
  const worker = await get(server.base + 'sw.js', { 'Accept-Encoding': 'br' });
  check(page.status === 200 && page.headers['content-encoding'] === 'br' && page.headers['cache-control'] === 'no-cache' &&
    zlib.brotliDecompressSync(page.body).equals(fs.readFileSync(path.join(server.site, 'index.html'))),
  'the entry page is sent with brotli and checked on every visit');
  check(wasmBr.headers['content-encoding'] === 'br' && wasmGz.headers['content-encoding'] === 'gzip' &&
    !wasmPlain.headers['content-encoding'] && wasmPlain.body.length > wasmBr.body.length * 2 &&
    wasmBr.headers['content-type'] === 'application/wasm' && /immutable/.test(wasmBr.headers['cache-control']) &&
    /max-age=31536000/.test(wasmBr.headers['cache-control']) && /Accept-Encoding/.test(wasmBr.headers.vary || ''),
  'hashed files come brotli, gzip or plain as asked (wasm ' + wasmPlain.body.length + ' -> ' + wasmBr.body.length +
    ' bytes), cached for a year');
  check(worker.headers['cache-control'] === 'no-cache', 'the service worker is checked on every visit');
  const files404 = await get(server.base + 'no-such-file.js', {});
  check(files404.status === 404, 'a missing file is a 404');
}

// The bot plays level 1 to its end; what the first frame cost comes from the server's log.
async function checkBotRun(browser, server, figures) {
  const log = [];
  const startLog = server.log().length;
  const page = await openPage(browser, server.base, '?autoplay&count=1&level=1', log);
  const started = await waitFor(page, firstFrame, 30000, 'the first frame');
  check(started, 'the page loads and draws its first frame');
  const at = await page.evaluate(() => performance.timeOrigin + window.toppleStats.firstFrameMs);
  // What the server finished by the first frame, less what the page itself asked for only
  // after it (the later package can be done within the clocks' few ms of difference).
  const after = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((e) => e.startTime > window.toppleStats.firstFrameMs).map((e) => new URL(e.name).pathname));
  const before = server.log().slice(startLog).filter((e) => e.ms <= at + 5 && !after.includes(e.uri));
  figures.firstFrameBytes = before.reduce((n, e) => n + e.bytes, 0);
  figures.firstFrameFiles = before.map((e) => e.uri.replace(/^\//, '') + ' ' + e.bytes + (e.encoding !== '-' ? ' ' + e.encoding : ''));
  figures.firstFrameMs = await page.evaluate(() => window.toppleStats.firstFrameMs);
  check(figures.firstFrameBytes > 0 && figures.firstFrameBytes <= FIRST_FRAME_BUDGET,
    'the first frame needs ' + figures.firstFrameBytes + ' bytes from the server (at most ' + FIRST_FRAME_BUDGET +
    '): ' + figures.firstFrameFiles.join(', '));
  check(before.filter((e) => /\.(wasm|data|js)$/.test(e.uri)).every((e) => e.encoding === 'br'),
    'the browser gets the brotli copies');
  const startTasks = await page.evaluate(() => window.toppleStats.startTasks);
  check(startTasks >= 10, 'the start runs in short pieces over ' + startTasks + ' display frames before the first');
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
}

async function storedSettings(page) {
  return page.evaluate(() => {
    try {
      return window.Module.FS.readFile('/persistent/topple/settings.json', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  });
}

// The main menu as a HiDPI phone shows it, with level 3 stored from the address; the
// setting reaches IndexedDB, survives a reload, and a hidden tab pauses the game.
async function checkMenuAndStorage(browser, server, figures) {
  const log = [];
  const page = await openPage(browser, server.base, '?level=3', log, 3);
  await waitFor(page, () => window.toppleStats && window.toppleStats.frames > 30, 30000, 'the main menu');
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  const long = Math.max(canvas.w, canvas.h);
  check(canvas.cssH > canvas.cssW && long === Math.min(DRAWN_LONG_SIDE, 3 * canvas.cssH) &&
    Math.abs(canvas.w / canvas.h - canvas.cssW / canvas.cssH) < 0.01,
  'the canvas is portrait and drawn within the GPU budget at a 3x pixel ratio (' + canvas.w + 'x' + canvas.h +
    ' for ' + canvas.cssW + 'x' + canvas.cssH + ' CSS pixels)');
  const png = await page.screenshot({ type: 'png' });
  if (shotFile) fs.writeFileSync(shotFile, png);
  const img = decodePng(png);
  const pic = pictureFigures(img);
  figures.screenshot = img.width + 'x' + img.height + ', ' + pic.colours + ' colours, luminance spread ' +
    pic.spread.toFixed(1);
  check(img.height > img.width, 'the main menu screenshot is portrait (' + img.width + 'x' + img.height + ')');
  check(pic.colours >= 16 && pic.spread > 10, 'the main menu screenshot is not blank (' + figures.screenshot + ')');
  const poster = await page.evaluate(() => getComputedStyle(document.getElementById('poster')).visibility);
  check(poster === 'hidden', 'the poster makes way for the game');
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

  log.length = 0;
  // The console shows warnings and errors only; the checks below read the game's information lines.
  await page.goto(server.base + '?verbose', { waitUntil: 'load' });
  await waitFor(page, () => window.toppleStats && window.toppleStats.frames > 5, 30000, 'the reloaded page');
  const stored = await storedSettings(page);
  check(/"level": *3\b/.test(stored), 'a reload keeps the stored level (' + stored.replace(/\s+/g, ' ').trim() + ')');
  check(log.some((l) => /Level start :3\b/.test(l)), 'the reloaded game starts at the stored level');
  check(!(await page.evaluate(() => window.toppleStats.notice)), 'working storage shows no notice');

  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  await setHidden(false);
  await sleep(300);
  check(log.includes('application: paused') && log.indexOf('application: resumed') > log.indexOf('application: paused'),
    'a hidden tab pauses the game and showing it resumes');
  await page.close();
}

// Taps a point of the game's 9:16 view, given in its 1080x1920 layout.
async function tapView(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  await page.mouse.click(box.left + (x / 1080) * box.width, box.top + (y / 1920) * box.height);
  await sleep(250);
}

// The options screen's fullscreen switch, tapped like a player: the page enters and leaves
// fullscreen, and the switch is said about at most once on the console.
async function checkFullscreen(browser, server) {
  const log = [];
  const page = await openPage(browser, server.base, '?ui=runner', log);
  await waitFor(page, () => window.toppleStats && window.toppleStats.frames > 10, 30000, 'the main menu');
  const fullscreen = () => page.evaluate(() => document.fullscreenElement === document.documentElement);
  const state = (on) => page.waitForFunction((o) => !!document.fullscreenElement === o, { timeout: 5000 }, on)
    .then(() => true, () => false);
  await tapView(page, SETTINGS_BUTTON.x, SETTINGS_BUTTON.y);
  await tapView(page, MORE_OPTIONS_BUTTON.x, MORE_OPTIONS_BUTTON.y);
  const before = await fullscreen();
  await tapView(page, FULLSCREEN_SWITCH.x, FULLSCREEN_SWITCH.y);
  const entered = await state(true);
  await sleep(500);
  await tapView(page, FULLSCREEN_SWITCH.x, FULLSCREEN_SWITCH.y);
  const left = await state(false);
  check(!before && entered && left, 'the fullscreen switch puts the page in fullscreen and takes it out');
  const said = log.filter((l) => /fullscreen/i.test(l));
  check(said.length <= 1, 'fullscreen leaves the console quiet (' + said.length + ' lines)');
  await page.close();
}

// A screen reader's view of the game: the page lists the controls of the screen in front by
// name, out of sight and out of the Tab order; pressing one works as a tap on it, and the
// list follows the screen it opens (switches say whether they are on).
async function checkScreenReader(browser, server) {
  const log = [];
  const page = await openPage(browser, server.base, '?ui=casual', log);
  await waitFor(page, () => window.toppleStats && window.toppleStats.frames > 10, 30000, 'the main menu');
  const named = (name) => page.waitForFunction((n) => (window.toppleStats.controls || []).includes(n),
    { timeout: 5000, polling: 100 }, name).then(() => true, () => false);
  const menu = await named('Settings') && await named('Play');
  const hidden = await page.evaluate(() => {
    const list = document.getElementById('controls');
    const buttons = [...list.querySelectorAll('button')];
    return list.getBoundingClientRect().width <= 1 && buttons.length > 0 && buttons.every((b) => b.tabIndex === -1);
  });
  check(menu && hidden, 'the page names the menu\'s icon buttons for a screen reader, out of sight and out of the Tab order');
  await page.evaluate(() => [...document.querySelectorAll('#controls button')].find((b) => b.textContent === 'Settings').click());
  const opened = await named('Sound');
  const sound = await page.evaluate(() => {
    const b = [...document.querySelectorAll('#controls button')].find((e) => e.textContent === 'Sound');
    return b ? b.getAttribute('aria-pressed') : null;
  });
  check(opened && sound === 'true' && !(await page.evaluate(() => window.toppleStats.controls.includes('Play'))),
    'pressing a named control opens its screen and the list follows it (Sound: ' + sound + ')');
  await page.close();
}

// The address's render scale reaches the game: a fixed half scale draws the menu, one out of
// range is refused with the game's own words.
async function checkRenderScale(browser, server) {
  const log = [];
  const page = await openPage(browser, server.base, '?render-scale=0.5', log);
  const drawn = await waitFor(page, () => window.toppleStats && window.toppleStats.frames > 10, 30000, 'the menu');
  const shot = decodePng(await page.screenshot({ type: 'png' }));
  const pic = pictureFigures(shot);
  // The 3D scene is there under the UI: the grass at the left edge, halfway down, is green.
  const i = (Math.round(shot.height * 0.5) * shot.width + Math.round(shot.width * 0.02)) * shot.channels;
  const [r, g, b] = [shot.px[i], shot.px[i + 1], shot.px[i + 2]];
  check(drawn && pic.colours > 50 && g > r + 20 && g > b + 20,
    'the menu draws at render scale 0.5 (' + pic.colours + ' colours), the scene under the UI (grass ' +
    [r, g, b].join(',') + ')');
  const glErrors = log.filter((l) => /GL_INVALID|WebGL: /.test(l));
  check(glErrors.length === 0, 'the scaled scene reaches the canvas without WebGL errors' +
    (glErrors.length ? ': ' + glErrors[0] : ''));
  await page.goto(server.base + '?render-scale=3', { waitUntil: 'load' });
  const refused = await page.waitForFunction(() => /^topple: .*--render-scale/m.test(document.getElementById('report').textContent),
    { timeout: 20000, polling: 100 }).then(() => true, () => false);
  check(refused, 'a render scale out of range is refused on the page');
  await page.close();
}

// Browsers that cannot run the game as it is: no WebGL 2 context, no IndexedDB, storage
// that fails. Each in a fresh profile.
async function checkDegradedBrowsers(browser, server) {
  const cases = [
    { what: 'without a WebGL 2 context', before: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    }, stops: NO_WEBGL },
    { what: 'without WebGL 2 at all', before: () => { delete window.WebGL2RenderingContext; }, stops: NO_WEBGL },
    { what: 'without IndexedDB', before: () => { delete window.indexedDB; }, notice: NO_STORAGE },
    // A Turkish browser: the game says it in Turkish.
    { what: 'with IndexedDB failing', before: () => {
      IDBFactory.prototype.open = function () { throw new DOMException('storage is off', 'UnknownError'); };
      Object.defineProperty(navigator, 'languages', { get: () => ['tr-TR', 'tr'] });
    }, notice: NO_STORAGE_TR },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const log = [];
    const page = await openPage(context, server.base, '?level=2', log, 1, c.before);
    if (c.stops) {
      const said = await waitFor(page, () => window.toppleStats && window.toppleStats.stopped, 20000, 'the message');
      const status = await page.evaluate(() => {
        const s = document.getElementById('status');
        const poster = document.getElementById('poster');
        return { text: s.textContent.trim(), role: s.getAttribute('role'), shown: !s.hidden &&
          getComputedStyle(poster).visibility === 'visible' };
      });
      check(said && status.text === c.stops && status.role === 'alert' && status.shown,
        c.what + ' the page says "' + status.text + '" (role ' + status.role + ')');
    } else {
      const started = await waitFor(page, firstFrame, 30000, 'the first frame');
      // The game draws the notice itself (a dark banner near the bottom, over the road) and
      // hands its words to the page's live region.
      const shown = await waitFor(page, () => !!window.toppleStats.notice, 5000, 'the notice');
      const notice = await page.evaluate(() => document.getElementById('notice').textContent);
      await sleep(300);
      const shot = decodePng(await page.screenshot({ type: 'png' }));
      const at = (x, y) => {
        const i = (y * shot.width + x) * shot.channels;
        return 0.299 * shot.px[i] + 0.587 * shot.px[i + 1] + 0.114 * shot.px[i + 2];
      };
      const bannerDark = at(Math.round(shot.width * 0.07), Math.round(shot.height * 0.89)) < 50;
      check(bannerDark, c.what + ' the game draws the notice over its screen');
      // The game keeps its settings for the visit: the stored level is there to read.
      await sleep(500);
      const stored = await storedSettings(page);
      const kept = await page.evaluate(() => window.Module.toppleStorage);
      check(started && shown && c.notice.test(notice) && /"level": *2\b/.test(stored) && kept === 'memory',
        c.what + ' the game plays with its settings in memory and says "' + notice + '"');
      const errors = log.filter((l) => /^page error|^error: |IDBFS/.test(l));
      check(errors.length === 0, c.what + ' nothing fails on the console' + (errors.length ? ': ' + errors[0] : ''));
      const warned = log.filter((l) => /progress will not be kept/i.test(l));
      check(warned.length === 1, c.what + ' the console says it once (' + warned.length + ')');
    }
    await context.close();
  }
}

// What the first frame does not need comes after it: the later package is asked for only
// once the game has drawn, the game fills in every sound it holds (and reloads its fonts),
// and the audio device opens at the player's first touch, not before. When the package
// cannot be fetched the game plays on and says so once.
async function checkLateFiles(browser, server) {
  const packageName = fs.readdirSync(server.site).find((f) => /^topple_late\.[0-9a-f]{10}\.data$/.test(f));
  check(!!packageName, 'the site has a later package (' + packageName + ')');
  if (!packageName) return;
  const body = fs.readFileSync(path.join(server.site, packageName));
  const index = JSON.parse(body.subarray(4, 4 + body.readUInt32LE(0)).toString());
  const sounds = index.files.filter((f) => /^\/assets\/sounds\//.test(f.path)).length;
  check(sounds > 5 && index.files.some((f) => /DejaVuSans\.ttf$/.test(f.path)),
    'it holds the ' + sounds + ' sounds and the fuller fonts');

  let context = await browser.createBrowserContext();
  let log = [];
  const startLog = server.log().length;
  let page = await openPage(context, server.base, '?verbose&level=2', log);
  await waitFor(page, firstFrame, 30000, 'the first frame');
  const filled = await waitFor(page, () => window.toppleStats.marks.lateHere !== undefined, 30000, 'the later package');
  const at = await page.evaluate(() => performance.timeOrigin + window.toppleStats.firstFrameMs);
  const asked = server.log().slice(startLog).filter((e) => e.uri === '/' + packageName);
  check(filled && asked.length === 1 && asked[0].ms > at,
    'the later package is fetched once, after the first frame (' + (asked[0] ? Math.round(asked[0].ms - at) : '?') +
    ' ms after it)');
  const said = () => log.map((l) => /late files: .* (\d+) sounds are in/.exec(l)).find(Boolean);
  await waitForLog(log, said, 30000, 'the sounds filled in');
  check(said() && Number(said()[1]) === sounds, 'the game fills in all ' + sounds + ' sounds when it comes (' +
    (said() ? said()[0] : 'not said') + ')');
  const audioBefore = await page.evaluate(() => typeof AL !== 'undefined' && !!AL.currentCtx);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height * 0.6 };
  });
  await page.mouse.click(box.x, box.y);
  const opened = await waitFor(page, () => typeof AL !== 'undefined' && !!AL.currentCtx, 10000, 'the audio device');
  check(!audioBefore && opened, 'the audio device opens at the first touch, not before');
  check(!log.some((l) => /^page error|^error: |^warning: /.test(l)), 'no warnings or errors on the console');
  await context.close();

  // The package never comes.
  context = await browser.createBrowserContext();
  log = [];
  page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + (e.stack || e.message)));
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().endsWith(packageName) ? r.respond({ status: 404, body: 'gone' }) : r.continue()));
  await page.goto(server.base + '?level=2', { waitUntil: 'load' });
  const started = await waitFor(page, firstFrame, 30000, 'the first frame');
  const failed = await waitFor(page, () => window.toppleStats.marks.lateFailed !== undefined, 30000, 'the failure');
  await page.evaluate(() => { window.framesAtFailure = window.toppleStats.frames; });
  const goesOn = await waitFor(page, () => window.toppleStats.frames > window.framesAtFailure + 30, 30000, 'more frames');
  const warned = log.filter((l) => /did not arrive/.test(l));
  check(started && failed && goesOn && warned.length === 1 && /404/.test(warned[0]),
    'without the later package the game plays on and says once: ' + (warned[0] || 'nothing'));
  check(!log.some((l) => /^page error|^error: /.test(l)), 'without it nothing fails on the console');
  await context.close();
}

// A first visit on a slow phone network (1.6 Mbps down, 750 kbps up, 150 ms) with the CPU
// slowed 4x, as chromium's throttling has it: a measurement, printed, not a check.
async function measureSlowStart(browser, server, figures) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3 });
  await page.evaluateOnNewDocument(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push({ at: e.startTime, ms: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(server.base, { waitUntil: 'load', timeout: 120000 });
  if (await waitFor(page, firstFrame, 120000, 'the throttled first frame')) {
    figures.slowFirstFrameMs = await page.evaluate(() => window.toppleStats.firstFrameMs);
    // The tasks over 50 ms up to the first frame (a measurement of the start's pieces).
    const tasks = await page.evaluate(() => window.longTasks.filter((t) => t.at <= window.toppleStats.firstFrameMs));
    figures.slowLongTasks = tasks.map((t) => Math.round(t.ms)).sort((a, b) => b - a);
  }
  await context.close();
}

// Installable, offline on the second visit, and a new release picked up on reload.
async function checkOfflineAndReleases(browser, server, figures) {
  const context = await browser.createBrowserContext();
  const log = [];
  const startLog = server.log().length;
  let page = await openPage(context, server.base, '', log);
  check(await waitFor(page, firstFrame, 30000, 'the first frame'), 'a fresh profile starts the game');
  const cached = await waitFor(page, async () => {
    if (!navigator.serviceWorker.controller) return false;
    const keys = await caches.keys();
    if (keys.length !== 1) return false;
    const cache = await caches.open(keys[0]);
    return (await cache.keys()).length >= 8;
  }, 30000, 'the offline copy');
  check(cached, 'the service worker keeps the release for offline play');
  const visit = server.log().slice(startLog);
  figures.totalBytes = visit.reduce((n, e) => n + e.bytes, 0);
  check(figures.totalBytes <= TOTAL_BUDGET, 'the whole first visit, offline copy included, transfers ' +
    figures.totalBytes + ' bytes (at most ' + TOTAL_BUDGET + ')');
  // Installing needs a profile of one's own (chromium never offers it in an incognito one).
  const home = await openPage(browser, server.base, '', []);
  await waitFor(home, firstFrame, 30000, 'the first frame');
  const cdp = await home.createCDPSession();
  const installable = await cdp.send('Page.getInstallabilityErrors');
  const manifest = await cdp.send('Page.getAppManifest');
  check(installable.installabilityErrors.length === 0 && manifest.errors.length === 0 && manifest.url,
    'chromium finds the page installable' + (installable.installabilityErrors.length ? ': ' +
      JSON.stringify(installable.installabilityErrors) : ''));
  await home.close();

  await server.stop();
  check(!(await get(server.base, {}).then(() => true, () => false)), 'the server is down');
  log.length = 0;
  await page.reload({ waitUntil: 'load' }).catch(() => {});
  check(await waitFor(page, firstFrame, 30000, 'the offline first frame'), 'the second visit starts with the server gone');
  await server.start();

  // A new release: the same program with a changed page.
  const build = (dir) => /const BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
  const oldBuild = build(server.site);
  const pageDir = fs.mkdtempSync(path.join(os.tmpdir(), 'topple-page-'));
  fs.cpSync(path.join(root, 'web'), pageDir, { recursive: true });
  fs.appendFileSync(path.join(pageDir, 'topple_page.js'), '// a later release\n');
  childProcess.execFileSync('node', [path.join(pageDir, 'build_site.js'), programDir, pageDir, server.site],
    { stdio: 'inherit' });
  const newBuild = build(server.site);
  await page.reload({ waitUntil: 'load' });
  const picked = await waitFor(page, firstFrame, 30000, 'the new release') &&
    (await page.evaluate(() => window.toppleStats.build)) === newBuild;
  check(picked && newBuild !== oldBuild, 'a new release (' + oldBuild + ' -> ' + newBuild + ') runs on the next reload');
  const swapped = await waitFor(page, async () => {
    const keys = await caches.keys();
    return keys.length === 1 && keys[0].endsWith(window.toppleStats.build);
  }, 30000, 'the new offline copy');
  check(swapped, 'the offline copy moves to the new release and drops the old one');
  fs.rmSync(pageDir, { recursive: true, force: true });
  await context.close();
}

async function main() {
  if (!fs.existsSync(path.join(builtSite, 'index.html'))) throw new Error(builtSite + ': no index.html (build it first)');
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'topple-web-'));
  const siteCopy = path.join(scratch, 'site');
  fs.cpSync(builtSite, siteCopy, { recursive: true });
  const server = new Server(siteCopy, path.join(scratch, 'nginx'));
  // The server goes with the test, however it ends.
  process.on('exit', () => server.proc && server.proc.kill());
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
  await server.start();
  const browser = await launch();
  const figures = {};
  const parts = [checkServer, checkBotRun, checkLateFiles, checkMenuAndStorage, checkFullscreen, checkScreenReader,
    checkRenderScale, checkDegradedBrowsers, measureSlowStart, checkOfflineAndReleases];
  try {
    for (const part of parts)
      if (!only || only.split(',').includes(part.name)) await part(browser, server, figures);
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log('measured: ' + figures.firstFrameBytes + ' bytes to the first frame, ' + figures.totalBytes +
    ' bytes in the whole first visit; first frame ' + Math.round(figures.firstFrameMs) + ' ms (' +
    (figures.slowFirstFrameMs ? Math.round(figures.slowFirstFrameMs) : '?') + ' ms on slow 4G with the CPU x4; tasks over ' +
    '50 ms before it: ' + (figures.slowLongTasks ? figures.slowLongTasks.join(', ') || 'none' : '?') + '), ' +
    (figures.fps ? figures.fps.toFixed(1) : '?') + ' fps over the level at 540x960, screenshot ' + figures.screenshot);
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
