// The page around the game: its options from the address (?args=-DIM 5 5 5 12 -HUD)
// or the form, the canvas in the largest square the window has room for (in device
// pixels, so that it is sharp on a high-density screen; a new size is the game's
// Reshape), and the end: the game's closing lines with "Play again".

// The options the page plays with when the address names none: the player's game.
var DEFAULT_ARGS = '-PLAY';

(function() {
  var params = new URLSearchParams(window.location.search);
  var argsText = params.has('args') ? params.get('args') : DEFAULT_ARGS;
  var args = argsText.trim() === '' ? [] : argsText.trim().split(/\s+/);

  var canvas = document.getElementById('canvas');
  var form = document.getElementById('options');
  var stage = document.getElementById('stage');
  var started = false;
  var closing = [];
  var errors = [];
  // The options of the address that the form has no field for: kept as they are.
  var extra = [];

  // ---- the form shows the options and makes the address of new ones

  function fillForm() {
    var f = form.elements;
    var dims = ['4', '4', '4', '10'];
    for (var i = 0; i < args.length; i++) {
      var a = args[i];
      if (a === '-DIM') { dims = args.slice(i + 1, i + 5); i += 4; }
      else if (a === '-MYPIECES') { var n = Number(args[i + 1]); f.kinds.value = args.slice(i + 2, i + 2 + n).join(' '); i += 1 + n; }
      else if (a === '-FALLTIME') { f.fall.value = String(Number(args[i + 1]) + Number(args[i + 2]) / 1e6); i += 2; }
      else if (a === '-AUTOPLAY') { f.autoplay.value = args[i + 1]; i += 1; }
      else if (a === '-SEED') { f.seed.value = args[i + 1]; i += 1; }
      else if (/^-[A-Z]+$/.test(a) && f[a.slice(1)] && f[a.slice(1)].type === 'checkbox') f[a.slice(1)].checked = true;
      else extra.push(a);
    }
    for (var d = 0; d < 4; d++) f['d' + d].value = dims[d] || '';
  }

  function formArgs() {
    var f = form.elements;
    var out = [];
    var dims = [f.d0.value, f.d1.value, f.d2.value, f.d3.value].map(function(v) { return v.trim(); });
    if (dims.join(' ') !== '4 4 4 10') out.push('-DIM', dims[0], dims[1], dims[2], dims[3]);
    var kinds = f.kinds.value.trim().split(/[\s,]+/).filter(function(k) { return k !== ''; });
    if (kinds.length) {
      out.push('-MYPIECES', String(kinds.length));
      out.push.apply(out, kinds);
    }
    var fall = f.fall.value.trim();
    if (fall !== '' && Number(fall) >= 0) {
      var micros = Math.round(Number(fall) * 1e6);
      out.push('-FALLTIME', String(Math.floor(micros / 1e6)), String(micros % 1e6));
    }
    Array.prototype.forEach.call(form.querySelectorAll('input[type=checkbox]'), function(box) {
      if (box.checked) out.push('-' + box.name);
    });
    if (f.autoplay.value.trim() !== '') out.push('-AUTOPLAY', f.autoplay.value.trim());
    if (f.seed.value.trim() !== '') out.push('-SEED', f.seed.value.trim());
    return out.concat(extra).join(' ');
  }

  function playWith(text) {
    var query = new URLSearchParams(window.location.search);
    query.set('args', text);
    window.location.search = query.toString();
  }

  form.addEventListener('submit', function(event) {
    event.preventDefault();
    playWith(formArgs());
  });
  document.getElementById('again').addEventListener('click', function() { window.location.reload(); });

  // ---- the canvas in a square

  function fit() {
    var room = Math.floor(Math.min(window.innerWidth, window.innerHeight - form.offsetHeight));
    var side = Math.max(room, 64);
    stage.style.width = side + 'px';
    stage.style.height = side + 'px';
    var pixels = Math.round(side * (window.devicePixelRatio || 1));
    if (started && !Module['vierfallEnded']() && (canvas.width !== pixels || canvas.height !== pixels))
      Module['setCanvasSize'](pixels, pixels);
    return pixels;
  }
  var fitting = false;
  window.addEventListener('resize', function() {
    if (fitting) return;
    fitting = true;
    requestAnimationFrame(function() { fitting = false; fit(); });
  });

  // Right button and middle button belong to the game's views, not to the browser.
  canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  canvas.addEventListener('mousedown', function() { canvas.focus(); });

  // ---- a hidden tab or a window without the focus pauses the game, as the player
  // pauses it; it stays paused until the player resumes it.

  function pause() {
    if (started && Module['vierfallPause']) Module['vierfallPause']();
  }
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') pause();
  });
  window.addEventListener('blur', function(event) {
    if (event.target === window) pause();
  });

  // ---- the end

  function showEnd(status) {
    var lines = status === 0 ? closing : closing.concat(errors.filter(function(line) {
      return !/^WARNING: using emscripten GL/.test(line);
    }));
    document.getElementById('closing').textContent = lines.join('\n');
    document.getElementById('end').hidden = false;
    document.getElementById('again').focus();
  }

  window.Module = {
    arguments: args,
    // ?batch=0: every primitive its own draw call, for comparing pictures and speed.
    vierfallBatching: params.get('batch') !== '0',
    canvas: canvas,
    print: function(line) {
      console.log(line);
      if (started) closing.push(line);
    },
    // The game's standard error, and the runtime's notices.
    printErr: function(line) {
      console.warn(line);
      errors.push(line);
    },
    postRun: [function() {
      started = true;
      fit();
      canvas.focus();
    }],
    onGameEnd: showEnd,
    // The page could not load or start the game (a missing file, no WebGL).
    onAbort: function(what) {
      errors.push('The game could not start: ' + what);
      showEnd(1);
    },
  };

  // The game draws with WebGL: without it the page says so, and loads no game.
  function hasWebGL() {
    try {
      return !!(window.WebGLRenderingContext && document.createElement('canvas').getContext('webgl'));
    } catch (e) {
      return false;
    }
  }

  fillForm();
  // The lessons take Tab (the next lesson): the page says which key is the form's.
  if (args.indexOf('-LEARN') >= 0) {
    document.getElementById('tabnote').hidden = false;
    canvas.setAttribute('aria-label', 'Vierfall, the lessons: they take the keys, Tab the next lesson; Shift+Tab goes back to the options');
  }
  if (!hasWebGL()) {
    stage.hidden = true;
    document.getElementById('nogl').hidden = false;
    return;
  }
  fit();
  var script = document.createElement('script');
  script.src = 'vierfall.js';
  document.body.appendChild(script);
})();
