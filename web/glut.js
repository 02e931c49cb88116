// What the browser's GLUT (emscripten's library_glut.js) does differently from
// freeglut in the game's window, set right for the page:
// - character keys pressed with Alt reach the game (the Alt turns), and keys are
//   read by what they type, on any keyboard layout; BackSpace and Delete are the
//   characters 8 and 127, as on X;
// - the motion callbacks get the pointer's new position, not the one before;
// - keys the browser would take (F1 to F12, space, Alt) stay with the game while it
//   has the focus, and the form's fields keep theirs; Tab moves the focus, unless the
//   game takes it (-LEARN), where Shift+Tab does;
// - when the game ends (exit), no timer, idle call, frame, input event or sound
//   reaches it again, and the page is told (Module.onGameEnd);
// - the page can pause the game as the player does (Module.vierfallPause) and give it
//   character keys (Module.vierfallKey), for its touch controls; it can find the
//   game's replay (Module.vierfallReplayFile) and leave a game for another
//   (Module.vierfallLeave);
// - the touch listeners may keep the browser's scrolling and zooming from the canvas;
// - the game measures its window in CSS pixels, as it lays out its text and panels
//   (web/Density.cpp): the window's size (glutGet) and the pointer's position are
//   the canvas's device pixels divided by the page's density, so that a menu's entry
//   is hit where it is drawn on any screen; only GL's viewport is in device pixels;
// - the page counts frames and can read a finished frame's pixels (for its tests).

