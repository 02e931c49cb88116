// The page around the game: its options from the address (?args=-DIM 5 5 5 12 -HUD)
// or the form, the canvas in the largest square the window has room for (in device
// pixels, so that it is sharp on a high-density screen; a new size is the game's
// Reshape), and the end: the game's closing lines with "Play again", or the form after
// an error in the options. A replay to watch comes from the address (?replay=<address>)
// or the file field; after a game, "Save this game" downloads its replay.

// The options the page plays with when the address names none: the player's game.
var DEFAULT_ARGS = '-PLAY';

(function() {
  var params = new URLSearchParams(window.location.search);
  var argsText = params.has('args') ? params.get('args') : DEFAULT_ARGS;
  var args = argsText.trim() === '' ? [] : argsText.trim().split(/\s+/);

  var canvas = document.getElementById('canvas');
  var Module = null;  // the game's module, window.Module too
  var form = document.getElementById('options');
  var stage = document.getElementById('stage');
  var pad = document.getElementById('pad');
  var started = false;
  var closing = [];
  var errors = [];
  // What the game printed before it played: with -SCORES, the table of the best games.
  var printed = [];
  var scoresOnly = args.indexOf('-SCORES') >= 0;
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

  // ---- each field checked as it is typed, to the command line's ranges: the reason
  // next to a field that is not valid, and no game until all are

  function whole(text, low, high) {
    return /^[0-9]+$/.test(text) && Number(text) >= low && Number(text) <= high;
  }
  var INT_MAX = 2147483647;
  // The largest side of the board: front/Main.h's VIERFALL_MAX_DIM, which scripts/web.sh
  // writes in here as it builds the page.
  var MAX_DIM = VIERFALL_MAX_DIM;
  // One row a value: its fields, where its reason goes, and the reason, '' when valid.
  var CHECKS = [
    {fields: ['d0', 'd1', 'd2', 'd3'], after: 'd3', check: function(v) {
      return whole(v, 1, MAX_DIM) ? '' : 'each side a whole number from 1 to ' + MAX_DIM;
    }},
    {fields: ['kinds'], after: 'kinds', check: function(v) {
      var kinds = v.split(/[\s,]+/).filter(function(k) { return k !== ''; });
      return kinds.every(function(k) { return whole(k, 1, 12); }) ? '' : 'kinds from 1 to 12, apart by spaces or commas';
    }},
    {fields: ['fall'], after: 'fall', check: function(v) {
      var m = /^([0-9]*)(\.[0-9]{0,6})?$/.exec(v);
      return v === '' || (m && (m[1] !== '' || (m[2] || '.').length > 1) && Number(m[1] || 0) <= INT_MAX) ? ''
          : 'seconds, 0 or more, to the microsecond (0.5)';
    }},
    {fields: ['autoplay'], after: 'autoplay', check: function(v) {
      return v === '' || whole(v, 0, INT_MAX) ? '' : 'milliseconds, a whole number from 0 to ' + INT_MAX;
    }},
    {fields: ['seed'], after: 'seed', check: function(v) {
      return v === '' || whole(v, 0, 4294967295) ? '' : 'a whole number from 0 to 4294967295';
    }},
  ];

  // The first field's reason, '' when all the row's are valid.
  function reasonOf(row) {
    var f = form.elements;
    for (var i = 0; i < row.fields.length; i++) {
      var why = row.check(f[row.fields[i]].value.trim());
      if (why) return why;
    }
    return '';
  }

  CHECKS.forEach(function(row) {
    var why = document.createElement('span');
    why.className = 'why';
    why.id = 'why-' + row.after;
    why.setAttribute('aria-live', 'polite');
    form.elements[row.after].closest('label').after(why);
    row.why = why;
    row.fields.forEach(function(name) {
      form.elements[name].setAttribute('aria-describedby', why.id);
      form.elements[name].addEventListener('input', function() { checkRow(row); });
    });
  });

  // Marks each field of row by its value; true when it is valid.
  function checkRow(row) {
    var f = form.elements;
    var reason = reasonOf(row);
    row.why.textContent = reason;
    row.fields.forEach(function(name) {
      var bad = row.check(f[name].value.trim()) !== '';
      f[name].setAttribute('aria-invalid', bad ? 'true' : 'false');
      f[name].setCustomValidity(bad ? reason : '');
    });
    return reason === '';
  }

  // Checks every field; the first that is not valid takes the focus. True when all are.
  function checkForm() {
    var valid = CHECKS.map(checkRow).every(function(ok) { return ok; });
    var bad = form.querySelector('[aria-invalid=true]');
    if (bad) bad.focus();
    return valid;
  }

  function playWith(text) {
    var query = new URLSearchParams(window.location.search);
    query.set('args', text);
    query.delete('replay');
    window.location.search = query.toString();
  }

  form.addEventListener('submit', function(event) {
    event.preventDefault();
    if (checkForm()) playWith(formArgs());
  });
  // The form's own checks stay silent: the reasons are the page's.
  form.noValidate = true;
  document.getElementById('again').addEventListener('click', function() { startGame(); });

  // ---- the canvas in a square

  var top = document.getElementById('top');
  var foldButton = document.getElementById('fold');
  var said = document.getElementById('said');
  // On a narrow or short screen (a phone's) the form folds away behind one button.
  function folding() {
    return window.innerWidth < 700 || window.innerHeight < 500;
  }
  function fold(folded) {
    form.classList.toggle('folded', folded);
    foldButton.setAttribute('aria-expanded', folded ? 'false' : 'true');
  }
  fold(true);
  foldButton.addEventListener('click', function() {
    fold(!form.classList.contains('folded'));
    fit();
    if (!form.classList.contains('folded')) form.elements.d0.focus();
  });

  function fit() {
    document.body.classList.toggle('folding', folding());
    if (fitFullscreen()) return canvas.width;
    // The touch controls under the views, or beside them on a screen wider than high.
    var beside = !pad.hidden && window.innerWidth > window.innerHeight;
    document.getElementById('play').className = beside ? 'beside' : '';
    var above = top.offsetHeight + form.offsetHeight + said.offsetHeight;
    // Beside the views the controls take what their widest row needs.
    var padWidth = beside ? Math.max(216, padRowsWidth()) : 0;
    var room = beside ? Math.min(window.innerWidth - padWidth, window.innerHeight - above)
                      : Math.min(window.innerWidth, window.innerHeight - above - pad.offsetHeight);
    room = Math.floor(room);
    // Beside the views the controls take the rest of the width.
    pad.style.width = beside ? Math.max(window.innerWidth - Math.max(room, 64) - 1, 0) + 'px' : '';
    var side = Math.max(room, 64);
    stage.style.width = side + 'px';
    stage.style.height = side + 'px';
    var pixels = Math.round(side * (window.devicePixelRatio || 1));
    if (started && Module && !Module['vierfallEnded']() && (canvas.width !== pixels || canvas.height !== pixels))
      Module['setCanvasSize'](pixels, pixels);
    return pixels;
  }
  // The widest row of the touch controls, laid out on one line.
  function padRowsWidth() {
    var widest = 0;
    Array.prototype.forEach.call(pad.querySelectorAll('.row'), function(row) {
      var width = 0;
      Array.prototype.forEach.call(row.children, function(b) { width += Math.max(b.scrollWidth, 48) + 4; });
      widest = Math.max(widest, width);
    });
    return Math.min(widest + 8, 440);
  }
  var fitting = false;
  window.addEventListener('resize', function() {
    if (fitting) return;
    fitting = true;
    requestAnimationFrame(function() { fitting = false; fit(); });
  });

  // ---- the stage on the whole screen (F11 and the setting, web/WindowInfo.cpp): the
  // canvas takes the screen's shape, in whose middle the game draws its views

  // Sizes the canvas to the whole screen while the stage has it; false when it has not.
  function fitFullscreen() {
    if (document.fullscreenElement !== stage) return false;
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(stage.clientWidth * ratio), h = Math.round(stage.clientHeight * ratio);
    if (started && Module && !Module['vierfallEnded']() && (canvas.width !== w || canvas.height !== h))
      Module['setCanvasSize'](w, h);
    return true;
  }
  document.addEventListener('fullscreenchange', function() { fit(); });

  // Right button and middle button belong to the game's views, not to the browser.
  function listenOnCanvas() {
    canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    canvas.addEventListener('mousedown', function() { canvas.focus(); });
  }
  listenOnCanvas();

  // ---- the touch controls: every move, turn, the drop, the pause and a new game
  // after a lost one, each a button named for what it does

  var MINUS = '\u2212';
  // One row a line of buttons: the text on the button, its name (which begins with
  // the text, as a screen reader and a spoken command take it), the game's key (a
  // character; 'pause': the game's own pause, whichever it is; 'up', 'down': the
  // arrows; 'type': the field for the keyboard).
  var PAD = [
    [['Up', 'Up: the entry above', 'up'], ['Down', 'Down: the entry below', 'down'],
     ['Enter', 'Enter: choose; a new game after a lost one, the game after the lessons; take over a replay', '\r'],
     ['Back', 'Back: Escape, one screen back, or the end of the game', '\x1b'],
     ['Type', 'Type: a field for the keyboard, for the values of Custom and the name', 'type']],
    [['0' + MINUS, 'move along axis 0, minus', '4'], ['0+', 'move along axis 0, plus', '6'],
     ['1' + MINUS, 'move along axis 1, minus', '2'], ['1+', 'move along axis 1, plus', '8']],
    [['2' + MINUS, 'move along axis 2, minus', '1'], ['2+', 'move along axis 2, plus', '9'],
     ['3' + MINUS, 'move along axis 3, minus (down)', '3'], ['3+', 'move along axis 3, plus (up)', '7']],
    [['01', 'turn in plane (0, 1)', 'q'], ['02', 'turn in plane (0, 2)', 'w'], ['03', 'turn in plane (0, 3)', 'e'],
     ['12', 'turn in plane (1, 2)', 'r'], ['13', 'turn in plane (1, 3)', 't'], ['23', 'turn in plane (2, 3)', 'y']],
    [['01' + MINUS, 'turn in plane (0, 1), back', 'a'], ['02' + MINUS, 'turn in plane (0, 2), back', 's'],
     ['03' + MINUS, 'turn in plane (0, 3), back', 'd'], ['12' + MINUS, 'turn in plane (1, 2), back', 'f'],
     ['13' + MINUS, 'turn in plane (1, 3), back', 'g'], ['23' + MINUS, 'turn in plane (2, 3), back', 'h']],
    [['Drop', 'Drop', ' '], ['Pause', 'Pause', 'pause'],
     ['Watch', 'Watch the game just lost (R)', 'r'], ['Menu', 'Menu: the title screen after a lost game (M)', 'm']],
  ];
  // The name a button is found by: its text, then what it does.
  function padName(b) {
    return b[1].indexOf(b[0]) === 0 ? b[1] : b[0] + ' ' + b[1];
  }

  var pauseButton = null;
  var typing = document.getElementById('typing');
  var typed = document.getElementById('typed');

  // The pause button says what it does: "Go on" while the game is paused.
  function showPause() {
    if (!pauseButton) return;
    var paused = started && Module && !Module['vierfallEnded']() && Module['vierfallPaused']();
    var text = paused ? 'Go on' : 'Pause';
    if (pauseButton.textContent !== text) {
      pauseButton.textContent = text;
      pauseButton.setAttribute('aria-label', text);
    }
  }

  function padPress(key) {
    if (key === 'type') {
      typing.hidden = false;
      typed.focus();
      return;
    }
    if (!started || !Module || Module['vierfallEnded']()) return;
    if (key === 'pause') Module['vierfallPause'](true);
    else if (key === 'up' || key === 'down') Module['vierfallSpecial'](key === 'up' ? 101 : 103);
    else Module['vierfallKey'](key.charCodeAt(0));
    showPause();
  }

  function buildPad() {
    PAD.forEach(function(row) {
      var line = document.createElement('div');
      line.className = 'row';
      row.forEach(function(b) {
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = b[0];
        button.setAttribute('aria-label', padName(b));
        if (b[0].length > 5) button.className = 'wide';
        if (b[2] === 'pause') pauseButton = button;
        button.addEventListener('click', function() { padPress(b[2]); });
        line.appendChild(button);
      });
      pad.insertBefore(line, typing);
    });
  }
  // Shown where the device has touch.
  if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) {
    buildPad();
    pad.hidden = false;
  }
  // The pause of a key or of an away tab shows on the button too.
  window.addEventListener('keyup', showPause);

  // The field for the keyboard (the screen's own on a phone): what is typed into it
  // goes to the game a character at a time, Backspace and Enter too; the field keeps
  // nothing.
  typed.addEventListener('beforeinput', function(event) {
    event.preventDefault();
    if (!started || !Module || Module['vierfallEnded']()) return;
    var type = event.inputType;
    if (type === 'insertText' || type === 'insertReplacementText' || type === 'insertCompositionText') {
      var text = event.data || '';
      for (var i = 0; i < text.length; i++)
        if (text.charCodeAt(i) < 128) Module['vierfallKey'](text.charCodeAt(i));
    } else if (type === 'deleteContentBackward') {
      Module['vierfallKey'](8);
    } else if (type === 'insertLineBreak' || type === 'insertParagraph') {
      Module['vierfallKey'](13);
    }
  });
  typed.addEventListener('keydown', function(event) {
    if (event.key === 'Enter' && started && Module && !Module['vierfallEnded']()) {
      event.preventDefault();
      Module['vierfallKey'](13);
    }
  });

  // ---- a hidden tab or a window without the focus pauses the game, as the player
  // pauses it; it stays paused until the player resumes it.

  function pause() {
    if (started && Module && Module['vierfallPause']) Module['vierfallPause']();
    showPause();
  }
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') pause();
  });
  window.addEventListener('blur', function(event) {
    if (event.target === window) pause();
  });

  // ---- the end

  // The game's last lines; with -SCORES, the table as the game prints it, in its
  // columns, and the form for a game.
  function showEnd(status) {
    var lines = (scoresOnly ? printed : closing).concat(status === 0 && !scoresOnly ? [] : errors.filter(function(line) {
      return !/^WARNING: using emscripten GL/.test(line);
    }));
    var text = document.getElementById('closing');
    text.textContent = lines.join('\n');
    text.className = scoresOnly ? 'table' : '';
    document.getElementById('end').hidden = false;
    offer(status === 0 && !scoresOnly);
    if (scoresOnly) document.getElementById('mend').hidden = true;
    replayEnd(status);
  }

  // After a game, "Play again"; after an error in the options, the form to mend them.
  function offer(again) {
    document.getElementById('again').hidden = !again;
    document.getElementById('mend').hidden = again;
    if (again) document.getElementById('again').focus();
    else if (checkForm()) form.elements.d0.focus();  // the game's own error: the form
  }

  // The listeners that a game's runtime puts on the window and the document (its
  // fullscreen and pointer lock listeners stay there for good): each holds the whole
  // game, its memory and its canvas, so the page notes them while a game runs and
  // takes them off with the game.
  var gameListeners = [];
  var noting = false;
  [window, document].forEach(function(target) {
    var add = target.addEventListener;
    target.addEventListener = function(type, listener, options) {
      if (noting) gameListeners.push([target, type, listener, options]);
      return add.call(this, type, listener, options);
    };
  });
  function forgetGame() {
    gameListeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
    gameListeners = [];
  }

  // An option of the address that the game does not know: its lines, as the game
  // prints them, on the page.
  var unknown = false;
  function sayUnknown(line) {
    if (/^The command line argument .* isn't recognized\.$/.test(line)) unknown = true;
    if (!unknown) return;
    said.textContent += (said.textContent ? '\n' : '') + line;
    said.hidden = false;
    if (/^Thank you\./.test(line)) unknown = false;
  }

  // A game: the module of vierfall.js (built as a factory, VierfallGame) started
  // afresh on a canvas of its own, so that "Play again" needs no reload; the last
  // game goes entirely.
  function startGame() {
    closing = [];
    errors = [];
    printed = [];
    started = false;
    said.textContent = '';
    said.hidden = true;
    document.getElementById('end').hidden = true;
    if (Module) {
      // The last game's canvas and GL context go with it (a browser keeps only so
      // many contexts).
      var lose = Module['ctx'] && Module['ctx'].getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      var fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      canvas = fresh;
      listenOnCanvas();
      forgetGame();
    }
    noting = true;
    Module = window.Module = {
      arguments: gameArgs(),
      preRun: [putReplay],
      // ?batch=0: every primitive its own draw call, for comparing pictures and speed.
      vierfallBatching: params.get('batch') !== '0',
      canvas: canvas,
      print: function(line) {
        console.log(line);
        if (started) closing.push(line);
        else printed.push(line);
        sayUnknown(line);
      },
      // The game's standard error, and the runtime's notices.
      printErr: function(line) {
        console.warn(line);
        errors.push(line);
      },
      postRun: [function() {
        if (scoresOnly) return;  // no game: the table, and the end
        started = true;
        fit();
        showPause();
        canvas.focus();
      }],
      onGameEnd: showEnd,
      // The page could not load or start the game (a missing file, no WebGL).
      onAbort: function(what) {
        errors.push('The game could not start: ' + what);
        showEnd(1);
      },
    };
    window.VierfallGame(Module);
  }

  // ---- replays: one to watch, from the address (?replay=<address>, fetched) or the
  // file field ("Watch a replay"), written into the game's file system and played with
  // -REPLAY and the options of the address, as the window plays one; after a game,
  // "Save this game" downloads the game's replay (web/Page.cpp says which file).

  // The replay to watch, {name, data}; null for a game.
  var watch = null;
  // The ended game's replay, {name, data}, for "Save this game"; null when none.
  var saved = null;
  var MEND = document.getElementById('mend').textContent;

  // The options of the game: with a replay to watch, the address's own (none when it
  // names none: the replay's header has the game's) and -REPLAY with its file.
  function gameArgs() {
    if (!watch) return args.slice();
    return (params.has('args') ? args : []).concat(['-REPLAY', watch.name]);
  }

  // A replay's name in the game's file system, from the last part of its address or
  // its file's name: the name the game's errors give it, as the window's do.
  function replayName(name) {
    var base = String(name).split(/[\/\\]/).pop().replace(/[\x00-\x1f]/g, '');
    return base === '' || base === '.' || base === '..' ? 'game.replay' : base;
  }

  // Before the game's main: the replay in a folder of its own, where the game starts.
  function putReplay(module) {
    if (!watch) return;
    var fs = module['FS'];
    fs.mkdir('/watch');
    fs.chdir('/watch');
    fs.writeFile(watch.name, watch.data);
  }

  // Watches the replay: the game in play, if any, is left for it.
  function watchReplay(name, data) {
    watch = {name: replayName(name), data: data};
    withGame(function() {
      if (Module && !Module['vierfallEnded']()) Module['vierfallLeave']();
      startGame();
    });
  }

  // Calls then once the game's script is there (a page that started no game has not
  // loaded it).
  function withGame(then) {
    if (window.VierfallGame) return then();
    var script = document.querySelector('script[src="vierfall.js"]');
    if (!script) {
      script = document.createElement('script');
      script.src = 'vierfall.js';
      document.body.appendChild(script);
    }
    script.addEventListener('load', then);
  }

  // The replay of the address: fetched, then watched; a replay that cannot be had says
  // so, with the form.
  function fetchReplay() {
    var address = params.get('replay');
    var url;
    try {
      url = new URL(address, window.location.href);
    } catch (e) {
      return refuseReplay('The replay ' + address + ' is not an address.');
    }
    fetch(url).then(function(response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function(buffer) {
      var parts = url.pathname.split('/');
      var last = parts[parts.length - 1];
      try {
        last = decodeURIComponent(last);
      } catch (e) {}
      watchReplay(last, new Uint8Array(buffer));
    }).catch(function(e) {
      refuseReplay('The replay ' + address + ' could not be fetched: ' + e.message);
    });
  }

  function refuseReplay(text) {
    document.getElementById('closing').textContent = text;
    document.getElementById('end').hidden = false;
    offer(false);
    replayEnd(1);
  }

  // The end of a game: "Save this game" when it was recorded (a header alone is no
  // game); after a replay the page offers another, or the same again.
  function replayEnd(status) {
    saved = null;
    var file = Module && Module['vierfallReplayFile'] ? Module['vierfallReplayFile']() : '';
    if (file) {
      try {
        var data = Module['FS'].readFile(file);
        var lines = 0;
        for (var i = 0; i < data.length && lines <= 2; i++) if (data[i] === 10) lines++;
        var base = file.split('/').pop();
        // The folder's replays are named by their game; a download says whose.
        if (lines > 2) saved = {name: /\/vierfall\/replays\//.test(file) ? 'vierfall-' + base : base, data: data};
      } catch (e) {
        saved = null;
      }
    }
    document.getElementById('save').hidden = !saved || scoresOnly;
    document.getElementById('again').textContent = watch ? 'Watch again' : 'Play again';
    document.getElementById('mend').textContent = watch || params.has('replay')
        ? 'Choose another replay (Watch a replay, above), or mend the options and press Play.' : MEND;
  }

  document.getElementById('save').addEventListener('click', function() {
    if (!saved) return;
    var url = URL.createObjectURL(new Blob([saved.data], {type: 'text/plain'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = saved.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  });

  document.getElementById('replayfile').addEventListener('change', function(event) {
    var file = event.target.files && event.target.files[0];
    if (!file || !hasWebGL()) return;
    file.arrayBuffer().then(function(buffer) {
      event.target.value = '';
      watchReplay(file.name, new Uint8Array(buffer));
    });
  });

  // The game draws with WebGL: without it the page says so, and loads no game.
  function hasWebGL() {
    try {
      return !!(window.WebGLRenderingContext && document.createElement('canvas').getContext('webgl'));
    } catch (e) {
      return false;
    }
  }

  // The service worker keeps the build for a visit with no network (web/sw.js). A new
  // build served waits beside the one in play; the page says so, and its button
  // reloads into it (the worker takes over, then the page reloads), never the page by
  // itself in the middle of a game.
  var update = document.getElementById('update');
  var reloading = false;
  function offerUpdate(registration) {
    if (!registration.waiting || !navigator.serviceWorker.controller) return;
    update.hidden = false;
    fit();
  }
  document.getElementById('reload').addEventListener('click', function() {
    navigator.serviceWorker.getRegistration().then(function(registration) {
      if (!registration || !registration.waiting) return window.location.reload();
      reloading = true;
      registration.waiting.postMessage('take over');
    });
  });
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.addEventListener('controllerchange', function() {
      if (reloading) window.location.reload();
    });
    navigator.serviceWorker.register('sw.js').then(function(registration) {
      offerUpdate(registration);
      registration.addEventListener('updatefound', function() {
        var worker = registration.installing;
        if (!worker) return;
        worker.addEventListener('statechange', function() {
          if (worker.state === 'installed') offerUpdate(registration);
        });
      });
    }).catch(function(e) { console.warn('no service worker: ' + e); });
  }

  fillForm();
  // Options of the address that the form does not take start no game.
  if (!checkForm()) {
    document.getElementById('closing').textContent = 'The address asks for options the game does not take.';
    document.getElementById('end').hidden = false;
    offer(false);
    fit();
    return;
  }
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
  script.onload = params.has('replay') ? fetchReplay : startGame;
  document.body.appendChild(script);
})();
