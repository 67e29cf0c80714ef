// The page's side of the game (linked in front of arena.js): the data folder over the
// browser's persistent storage, the safe area, sound on the first touch, and no browser
// gesture under the fingers.
(function () {
  var persisting = false, again = false;

  // Writes /data back to the browser's storage; one write at a time, the last one always lands.
  Module.arenaPersist = function () {
    if (!Module.arenaStorage) return;
    if (persisting) { again = true; return; }
    persisting = true;
    FS.syncfs(false, function (error) {
      persisting = false;
      if (error) console.warn('arena: settings not saved in the browser storage: ' + error);
      if (again) { again = false; Module.arenaPersist(); }
      else if (Module.arenaSaved) Module.arenaSaved();
    });
  };

  // Before main: /data is filled from the browser's storage. A browser that refuses it (no
  // IndexedDB, a private window, a full disk) leaves an empty folder in memory: the game
  // starts with defaults and keeps them for this visit.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    var refused = function (why) {
      console.warn('arena: the browser refuses stored settings (' + why + '); starting with defaults');
      Module.arenaStorage = false;
    };
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      refused(e.message || e);
      return;
    }
    addRunDependency('arena-storage');
    FS.syncfs(true, function (error) {
      if (error) refused(error); else Module.arenaStorage = true;
      removeRunDependency('arena-storage');
    });
  });

  // The safe area in drawable pixels, as the game's safe-area insets take them.
  var probe = null;
  function measure() {
    probe = probe || document.getElementById('inset-probe');
    if (!probe) return;
    var s = getComputedStyle(probe), r = window.devicePixelRatio || 1;
    var px = function (v) { return Math.round((parseFloat(v) || 0) * r); };
    Module.arenaSafeArea = [px(s.paddingLeft), px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom)];
  }
  window.addEventListener('resize', measure);
  window.addEventListener('orientationchange', measure);
  document.addEventListener('DOMContentLoaded', measure);
  measure();

  // Browsers start sound only from a gesture: the first touch, click or key resumes it.
  function startSound() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    if (ctx && ctx.state === 'running') {
      ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (t) {
        document.removeEventListener(t, startSound, true);
      });
    }
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (t) {
    document.addEventListener(t, startSound, true);
  });

  // No scroll, pinch or double-tap zoom: the fingers belong to the joystick.
  ['touchmove', 'gesturestart', 'dblclick'].forEach(function (t) {
    document.addEventListener(t, function (e) { e.preventDefault(); }, { passive: false });
  });

  Module.arenaFirstFrame = null;
  Module.arenaFrames = 0;
  Module.arenaFrameDone = function () {
    if (Module.arenaFrames++ === 0) {
      Module.arenaFirstFrame = performance.now();
      var loading = document.getElementById('loading');
      if (loading) loading.remove();
    }
  };
})();
