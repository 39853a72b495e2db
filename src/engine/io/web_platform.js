// The browser build's platform glue, run before main (linked with --pre-js).
//
// Storage: the data directory ($XDG_DATA_HOME/topple) lives in IndexedDB. Its files are
// loaded into memory before main starts, and copied back by Module.toppleFlushStorage
// (called after every settings write, and when the page is hidden or left: the last
// moments a browser promises to run code).
// Log: the terminal sink writes plain text (the console is no terminal).
// Audio: browsers start an audio context only from a user gesture; the first tap, click
// or key resumes it (touchstart is not a gesture in every browser, touchend is).
var toppleStorageRoot = '/persistent';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = toppleStorageRoot;
  ENV['NO_COLOR'] = '1';
  FS.mkdirTree(toppleStorageRoot);
  FS.mount(IDBFS, {}, toppleStorageRoot);
  addRunDependency('topple-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('storage: saved data cannot be read (' + err + '); starting fresh');
    removeRunDependency('topple-storage');
  });
});

(function () {
  var running = false, again = false;
  Module['toppleFlushStorage'] = function () {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.error('storage: saving failed (' + err + ')');
      if (again) { again = false; Module['toppleFlushStorage'](); }
    });
  };
  var flush = function () { if (runtimeInitialized) Module['toppleFlushStorage'](); };
  document.addEventListener('visibilitychange', function () { if (document.hidden) flush(); });
  window.addEventListener('pagehide', flush);

  var resumeAudio = function () {
    if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
    var ctx = AL.currentCtx.audioCtx;
    if (ctx.state === 'suspended') ctx.resume();
  };
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });
})();
