// The store's folder in a page: IndexedDB, mounted where the game looks for its data folder
// and loaded before the game starts. StorageSync.cpp asks for a copy back after each commit.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = '/persistent';
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  ENV.XDG_DATA_HOME = root;
  var storage = Module.lrStorage = {
    loaded: false, failed: null, syncs: 0, failures: 0, running: false, again: false, scheduled: false,
    longestMs: 0,  // the longest copy so far, from its start to IndexedDB's commit
    // Copies what changed to IndexedDB; one copy at a time, another after it if asked meanwhile.
    now: function () {
      if (!storage.loaded) return;
      if (storage.running) { storage.again = true; return; }
      storage.running = true;
      storage.again = false;
      var started = performance.now();
      FS.syncfs(false, function (err) {
        storage.running = false;
        storage.longestMs = Math.max(storage.longestMs, performance.now() - started);
        if (err) {
          storage.failures++;
          storage.failed = String(err);
          console.error('store: the browser storage refused the copy: ' + err);
        } else {
          storage.syncs++;
        }
        if (storage.again) storage.now();
      });
    },
    // After the commit under way has returned to the browser.
    soon: function () {
      if (storage.scheduled) return;
      storage.scheduled = true;
      setTimeout(function () { storage.scheduled = false; storage.now(); }, 0);
    },
  };
  // One tab at a time plays on the store (engine/store/web/FolderLock.cpp): the lock is held
  // until the tab goes.
  storage.lockHeld = null;
  if (navigator.locks && navigator.locks.request) {
    addRunDependency('lr-storage-lock');
    navigator.locks.request('lanerush-store', { ifAvailable: true }, function (lock) {
      storage.lockHeld = !!lock;
      removeRunDependency('lr-storage-lock');
      if (lock) return new Promise(function () {});
    }).catch(function () { removeRunDependency('lr-storage-lock'); });
  }
  addRunDependency('lr-storage');
  FS.syncfs(true, function (err) {
    if (err) {
      storage.failed = String(err);
      console.error('store: the browser storage could not be read; this visit is not kept: ' + err);
    } else {
      storage.loaded = true;
    }
    removeRunDependency('lr-storage');
  });
  // Ask the browser not to clear the store when space runs short (best effort).
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
});
