// The page around the game: turns the address's query into the game's command line,
// routes its output (log lines to the console, the run's summary into #report), shows
// loading progress and what stops the game, starts the offline cache and keeps a few
// timings for tests (window.toppleStats).
'use strict';

(function () {
  // The release's files by their plain names (topple.wasm -> topple.<hash>.wasm), filled in
  // when the site is built; an unbuilt page uses the plain names.
  var FILES = {/*@files@*/};
  var BUILD = '/*@build@*/';
  var NO_WEBGL = 'this browser cannot draw the game: WebGL 2 is off or unavailable';

  // Query options and the command-line options they stand for. A key without a value is a
  // flag (?autoplay); the game itself reports options it does not know.
  var OPTIONS = ['level', 'ui', 'autoplay', 'count', 'debug', 'verbose', 'seed', 'render-scale'];

  function commandLine(search) {
    var args = [];
    new URLSearchParams(search).forEach(function (value, key) {
      if (OPTIONS.indexOf(key) < 0) {
        console.warn('topple: ignoring the query option "' + key + '"');
        return;
      }
      args.push(value === '' ? '--' + key : '--' + key + '=' + value);
    });
    return args;
  }

  var report = document.getElementById('report');
  var poster = document.getElementById('poster');
  var statusBox = document.getElementById('status');
  var statusText = document.getElementById('status-text');
  var progress = document.getElementById('progress');
  var notice = document.getElementById('notice');
  var controls = document.getElementById('controls');
  var canvas = document.getElementById('canvas');
  // Frames drawn and when (performance.now()): the first frame and the latest.
  // startTasks: the display frames the game's start took before its first frame.
  var stats = (window.toppleStats = { build: BUILD, frames: 0, firstFrameMs: null, lastFrameMs: null,
    stopped: null, notice: null, startTasks: 0 });
  var stopped = false;
  // When each step of the start was reached (performance.now()), for measurements.
  stats.marks = {};
  function mark(name) { stats.marks[name] = Math.round(performance.now()); }

  function showStatus(text, fraction) {
    if (stopped) return;
    if (text === null) {
      statusBox.hidden = true;
      return;
    }
    statusBox.hidden = false;
    statusText.textContent = text;
    if (fraction === undefined) progress.removeAttribute('value');
    else progress.value = fraction;
  }

  // Something keeps the game from running: the poster comes back with the reason, read out
  // at once, and no "Loading…" is left behind.
  function stop(text) {
    if (stopped) return;
    showStatus(null);
    stopped = true;
    stats.stopped = text;
    poster.classList.remove('gone');
    statusBox.hidden = false;
    statusBox.setAttribute('role', 'alert');
    statusBox.setAttribute('aria-live', 'assertive');
    statusText.className = 'error';
    statusText.textContent = text;
    progress.hidden = true;
  }

  // What the game says over its screens (in the player's language), read out politely
  // and cleared once it is gone.
  function readNotice(text) {
    stats.notice = text;
    notice.textContent = text;
    setTimeout(function () { if (notice.textContent === text) notice.textContent = ''; }, 8000);
  }

  // The game draws its controls itself: a hidden button for each control of the screen in
  // front, by the name the game gives it, lets a screen reader read and press them. They stay
  // out of the Tab order, where the keys belong to the game.
  function showControls(json) {
    var list = JSON.parse(json);
    stats.controls = list.map(function (c) { return c.name; });
    controls.textContent = '';
    list.forEach(function (c, i) {
      var b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
      b.textContent = c.name;
      if (c.on !== undefined) b.setAttribute('aria-pressed', c.on ? 'true' : 'false');
      b.addEventListener('click', function () { if (Module._topple_press_control) Module._topple_press_control(i); });
      controls.appendChild(b);
    });
  }

  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    stop('The graphics context was lost: reload the page to play on.');
  });

  function locate(name) {
    return FILES[name] || name;
  }

  window.Module = {
    arguments: commandLine(window.location.search),
    canvas: canvas,
    locateFile: locate,
    // The program's own output: the summary of a finished run (and --help).
    print: function (line) {
      console.log(line);
      report.textContent += line + '\n';
    },
    // The engine's log: "error: " and "warning: " lines keep their level.
    printErr: function (line) {
      if (!stats.marks.main) mark('main');
      if (line.indexOf('error: ') === 0) console.error(line);
      else if (line.indexOf('warning: ') === 0) console.warn(line);
      else console.log(line);
      // A command line the game refuses stops it; say why on the page.
      if (line.indexOf('topple: ') === 0) {
        report.textContent += line + '\n';
        showStatus(null);
      }
    },
    setStatus: function (text) {
      // emscripten reports downloads as "Downloading data... (done/total)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) showStatus('Loading…', Number(m[1]) / Number(m[2]));
      else if (text) showStatus('Loading…');
    },
    monitorRunDependencies: function () {},
    preRun: [function () { mark('preRun'); }],
    onRuntimeInitialized: function () { mark('runtime'); },
    // The game's start runs in the display frames before its first one (see RunWindowed);
    // the poster stays until the game has drawn.
    onFirstFrame: function () {
      stats.firstFrameMs = performance.now();
      mark('firstFrame');
      showStatus(null);
      poster.classList.add('gone');
      setTimeout(fetchLate, 0);
    },
    postMainLoop: function () {
      if (stats.firstFrameMs === null) {
        stats.startTasks++;
        return;
      }
      stats.frames++;
      stats.lastFrameMs = performance.now();
    },
    onNoGraphics: function () { stop(NO_WEBGL); },
    // The game says it itself when progress will not be kept (see web_platform.js).
    onStorageNotice: readNotice,
    onControls: showControls,
    onAbort: function (what) {
      stop('Topple stopped: ' + what);
    },
  };

  // A file that could not be fetched or a script that failed before the game ran.
  window.addEventListener('error', function (e) {
    if (stats.firstFrameMs === null && e.message) stop('Topple could not start: ' + e.message);
  });

  // What the first frame does not need (the sounds, the fonts' fuller copies) comes after
  // it, in one package (see build_site.js) written into the game's files where it reads
  // them; the game fills them in as they come (Module.toppleLateFiles: 'coming', 'here' or
  // 'failed: REASON', read by engine/io/late_files.cpp). Then the offline copy is made, so
  // neither competes with the load nor fetches the package twice.
  function fetchLate() {
    mark('lateAsked');
    fetch(locate('topple_late.data')).then(function (response) {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      var length = new DataView(buffer).getUint32(0, true);
      var index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
      var at = 4 + length;
      index.files.forEach(function (file) {
        if (at + file.size > buffer.byteLength) throw new Error('the package is cut short');
        Module.FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf('/')) || '/');
        Module.FS.writeFile(file.path, new Uint8Array(buffer, at, file.size));
        at += file.size;
      });
      Module.toppleLateFiles = 'here';
      stats.lateBytes = buffer.byteLength;
      mark('lateHere');
    }).catch(function (e) {
      Module.toppleLateFiles = 'failed: ' + ((e && e.message) || e);
      mark('lateFailed');
    }).then(startOfflineCache);
  }

  function startOfflineCache() {
    if (!('serviceWorker' in navigator) || !FILES['sw.js']) return;
    navigator.serviceWorker.register(FILES['sw.js']).catch(function (e) {
      console.info('offline copy: not available (' + e.message + ')');
    });
  }

  showStatus('Loading…', 0);
  if (!window.WebAssembly) {
    stop('this browser cannot run the game: WebAssembly is off or unavailable');
    return;
  }
  if (!window.WebGL2RenderingContext) {
    stop(NO_WEBGL);
    return;
  }
  // The game's files are asked for once the poster is on screen: the page shows at once,
  // and the poster is painted before the big downloads begin (a paint that waited for them,
  // or for the GPU making the game's WebGL context, would count as slow). The program and
  // its data come alongside the script rather than after it.
  function preload(name, type) {
    var link = document.createElement('link');
    link.rel = 'preload';
    link.as = 'fetch';
    link.crossOrigin = 'anonymous';  // as the script's own fetch asks, so the copy is used
    if (type) link.type = type;
    link.href = locate(name);
    document.head.appendChild(link);
  }
  var loading = false;
  function load() {
    if (loading) return;
    loading = true;
    mark('script');
    preload('topple.wasm', 'application/wasm');
    preload('topple.data');
    var script = document.createElement('script');
    script.src = locate('topple.js');
    script.async = true;
    script.onerror = function () { stop('Topple could not load its files: check the connection and reload.'); };
    document.body.appendChild(script);
    setTimeout(makeGraphics, 0);
  }
  // Making a WebGL context takes the browser a while (on a phone it may start its GPU
  // process); made while the game's files download, the game's own request finds it ready.
  // The attributes are the game's (engine/render/window.cpp): multisampled, with depth, no
  // stencil, opaque. A browser that gives none is told off by the game itself.
  // The drawing buffer is sized first as the game sizes it (the canvas's box at the pixel
  // ratio, at most DRAWN_LONG_SIDE pixels on its long side, as in
  // engine/render/window_web.cpp), so the context's buffers are not made twice.
  var DRAWN_LONG_SIDE = 1080;
  function makeGraphics() {
    try {
      var box = canvas.getBoundingClientRect();
      var longSide = Math.max(box.width, box.height);
      var ratio = window.devicePixelRatio || 1;
      if (longSide * ratio > DRAWN_LONG_SIDE && longSide > 0) ratio = DRAWN_LONG_SIDE / longSide;
      if (box.width > 0 && box.height > 0) {
        canvas.width = Math.max(1, Math.floor(box.width * ratio + 0.5));
        canvas.height = Math.max(1, Math.floor(box.height * ratio + 0.5));
      }
      canvas.getContext('webgl2', { antialias: true, depth: true, stencil: false, alpha: false });
    } catch (e) {
      console.info('graphics: ' + e.message);
    }
  }
  try {
    new PerformanceObserver(function (list) {
      if (list.getEntries().some(function (e) { return e.name === 'first-contentful-paint'; })) setTimeout(load, 0);
    }).observe({ type: 'paint', buffered: true });
  } catch (e) {
    requestAnimationFrame(function () { setTimeout(load, 0); });
  }
  // A hidden page paints nothing: it loads at once. A visible one waits for its paint (the
  // timer only covers a browser that reports none), so nothing of the game's, neither its
  // downloads nor its WebGL context, can hold the poster back.
  setTimeout(load, document.hidden ? 0 : 2000);
})();
