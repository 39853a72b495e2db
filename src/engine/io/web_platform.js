// The browser build's platform glue, run before main (linked with --pre-js).
//
// Storage: the data directory ($XDG_DATA_HOME/topple) lives in IndexedDB. Its files are
// loaded into memory before main starts, and copied back by Module.toppleFlushStorage
// (called after every settings write, and when the page is hidden or left: the last
// moments a browser promises to run code). Where IndexedDB is missing (some private
// modes, storage turned off) or fails, the directory stays in memory: the game plays on
// with its settings for this visit, Module.toppleStorage becomes 'memory' (the game reads
// it and tells the player) and the page hears it once through Module.onStorageLost(reason).
// Log: the terminal sink writes plain text (the console is no terminal).
// Audio: browsers start an audio context only from a user gesture; the first tap, click
// or key resumes it (touchstart is not a gesture in every browser, touchend is).
// Later files: the page fetches what the first frame does not need after it and says here
// how that went ('coming', 'here' or 'failed: REASON'; engine/io/late_files.cpp).
var toppleStorageRoot = '/persistent';
Module['toppleStorage'] = 'durable';
Module['toppleLateFiles'] = Module['toppleLateFiles'] || 'coming';

function toppleStorageLost(reason) {
  if (Module['toppleStorage'] === 'memory') return;
  Module['toppleStorage'] = 'memory';
  console.warn('storage: ' + reason + '; progress will not be kept after this visit');
  if (Module['onStorageLost']) Module['onStorageLost'](reason);
}

// Reading window.indexedDB itself throws in some browsers when storage is blocked.
function toppleHasIndexedDb() {
  try {
    return typeof indexedDB !== 'undefined' && !!indexedDB;
  } catch (e) {
    return false;
  }
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = toppleStorageRoot;
  ENV['NO_COLOR'] = '1';
  FS.mkdirTree(toppleStorageRoot);
  if (!toppleHasIndexedDb()) {
    toppleStorageLost('this browser keeps no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, toppleStorageRoot);
  addRunDependency('topple-storage');
  FS.syncfs(true, function (err) {
    if (err) toppleStorageLost('saved data cannot be read (' + err + ')');
    removeRunDependency('topple-storage');
  });
});

(function () {
  var running = false, again = false;
  Module['toppleFlushStorage'] = function () {
    if (Module['toppleStorage'] !== 'durable') return;
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        toppleStorageLost('saving failed (' + err + ')');
        return;
      }
      if (again) { again = false; Module['toppleFlushStorage'](); }
    });
  };
  var flush = function () { if (runtimeInitialized) Module['toppleFlushStorage'](); };
  document.addEventListener('visibilitychange', function () { if (document.hidden) flush(); });
  window.addEventListener('pagehide', flush);

  // Fullscreen for the window (window_web.cpp): the request, and the state once the
  // browser has answered (-1 while it has not, else 1 in fullscreen, 0 not).
  var fullscreen = { settled: true };
  Module['toppleSetFullscreen'] = function (on) {
    var d = document, el = d.documentElement;
    var state = fullscreen = { settled: false };
    var settle = function () { state.settled = true; };
    var refused = function (e) {
      console.info('window: the browser did not change fullscreen (' + ((e && e.message) || e) + ')');
      settle();
    };
    try {
      var p = null;
      if (on) {
        if (!el.requestFullscreen) console.info('window: this browser has no fullscreen for pages');
        else if (!d.fullscreenElement) p = el.requestFullscreen({ navigationUI: 'hide' });
      } else if (d.fullscreenElement && d.exitFullscreen) {
        p = d.exitFullscreen();
      }
      if (p && p.then) p.then(settle, refused);
      else settle();
    } catch (e) {
      refused(e);
    }
  };
  Module['toppleFullscreenState'] = function () {
    if (!fullscreen.settled) return -1;
    return document.fullscreenElement ? 1 : 0;
  };

  var resumeAudio = function () {
    if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
    var ctx = AL.currentCtx.audioCtx;
    if (ctx.state === 'suspended') ctx.resume();
  };
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });
})();
