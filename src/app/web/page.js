// The page around the game: its canvas, what the address may pass on to the game, the loading
// bar, and what a browser allows only after the player's first tap (sound, the motion sensor).
(function () {
  var statusBox = document.getElementById('status');
  var message = document.getElementById('message');
  var bar = document.querySelector('#bar div');
  var fullscreenButton = document.getElementById('fullscreen');

  // The address may choose a seed, the network, and a race to go straight into (as the game's
  // own options do); nothing else from outside reaches the game's command line. The
  // configuration comes from this same server.
  var args = ['--config-url', location.origin + '/config'];
  var query = new URLSearchParams(location.search);
  if (/^[0-9]{1,19}$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  if (/^(free|challenge|multiplayer)$/.test(query.get('mode') || '')) args.push('--mode', query.get('mode'));
  // verbose: the detailed log in the browser's console, as --verbose writes it.
  ['offline', 'autopilot', 'night', 'twoway', 'verbose'].forEach(function (flag) {
    if (query.has(flag)) args.push('--' + flag);
  });

  // Moments of the start, in ms since the page was asked for (for the start-up figures).
  var times = Module.lrTimes = { script: performance.now() };
  var log = [];
  function keep(line) {
    if (!times.firstFrame && line.indexOf('first frame shown') >= 0) times.firstFrame = performance.now();
    log.push(line);
    if (log.length > 500) log.shift();
  }
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');
  Module.print = function (line) { keep(line); console.log(line); };
  Module.printErr = function (line) {
    keep(line);
    // The game's own log comes on standard error, one line each.
    if (line.indexOf('[error]') === 0) console.error(line); else console.log(line);
  };
  Module.lrLog = log;
  Module.setStatus = function (text) {
    var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) bar.style.width = (100 * Number(m[1]) / Number(m[3])) + '%';
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () { times.preRun = performance.now(); });
  Module.onRuntimeInitialized = function () {
    times.runtime = performance.now();
    statusBox.classList.add('hidden');
    if (document.fullscreenEnabled || document.webkitFullscreenEnabled) fullscreenButton.style.display = 'block';
  };
  Module.lrEnded = function (status) {
    statusBox.classList.remove('hidden');
    document.querySelector('#bar').classList.add('hidden');
    message.textContent =
        status === 0 ? 'Thanks for riding. Reload the page to ride again.'
      : status === 3 ? 'Lanerush is already open in another tab. Play on there, or close it and reload this page.'
      : 'The game stopped (status ' + status + '). Reload the page to try again.';
    Module.canvas.classList.add('hidden');
  };
  Module.onAbort = function (what) {
    statusBox.classList.remove('hidden');
    message.textContent = 'The game could not run in this browser: ' + what;
  };
  Module.canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    statusBox.classList.remove('hidden');
    message.textContent = 'The graphics were lost. Reload the page to go on.';
  });

  // Sound and the motion sensor wait for a gesture the browser counts as the player's own
  // (a touch that ends, a click, a key), so they start from the first one.
  var unlocked = false;
  function unlock() {
    if (unlocked) return;
    unlocked = true;
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var ctx = AL.contexts[id];
        if (ctx && ctx.audioCtx && ctx.audioCtx.state === 'suspended') ctx.audioCtx.resume();
      }
    }
    [window.DeviceMotionEvent, window.DeviceOrientationEvent].forEach(function (kind) {
      if (kind && typeof kind.requestPermission === 'function') kind.requestPermission().catch(function () {});
    });
    ['touchend', 'pointerup', 'keydown', 'click'].forEach(function (type) {
      document.removeEventListener(type, unlock, true);
    });
  }
  ['touchend', 'pointerup', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, unlock, true);
  });

  // Full screen on request, turned to landscape where the browser lets a page do that.
  function lockLandscape() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
  }
  document.addEventListener('fullscreenchange', function () { if (document.fullscreenElement) lockLandscape(); });
  fullscreenButton.addEventListener('click', function () {
    var el = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      var request = el.requestFullscreen || el.webkitRequestFullscreen;
      if (request) Promise.resolve(request.call(el, { navigationUI: 'hide' })).then(lockLandscape, function () {});
    }
  });

  // Answers for the page's own tests: where a button is, and what the store holds.
  Module.lrFindButton = function (name) {
    return JSON.parse(Module.ccall('lr_find_button', 'string', ['string'], [name]));
  };
  Module.lrInput = function () { return JSON.parse(Module.ccall('lr_input_state', 'string', [], [])); };
  Module.lrFrameWork = function () { return JSON.parse(Module.ccall('lr_frame_work', 'string', [], [])); };
  Module.lrStore = function () { return JSON.parse(Module.ccall('lr_store_json', 'string', [], [])); };
})();
