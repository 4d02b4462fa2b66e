// Saved progress in the browser's persistent storage (IndexedDB through IDBFS): mounted at /data
// and loaded before main runs, written back when the store's files change (checked after every
// frame) and when the page goes to the background. Without IndexedDB (node) /data is in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  if (typeof indexedDB === 'undefined') {
    return;
  }
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('sinkhole-storage');
  FS.syncfs(true, function (error) {
    if (error) {
      console.error('[Storage] the saved record could not be loaded: ' + error);
    }
    removeRunDependency('sinkhole-storage');
  });
});

Module.sinkholeStorage = {
  stamp: '',
  busy: false,
  again: false,
  failures: 0,
  // Name, time and size of every file under /data: a change means the store wrote.
  currentStamp: function () {
    var stamp = '';
    FS.readdir('/data').forEach(function (name) {
      if (name !== '.' && name !== '..') {
        var stat = FS.stat('/data/' + name);
        stamp += name + ':' + stat.mtime.getTime() + ':' + stat.size + ';';
      }
    });
    return stamp;
  },
  syncIfChanged: function () {
    var stamp = this.currentStamp();
    if (stamp !== this.stamp) {
      this.stamp = stamp;
      this.sync();
    }
  },
  sync: function () {
    if (typeof indexedDB === 'undefined') {
      return;
    }
    var storage = this;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (error) {
      storage.busy = false;
      if (error) {
        // A file the store removed while it was being copied (its journal) fails the pass; the
        // next pass sees the folder as it is now.
        if (++storage.failures <= 3) {
          storage.again = true;
        } else {
          console.error('[Storage] the saved record could not be written: ' + error);
        }
      } else {
        storage.failures = 0;
      }
      if (storage.again) {
        storage.again = false;
        storage.sync();
      }
    });
  },
};

if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      Module.sinkholeStorage.sync();
    }
  });
  window.addEventListener('pagehide', function () {
    Module.sinkholeStorage.sync();
  });
  // A browser starts sound only after a gesture: the first touch or key resumes it.
  var resumeAudio = function () {
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx) {
      AL.currentCtx.audioCtx.resume();
    }
  };
  ['touchstart', 'pointerdown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, {passive: true});
  });
}
