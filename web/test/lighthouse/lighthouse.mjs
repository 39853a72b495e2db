// Scores the release site with Lighthouse's mobile profile (simulated slow 4G, CPU x4), three
// runs each in a fresh headless chromium, served by scripts/web serve; prints each run and
// the medians, and fails when a median misses its goal.
//   node lighthouse.mjs SITE_DIR [--runs N]
import childProcess from 'child_process';
import fs from 'fs';
import net from 'net';
import os from 'os';
import path from 'path';
import { fileURLToPath, pathToFileURL } from 'url';

// The packages live beside the build (NODE_PATH), which module imports do not search.
const modules = (process.env.NODE_PATH || '').split(path.delimiter).find((d) => fs.existsSync(path.join(d, 'lighthouse')));
if (!modules) throw new Error('lighthouse is not installed on NODE_PATH (scripts/test --web --lighthouse installs it)');
const { default: lighthouse } = await import(pathToFileURL(path.join(modules, 'lighthouse', 'core', 'index.js')));
const { default: puppeteer } = await import(pathToFileURL(path.join(modules, 'puppeteer-core', 'lib', 'esm', 'puppeteer', 'puppeteer-core.js')));

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const runsArg = process.argv.indexOf('--runs');
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 3;
const chromium = process.env.TOPPLE_CHROMIUM || '/usr/bin/chromium';
const GOALS = { performance: 0.9, accessibility: 1, 'best-practices': 1, seo: 1 };
const METRICS = ['first-contentful-paint', 'largest-contentful-paint', 'speed-index', 'total-blocking-time',
  'cumulative-layout-shift', 'total-byte-weight', 'mainthread-work-breakdown', 'bootup-time'];

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

async function waitForPort(port) {
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((r) => net.connect(port, '127.0.0.1').on('connect', function () {
      this.end();
      r(true);
    }).on('error', () => r(false)));
    if (up) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the server did not start');
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  const port = await freePort();
  const state = fs.mkdtempSync(path.join(os.tmpdir(), 'topple-lighthouse-'));
  const server = childProcess.spawn(path.join(root, 'scripts', 'web'),
    ['serve', '--port', String(port), '--site', site, '--state', state], { stdio: ['ignore', 'ignore', 'inherit'] });
  process.on('exit', () => server.kill());
  await waitForPort(port);
  const url = 'http://127.0.0.1:' + port + '/';
  const results = [];
  for (let i = 0; i < runs; i++) {
    const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-default-apps', '--disable-extensions', '--mute-audio'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
    const debugPort = Number(new URL(browser.wsEndpoint()).port);
    const result = await lighthouse(url, { port: debugPort, output: 'json', logLevel: 'error',
      onlyCategories: Object.keys(GOALS) });
    await browser.close();
    const lhr = result.lhr;
    // TOPPLE_LIGHTHOUSE_JSON=DIR keeps each run's whole report (run-N.json) for a closer look.
    if (process.env.TOPPLE_LIGHTHOUSE_JSON)
      fs.writeFileSync(path.join(process.env.TOPPLE_LIGHTHOUSE_JSON, 'run-' + (i + 1) + '.json'), JSON.stringify(lhr));
    const run = { scores: {}, metrics: {}, failed: [] };
    for (const c of Object.keys(GOALS)) run.scores[c] = lhr.categories[c].score;
    for (const m of METRICS) run.metrics[m] = lhr.audits[m] && lhr.audits[m].numericValue;
    for (const c of Object.keys(GOALS))
      for (const ref of lhr.categories[c].auditRefs)
        if (ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
          run.failed.push(c + '/' + ref.id + ' ' + lhr.audits[ref.id].score);
    if (lhr.runtimeError) run.failed.push('runtime error: ' + lhr.runtimeError.code);
    const lcp = lhr.audits['largest-contentful-paint-element'];
    const lcpItem = lcp && lcp.details && lcp.details.items && lcp.details.items[0];
    const node = lcpItem && (lcpItem.node || (lcpItem.items && lcpItem.items[0] && lcpItem.items[0].node));
    if (node) console.log('  largest contentful paint: ' + node.selector + ' "' + (node.nodeLabel || '').slice(0, 40) + '"');
    const tasks = lhr.audits['long-tasks'] && lhr.audits['long-tasks'].details && lhr.audits['long-tasks'].details.items;
    if (tasks && tasks.length) console.log('  long tasks: ' + tasks.slice(0, 6).map((t) => Math.round(t.duration) + ' ms at ' +
      Math.round(t.startTime) + ' (' + String(t.url).split('/').pop() + ')').join(', ') + (tasks.length > 6 ? ', ...' : ''));
    const errors = lhr.audits['errors-in-console'];
    for (const item of (errors && errors.details && errors.details.items) || [])
      console.log('  console error: ' + String(item.description).slice(0, 200));
    results.push(run);
    console.log('run ' + (i + 1) + ': ' + JSON.stringify(run.scores) + ' ' + Object.entries(run.metrics)
      .map(([k, v]) => k + ' ' + (v === undefined ? '?' : Math.round(v))).join(', '));
    if (run.failed.length) console.log('  below 1: ' + run.failed.join(', '));
  }
  let ok = true;
  for (const [c, goal] of Object.entries(GOALS)) {
    const m = median(results.map((r) => r.scores[c] || 0));
    const pass = m >= goal;
    ok = ok && pass;
    console.log((pass ? 'ok   ' : 'FAIL ') + c + ' median ' + m + ' (goal ' + goal + ')');
  }
  for (const k of METRICS) {
    const values = results.map((r) => r.metrics[k]).filter((v) => v !== undefined);
    if (values.length) console.log('median ' + k + ': ' + Math.round(median(values)));
  }
  fs.rmSync(state, { recursive: true, force: true });
  process.exit(ok ? 0 : 1);
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
