// The page around the game: turns the address's query into the game's command line,
// routes its output (log lines to the console, the run's summary into #report), shows
// loading progress and keeps a few timings for tests (window.toppleStats).
'use strict';

(function () {
  // Query options and the command-line options they stand for. A key without a value is a
  // flag (?autoplay); the game itself reports options it does not know.
  var OPTIONS = ['level', 'ui', 'autoplay', 'count', 'debug', 'seed'];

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
  var statusBox = document.getElementById('status');
  var statusText = document.getElementById('status-text');
  var progress = document.getElementById('progress');
  // Frames drawn and when (performance.now()): the first frame and the latest.
  var stats = (window.toppleStats = { frames: 0, firstFrameMs: null, lastFrameMs: null });

  function showStatus(text, fraction) {
    if (text === null) {
      statusBox.style.display = 'none';
      return;
    }
    statusBox.style.display = '';
    statusText.textContent = text;
    if (fraction === undefined) progress.removeAttribute('value');
    else progress.value = fraction;
  }

  var canvas = document.getElementById('canvas');
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    showStatus('The graphics context was lost: reload the page to play on.');
  });

  window.Module = {
    arguments: commandLine(window.location.search),
    canvas: canvas,
    // The program's own output: the summary of a finished run (and --help).
    print: function (line) {
      console.log(line);
      report.textContent += line + '\n';
    },
    // The engine's log: "error: " and "warning: " lines keep their level.
    printErr: function (line) {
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
    postMainLoop: function () {
      var now = performance.now();
      if (stats.firstFrameMs === null) {
        stats.firstFrameMs = now;
        showStatus(null);
      }
      stats.frames++;
      stats.lastFrameMs = now;
    },
    onAbort: function (what) {
      showStatus('Topple stopped: ' + what);
    },
  };
  showStatus('Loading…', 0);
  if (!window.WebGL2RenderingContext || !window.WebAssembly) {
    showStatus('Topple needs a browser with WebGL 2 and WebAssembly.');
  }
})();
