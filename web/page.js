// The page around the game: checks that the browser can run it, shows the download's
// progress, keeps the page itself from scrolling or zooming, turns the browser's back
// into the game's back key, and offers window.dewdrop to tests and tools:
//   dewdrop.ready          a promise, settled once the game shows its first page
//   dewdrop.state()        {page, level, movesCount, timeLeft, score, stars, seeds, lives, ...}
//   dewdrop.moves()        the board's possible swaps with their cells in CSS pixels
//   dewdrop.targets()      the buttons a player can press now, with their centres
//   dewdrop.firstFrameMs   milliseconds from navigation to the first page drawn
//   dewdrop.renderer       'gpu' (WebGL) or 'software' (the game's painter into a 2D canvas)
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var message = document.getElementById('message');
  var fill = document.getElementById('fill');
  var canvas = document.getElementById('canvas');

  function fail(text) {
    message.textContent = text;
    cover.className = 'failed';
    cover.style.display = 'flex';
  }

  // Whether the browser has WebGL, and whether its WebGL is drawn by the processor (a
  // software rasteriser, as on a machine without a graphics card): then the game's own
  // software painter, which keeps the still parts of the screen, costs less per frame.
  var softwareGL = false;
  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      var gl = window.WebGLRenderingContext && (c.getContext('webgl2') || c.getContext('webgl'));
      if (!gl) return false;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
      softwareGL = /swiftshader|llvmpipe|softpipe|software/i.test(name);
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  var readyResolve, readyReject;
  var api = window.dewdrop = {
    ready: new Promise(function (resolve, reject) { readyResolve = resolve; readyReject = reject; }),
    firstFrameMs: null,
    state: function () { return JSON.parse(Module.ccall('dewdrop_state_json', 'string', [], [])); },
    moves: function () {
      var ratio = canvas.width / canvas.getBoundingClientRect().width || 1;
      return JSON.parse(Module.ccall('dewdrop_moves_json', 'string', [], [])).filter(function (m) {
        return m.from && m.to;
      }).map(function (m) {
        return { from: [m.from[0] / ratio, m.from[1] / ratio], to: [m.to[0] / ratio, m.to[1] / ratio],
                 potencial: m.potencial, matches: m.matches };
      });
    },
    // Buttons and map level buttons a player can press now, with their centres in CSS pixels.
    targets: function () {
      var ratio = canvas.width / canvas.getBoundingClientRect().width || 1;
      return JSON.parse(Module.ccall('dewdrop_targets_json', 'string', [], [])).map(function (t) {
        t.at = [t.at[0] / ratio, t.at[1] / ratio];
        return t;
      });
    },
    saves: function () { return Module.flushCount || 0; },
    renderer: null
  };

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run Dewdrop Meadow: it has no WebAssembly. Please open it in a current browser.');
    readyReject(new Error('no WebAssembly'));
    return;
  }
  if (!hasWebGL()) {
    fail('This browser cannot draw Dewdrop Meadow: WebGL is switched off or missing. Please turn on hardware acceleration or open it in another browser.');
    readyReject(new Error('no WebGL'));
    return;
  }

  // The page never scrolls or zooms under the player's fingers; the game reads them.
  ['touchmove', 'gesturestart', 'gesturechange', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // The browser's back goes to the game as its back key (Escape), and the page stays.
  function pressEscape() {
    ['keydown', 'keyup'].forEach(function (type) {
      window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true }));
    });
  }
  history.pushState({ dewdrop: true }, '');
  window.addEventListener('popstate', function () { pressEscape(); history.pushState({ dewdrop: true }, ''); });

  var started = false;
  // ?renderer=gpu or ?renderer=software in the address overrides the choice.
  var asked = new URLSearchParams(window.location.search).get('renderer');
  window.Module = {
    canvas: canvas,
    renderer: asked === 'gpu' || asked === 'software' ? asked : (softwareGL ? 'software' : 'gpu'),
    // Download progress: "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = Math.round(100 * Number(m[1]) / Number(m[3])) + '%';
    },
    monitorRunDependencies: function (left) { if (left === 0) fill.style.width = '100%'; },
    onGameStart: function () {
      started = true;
      api.renderer = Module.renderer;
      // The window takes the page's size and follows it from now on.
      window.dispatchEvent(new Event('resize'));
      waitForFirstPage();
    },
    onAbort: function (what) { fail('Dewdrop Meadow stopped: ' + what + '. Reloading the page starts it again.'); readyReject(new Error(String(what))); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  function waitForFirstPage() {
    var s = null;
    try { s = api.state(); } catch (e) { s = null; }
    if (s && s.page) {
      // The frame with the page on it is on the screen at the next animation frame.
      requestAnimationFrame(function () {
        api.firstFrameMs = performance.now();
        cover.style.display = 'none';
        readyResolve(s);
      });
      return;
    }
    setTimeout(waitForFirstPage, 16);
  }

  // Hidden or closed: what the player has is written now (the store is flushed after it).
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && started) Module.ccall('dewdrop_save', null, [], []);
  });

  window.addEventListener('error', function (e) {
    if (!started) fail('Dewdrop Meadow could not start: ' + (e.message || 'an error') + '.');
  });
  var script = document.createElement('script');
  script.src = 'dewdrop.js';
  script.onerror = function () { fail('Dewdrop Meadow could not be downloaded. Check the connection and reload.'); };
  document.body.appendChild(script);
})();