var LibraryVierfall = {
  $Vierfall__deps: ['$GLUT', '$Browser', '$callUserCallback'],
  $Vierfall__postset: 'Vierfall.init();',
  $Vierfall: {
    ended: false,
    frames: 0,
    timers: {},
    idleTimer: null,
    captures: [],
    audio: [],  // the sound's Web Audio contexts (Emscripten's OpenAL makes them)

    init: function() {
      GLUT.getASCIIKey = Vierfall.asciiKey;
      // BackSpace and Delete are character keys in freeglut (8 and 127, as X gives
      // them), not the special keys the browser's GLUT makes of them.
      var special = GLUT.getSpecialKey;
      GLUT.getSpecialKey = function(keycode) {
        return keycode == 8 || keycode == 46 ? null : special(keycode);
      };
      // Each input event reaches the game as a callback of its own, so that the end
      // of the game inside one (exit) ends it quietly, as in a timer.
      function callback(handler) {
        return function(event) {
          if (Vierfall.ended) return;
          callUserCallback(function() { handler(event); });
        };
      }
      var keydown = GLUT.onKeydown;
      GLUT.onKeydown = callback(function(event) {
        Vierfall.wakeAudio();
        if (Vierfall.forGame(event)) keydown(event);
      });
      var keyup = GLUT.onKeyup;
      GLUT.onKeyup = callback(function(event) {
        if (!Vierfall.forGame(event)) return;
        // Alt alone would open a menu when it is let go, F keys have their own actions.
        if (event['keyCode'] == 18 || (event['keyCode'] >= 0x70 && event['keyCode'] <= 0x7b)) event.preventDefault();
        keyup(event);
      });
      // The pointer in CSS pixels of the canvas, as the game's layout is.
      var calculate = Browser.calculateMouseEvent;
      Browser.calculateMouseEvent = function(event) {
        calculate(event);
        if (Browser.pointerLock) return;
        var d = Vierfall.density();
        Browser.mouseX /= d;
        Browser.mouseY /= d;
      };
      GLUT.onMousemove = callback(Vierfall.onMousemove);
      var buttonDown = GLUT.onMouseButtonDown;
      GLUT.onMouseButtonDown = callback(function(event) {
        Vierfall.wakeAudio();
        buttonDown(event);
      });
      var touch = GLUT.touchHandler;
      GLUT.touchHandler = function(event) {
        if (event.type == 'touchstart' || event.type == 'touchend') Vierfall.wakeAudio();
        touch(event);
      };
      GLUT.onMouseButtonUp = callback(GLUT.onMouseButtonUp);
      GLUT.onMouseWheel = callback(GLUT.onMouseWheel);
      var quit = quit_;
      quit_ = function(status, toThrow) {
        Vierfall.stop(status);
        quit(status, toThrow);
      };
      Module['vierfallFrames'] = function() { return Vierfall.frames; };
      Module['vierfallEnded'] = function() { return Vierfall.ended; };
      // A promise of the next finished frame's pixels: RGBA rows from the bottom.
      Module['vierfallCapture'] = function() {
        return new Promise(function(resolve) {
          if (Vierfall.ended) return resolve(null);
          Vierfall.captures.push(resolve);
          _glutPostRedisplay();
        });
      };
      Module['vierfallText'] = function() { return UTF8ToString(_VierfallText()); };
      Module['vierfallDensity'] = Vierfall.density;
      // Where each string of the last frame was drawn, in CSS pixels from the canvas's
      // top left corner: {text, left, top, width, height}.
      Module['vierfallTextPlaces'] = function() {
        var d = Vierfall.density();
        var height = Module['canvas'].height;
        return UTF8ToString(_VierfallTextPlaces()).split('\n').filter(function(line) {
          return line !== '';
        }).map(function(line) {
          var m = /^(\S+) (\S+) (\S+) (\S+) (.*)$/.exec(line);
          var x = Number(m[1]), y = Number(m[2]), w = Number(m[3]), h = Number(m[4]);
          return {text: m[5], left: x / d, top: (height - y - h) / d, width: w / d, height: h / d};
        });
      };
      // The game's own pause, as the player gives it (web/Page.cpp says which): for a
      // tab that is hidden or a window that lost the focus (toggle false: a paused
      // game stays paused), and for the touch controls' pause (toggle true).
      Module['vierfallPause'] = function(toggle) {
        if (Vierfall.ended) return;
        callUserCallback(function() {
          var by = _VierfallPauseBy(toggle ? 1 : 0);
          if (by == 2) Vierfall.press(-1);
          else if (by) Vierfall.press(by);
        });
      };
      // The file of the game's replay in its file system (web/Page.cpp), "" for none;
      // it is there after the game's end too.
      Module['vierfallReplayFile'] = function() { return UTF8ToString(_VierfallReplayFile()); };
      // Leaves the game at once, as closing the tab does: no closing lines and no
      // Module.onGameEnd (the page starts another game in its place).
      Module['vierfallLeave'] = function() {
        if (Vierfall.ended) return;
        Module['onGameEnd'] = null;
        callUserCallback(function() { exit(0); });
      };
      // Whether the game is paused (web/Page.cpp), for the pause button's words.
      Module['vierfallPaused'] = function() { return !Vierfall.ended && !!_VierfallPaused(); };
      // A special key of the game (GLUT_KEY_UP, ...), from the touch controls.
      Module['vierfallSpecial'] = function(key) {
        if (Vierfall.ended) return;
        callUserCallback(function() {
          GLUT.modifiers = 0;
          if (GLUT.specialFunc) {{{ makeDynCall('viii', 'GLUT.specialFunc') }}}(key, Browser.mouseX, Browser.mouseY);
        });
      };
      // A character key of the game, from the touch controls.
      Module['vierfallKey'] = function(key) {
        if (Vierfall.ended) return;
        callUserCallback(function() { Vierfall.press(key); });
      };
    },

    // Device pixels to the CSS pixel of the canvas, 1 or more: a whole ratio when the
    // canvas's side, rounded to whole device pixels, is within a hundredth of one.
    density: function() {
      var canvas = Module['canvas'];
      var css = canvas && canvas.getBoundingClientRect().width;
      var d = css > 0 && canvas.width > 0 ? canvas.width / css : (window.devicePixelRatio || 1);
      if (Math.abs(d - Math.round(d)) < 0.01) d = Math.round(d);
      return d >= 1 ? d : 1;
    },

    // The browsers' autoplay rule: a Web Audio context starts only in answer to the
    // player (a key, a click, a tap). Each of these resumes the sound's contexts that
    // the browser held back while the game wants them awake (its device not paused:
    // sound/Audio.cpp pauses it when nothing plays).
    wakeAudio: function() {
      if (typeof AL === 'undefined' || AL.paused) return;
      Vierfall.audio.forEach(function(audio) {
        if (audio.state === 'suspended') audio.resume().catch(function() {});
      });
    },

    // The character key (or, for -1, the middle button) as the player gives it, with
    // no key held with it, whatever was held last.
    press: function(key) {
      Vierfall.wakeAudio();
      GLUT.modifiers = 0;
      if (key == -1) {
        if (GLUT.mouseFunc) {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(1 /* GLUT_MIDDLE_BUTTON */, 0 /* GLUT_DOWN */, Browser.mouseX, Browser.mouseY);
      } else if (GLUT.keyboardFunc) {
        {{{ makeDynCall('viii', 'GLUT.keyboardFunc') }}}(key, Browser.mouseX, Browser.mouseY);
      }
    },

    // A key for the game: not one typed into the page's form.
    forGame: function(event) {
      var target = event.target;
      var tag = target && target.tagName ? target.tagName.toLowerCase() : '';
      if (tag == 'input' || tag == 'select' || tag == 'textarea' || tag == 'button') return false;
      // Tab moves the focus, but where it is a key of the game (-LEARN's next lesson);
      // there Shift+Tab still moves it.
      if (event['keyCode'] == 9) return !!_VierfallTakesTab() && !event['shiftKey'];
      return true;
    },

    asciiKey: function(event) {
      if (event['ctrlKey'] || event['metaKey']) return null;
      var code = event['code'] || '';
      if (event['altKey']) {
        // With Alt the key's own character, whatever Alt makes of it.
        var m = /^(Digit|Numpad)([0-9])$/.exec(code);
        if (m) return 48 + Number(m[2]);
        m = /^Key([A-Z])$/.exec(code);
        if (m) return m[1].charCodeAt(0) + (event['shiftKey'] ? 0 : 32);
      }
      var key = event['key'];
      if (key && key.length == 1) {
        var c = key.charCodeAt(0);
        return c < 128 ? c : null;
      }
      switch (event['keyCode']) {
        case 8: case 9: case 13: case 27: return event['keyCode'];
        case 46: return 127;  // Delete, a character key in freeglut as on X
      }
      return null;
    },

    onMousemove: function(event) {
      var lastX = Browser.mouseX;
      var lastY = Browser.mouseY;
      Browser.calculateMouseEvent(event);
      var x = Browser.mouseX;
      var y = Browser.mouseY;
      if ((x == lastX && y == lastY) || Vierfall.ended) return;
      if (GLUT.buttons == 0 && event.target == Module['canvas'] && GLUT.passiveMotionFunc) {
        event.preventDefault();
        GLUT.saveModifiers(event);
        {{{ makeDynCall('vii', 'GLUT.passiveMotionFunc') }}}(x, y);
      } else if (GLUT.buttons != 0 && GLUT.motionFunc) {
        event.preventDefault();
        GLUT.saveModifiers(event);
        {{{ makeDynCall('vii', 'GLUT.motionFunc') }}}(x, y);
      }
    },

    stop: function(status) {
      if (Vierfall.ended) return;
      Vierfall.ended = true;
      for (var id in Vierfall.timers) clearTimeout(Number(id));
      Vierfall.timers = {};
      if (Vierfall.idleTimer !== null) clearTimeout(Vierfall.idleTimer);
      Vierfall.idleTimer = null;
      GLUT.idleFunc = 0;
      GLUT.displayFunc = 0;
      GLUT.keyboardFunc = GLUT.specialFunc = GLUT.mouseFunc = 0;
      GLUT.motionFunc = GLUT.passiveMotionFunc = GLUT.reshapeFunc = 0;
      window.removeEventListener('keydown', GLUT.onKeydown, true);
      window.removeEventListener('keyup', GLUT.onKeyup, true);
      window.removeEventListener('mousemove', GLUT.onMousemove, true);
      window.removeEventListener('mousedown', GLUT.onMouseButtonDown, true);
      window.removeEventListener('mouseup', GLUT.onMouseButtonUp, true);
      window.removeEventListener('mousewheel', GLUT.onMouseWheel, true);
      window.removeEventListener('DOMMouseScroll', GLUT.onMouseWheel, true);
      window.removeEventListener('touchmove', GLUT.touchHandler, true);
      window.removeEventListener('touchstart', GLUT.touchHandler, true);
      window.removeEventListener('touchend', GLUT.touchHandler, true);
      // The sound's Web Audio contexts closed: the browser neither plays on nor keeps
      // them for the games after this one.
      Vierfall.audio.forEach(function(audio) {
        if (audio.state !== 'closed') audio.close().catch(function() {});
      });
      Vierfall.audio = [];
      // Its mixing timers too, which a game that ends without closing its sound
      // (Module.vierfallLeave) would leave running, holding the game.
      if (typeof AL !== 'undefined') {
        for (var ctx in AL.contexts) {
          if (AL.contexts[ctx].interval) clearInterval(AL.contexts[ctx].interval);
          AL.contexts[ctx].interval = null;
        }
      }
      var captures = Vierfall.captures;
      Vierfall.captures = [];
      captures.forEach(function(resolve) { resolve(null); });
      // After the game's last call has unwound.
      setTimeout(function() { if (Module['onGameEnd']) Module['onGameEnd'](status); }, 0);
    },

    capture: function() {
      var gl = Module.ctx;
      var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
      var pixels = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      var captures = Vierfall.captures;
      Vierfall.captures = [];
      captures.forEach(function(resolve) { resolve({width: w, height: h, pixels: pixels}); });
    }
  },

  // As the browser's GLUT does it, but with the touch listeners registered as not
  // passive: they keep the browser from scrolling and zooming on the canvas
  // (preventDefault), which a passive listener may not. Vierfall.stop removes them all.
  glutInit__deps: ['$Browser', '$GLUT'],
  glutInit: function(argcp, argv) {
    GLUT.initTime = Date.now();
    if ('ontouchstart' in document.documentElement) {
      var active = {capture: true, passive: false};
      window.addEventListener('touchmove', GLUT.touchHandler, active);
      window.addEventListener('touchstart', GLUT.touchHandler, active);
      window.addEventListener('touchend', GLUT.touchHandler, active);
    }
    window.addEventListener('keydown', GLUT.onKeydown, true);
    window.addEventListener('keyup', GLUT.onKeyup, true);
    window.addEventListener('mousemove', GLUT.onMousemove, true);
    window.addEventListener('mousedown', GLUT.onMouseButtonDown, true);
    window.addEventListener('mouseup', GLUT.onMouseButtonUp, true);
    window.addEventListener('mousewheel', GLUT.onMouseWheel, true);
    window.addEventListener('DOMMouseScroll', GLUT.onMouseWheel, true);
    Browser.resizeListeners.push(function(width, height) {
      if (GLUT.reshapeFunc) {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(width, height);
    });
  },

  // The window's size in CSS pixels (Vierfall.density), the rest as the browser's GLUT.
  glutGet__deps: ['$GLUT', '$Vierfall'],
  glutGet: function(type) {
    switch (type) {
      case 102: /* GLUT_WINDOW_WIDTH */
      case 200: /* GLUT_SCREEN_WIDTH */
        return Math.round(Module['canvas'].width / Vierfall.density());
      case 103: /* GLUT_WINDOW_HEIGHT */
      case 201: /* GLUT_SCREEN_HEIGHT */
        return Math.round(Module['canvas'].height / Vierfall.density());
      case 100: case 101: case 500: case 501: /* the window's place */
        return 0;
      case 502: /* GLUT_INIT_WINDOW_WIDTH */
        return GLUT.initWindowWidth;
      case 503: /* GLUT_INIT_WINDOW_HEIGHT */
        return GLUT.initWindowHeight;
      case 700: /* GLUT_ELAPSED_TIME */
        return Date.now() - GLUT.initTime;
      case 0x0069: /* GLUT_WINDOW_STENCIL_SIZE */
        return Module.ctx.getContextAttributes().stencil ? 8 : 0;
      case 0x006A: /* GLUT_WINDOW_DEPTH_SIZE */
        return Module.ctx.getContextAttributes().depth ? 8 : 0;
      case 0x006E: /* GLUT_WINDOW_ALPHA_SIZE */
        return Module.ctx.getContextAttributes().alpha ? 8 : 0;
      case 0x0078: /* GLUT_WINDOW_NUM_SAMPLES */
        return Module.ctx.getContextAttributes().antialias ? 1 : 0;
    }
    throw 'glutGet(' + type + ') not implemented yet';
  },

  VierfallBatchingWanted: function() {
    return Module['vierfallBatching'] === false ? 0 : 1;
  },

  glutTimerFunc__deps: ['$Vierfall', '$callUserCallback'],
  glutTimerFunc: function(msec, func, value) {
    if (Vierfall.ended) return;
    var id = setTimeout(function() {
      delete Vierfall.timers[id];
      if (Vierfall.ended) return;
      callUserCallback(function() { {{{ makeDynCall('vi', 'func') }}}(value); });
    }, msec);
    Vierfall.timers[id] = true;
  },

  glutIdleFunc__deps: ['$Vierfall', '$callUserCallback'],
  glutIdleFunc: function(func) {
    function idle() {
      Vierfall.idleTimer = null;
      if (Vierfall.ended || !GLUT.idleFunc) return;
      callUserCallback(function() { {{{ makeDynCall('v', 'GLUT.idleFunc') }}}(); });
      if (!Vierfall.ended && GLUT.idleFunc && Vierfall.idleTimer === null)
        Vierfall.idleTimer = setTimeout(idle, 4);
    }
    if (Vierfall.ended) return;
    GLUT.idleFunc = func;
    if (func && Vierfall.idleTimer === null) Vierfall.idleTimer = setTimeout(idle, 0);
  },

  glutPostRedisplay__deps: ['$Vierfall', '$callUserCallback'],
  glutPostRedisplay: function() {
    if (Vierfall.ended || !GLUT.displayFunc || GLUT.requestedAnimationFrame) return;
    GLUT.requestedAnimationFrame = true;
    Browser.requestAnimationFrame(function() {
      GLUT.requestedAnimationFrame = false;
      if (Vierfall.ended || !GLUT.displayFunc) return;
      callUserCallback(function() {
        {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
      });
      if (Vierfall.ended) return;
      Vierfall.frames++;
      if (Vierfall.captures.length) Vierfall.capture();
    });
  },
};

// Emscripten's OpenAL hands each Web Audio context it makes to this, whose own listens
// on the document for the player's first key, click and tap, for ever: the listener of
// a tap that never comes holds every ended game. Vierfall.wakeAudio does it instead, in
// the game's own input handlers, which go with the game.
// OpenAL's own resume and suspend of the context (its device resumed, paused) leave
// their promises to nobody; one still pending when the game's end closes the context
// rejects, and unhandled that is an error on the page. Each is handled here, the
// promise still given to whoever asked.
LibraryVierfall.$autoResumeAudioContext = function(ctx) {
  ['resume', 'suspend'].forEach(function(name) {
    var call = ctx[name].bind(ctx);
    ctx[name] = function() {
      var promise = call();
      promise.catch(function() {});
      return promise;
    };
  });
  Vierfall.audio.push(ctx);
};

autoAddDeps(LibraryVierfall, '$Vierfall');
mergeInto(LibraryManager.library, LibraryVierfall);
