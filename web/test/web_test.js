// The page's tests: the page built in out/web/, served on 127.0.0.1, played in
// headless Chromium, and the same scripts played by the native game in the X server
// of $DISPLAY.
//   node web_test.js PAGE_DIR NATIVE_PROGRAM
// Prints one line per test and ends with "N passed, N failed".
'use strict';
const {serve, launch, loadPage, openPage} = require('./browser');
const {WebGame} = require('./webgame');
const {NativeGame} = require('./native');
const {execFileSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const zlib = require('zlib');
const os = require('os');
const path = require('path');
const {changedPixels, changedQuadrants, sameChanges, litPixels, differentShare} = require('./frames');

// The program is started from other folders too (a replay's own).
const [pageDir, nativeProgram] = process.argv.slice(2).map((a) => path.resolve(a));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's window is 985 pixels square; the page's canvas is made the same size
// (its square is the window's width), so that the two pictures can be laid on
// each other.
const SIZE = {width: 985, height: 1200};
const CENTRE = 492;
// Two pictures of the same moment, one from Mesa and one from the browser's
// SwiftShader, differ by a little rounding on edges: no more than this share of
// their pixels by more than this much in a channel.
const SAME_SHARE = 0.002;
const SAME_TOLERANCE = 24;

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const tests = [];
function test(name, body) {
  tests.push({name, body});
}
// A test kept but not run, with the reason: said as "skipped" at the end of the run.
function pending(name, reason, body) {
  tests.push({name, body, pending: reason});
}

let server;
let browser;

// A page and its console's errors; the test fails on any error.
async function openWeb(args, errors) {
  return WebGame.start(browser, server.url, args, errors);
}

// The box of the stroke text's yellow pixels in the middle fifth of the frame's
// rows, or null when there are none.
function yellowBox(frame) {
  let box = null;
  const rows = [Math.round(frame.height * 0.4), Math.round(frame.height * 0.6)];
  for (let y = rows[0]; y < rows[1]; y++) {
    for (let x = 0; x < frame.width; x++) {
      const i = ((frame.top ? y : frame.height - 1 - y) * frame.width + x) * frame.channels;
      const [r, g, b] = [frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2]];
      if (r < 200 || g < 170 || b > 130) continue;
      if (!box) box = {left: x, right: x + 1, top: y, bottom: y + 1};
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x + 1);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y + 1);
    }
  }
  if (box) box.height = box.bottom - box.top;
  return box;
}

function noErrors(errors) {
  check(errors.length === 0, `the console shows errors:\n  ${errors.join('\n  ')}`);
}

// A page of the game with these settings and options that counts the sound sources it
// starts (every sound the page plays starts an AudioBufferSourceNode) and keeps its
// Web Audio contexts, once the game has drawn a frame.
async function soundPage(settings, args, errors) {
  await storeSettings(settings);
  const game = new WebGame();
  game.page = await browser.newPage();
  game.page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  await game.page.evaluateOnNewDocument(() => {
    window.vierfallSources = 0;
    window.vierfallAudio = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.vierfallSources++;
      return start.apply(this, args);
    };
    const Context = window.AudioContext;
    window.AudioContext = function (...args) {
      const audio = new Context(...args);
      window.vierfallAudio.push(audio);
      return audio;
    };
    window.AudioContext.prototype = Context.prototype;
  });
  await game.page.goto(`${server.url}?args=${encodeURIComponent(args)}`, {waitUntil: 'load'});
  await game.page.waitForFunction(() => window.Module && Module.vierfallFrames && Module.vierfallFrames() >= 1,
                                  {timeout: 30000, polling: 50});
  await game.place();
  return game;
}

// The states of the page's audio contexts, "suspended running" and so on; untilAudio
// waits for all of them to be in state.
const audioStates = (game) => game.page.evaluate(() => window.vierfallAudio.map((a) => a.state).join(' '));
const untilAudio = (game, state, what) => game.page.waitForFunction(
  (state) => window.vierfallAudio.length > 0 && window.vierfallAudio.every((a) => a.state === state),
  {timeout: 5000, polling: 20}, state).catch(async () => {
  throw new Error(`${what}: the audio contexts are "${await audioStates(game)}", not ${state}`);
});

test('the page sounds through Web Audio: nothing before the first key, a sound source started by a drop; asleep when nothing plays', async () => {
  const errors = [];
  const game = await soundPage('music-volume = 0\n', '-PLAY -NOFALL', errors);
  // The audio clock (the contexts' currentTime) runs only while a context plays.
  const clock = () => game.page.evaluate(() => Math.max(...window.vierfallAudio.map((a) => a.currentTime)));
  try {
    const before = await game.page.evaluate(() => window.vierfallSources);
    check(before === 0, `${before} sound sources started before the first key`);
    await untilAudio(game, 'suspended', 'before the first key');
    // A click on a view sounds nothing: the context the browser would resume at the
    // first click stays asleep.
    const still = await clock();
    await game.click(40, 40, 1);
    await sleep(300);
    check(await audioStates(game) === 'suspended' && await clock() === still,
          `after a click that sounds nothing the audio contexts are "${await audioStates(game)}", their clock from ${still} to ${await clock()}`);
    await game.key('Space');
    // The drop's sound lasts more than a tenth of a second: the clock runs through it.
    await game.page.waitForFunction((still) => window.vierfallSources > 0 &&
                                    Math.max(...window.vierfallAudio.map((a) => a.currentTime)) > still + 0.1,
                                    {timeout: 5000}, still).catch(async () => {
      throw new Error(`after a drop ${await game.page.evaluate(() => window.vierfallSources)} sound sources started, ` +
                      `the audio clock from ${still} to ${await clock()}`);
    });
    // Once the drop and the landing have died away, the context sleeps again.
    await untilAudio(game, 'suspended', 'a while after the drop');
    const asleep = await clock();
    await sleep(300);
    check(await clock() === asleep, `the audio clock ran on from ${asleep} to ${await clock()} with nothing to play`);
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
});

test('the page\'s tune stops while its tab is hidden, the game going on (pause when away off), and plays again with the tab; the end of the game closes its audio', async () => {
  const errors = [];
  const game = await soundPage('pause-when-away = no\n', '-PLAY -NOFALL', errors);
  const visibility = (state) => game.page.evaluate((state) => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => state});
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => state === 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  try {
    await game.key('Space');
    await untilAudio(game, 'running', 'a game with its tune');
    await visibility('hidden');
    await untilAudio(game, 'suspended', 'the tab hidden');
    check(!(await game.page.evaluate(() => Module.vierfallPaused())), 'the hidden tab paused the game');
    await visibility('visible');
    await untilAudio(game, 'running', 'the tab shown again');
    await game.key('Escape');
    await game.page.waitForFunction(() => Module.vierfallEnded(), {timeout: 5000});
    await untilAudio(game, 'closed', 'the game ended');
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
});

test('the page with -HUD -GHOST: four quadrants drawn, the HUD and "?" as natively', async () => {
  const errors = [];
  // A fall of a minute: the two games start apart (the later by however long a busy
  // machine takes), and their pieces stay where they entered for the test's length.
  const options = ['-HUD', '-GHOST', '-FALLTIME', '60', '0'];
  const [game, native] = await Promise.all([openWeb(options, errors), NativeGame.start(nativeProgram, options)]);
  try {
    for (const g of [game, native]) await g.move(CENTRE, CENTRE);
    await sleep(300);
    const frame = await game.frame();
    // The text in freeglut's letters at the window's places: the same picture but
    // for the playing time, a digit or two.
    const share = differentShare(frame, await native.frame(), SAME_TOLERANCE);
    check(share <= SAME_SHARE, `the HUD's picture differs from the game's in ${(share * 100).toFixed(2)}% of the pixels`);
    const lit = litPixels(frame);
    check(lit.every((n) => n > 500), `a quadrant is not drawn: lit pixels ${lit.join(', ')}`);
    const text = await game.text();
    for (const line of ['Layers: 0', 'Level: 0', 'Pieces: 0', 'Fall: 60.000 s', '?: keys'])
      check(text.split('\n').includes(line), `the HUD has no "${line}"; it has:\n${text}`);
    check(/^Next: [A-Za-z]+Piece$/m.test(text), `the HUD names no next piece:\n${text}`);
    check(/^Time: 0:[0-5]\d$/m.test(text), `the HUD shows no playing time:\n${text}`);
    for (const g of [game, native]) await g.key('?');
    await sleep(300);
    const chartShare = differentShare(await game.frame(), await native.frame(), SAME_TOLERANCE);
    check(chartShare <= SAME_SHARE, `the chart's picture differs from the game's in ${(chartShare * 100).toFixed(2)}% of the pixels`);
    const chart = await game.text();
    for (const line of ['Keys', 'Alt + 0 2 6 4 8 1', 'show, hide this chart', '?: hide keys'])
      check(chart.split('\n').includes(line), `"?" shows no chart line "${line}"; the frame has:\n${chart}`);
    const shown = await game.frame();
    check(changedQuadrants(frame, shown) === 'TL TR BL BR', 'the chart of keys is not drawn over the views');
    noErrors(errors);
  } finally {
    native.stop();
    await game.stop();
  }
});

test('the page plays -PLAY by default: Play, Classic from its title screen; four quadrants, frames only on change, Escape its pause menu and the menu\'s Quit the end; a drag turns one view', async () => {
  const errors = [];
  const game = await WebGame.title(browser, server.url, errors);
  try {
    const args = await game.page.evaluate(() => Module.arguments.join(' '));
    check(args === '-PLAY', `the page plays with "${args}"`);
    await game.key('Enter');
    await game.key('Enter');
    await game.page.waitForFunction(() => /^Time: /m.test(Module.vierfallText()), {timeout: 5000});
    const frame = await game.frame();
    const lit = litPixels(frame);
    check(lit.every((n) => n > 500), `a quadrant is not drawn: lit pixels ${lit.join(', ')}`);
    // No input: a frame when the clock turns over a second, and none in between.
    const time = /^Time: .*$/m.exec(await game.text());
    const frames = await game.frames();
    await sleep(1500);
    const drawn = await game.frames() - frames;
    check(drawn >= 1 && drawn <= 4, `${drawn} frames drawn in 1.5 s without input`);
    const later = /^Time: .*$/m.exec(await game.text());
    check(time && later && later[0] !== time[0], `the clock did not move on: "${time}", then "${later}"`);
    // Escape holds the game behind the pause menu; its last entry, Quit, ends it.
    await game.key('Escape');
    await untilText(game, /^Go on$/);
    check(await game.page.evaluate(() => document.getElementById('end').hidden), 'Escape ended the game');
    await game.key('ArrowUp');  // Quit
    await game.key('Enter');
    const closing = await untilEnd(game);
    check(/^Thanks for playing\nLayers removed: 0, level: 0, pieces: 0, time: 0:0\d$/.test(closing),
          `the page shows "${closing}"`);
    check(await game.page.evaluate(() => !!document.getElementById('again')), 'no "Play again"');
    const last = await game.frames();
    await game.key('6');
    await game.drag(200, 200, 260, 240);
    await sleep(800);
    check(await game.frames() === last, `frames were drawn after the end: ${last}, then ${await game.frames()}`);
    noErrors(errors);
  } finally {
    await game.stop();
  }
  // A left drag in the top left quadrant turns that view and no other (the clock
  // may turn over meanwhile: a few pixels of the bottom left).
  const still = await openWeb(['-PLAY', '-NOFALL'], errors);
  try {
    const before = await still.frame();
    await still.drag(200, 200, 260, 240);
    await sleep(200);
    const changed = changedPixels(before, await still.frame());
    check(changed[0] > 2000 && changed.slice(1).every((n) => n < 120),
          `a drag in the top left quadrant changed pixels ${changed.join(', ')} (top left, top right, bottom left, bottom right)`);
    // "b": "Paused" in the stroke font, as wide as freeglut measures it: centred.
    await still.key('b');
    await sleep(200);
    const box = yellowBox(await still.frame());
    check(box && box.height >= 60 && box.height <= 100 && Math.abs(box.left + box.right - still.width) <= 6,
          `"Paused" is not drawn in the middle: ${JSON.stringify(box)} in a frame ${still.width} wide`);
    noErrors(errors);
  } finally {
    await still.stop();
  }
});

// The page away: another tab brought to the front hides this one (and takes the
// window's focus); a frame of the page's own taking the focus takes it from the window
// alone. Back: this tab to the front, or the focus to the page again.
const AWAY = [
  ['a hidden tab', async (g) => { g.other = await g.page.browser().newPage(); await g.other.bringToFront(); },
   async (g) => { await g.page.bringToFront(); await g.other.close(); }],
  ['a window without the focus', async (g) => {
    await g.page.evaluate(() => {
      const frame = document.body.appendChild(document.createElement('iframe'));
      frame.contentWindow.focus();
    });
  }, async (g) => {
    await g.page.evaluate(() => { document.querySelector('iframe').remove(); document.getElementById('canvas').focus(); });
  }],
];

test('a hidden tab and a window without the focus pause the game as its pause does; it stays paused', async () => {
  const errors = [];
  const pieces = async (g) => {
    await g.frame();
    return Number(/^Pieces: (\d+)$/m.exec(await g.text())[1]);
  };
  // -PLAY, a piece down every second or so: "b"'s pause, its "Paused", "b" resumes.
  const game = await openWeb(['-PLAY', '-HUD', '-FALLTIME', '0', '100000'], errors);
  try {
    for (const [name, away, back] of AWAY) {
      const before = await pieces(game);
      await game.page.waitForFunction((n) => Number(/^Pieces: (\d+)$/m.exec(Module.vierfallText())[1]) > n,
                                      {timeout: 5000}, before);
      await away(game);
      await sleep(2500);
      await back(game);
      const paused = await pieces(game);
      await sleep(1000);
      check(await pieces(game) === paused, `${name}: pieces went on falling after the return`);
      const box = yellowBox(await game.frame());
      check(box && box.height >= 60, `${name}: no "Paused" on the page after the return`);
      check(!(await game.text()).includes('Game over'), `${name}: the game was lost while away`);
      await game.key('b');
      await game.page.waitForFunction((n) => Number(/^Pieces: (\d+)$/m.exec(Module.vierfallText())[1]) > n,
                                      {timeout: 5000}, paused);
    }
    noErrors(errors);
  } finally {
    await game.stop();
  }
  // The plain game: the middle button's pause, which the middle button ends.
  const plain = await openWeb(['-FALLTIME', '0', '100000'], errors);
  try {
    await plain.move(CENTRE, CENTRE);
    for (const [name, away, back] of AWAY) {
      await away(plain);
      await sleep(1000);
      await back(plain);
      const paused = await plain.frame();
      await sleep(1000);
      const changed = changedPixels(paused, await plain.frame());
      check(changed.every((n) => n === 0), `${name}: the plain game went on: pixels changed ${changed.join(', ')}`);
      await plain.click(CENTRE, CENTRE, 2);
      await sleep(1000);
      check(changedPixels(paused, await plain.frame()).some((n) => n > 0), `${name}: the middle button did not resume the game`);
    }
    noErrors(errors);
  } finally {
    await plain.stop();
  }
});

test('without WebGL the page says in words that the game needs it and how to get it, and throws nothing', async () => {
  const errors = [];
  const bare = await launch(SIZE, ['--disable-webgl']);
  try {
    const page = await loadPage(bare, server.url, errors);
    await sleep(1000);
    const shown = await page.evaluate(() => {
      const note = document.getElementById('nogl');
      return {note: note.hidden ? null : note.innerText, stage: !document.getElementById('stage').hidden,
              game: !!document.querySelector('script[src="vierfall.js"]')};
    });
    check(shown.note && /needs? WebGL|with WebGL/.test(shown.note) && /turn WebGL on/.test(shown.note),
          `the page does not say that the game needs WebGL: ${JSON.stringify(shown)}`);
    check(!shown.stage && !shown.game, `the page went on to the game without WebGL: ${JSON.stringify(shown)}`);
    noErrors(errors);
  } finally {
    await bare.close();
  }
});

test('Tab and Shift+Tab move the focus between the game and the form, but in -LEARN Tab skips a lesson', async () => {
  // null: the page's default, -PLAY; []: the plain game.
  for (const args of [null, [], ['-LEARN']]) {
    const name = args === null ? 'the default page' : `"${args.join(' ')}"`;
    const errors = [];
    const game = args === null ? await WebGame.title(browser, server.url, errors) : await WebGame.start(browser, server.url, args, errors);
    try {
      const focused = () => game.page.evaluate(() => {
        const e = document.activeElement;
        return e.id || (e.closest('form') ? `form ${e.tagName.toLowerCase()} ${e.textContent || e.name}` : e.tagName.toLowerCase());
      });
      const lesson = async () => (/^Lesson \d+/m.exec(await game.text()) || [''])[0];
      check(await focused() === 'canvas', `${name}: the game starts with the focus on ${await focused()}`);
      const canvas = await game.page.$('#canvas');
      const node = await game.page.accessibility.snapshot({root: canvas});
      check(node && /Vierfall/.test(node.name), `${name}: the canvas has no accessible name: ${JSON.stringify(node)}`);
      const ring = await game.page.evaluate(() => getComputedStyle(document.getElementById('canvas')).outlineStyle);
      check(ring !== 'none', `${name}: the focused canvas shows no focus ring`);
      const before = await lesson();
      await game.key('Tab', 'Shift');
      check(await focused() === 'form button Play', `${name}: Shift+Tab took the focus to ${await focused()}`);
      check(await lesson() === before, `${name}: Shift+Tab reached the game: ${before}, then ${await lesson()}`);
      await game.key('Tab');
      check(await focused() === 'canvas', `${name}: Tab from the form took the focus to ${await focused()}`);
      await game.key('Tab');
      await game.frame();
      if (args && args.includes('-LEARN')) {
        check(await focused() === 'canvas', `${name}: Tab took the focus from the lessons to ${await focused()}`);
        check(before === 'Lesson 1' && await lesson() === 'Lesson 2', `${name}: Tab did not skip a lesson: ${before}, then ${await lesson()}`);
        const note = await game.page.evaluate(() => !document.getElementById('tabnote').hidden &&
                                              document.getElementById('tabnote').textContent);
        check(note && /Shift\+Tab/.test(note), `${name}: the page does not say which key leads to the form`);
      } else {
        check(await focused() !== 'canvas', `${name}: Tab kept the focus on the game`);
        check(await game.page.evaluate(() => document.getElementById('tabnote').hidden), `${name}: the lessons' note shows`);
      }
      check(!(await game.ended()), `${name}: the game ended`);
      noErrors(errors);
    } finally {
      await game.stop();
    }
  }
});

test('-LEARN starts with its first lesson', async () => {
  const errors = [];
  const game = await openWeb(['-LEARN'], errors);
  try {
    const text = await game.text();
    check(text.split('\n').includes('Lesson 1: Along axis 0'), `no first lesson on the panel:\n${text}`);
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

// A page has no file for the table of the best games: it keeps the games played since
// it was opened, and -PLAY's game-over screen ranks them.
test('-PLAY ranks the games played in the page on its game-over screen', async () => {
  const errors = [];
  const game = await openWeb(['-PLAY', '-NOFALL', '-DIM', '1', '1', '1', '1', '-MYPIECES', '2', '12', '11',
                              '-SEED', '3'], errors);
  try {
    // Each cell of the table is a text of its own: one "you" a game.
    const rows = (text) => text.split('\n').filter((line) => line === 'you');
    await game.key('Space');
    await game.key('Space');
    await sleep(400);
    let text = await game.text();
    check(text.includes('Game over'), `no game-over screen:\n${text}`);
    check(text.split('\n').some((line) => line.startsWith('Best games on ')), `no table on the screen:\n${text}`);
    check(text.includes('New best'), `the first game is not the best:\n${text}`);
    const first = rows(text).length;
    check(first === 1, `${first} rows of games after the first game:\n${text}`);
    await sleep(1200);
    await game.key('Enter');
    await sleep(300);
    await game.key('Space');
    await game.key('Space');
    await game.key('Space');
    await sleep(400);
    text = await game.text();
    check(text.includes('Game over'), `no second game-over screen:\n${text}`);
    check(rows(text).length === 2, `the second game's table does not hold both games:\n${text}`);
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

// The page's table of the best games lives in its storage under the file's rules: it
// outlives a reload, holds 100 games a table, puts a damaged text aside with one
// warning, and -SCORES prints it as the program prints the same file.
test('the best games outlive a reload, 100 a table, a damaged table kept aside; -SCORES prints them as the program does', async () => {
  const table = ['-NOFALL', '-DIM', '1', '1', '1', '1', '-MYPIECES', '2', '12', '11'];
  const errors = [];
  const warnings = [];
  const game = await openWeb(['-PLAY', ...table, '-SEED', '3'], errors);
  game.page.on('console', (message) => { if (message.type() === 'warn') warnings.push(message.text()); });
  const stored = () => game.page.evaluate(() => Object.assign({}, localStorage));
  const lines = (text, board) => text.split('\n').filter((line) => line.split(' ')[1] === board);
  // One game to its end (two drops fill the board), after a reload with storage as given.
  async function playOne(storage) {
    await game.page.evaluate((storage) => {
      localStorage.clear();
      for (const key in storage) localStorage.setItem(key, storage[key]);
    }, storage);
    await game.page.reload({waitUntil: 'load'});
    await game.page.waitForFunction(() => Module.vierfallFrames() > 1, {timeout: 30000});
    await game.key('Space');
    await game.key('Space');
    await game.page.waitForFunction(() => Module.vierfallText().includes('Game over'), {timeout: 5000});
    return (await game.text()).split('\n').filter((line) => line === 'you').length;
  }
  try {
    check(await playOne({}) === 1, 'the first game is not on its table');
    const first = await stored();
    check(await playOne(first) === 2, 'the game before the reload is not on the table after it');
    const two = (await stored())['vierfall scores'];
    check(/^vierfall scores 1\n/.test(two) && lines(two, '1x1x1x1').length === 2, `the storage holds:\n${two}`);

    // -SCORES: the page's table is the program's table of the same text.
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vierfall-scores-'));
    try {
      fs.mkdirSync(path.join(home, 'vierfall'));
      fs.writeFileSync(path.join(home, 'vierfall', 'scores'), two);
      const native = execFileSync(nativeProgram, ['-SCORES', ...table], {encoding: 'utf8', env: {...process.env, XDG_DATA_HOME: home, TZ: 'UTC'}});
      const page = await loadPage(browser, `${server.url}?args=${encodeURIComponent(['-SCORES', ...table].join(' '))}`, errors);
      try {
        await page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 10000});
        const shown = await page.evaluate(() => document.getElementById('closing').textContent);
        check(shown === native.trimEnd() && /^ +2 /m.test(shown), `-SCORES in the page:\n${shown}\nand in the program:\n${native}`);
      } finally {
        await page.close();
      }
    } finally {
      fs.rmSync(home, {recursive: true, force: true});
    }

    // 100 games of this table and one of another: the next game keeps 100 of this one.
    const game1 = lines(two, '1x1x1x1')[0];
    const full = ['vierfall scores 1', ...Array(100).fill(game1), game1.replace(' 1x1x1x1 ', ' 2x2x2x2 '), ''].join('\n');
    await playOne({'vierfall scores': full});
    const trimmed = (await stored())['vierfall scores'];
    check(lines(trimmed, '1x1x1x1').length === 100 && lines(trimmed, '2x2x2x2').length === 1,
          `after a game on a full table the storage holds ${lines(trimmed, '1x1x1x1').length} games of it and ${lines(trimmed, '2x2x2x2').length} of the other`);

    // A damaged text: kept aside under a name of its own, one warning, a fresh table.
    warnings.length = 0;
    check(await playOne({'vierfall scores': 'vierfall scores 1\nplayer nonsense\n'}) === 1, 'no fresh table after a damaged one');
    const after = await stored();
    const aside = Object.keys(after).filter((key) => key.startsWith('vierfall scores.damaged-'));
    check(aside.length === 1 && after[aside[0]] === 'vierfall scores 1\nplayer nonsense\n', `the damaged text is not kept aside: ${JSON.stringify(after)}`);
    check(lines(after['vierfall scores'], '1x1x1x1').length === 1, `the fresh table holds:\n${after['vierfall scores']}`);
    const told = warnings.filter((line) => line.includes('kept aside'));
    check(told.length === 1, `the warnings of the damaged table:\n${warnings.join('\n')}`);
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
});

test('"Play again" starts a new game in the page without a reload, its keys the new game\'s, the table kept', async () => {
  const errors = [];
  const game = await openWeb(['-PLAY', '-NOFALL', '-DIM', '1', '1', '1', '1', '-MYPIECES', '2', '12', '11', '-SEED', '3'], errors);
  try {
    await game.page.evaluate(() => { localStorage.clear(); window.stayed = true; });
    for (const round of [1, 2]) {
      await game.key('Space');
      await game.key('Space');
      await game.page.waitForFunction(() => Module.vierfallText().includes('Game over'), {timeout: 5000});
      const you = (await game.text()).split('\n').filter((line) => line === 'you').length;
      check(you === round, `game ${round}: ${you} games on the table`);
      // The game-over screen takes no key in its first second.
      await sleep(1100);
      await game.key('Escape');
      await game.page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
      if (round === 2) break;
      await game.page.click('#again');
      await game.page.waitForFunction(() => !Module.vierfallEnded() && Module.vierfallFrames() > 1, {timeout: 30000});
      check(await game.page.evaluate(() => document.getElementById('end').hidden && document.activeElement.id === 'canvas'),
            '"Play again" left the end on the page or the focus off the game');
    }
    check(await game.page.evaluate(() => window.stayed === true), '"Play again" reloaded the page');
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
});

// Every "Play again" starts a new module on a fresh canvas: the last one, its memory
// and its canvas must go with it, or twenty games hold twenty of each.
test('"Play again" lets go of the last game: the heap after 20 games within 2 MiB of the heap after the first', async () => {
  await storeSettings(null);
  const errors = [];
  const game = await WebGame.title(browser, server.url, errors);
  try {
    const cdp = await game.page.createCDPSession();
    const heap = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      return (await cdp.send('Runtime.getHeapUsage')).usedSize / 1048576;
    };
    let first = 0;
    for (let i = 1; i <= 20; i++) {
      await game.key('ArrowUp');  // Quit
      await game.key('Enter');
      check(await untilEnd(game) === 'Thanks for playing', `game ${i} did not end on Quit`);
      if (i === 1) first = await heap();
      if (i < 20) {
        await game.page.click('#again');
        await untilText(game, /^Learn to play$/, 30000);
      }
    }
    const last = await heap();
    const canvases = await game.page.evaluate(() => document.querySelectorAll('canvas').length);
    check(last - first < 2, `the heap grew from ${first.toFixed(2)} MiB after one game to ${last.toFixed(2)} MiB after 20`);
    check(canvases === 1, `${canvases} canvases on the page`);
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
});

// The touch controls on a phone: every move, turn, the drop and the pause a button
// named for it, a finger's size, off the views; a game played by touch alone.
test('on a phone the touch controls play a whole game: a layer removed, a pause, the end, a new game', async () => {
  for (const device of ['Pixel 5', 'iPhone 13', 'iPhone 13 landscape']) await touchGame(device);
});

async function touchGame(device) {
  const errors = [];
  // A board two cells wide: a cell to each side fills a layer.
  const game = await WebGame.start(browser, server.url, ['-PLAY', '-HUD', '-NOFALL', '-DIM', '2', '1', '1', '3', '-MYPIECES', '1', '12'],
                                   errors, '', device);
  const check = (ok, message) => { if (!ok) throw new Error(`${device}: ${message}`); };
  const figure = async (name) => {
    await game.frame();
    const m = new RegExp(`^${name}: (\\d+)$`, 'm').exec(await game.text());
    return m ? Number(m[1]) : null;
  };
  // A button by the end of its name (its name begins with its words).
  const tap = (name) => game.page.tap(`#pad button[aria-label$="${name}"]`);
  try {
    const pad = await game.page.evaluate(() => {
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      return Array.from(document.querySelectorAll('#pad button')).map((b) => {
        const r = b.getBoundingClientRect();
        return {name: b.getAttribute('aria-label'), width: r.width, height: r.height,
                over: r.bottom > canvas.top && r.top < canvas.bottom && r.right > canvas.left && r.left < canvas.right,
                inside: r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth};
      });
    });
    const names = pad.map((b) => b.name);
    for (const a of [0, 1, 2, 3])
      for (const sign of ['minus', 'plus'])
        check(names.some((n) => n.includes(`move along axis ${a}, ${sign}`)), `no button to move along axis ${a}, ${sign}: ${names.join('; ')}`);
    for (const plane of ['0, 1', '0, 2', '0, 3', '1, 2', '1, 3', '2, 3'])
      for (const back of ['', ', back'])
        check(names.some((n) => n.endsWith(` turn in plane (${plane})${back}`)), `no button to turn in plane (${plane})${back}`);
    check(names.includes('Drop') && names.includes('Pause'), `no drop or pause button: ${names.join('; ')}`);
    const bad = pad.filter((b) => b.width < 44 || b.height < 44 || b.over || !b.inside);
    check(bad.length === 0, `buttons too small, over the views or off the screen: ${JSON.stringify(bad)}`);
    // The form folded away behind its button; the views the largest square the touch
    // controls leave, under them or beside them.
    const room = await game.page.evaluate(() => {
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      const pad = document.getElementById('pad').getBoundingClientRect();
      const beside = pad.left >= canvas.right - 1;
      return {side: canvas.width, form: document.getElementById('options').offsetHeight,
              fold: document.getElementById('fold').getBoundingClientRect().height,
              free: beside ? Math.min(pad.left - canvas.left, innerHeight - canvas.top)
                           : Math.min(innerWidth, pad.top - canvas.top)};
    });
    check(room.form === 0 && room.fold >= 48, `the form is not folded away behind its button: ${JSON.stringify(room)}`);
    check(room.side >= room.free - 2, `the views are ${room.side} CSS pixels wide of ${room.free} left by the touch controls`);
    await game.page.tap('#fold');
    check(await game.page.evaluate(() => document.getElementById('options').offsetHeight > 0), 'the options button does not unfold the form');
    await game.page.tap('#fold');
    await game.place();

    // A touch drag on the canvas turns its view (the browser scrolls nothing).
    const box = await game.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left, y: r.top, w: r.width};
    });
    const before = await game.frame();
    const [x, y] = [box.x + box.w / 4, box.y + box.w / 4];
    await game.page.touchscreen.touchStart(x, y);
    for (let i = 1; i <= 6; i++) await game.page.touchscreen.touchMove(x + 8 * i, y + 5 * i);
    await game.page.touchscreen.touchEnd();
    check(changedQuadrants(before, await game.frame()) !== 'none', 'a touch drag turned no view');
    check(await game.page.evaluate(() => window.scrollY) === 0, 'the touch drag scrolled the page');

    // A cell to the plus side, one to the minus side: a layer.
    await tap('move along axis 0, plus');
    await tap('turn in plane (0, 1)');
    await tap('Drop');
    await tap('move along axis 0, minus');
    await tap('Drop');
    check(await figure("Layers") === 1, `two cells side by side removed ${await figure("Layers")} layers:\n${await game.text()}`);
    // The pause: "Paused", no piece moves, the pause again resumes.
    await game.page.tap('#pad button[aria-label="Pause"], #pad button[aria-label="Go on"]');
    const box2 = yellowBox(await game.frame());
    check(box2 && box2.height >= 30, 'the pause button shows no "Paused"');
    await tap('Drop');
    check(await figure('Pieces') === 2, 'a piece dropped while paused');
    await game.page.tap('#pad button[aria-label="Pause"], #pad button[aria-label="Go on"]');
    // Three cells in one column: the board is full, the game lost; a new game.
    const over = async () => { await game.frame(); return (await game.text()).includes('Game over'); };
    for (let i = 0; i < 4 && !(await over()); i++) await tap('Drop');
    check(await over(), `no game over after a full column:\n${await game.text()}`);
    await sleep(1100);  // the game-over screen takes no key in its first second
    await game.page.tap('#pad button[aria-label^="Enter"]');
    check(await figure('Pieces') === 0 && await figure('Layers') === 0, `no new game:\n${await game.text()}`);
    check(errors.length === 0, `the console shows errors:\n  ${errors.join('\n  ')}`);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
}

// Each entry of the menus opened by a tap or a click on where it is drawn, at one,
// two, three and a phone's device pixels to the CSS pixel: the pointer and the layout
// in the same measure. A tap that missed would do nothing, or open the entry above or
// below.
const TAPS = [
  ['Settings', /^Pause when away: yes$/],
  ['Pause when away: yes', /^Pause when away: no$/],
  ['Start views: turned', /^Start views: flat$/],
  ['Pause when away: no', /^Pause when away: yes$/],
  ['Back', /^Learn to play$/],
  ['Best games', /^No games kept yet\.$/],
  ['Back', /^Learn to play$/],
  ['Play', /^Gentle: /],
  ['Custom: a board of your own', /^Cells along axis 0: 4$/],
];
const TAP_SCREENS = [
  ['desktop at a ratio of 1', {width: 800, height: 900, deviceScaleFactor: 1}],
  ['desktop at a ratio of 2', {width: 800, height: 900, deviceScaleFactor: 2}],
  ['desktop at a ratio of 3', {width: 700, height: 800, deviceScaleFactor: 3}],
  ['Pixel 5', 'Pixel 5'],
  ['iPhone 13', 'iPhone 13'],
];

test('a tap or a click on a menu\'s entry opens it where it is drawn, at ratios 1, 2 and 3 and on phones',
  async () => {
  for (const [name, device] of TAP_SCREENS) {
    await storeSettings(null);
    const errors = [];
    const game = await WebGame.title(browser, server.url, errors, null, device);
    try {
      for (const [entry, then] of TAPS) {
        await game.tapText(entry);
        try {
          await untilText(game, then);
        } catch (e) {
          throw new Error(`${name}: a tap on "${entry}" did not show ${then}:\n${await game.text()}`);
        }
      }
      await game.key('Escape');
      await untilText(game, /^Gentle: /);
      await game.key('Escape');
      await untilText(game, /^Learn to play$/);
      // The entry that did nothing at a ratio of 2 when the pointer was in device pixels.
      const [last, shows] = device.deviceScaleFactor === 2 ? ['Learn to play', () => untilText(game, /^Lesson 1/, 10000)]
          : ['Quit', async () => check(await untilEnd(game) === 'Thanks for playing', 'no end')];
      await game.tapText(last);
      await shows().catch(async (e) => {
        throw new Error(`${name}: a tap on "${last}" did not open it (${e.message}):\n${await game.text()}`);
      });
      noErrors(errors);
    } finally {
      await game.page.evaluate(() => localStorage.clear());
      await game.stop();
    }
  }
});

// A phone player goes everywhere by touch: the menus by the pad's Up, Down, Enter and
// Back, Custom's values and the name typed into a real text field (the screen's
// keyboard), a layer removed, the pause that says "Go on", the game-over screen's
// watching, taking over, the menu, and the end.
test('on a phone every screen by touch alone: the menus, Custom typed, a layer, the pause, the name, watching, the menu, the end', async () => {
  for (const device of ['Pixel 5']) {
    await storeSettings(null);
    const errors = [];
    const game = await WebGame.title(browser, server.url, errors, null, device);
    const check = (ok, message) => { if (!ok) throw new Error(`${device}: ${message}`); };
    const tap = (name) => game.page.tap(`#pad button[aria-label^="${name}"]`);
    const shows = async (pattern, what) => {
      try {
        await untilText(game, pattern, 10000);
      } catch (e) {
        throw new Error(`${device}: ${what}: no ${pattern}:\n${await game.text()}`);
      }
    };
    const type = async (keys) => {
      await tap('Type');
      for (const k of keys) await game.page.keyboard.press(k);
    };
    try {
      const pad = await game.page.evaluate(() => Array.from(document.querySelectorAll('#pad button')).map((b) => {
        const r = b.getBoundingClientRect();
        return {text: b.textContent, name: b.getAttribute('aria-label'), width: r.width, height: r.height};
      }));
      const bad = pad.filter((b) => b.width < 48 || b.height < 48 || !b.name.includes(b.text));
      check(bad.length === 0, `buttons under 48 CSS pixels, or whose names lack their words: ${JSON.stringify(bad)}`);

      await tap('Down');
      await tap('Down');
      await tap('Enter');
      await shows(/^No games kept yet\.$/, 'Down, Down, Enter from Play');
      await tap('Back');
      await shows(/^Learn to play$/, 'Back from Best games');
      await tap('Up');
      await tap('Up');
      await tap('Enter');
      await shows(/^Gentle: /, 'Enter on Play');
      await tap('Down');
      await tap('Down');
      await tap('Enter');
      await shows(/^Cells along axis 0: 4$/, 'Down, Down from Classic, Enter');
      // Custom's lines: the four sizes, the twelve kinds, the fall period, Play (highlighted).
      // A board of two cells a layer, three layers: Down from Play is the first size.
      await tap('Down');
      for (const size of ['2', '1', '1', '3']) {
        await type(['Backspace', 'Backspace', size]);
        await tap('Down');
      }
      await shows(/^Layers along the fall axis 3: 3$/, 'the board typed');
      // Kind 12 alone (one cell): every other kind of the default ones left out (not the
      // ZPiece, kind 8, already out).
      for (let kind = 1; kind <= 11; kind++) {
        if (kind !== 8) await tap('Enter');
        await tap('Down');
      }
      await shows(/^TwoPiece \(kind 11\): left out$/, 'the kinds left out');
      await tap('Down');
      await tap('Down');
      await tap('Enter');
      await shows(/^Time: /, 'Custom\'s Play');
      await tap('0+');
      await tap('Drop');
      await tap('0' + '\u2212');
      await tap('Drop');
      await shows(/^Layers: 1$/, 'two cells side by side');
      // Back opens the pause menu, whose entries open by a tap where they are drawn,
      // and whose game the pad's pause button, reading "Go on", goes on with.
      const goneOn = (what) => game.page.waitForFunction(() => !/^Start again$/m.test(Module.vierfallText()),
                                                         {timeout: 5000, polling: 50})
        .catch(async () => { throw new Error(`${device}: ${what} did not go on:\n${await game.text()}`); });
      await tap('Back');
      await shows(/^Start again$/, 'Back in a game');
      await game.tapText('Settings');
      await shows(/^Pause when away: yes$/, 'Settings on the pause menu');
      await game.tapText('Back');
      await shows(/^Main menu$/, 'Back from the settings of the pause menu');
      await game.tapText('Go on');
      await goneOn('a tap on the pause menu\'s "Go on"');
      await tap('Back');
      await shows(/^Start again$/, 'Back in a game again');
      await tap('Go on');
      await goneOn('the pause button on the pause menu');
      await tap('Pause');
      await game.page.waitForFunction(() => /^Go on$/.test(document.querySelector('#pad button[aria-label^="Go on"]')?.textContent || ''),
                                      {timeout: 5000}).catch(() => { throw new Error(`${device}: the pause button does not read "Go on" while paused`); });
      await tap('Go on');
      await game.page.waitForFunction(() => !!document.querySelector('#pad button[aria-label^="Pause"]'), {timeout: 5000});
      // Three cells in the one column: the board is full, the game lost.
      for (let i = 3; i <= 5; i++) {
        await tap('Drop');
        if (i < 5) await shows(new RegExp(`^Pieces: ${i}$`), `drop ${i}`);
      }
      await shows(/^Your name: you_$/, 'a full column');
      await sleep(1100);  // the game-over screen takes no key in its first second
      await type(['Backspace', 'Backspace', 'Backspace', 'a', 'n', 'n', 'Enter']);
      await shows(/M: menu/, 'the name typed');
      check((await keptGames(game, '2x1x1x3')).join(' ') === 'ann', `the table: ${JSON.stringify(await storedOf(game))}`);
      await tap('Menu');
      await shows(/^Learn to play$/, 'Menu on the game-over screen');
      // The game just played, watched from Best games, and taken over.
      await tap('Down');
      await tap('Down');
      await tap('Enter');
      await shows(/\bwatch$/, 'Best games');
      await tap('Enter');
      await shows(/^Time: /, 'watching');
      // Taken over, the game is the player's: Back pauses it behind the menu, whose
      // Quit ends it.
      await tap('Enter');
      await tap('Back');
      await shows(/^Start again$/, 'Back in the game taken over');
      await game.tapText('Quit');
      const closing = await untilEnd(game);
      check(/Taken over at line/.test(closing), `Enter, Back and Quit while watching ended with:\n${closing}`);
      await game.page.tap('#again');
      await shows(/^Learn to play$/, '"Play again"');
      await tap('Back');
      check(await untilEnd(game) === 'Thanks for playing', 'Back on the title screen did not quit');
      noErrors(errors);
    } finally {
      await game.page.evaluate(() => localStorage.clear());
      await game.stop();
    }
  }
});

// axe-core's rules over the page as it is at a moment.
const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
async function audit(page, where) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({content: AXE});
  const found = await page.evaluate(async () => (await axe.run(document)).violations.map((v) =>
    `${v.id} (${v.nodes.length}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')})`));
  check(found.length === 0, `${where}: axe-core finds ${found.join('; ')}`);
}

test('the page for every reader: axe-core finds nothing on the title screen, a game, the end and the form; the end hides the game\'s last picture; an unknown option said on the page; no bench call', async () => {
  for (const scale of [1, 2]) {
    await storeSettings(null);
    const errors = [];
    const game = await WebGame.title(browser, server.url, errors, null, {width: 985, height: 1100, deviceScaleFactor: scale});
    const where = (what) => `${what} at a ratio of ${scale}`;
    try {
      check(await game.page.evaluate(() => Module._VierfallBenchPile === undefined), 'the page has the bench\'s call');
      await audit(game.page, where('the title screen'));
      await game.key('Enter');
      await game.key('Enter');
      await game.key('Enter');
      await untilText(game, /^Time: /);
      await audit(game.page, where('a game'));
      await quitFromPause(game);
      await audit(game.page, where('the end'));
      // The end alone over the views: its own lines, nothing of the game's picture.
      const end = await game.page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        const covered = [[0.5, 0.5], [0.1, 0.1], [0.9, 0.9]].every(([x, y]) =>
          document.getElementById('end').contains(document.elementFromPoint(r.left + r.width * x, r.top + r.height * y)));
        return {covered, background: getComputedStyle(document.getElementById('end')).backgroundColor};
      });
      check(end.covered && /^rgb\(/.test(end.background), `the end lets the game's last picture show: ${JSON.stringify(end)}`);
      noErrors(errors);
    } finally {
      await game.page.evaluate(() => localStorage.clear());
      await game.stop();
    }
  }
  const errors = [];
  const game = await WebGame.start(browser, server.url, ['-HUD', '-FOO'], errors, '', 'Pixel 5');
  try {
    // As the window prints it.
    const said = await game.page.evaluate(() => { const p = document.getElementById('said'); return p.hidden ? '' : p.textContent; });
    check(said === "The command line argument -FOO isn't recognized.\nPlease see the README file for acceptable arguments.\nThank you.  Have a nice day!",
          `the page says of -FOO: "${said}"`);
    await game.page.tap('#fold');
    await audit(game.page, 'the form and the touch controls on a phone');
    noErrors(errors);
  } finally {
    await game.stop();
  }
  const script = fs.readFileSync(path.join(pageDir, 'vierfall.js'), 'utf8');
  check(!/VierfallBench/.test(script), 'the public page\'s vierfall.js has the bench\'s call');
});

// Lighthouse's audits of accessibility, best practices and search over the page as a
// visitor opens it, on a phone (its default, a Moto G Power's screen and a slow
// network) and on a desktop, through the tests' own browser. Each finding is named.
test('Lighthouse scores the page 100 for accessibility, best practices and search, on a phone and a desktop', async () => {
  // Lighthouse is a module of ES, which import() finds only by its path.
  const load = (name) => import(require('url').pathToFileURL(require.resolve(name)).href);
  const {default: lighthouse} = await load('lighthouse');
  const {default: desktop} = await load('lighthouse/core/config/desktop-config.js');
  const port = Number(new URL(browser.wsEndpoint()).port);
  const categories = ['accessibility', 'best-practices', 'seo'];
  for (const [name, config] of [['a phone', undefined], ['a desktop', desktop]]) {
    const result = await lighthouse(server.url, {port, output: 'json', logLevel: 'error', onlyCategories: categories},
                                    config);
    const report = result.lhr;
    check(!report.runtimeError, `${name}: Lighthouse could not run: ${JSON.stringify(report.runtimeError)}`);
    for (const id of categories) {
      const category = report.categories[id];
      const failing = category.auditRefs.filter((ref) => ref.weight > 0 && report.audits[ref.id].score !== 1)
        .map((ref) => `${ref.id} (${report.audits[ref.id].title})`);
      check(category.score === 1, `${name}: ${category.title} ${Math.round(category.score * 100)}: ${failing.join('; ')}`);
    }
  }
});

test('the canvas follows the window in device pixels (the game\'s Reshape); F5 stays with the game', async () => {
  const errors = [];
  const game = await openWeb(['-NOFALL'], errors);
  try {
    await game.page.setViewport({width: 700, height: 760, deviceScaleFactor: 2});
    await sleep(500);
    const size = await game.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return {width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height};
    });
    check(size.cssWidth === size.cssHeight && size.cssWidth <= 700 && size.cssWidth >= 600,
          `the canvas is not the largest square: ${size.cssWidth} x ${size.cssHeight} CSS pixels`);
    check(size.width === 2 * size.cssWidth && size.height === 2 * size.cssHeight,
          `the canvas has ${size.width} x ${size.height} pixels for ${size.cssWidth} CSS pixels at 2 device pixels each`);
    const frame = await game.frame();
    check(frame.width === size.width, `the frame is ${frame.width} pixels wide, the canvas ${size.width}`);
    const lit = litPixels(frame);
    check(lit.every((n) => n > 500), `the views do not fill the new size: lit pixels ${lit.join(', ')}`);
    await game.page.evaluate(() => { window.stayed = true; });
    await game.key('F5');
    await sleep(300);
    check(await game.page.evaluate(() => window.stayed === true), 'F5 reloaded the page');
    check(changedQuadrants(frame, await game.frame()) !== 'none', 'F5 did not reach the game (lay down, take kind 5)');
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

// The box of the letters that frame b has and frame a has not (bright pixels that
// were not) away from the corners (the clock there goes on), or null; rows from the
// bottom.
function lettersBox(a, b) {
  let box = null;
  const bright = (f, i) => f.pixels[i] >= 180 && f.pixels[i + 1] >= 180 && f.pixels[i + 2] >= 180;
  for (let y = Math.round(a.height * 0.1); y < a.height * 0.9; y++) {
    for (let x = Math.round(a.width * 0.1); x < a.width * 0.9; x++) {
      const i = (y * a.width + x) * 4;
      if (!bright(b, i) || bright(a, i))
        continue;
      if (!box) box = {left: x, right: x + 1, bottom: y, top: y + 1};
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x + 1);
      box.bottom = Math.min(box.bottom, y);
      box.top = Math.max(box.top, y + 1);
    }
  }
  return box && {width: box.right - box.left, height: box.top - box.bottom};
}

test('the HUD\'s letters and chart are sized in CSS pixels: twice the device pixels at a ratio of 2', async () => {
  const errors = [];
  const sizes = [];
  for (const scale of [1, 2]) {
    const game = await openWeb(['-HUD', '-NOFALL'], errors);
    try {
      await game.page.setViewport({width: 600, height: 700, deviceScaleFactor: scale});
      // The canvas at the new size, in device pixels.
      await game.page.waitForFunction((scale) => {
        const c = document.getElementById('canvas');
        return c.width === Math.round(c.getBoundingClientRect().width * scale) && c.width < 600 * scale + 1;
      }, {timeout: 5000}, scale);
      await game.frame();
      const side = await game.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
      await game.move(side / 2, side / 2);
      await sleep(200);
      const before = await game.frame();
      await game.key('?');
      await sleep(300);
      const chart = lettersBox(before, await game.frame());
      check(chart, `at a ratio of ${scale} "?" drew no chart`);
      sizes.push({scale, side, width: before.width, chart});
      noErrors(errors);
    } finally {
      await game.stop();
    }
  }
  const [one, two] = sizes;
  check(one.side === two.side && two.width === 2 * one.width, `the canvases differ: ${JSON.stringify(sizes)}`);
  // The same layout, each CSS pixel two device pixels (a pixel or two of rounding).
  for (const dim of ['width', 'height'])
    check(Math.abs(two.chart[dim] - 2 * one.chart[dim]) <= 4,
          `the chart is ${one.chart[dim]} device pixels at a ratio of 1 and ${two.chart[dim]} at 2 (${dim}): ${JSON.stringify(sizes)}`);
});

test('the form starts a game with the options it shows', async () => {
  const errors = [];
  const game = await openWeb(['-MYPIECES', '1', '12'], errors);
  try {
    const form = await game.page.evaluate(() => {
      const f = document.getElementById('options').elements;
      return [f.d0.value, f.d3.value, f.kinds.value, f.HUD.checked].join(' ');
    });
    check(form === '4 10 12 false', `the form shows "${form}" for -MYPIECES 1 12`);
    await game.page.evaluate(() => {
      const f = document.getElementById('options').elements;
      [f.d0.value, f.d1.value, f.d2.value, f.d3.value] = ['5', '5', '5', '12'];
      f.kinds.value = '';
      f.fall.value = '0.5';
      f.HUD.checked = true;
    });
    await Promise.all([game.page.waitForNavigation({waitUntil: 'load'}), game.page.click('#options button')]);
    await game.page.waitForFunction(() => Module.vierfallFrames() > 1);
    const args = await game.page.evaluate(() => new URLSearchParams(location.search).get('args'));
    check(args === '-DIM 5 5 5 12 -FALLTIME 0 500000 -HUD', `the form asked for "${args}"`);
    const text = await game.text();
    check(text.split('\n').includes('Fall: 0.500 s'), `the game plays without the form's fall period:\n${text}`);
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

// Each field as typed: a value the command line refuses (or would read otherwise),
// and the reason shown next to it.
const REFUSED = [
  ['d0', 'abc', /1 to 5962/],
  ['d3', '', /1 to 5962/],
  ['d1', '5963', /1 to 5962/],
  ['fall', '-1', /seconds, 0 or more/],
  ['fall', '0.1234567', /microsecond/],
  ['kinds', '3 13', /1 to 12/],
  ['autoplay', '1.5', /whole number/],
  ['seed', 'x', /whole number/],
];

test('the form refuses, as they are typed, values the command line does not take, and starts nothing until all are valid', async () => {
  const errors = [];
  const game = await WebGame.title(browser, server.url, errors);
  const state = (name) => game.page.evaluate((name) => {
    const field = document.getElementById('options').elements[name];
    return {invalid: field.getAttribute('aria-invalid') === 'true',
            reason: document.getElementById(field.getAttribute('aria-describedby')).textContent,
            focused: document.activeElement === field};
  }, name);
  try {
    const address = await game.page.evaluate(() => location.href);
    for (const [name, value, reason] of REFUSED) {
      const before = await game.page.evaluate((name) => document.getElementById('options').elements[name].value, name);
      await game.page.click(`input[name=${name}]`, {clickCount: 3});
      await game.page.keyboard.press('Backspace');
      await game.page.keyboard.type(value);
      let shown = await state(name);
      check(shown.invalid && reason.test(shown.reason), `"${value}" in ${name}: ${JSON.stringify(shown)}`);
      await game.page.click('#options button');
      await sleep(300);
      check(await game.page.evaluate(() => location.href) === address, `"${value}" in ${name} started a game`);
      shown = await state(name);
      check(shown.focused, `"${value}" in ${name}: Play did not lead to the field`);
      await game.page.click(`input[name=${name}]`, {clickCount: 3});
      await game.page.keyboard.press('Backspace');
      await game.page.keyboard.type(before);
      shown = await state(name);
      check(!shown.invalid && shown.reason === '', `"${before}" in ${name} back: ${JSON.stringify(shown)}`);
    }
    noErrors(errors);
  } finally {
    await game.stop();
  }
  // In the address: a field the form refuses starts no game; an error of the game's
  // own shows it; either way the form is offered, not "Play again".
  for (const [args, closing] of [['-DIM abc 4 4 10 -PLAY', /does not take/], ['-MYPIECES 3 1 2', /\*\*\*Error: -MYPIECES/]]) {
    const page = await loadPage(browser, `${server.url}?args=${encodeURIComponent(args)}`, errors);
    try {
      await page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 10000});
      const shown = await page.evaluate(() => ({
        closing: document.getElementById('closing').textContent,
        again: !document.getElementById('again').hidden,
        mend: !document.getElementById('mend').hidden,
        focus: document.activeElement.name,
      }));
      check(closing.test(shown.closing) && !shown.again && shown.mend && /^(d0|kinds)$/.test(shown.focus),
            `"${args}": ${JSON.stringify(shown)}`);
      noErrors(errors);
    } finally {
      await page.close();
    }
  }
});

// A GET of the file name of the server at base (the tests' server when none) with
// these request headers: {status, headers, body}.
function get(name, headers, base) {
  return new Promise((resolve, reject) => {
    http.get(new URL(name, base || server.url), {headers}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

// A proxy on 127.0.0.1 in front of the tests' server that counts the bytes the server
// sends through it (headers and bodies, to the page and to its service worker alike):
// {url, bytes, close}.
function countingProxy() {
  return new Promise((resolve) => {
    const target = Number(new URL(server.url).port);
    const counter = {bytes: 0};
    const proxy = net.createServer((client) => {
      const upstream = net.connect(target, '127.0.0.1');
      client.pipe(upstream);
      upstream.on('data', (data) => { counter.bytes += data.length; });
      upstream.pipe(client);
      client.on('error', () => upstream.destroy());
      upstream.on('error', () => client.destroy());
    });
    proxy.listen(0, '127.0.0.1', () => {
      counter.url = `http://127.0.0.1:${proxy.address().port}/`;
      counter.close = () => proxy.close();
      resolve(counter);
    });
  });
}

// A visit of the page at url in context, until its game draws and its service worker
// has kept the build.
async function visit(context, url) {
  const page = await context.newPage();
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.Module && Module.vierfallFrames && Module.vierfallFrames() >= 1, {timeout: 30000});
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
}

test('the server sends the text and the .wasm compressed as asked, revalidates by ETag; a first visit under 300 kB, a second under 60 kB', async () => {
  const names = fs.readdirSync(pageDir, {recursive: true}).filter((name) => fs.statSync(path.join(pageDir, name)).isFile());
  for (const name of names) {
    const data = fs.readFileSync(path.join(pageDir, name));
    const text = !name.endsWith('.png');
    for (const [asked, expected, decode] of [['br', 'br', zlib.brotliDecompressSync], ['gzip, deflate', 'gzip', zlib.gunzipSync],
                                              ['', undefined, (b) => b]]) {
      const r = await get(name, {'Accept-Encoding': asked});
      const encoding = text ? expected : undefined;
      check(r.status === 200 && r.headers['content-encoding'] === encoding,
            `${name} for "${asked}": ${r.status}, encoding ${r.headers['content-encoding']}`);
      check((encoding ? decode(r.body) : r.body).equals(data), `${name} for "${asked}" is not the file`);
      if (encoding && name.endsWith('.wasm'))
        check(r.body.length < data.length / 2, `${name} is ${r.body.length} bytes ${encoding}, of ${data.length}`);
      const again = await get(name, {'Accept-Encoding': asked, 'If-None-Match': r.headers.etag});
      check(again.status === 304 && again.body.length === 0 && /no-cache/.test(r.headers['cache-control']),
            `${name} for "${asked}" with its ETag: ${again.status}, ${again.body.length} bytes, Cache-Control ${r.headers['cache-control']}`);
    }
  }
  // A browser of its own data: a first visit, then a second.
  const context = await browser.createBrowserContext();
  const wire = await countingProxy();
  try {
    await visit(context, wire.url);
    const first = wire.bytes;
    await visit(context, wire.url);
    const second = wire.bytes - first;
    console.log(`        a first visit: ${first} bytes, a second: ${second} bytes`);
    check(first < 300000 && second < 60000, `a first visit took ${first} bytes, a second ${second}`);
  } finally {
    await context.close();
    wire.close();
  }
});

test('the page installs: a manifest with the game\'s icons; its service worker plays it with no network, gives way to a new build, and says when one waits', async () => {
  const errors = [];
  // A build of its own, on a server of its own that can be stopped and started again
  // on the same port (the service worker's origin).
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vierfall-offline-'));
  fs.cpSync(pageDir, dir, {recursive: true});
  let own = await serve(dir);
  const port = Number(new URL(own.url).port);
  const context = await browser.createBrowserContext();
  let page;
  const playing = () => page.waitForFunction(() => window.Module && Module.vierfallFrames && Module.vierfallFrames() >= 1,
                                             {timeout: 30000});
  try {
    page = await loadPage(context, own.url, errors);
    await playing();
    const manifest = await page.evaluate(async () => {
      const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      m.loaded = await Promise.all(m.icons.map(async (icon) => {
        const r = await fetch(icon.src);
        const image = await createImageBitmap(await r.blob());
        return `${image.width}x${image.height}` === icon.sizes;
      }));
      return m;
    });
    check(manifest.name === 'Vierfall' && manifest.theme_color && manifest.icons.length >= 2 && manifest.loaded.every((ok) => ok),
          `the manifest: ${JSON.stringify(manifest)}`);
    await page.evaluate(() => navigator.serviceWorker.ready);

    // No server: the page plays from what the service worker kept.
    await own.stop();
    const refused = await get('index.html', {}, own.url).then(() => false, () => true);
    check(refused, 'the server still answers');
    await page.reload({waitUntil: 'load'});
    await playing();
    check(await page.evaluate(() => Module.vierfallText()).then((t) => t.length > 0), 'no game offline');

    // A new build on the server: its service worker keeps its files while the tab
    // plays the old build, and once the tab is closed the next visit plays the new.
    const build = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const id = /var BUILD = '([0-9a-f]+)'/.exec(build)[1];
    fs.appendFileSync(path.join(dir, 'page.css'), '#tabnote { letter-spacing: 3px; }\n');
    fs.writeFileSync(path.join(dir, 'sw.js'), build.replace(id, 'f'.repeat(16)));
    own = await serve(dir, port);
    await page.reload({waitUntil: 'load'});
    await playing();
    await page.waitForFunction(async () => (await caches.keys()).includes('vierfall-ffffffffffffffff'), {timeout: 15000});
    const spacing = () => page.evaluate(() => getComputedStyle(document.getElementById('tabnote')).letterSpacing);
    check(await spacing() !== '3px', 'the tab of the old build got a file of the new');
    // The closed tab lets the new build's worker take over a moment after it is gone (a
    // visit in that moment would still be the old build's): the workers are watched
    // through the protocol, from a blank tab that is no client of theirs, until the
    // newest is the one left, activated.
    const watcher = await context.newPage();
    const protocol = await watcher.target().createCDPSession();
    const versions = new Map();
    protocol.on('ServiceWorker.workerVersionUpdated', ({versions: changed}) => {
      for (const v of changed) versions.set(Number(v.versionId), v.status);
    });
    await protocol.send('ServiceWorker.enable');
    await page.close();
    const handedOver = () => {
      const live = [...versions].filter(([, status]) => status !== 'redundant');
      return live.length === 1 && live[0][1] === 'activated' && live[0][0] === Math.max(...versions.keys());
    };
    for (const end = Date.now() + 15000; !handedOver(); await sleep(50))
      check(Date.now() < end, `the old build's worker did not give way: ${JSON.stringify([...versions])}`);
    await protocol.detach();
    await watcher.close();
    page = await loadPage(context, own.url, errors);
    await playing();
    const builds = await page.evaluate(async () => (await caches.keys()).join(' '));
    check(builds === 'vierfall-ffffffffffffffff', `the next visit keeps the builds ${builds}`);
    check(await spacing() === '3px', 'the next visit did not play the new build');

    // Another build: while the tab plays, the page says that it waits, and goes on
    // with the game; its button reloads into it.
    fs.appendFileSync(path.join(dir, 'page.css'), '#tabnote { letter-spacing: 5px; }\n');
    fs.writeFileSync(path.join(dir, 'sw.js'), build.replace(id, 'e'.repeat(16)));
    await page.reload({waitUntil: 'load'});
    await playing();
    await page.evaluate(() => { window.stayed = true; });
    await page.waitForFunction(() => !document.getElementById('update').hidden, {timeout: 15000})
        .catch(() => { throw new Error('a new build waits, and the page does not say so'); });
    check(await page.evaluate(() => window.stayed === true && !Module.vierfallEnded()) && await spacing() === '3px',
          'the page did not go on with the game of its build while the new one waits');
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#reload')]);
    await playing();
    check(await spacing() === '5px', '"Reload into it" did not play the new build');
    noErrors(errors);
  } finally {
    await context.close();
    await own.stop();
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

// One script for the page and the native game: keys, Alt turns, clicks with Control.
const SCRIPT = [
  ['4 (axis 0)', (g) => g.key('4')],
  ['2 (axis 1)', (g) => g.key('2')],
  ['9 (axis 2)', (g) => g.key('9')],
  ['3 (down the fall axis)', (g) => g.key('3')],
  ['Alt+0 (turn in plane 01)', (g) => g.key('0', 'Alt')],
  ['Alt+8 (turn in plane 12)', (g) => g.key('8', 'Alt')],
  ['w (turn in plane 02)', (g) => g.key('w')],
  // The browser's "back" when the page does not keep it.
  ['Alt+Left (turn in plane 01)', (g) => g.key('ArrowLeft', 'Alt')],
  ['Left (axis 0)', (g) => g.key('ArrowLeft')],
  ['space (drop)', (g) => g.key('Space')],
  ['Page Up (axis 2)', (g) => g.key('PageUp')],
  ['F3 (lay down, take kind 3)', (g) => g.key('F3')],
  ['Ctrl+right click (no view turns)', (g) => g.click(CENTRE, CENTRE, 3, 'Control')],
  ['left click top left (an inactive view does not spin)', async (g) => {
    await g.click(246, 246, 1);
    await g.move(CENTRE, CENTRE);
  }],
  // The bottom right view is small and far from the other quadrants: however far it
  // turns in the frames the pointer is off centre, which differ with the frame rate,
  // it stays inside its own.
  ['Ctrl+left click bottom right, pointer back (only that view turns)', async (g) => {
    await g.click(570, 570, 1, 'Control');
    await sleep(150);
    await g.move(CENTRE, CENTRE);
  }],
  ['nothing (the pointer at the centre turns nothing)', async () => {}],
  ['space (drop)', (g) => g.key('Space')],
];
// Until the first view turns, the two pictures are the same picture.
const SAME_UNTIL = 14;

test('a scripted game of keys and clicks changes the picture as natively, quadrant by quadrant', async () => {
  const errors = [];
  const args = ['-NOFALL', '-GHOST'];
  const web = await openWeb(args, errors);
  const native = await NativeGame.start(nativeProgram, args);
  try {
    for (const g of [web, native]) await g.move(CENTRE, CENTRE);
    await sleep(400);
    let before = [await web.frame(), await native.frame()];
    for (let i = 0; i < SCRIPT.length; i++) {
      const [name, action] = SCRIPT[i];
      for (const g of [web, native]) await action(g);
      await sleep(400);
      const after = [await web.frame(), await native.frame()];
      const differ = sameChanges(changedPixels(before[0], after[0]), changedPixels(before[1], after[1]));
      check(differ === null, `step ${i + 1}, ${name}: the page and the game changed different quadrants: ${differ}`);
      if (i < SAME_UNTIL) {
        const share = differentShare(after[0], after[1], SAME_TOLERANCE);
        check(share <= SAME_SHARE, `step ${i + 1}, ${name}: the pictures differ in ${(share * 100).toFixed(2)}% of the pixels`);
      }
      before = after;
    }
    noErrors(errors);
  } finally {
    native.stop();
    await web.stop();
  }
});

// The box [left, bottom, right, top] of the pixels in which two frames differ, or null.
function differingBox(a, b) {
  let box = null;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const i = (y * a.width + x) * 4;
      if (a.pixels.readUInt32LE(i) === b.pixels.readUInt32LE(i)) continue;
      if (!box) box = [x, y, x, y];
      box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)];
    }
  }
  return box;
}

// -PLAY draws the pile's geometry again from what it kept while only the views turn,
// and leaves out what can never show: its frames must be those of every primitive
// drawn as the game sends it (the page's switch, Module._VierfallBatching, at once
// in the same game). An unbatched frame over the full pile takes a second, so the
// HUD's clock ticks meanwhile: its digits, where the batched frames before and after
// the unbatched one differ, are left out.
test('-PLAY over the full pile draws the same frames pixel for pixel as unbatched while views are dragged', async () => {
  const errors = [];
  // The benchmarks' page (bench/): the public page has no call for the pile.
  const game = await WebGame.start(browser, `${server.url}bench/`, ['-PLAY', '-NOFALL', '-GHOST'], errors);
  try {
    const put = await game.page.evaluate(() => Module._VierfallBenchPile(630));
    check(put === 630, `the page's pile holds ${put} cells`);
    await game.move(CENTRE, CENTRE);
    const batching = (on) => game.page.evaluate((on) => Module._VierfallBatching(on), on ? 1 : 0);
    async function compare(moment) {
      const before = await game.frame();
      await batching(false);
      const unbatched = await game.frame();
      await batching(true);
      const after = await game.frame();
      check(before && unbatched && after, `${moment}: the game ended`);
      const clock = differingBox(before, after);
      check(!clock || (clock[2] - clock[0] < 40 && clock[3] - clock[1] < 20),
            `${moment}: the batched frames differ in more than the clock: ${JSON.stringify(clock)}`);
      const differ = differingBox(before, unbatched);
      const inClock = differ && clock && differ[0] >= clock[0] - 2 && differ[2] <= clock[2] + 2 &&
                      differ[1] >= clock[1] - 2 && differ[3] <= clock[3] + 2;
      check(!differ || inClock, `${moment}: the frames batched and unbatched differ in ${JSON.stringify(differ)}` +
            ` (the clock: ${JSON.stringify(clock)})`);
      return before;
    }
    const first = await compare('before a drag');
    // Drags of a fixed sequence, each in a quadrant taken at random, which turn the
    // views every way (the thirteenth brings a face of the pile's boxes close enough
    // to edge-on that SwiftShader's rounding turns it over: a box's first face is then
    // not covered and must be drawn); then a drag in each quadrant's view, and a long
    // one back in the first.
    const drags = [];
    let seed = 4242;
    const next = (n) => {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      return seed % n;
    };
    for (let i = 0; i < 13; i++) {
      const [qx, qy] = [next(2) * CENTRE, next(2) * CENTRE];
      drags.push([qx + 100 + next(300), qy + 100 + next(300), qx + 40 + next(420), qy + 40 + next(420)]);
    }
    drags.push([240, 240, 300, 260], [740, 240, 700, 300], [240, 740, 330, 700], [740, 740, 760, 820],
               [300, 260, 120, 120]);
    let last = first;
    for (const [x0, y0, x1, y1] of drags) {
      await game.drag(x0, y0, x1, y1);
      await sleep(100);
      last = await compare(`after the drag from ${x0}, ${y0} to ${x1}, ${y1}`);
    }
    check(!first.pixels.equals(last.pixels), 'the drags changed nothing');
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

test('Escape ends the game: the closing line and summary on the page, no frame after', async () => {
  const errors = [];
  const game = await openWeb(['-HUD', '-GHOST'], errors);
  try {
    await game.key('Space');
    await sleep(200);
    await game.key('Escape');
    await game.page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
    const closing = await game.closing();
    check(/^Thanks for playing\nLayers removed: 0, level: 0, pieces: 1, time: 0:0\d$/.test(closing),
          `the page shows "${closing}"`);
    check(await game.ended(), 'the page does not know that the game ended');
    const frames = await game.frames();
    // Keys and the pointer on the canvas reach no game any more.
    await game.key('6');
    await game.move(100, 100);
    await game.click(700, 700, 1);
    await sleep(1000);
    check(await game.frames() === frames, `frames were drawn after the end: ${frames}, then ${await game.frames()}`);
    check(await game.page.evaluate(() => !!document.getElementById('again')), 'no "Play again"');
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

test('-SEED 99 deals as the native game: the same pictures drop by drop, the same end', async () => {
  const errors = [];
  const args = ['-NOFALL', '-SEED', '99'];
  const web = await openWeb(args, errors);
  const native = await NativeGame.start(nativeProgram, args);
  try {
    for (const g of [web, native]) await g.move(CENTRE, CENTRE);
    await sleep(300);
    // Each piece is moved a step to one side before it drops, so that the pile
    // spreads and many pieces are dealt before the game is lost.
    const sides = ['4', '2', '6', '8', '1', '9'];
    let drops = 0;
    for (; drops < 80; drops++) {
      const webFrame = await web.frame();
      const nativeFrame = native.exited === null ? await native.frame().catch(() => null) : null;
      if (!webFrame || !nativeFrame) break;
      const share = differentShare(webFrame, nativeFrame, SAME_TOLERANCE);
      check(share <= SAME_SHARE, `after ${drops} drops the pictures differ in ${(share * 100).toFixed(2)}% of the pixels`);
      for (const g of [web, native]) {
        await g.key(sides[drops % sides.length]);
        await g.key('Space');
      }
      await sleep(250);
    }
    const status = await native.waitExit(3000);
    check(status === 0 && /Game Over, Man!/.test(native.stdout), `the native game did not end after ${drops} drops`);
    await web.page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
    check(await web.closing() === 'Game Over, Man!', `the page shows "${await web.closing()}"`);
    check(drops > 4, `the game ended after ${drops} drops`);
    noErrors(errors);
  } finally {
    native.stop();
    await web.stop();
  }
});

test('-AUTOPLAY 0 removes layers within 20 s', async () => {
  const errors = [];
  const game = await openWeb(['-AUTOPLAY', '0', '-HUD'], errors);
  try {
    let layers = 0;
    for (let waited = 0; waited < 20000 && layers === 0; waited += 500) {
      await sleep(500);
      const m = /^Layers: (\d+)$/m.exec(await game.text());
      layers = m ? Number(m[1]) : 0;
    }
    check(layers > 0, 'no layer removed in 20 s');
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

// ---- the page's front door: the title screen of -PLAY alone, the settings in the
// page's storage, the whole screen, the pause when away as the settings say

// The settings' text (vierfall.conf) in the page's storage, under the key of its path.
const SETTINGS_KEY = 'vierfall file /home/web_user/.config/vierfall/vierfall.conf';

function storedOf(game) {
  return game.page.evaluate(() => Object.assign({}, localStorage));
}

// The page's storage emptied and, with text, the settings' text put in it, from a page
// of the same origin that plays no game.
async function storeSettings(text) {
  const page = await loadPage(browser, `${server.url}?args=-SCORES`, []);
  try {
    await page.evaluate((key, text) => {
      localStorage.clear();
      if (text !== null) localStorage.setItem(key, text);
    }, SETTINGS_KEY, text);
  } finally {
    await page.close();
  }
}

// The games of the table on a board ("4x4x4x10") that the page's storage holds, as
// their names.
async function keptGames(game, board) {
  const table = (await storedOf(game))['vierfall scores'] || '';
  return table.split('\n').filter((line) => line.split(' ')[1] === board).map((line) => line.split(' ').pop());
}

// Until the last frame shows a line that pattern matches. The still screens draw no
// frame of their own: the page is polled on a timer, not at its animation frames. A
// game started afresh ("Play again") throws for its text until its runtime is up, and
// a predicate that threw would stop the polling.
async function untilText(game, pattern, timeout) {
  await game.page.waitForFunction((source) => {
    try {
      return new RegExp(source, 'm').test(Module.vierfallText());
    } catch (e) {
      return false;
    }
  }, {timeout: timeout || 5000, polling: 50}, pattern.source).catch(async (e) => {
    const text = await game.page.evaluate(() => Module.vierfallText()).catch(() => '(none)');
    throw new Error(`${e.message}: no ${pattern} in the frame's text:\n${text}`);
  });
}

async function untilEnd(game) {
  await game.page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
  return game.closing();
}

// The page reloaded, once it shows its title screen again.
async function reloadTitle(game) {
  await game.page.reload({waitUntil: 'load'});
  await untilText(game, /^Learn to play$/, 30000);
}

// From the title screen: Play, then the difficulty highlighted, until the game runs; then
// one piece dropped and landed, and Escape.
async function playOneDrop(game, keys) {
  for (const k of keys) await game.key(k);
  await untilText(game, /^Time: /);
  await game.key('Space');
  await untilText(game, /^Pieces: 1$/);
  return quitFromPause(game);
}

// Escape in a game the title screen started opens the pause menu, its highlight on Go
// on: Up to Quit, the last, and Enter end the game; the page's end, once shown.
async function quitFromPause(game) {
  await game.key('Escape');
  await untilText(game, /^Go on$/);
  await game.key('ArrowUp');
  await game.key('Enter');
  return untilEnd(game);
}

const clockOf = async (game) => {
  await game.frame();
  return (/^Time: .*$/m.exec(await game.text()) || ['none'])[0];
};

// A title screen with no settings stored; body plays it, its page's errors are none,
// and the page's storage is emptied after it, however it ends.
async function onTitleScreen(body) {
  await storeSettings(null);
  const errors = [];
  const game = await WebGame.title(browser, server.url, errors);
  try {
    await body(game);
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
}

test('the default address and -PLAY alone open on the still title screen; Quit says "Thanks for playing" alone, keeps no game, offers "Play again"', async () => {
  await storeSettings(null);
  for (const args of [null, ['-PLAY']]) {
    const name = args ? '"-PLAY"' : 'the default address';
    const errors = [];
    const game = await WebGame.title(browser, server.url, errors, args);
    try {
      const text = (await game.text()).split('\n');
      for (const item of ['Play', 'Learn to play', 'Best games', 'Settings', 'Quit'])
        check(text.includes(item), `${name}: no "${item}" on the title screen:\n${text.join('\n')}`);
      check(!text.some((line) => /^(Time|Pieces): /.test(line)), `${name}: a game shows under the title screen:\n${text.join('\n')}`);
      // Nothing falls and no clock runs: no frame while nobody acts.
      const frames = await game.frames();
      await sleep(2500);
      const drawn = await game.frames() - frames;
      check(drawn === 0, `${name}: ${drawn} frames drawn in 2.5 s on the still title screen`);
      const lit = litPixels(await game.frame()).reduce((a, b) => a + b, 0);
      check(lit > 2000, `${name}: the title screen is not drawn (${lit} pixels lit)`);
      // The first start writes the whole settings.
      const conf = (await storedOf(game))[SETTINGS_KEY] || '';
      for (const line of ['difficulty = classic\n', 'pause-when-away = yes\n', 'views = turned\n', 'key.pause = b\n'])
        check(conf.includes(line), `${name}: the page's settings have no "${line.trim()}":\n${conf}`);
      // Up from Play is Quit.
      await game.key('ArrowUp');
      await game.key('Enter');
      const closing = await untilEnd(game);
      check(closing === 'Thanks for playing', `${name}: Quit shows "${closing}"`);
      check(await game.page.evaluate(() => !document.getElementById('again').hidden && document.getElementById('mend').hidden),
            `${name}: Quit does not offer "Play again"`);
      check(!('vierfall scores' in await storedOf(game)), `${name}: Quit kept a game`);
      await game.page.click('#again');
      await untilText(game, /^Learn to play$/, 30000);
      check(!(await game.ended()), `${name}: "Play again" did not open the title screen again`);
      noErrors(errors);
    } finally {
      await game.page.evaluate(() => localStorage.clear());
      await game.stop();
    }
  }
});

test('Enter, Enter, Enter plays Classic, into Classic\'s table; after a lost game the name is asked for and M goes back to the title screen', () => onTitleScreen(async (game) => {
  const closing = await playOneDrop(game, ['Enter', 'Enter', 'Enter']);
  check(/^Thanks for playing\nLayers removed: 0, level: 0, pieces: 1, time: \d+:\d\d$/.test(closing), `the page shows "${closing}"`);
  const kept = await keptGames(game, '4x4x4x10');
  check(kept.length === 1, `Classic's table holds ${kept.length} games: ${JSON.stringify(await storedOf(game))}`);

  // Custom from the settings: a board of two layers that fills at once.
  await storeSettings('difficulty = custom\nboard = 4 4 4 2\nfall = 0.001\n');
  await reloadTitle(game);
  await game.key('Enter');  // Play: the list, Custom highlighted
  await untilText(game, /^Custom: a board of your own$/);
  await game.key('Enter');  // Custom: its lines, Play highlighted
  await untilText(game, /^Layers along the fall axis 3: 2$/);
  await game.key('Enter');
  await untilText(game, /^Your name: you_$/, 10000);
  await sleep(1100);  // the game-over screen takes no key in its first second
  // The name offered, "you", changed by the keyboard: BackSpace takes its last letter.
  for (const key of ['Backspace', 'Backspace', 'Backspace', 'a', 'n', 'n', 'Backspace', 'n', 'Enter']) await game.key(key);
  await untilText(game, /M: menu/);
  check((await keptGames(game, '4x4x4x2')).join(' ') === 'ann', `the table of 4x4x4x2: ${JSON.stringify(await storedOf(game))}`);
  await game.key('m');
  await untilText(game, /^Learn to play$/);
  check(!(await game.ended()), 'M ended the game');
  await game.key('Escape');
  const lines = (await untilEnd(game)).split('\n');
  check(lines.length === 3 && lines[0] === 'Game Over, Man!' && /^Layers removed: 0, /.test(lines[1]) && lines[2] === 'Thanks for playing',
        `after M and Escape the page shows:\n${lines.join('\n')}`);
}));

test('Up to Gentle is remembered across a reload: the next Play, Enter plays Gentle again, both games in its table', () => onTitleScreen(async (game) => {
  await playOneDrop(game, ['Enter', 'ArrowUp', 'Enter']);
  const conf = (await storedOf(game))[SETTINGS_KEY] || '';
  check(conf.includes('\ndifficulty = gentle\n'), `the page's settings after Gentle:\n${conf}`);
  await reloadTitle(game);
  await playOneDrop(game, ['Enter', 'Enter']);
  const kept = await keptGames(game, '3x3x3x8');
  check(kept.length === 2 && (await keptGames(game, '4x4x4x10')).length === 0,
        `after two games of Gentle the storage holds: ${JSON.stringify(await storedOf(game))}`);
}));

test('a key chosen in Settings is kept across a reload and obeyed: x pauses, b no longer; a key another action has is refused', () => onTitleScreen(async (game) => {
  const press = async (key, times) => { for (let i = 0; i < times; i++) await game.key(key); };
  await press('ArrowDown', 3);  // Settings
  await game.key('Enter');
  await game.key('Enter');  // Keys
  await press('ArrowDown', 22);  // the pause, after 8 moves, the drop, 12 turns and falling
  await game.key('Enter');
  await untilText(game, /^Press a key to add to /);
  await game.key('x');  // added beside b
  await game.page.waitForFunction((key) => (localStorage.getItem(key) || '').includes('\nkey.pause = b x\n'), {timeout: 5000}, SETTINGS_KEY);
  await game.key('Delete');  // b, the first, taken away
  await game.page.waitForFunction((key) => (localStorage.getItem(key) || '').includes('\nkey.pause = x\n'), {timeout: 5000}, SETTINGS_KEY);
  await press('ArrowUp', 14);  // the drop
  await game.key('Enter');
  await game.key('q');
  await untilText(game, /^Refused: /);
  check((await storedOf(game))[SETTINGS_KEY].includes('\nkey.drop = space\n'), 'q, a turn\'s key, was taken for the drop');

  await reloadTitle(game);
  await game.key('Enter');
  await game.key('Enter');
  await untilText(game, /^Time: /);
  // b: nothing, the clock goes on; x: "Paused", the clock stops.
  await game.key('b');
  const before = await clockOf(game);
  await sleep(1500);
  check(await clockOf(game) !== before, `b paused the game: the clock stayed at "${before}"`);
  await game.key('x');
  const box = yellowBox(await game.frame());
  check(box && box.height >= 60 && Math.abs(box.left + box.right - game.width) <= 6, `x shows no "Paused": ${JSON.stringify(box)}`);
  const paused = await clockOf(game);
  await sleep(1500);
  check(await clockOf(game) === paused, `x did not pause the game: "${paused}", then "${await clockOf(game)}"`);
}));

test('the page\'s settings: lines it cannot use warned of as the file\'s are, and kept; a storage that refuses them is one warning, and the game goes on', async () => {
  const home = '/home/web_user/.config/vierfall/vierfall.conf';
  await storeSettings('views = flat\nspeed = 11\nviews = sideways\n');
  const errors = [];
  const warnings = [];
  const game = new WebGame();
  // A page whose console's warnings are kept apart, its errors in errors.
  const watched = async () => {
    const page = await browser.newPage();
    page.on('console', (message) => {
      if (message.type() === 'warn') warnings.push(message.text());
      if (message.type() === 'error') errors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
    return page;
  };
  game.page = await watched();
  try {
    await game.page.goto(server.url, {waitUntil: 'load'});
    await untilText(game, /^Learn to play$/, 30000);
    await game.place();
    const told = warnings.filter((line) => line.startsWith('***Warning: '));
    check(told.join('\n') === `***Warning: ${home} line 2: no setting is named speed; the line is not used\n` +
                              `***Warning: ${home} line 3: views must be turned or flat; kept: flat`,
          `the warnings of the page's settings:\n${told.join('\n')}`);
    // A change changes the line the setting was taken from, every other line as it was.
    await game.key('ArrowUp');
    await game.key('ArrowUp');  // Settings
    await game.key('Enter');
    await game.key('ArrowDown');
    await game.key('ArrowDown');  // Start views
    await game.key('Enter');
    await game.page.waitForFunction((key) => (localStorage.getItem(key) || '').startsWith('views = turned\n'), {timeout: 5000}, SETTINGS_KEY);
    const conf = (await storedOf(game))[SETTINGS_KEY];
    check(conf === 'views = turned\nspeed = 11\nviews = sideways\n',
          `the page's settings after a change:\n${conf}`);
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }

  // A storage that takes nothing: one warning at the start (the settings not written),
  // and the title screen and the game as ever.
  warnings.length = 0;
  game.page = await watched();
  try {
    await game.page.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    await game.page.goto(server.url, {waitUntil: 'load'});
    await untilText(game, /^Learn to play$/, 30000);
    await game.place();
    const told = warnings.filter((line) => line.startsWith('***Warning: '));
    check(told.length === 1 && told[0] === `***Warning: the settings are not kept: cannot write ${home} (the page's storage refuses it)`,
          `the warnings of a storage that refuses the settings:\n${told.join('\n')}`);
    await game.key('Enter');
    await game.key('Enter');
    await untilText(game, /^Time: /);
    check(!(await game.ended()), 'the game ended');
    noErrors(errors);
  } finally {
    await game.stop();
  }
});

test('F11 and the setting put the game on the whole screen and back; on a new visit the setting waits for the player\'s first key', async () => {
  await storeSettings(null);
  const errors = [];
  let game = await WebGame.title(browser, server.url, errors);
  const whole = () => game.page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
  const untilWhole = (on) => game.page.waitForFunction((on) => (document.fullscreenElement === document.getElementById('stage')) === on &&
                                                       document.getElementById('canvas').width ===
                                                       Math.round(document.getElementById('stage').clientWidth * devicePixelRatio),
                                                       {timeout: 5000}, on);
  try {
    await game.key('F11');
    await untilWhole(true);
    const frame = await game.frame();
    const size = await game.page.evaluate(() => [innerWidth, innerHeight]);
    check(frame.width === size[0] && frame.height === size[1], `on the whole screen the frame is ${frame.width} x ${frame.height} of ${size.join(' x ')}`);
    check(litPixels(frame).reduce((a, b) => a + b, 0) > 2000, 'nothing drawn on the whole screen');
    await game.key('F11');
    await untilWhole(false);
    // Settings, Fullscreen: yes, kept.
    await game.key('ArrowUp');
    await game.key('ArrowUp');
    await game.key('Enter');
    await game.key('ArrowDown');
    await game.key('ArrowDown');
    await game.key('ArrowDown');
    await game.key('Enter');
    await untilWhole(true);
    check(((await storedOf(game))[SETTINGS_KEY] || '').includes('\nfullscreen = yes\n'), 'the setting is not kept');
    // A new visit starts without the player (a reload right after the keys above would
    // still have the browser's leave): the page waits, and the first key takes the screen.
    // Until the title screen the page is watched through the protocol alone: puppeteer's
    // evaluate acts as a gesture of the player's, and would give the leave.
    await game.stop();
    game = new WebGame();
    game.page = await loadPage(browser, server.url, errors);
    const protocol = await game.page.target().createCDPSession();
    const untouched = async (expression) => (await protocol.send('Runtime.evaluate', {expression, returnByValue: true})).result.value;
    for (const end = Date.now() + 30000; !(await untouched('(() => { try { return /^Learn to play$/m.test(Module.vierfallText()); } catch (e) { return false; } })()'));) {
      check(Date.now() < end, 'no title screen on the new visit');
      await sleep(100);
    }
    await sleep(300);
    const taken = await untouched('document.fullscreenElement && document.fullscreenElement.id');
    check(!taken, `the page took the screen without the player: ${taken}`);
    await protocol.detach();
    await game.place();
    check(await whole() === null, 'the page took the screen before the player\'s first key');
    await game.key('ArrowDown');
    await untilWhole(true);
    noErrors(errors);
  } finally {
    await game.page.evaluate(() => localStorage.clear());
    await game.stop();
  }
});

test('"pause when away" governs the page: off, the game goes on away; on, it pauses whatever key pauses, and that key resumes it', async () => {
  const errors = [];
  const pieces = async (g) => {
    await g.frame();
    return Number(/^Pieces: (\d+)$/m.exec(await g.text())[1]);
  };
  for (const [settings, pauses] of [['pause-when-away = no\n', false], ['pause-when-away = yes\nkey.pause = x\n', true]]) {
    await storeSettings(settings);
    // A layer a tenth of a second on a board deep enough for the pieces of both ways
    // away that land unpaused.
    const game = await openWeb(['-PLAY', '-DIM', '4', '4', '4', '24', '-FALLTIME', '0', '100000'], errors);
    try {
      for (const [name, away, back] of AWAY) {
        const before = await pieces(game);
        await game.page.waitForFunction((n) => Number(/^Pieces: (\d+)$/m.exec(Module.vierfallText())[1]) > n,
                                        {timeout: 5000}, before);
        await away(game);
        await sleep(1500);
        await back(game);
        const returned = await pieces(game);
        const more = () => game.page.waitForFunction((n) => Number(/^Pieces: (\d+)$/m.exec(Module.vierfallText())[1]) > n,
                                                     {timeout: 5000}, returned);
        if (!pauses) {
          check(!/^Paused$/m.test(await game.text()), `${settings.trim()}: ${name}: "Paused" after the return`);
          await more();
          continue;
        }
        await sleep(1000);
        check(await pieces(game) === returned, `${settings.trim()}: ${name}: pieces went on falling after the return`);
        const box = yellowBox(await game.frame());
        check(box && box.height >= 60 && /^Paused$/m.test(await game.text()), `${settings.trim()}: ${name}: no "Paused" after the return`);
        await game.key('x');
        await more();
      }
      noErrors(errors);
    } finally {
      await game.page.evaluate(() => localStorage.clear());
      await game.stop();
    }
  }
});

// ---- replays: the window's files played on the page, the page's games saved and
// played in the window, and what the page says of a file that is no replay.

// A short game on a board where two single cells side by side fill a layer.
const REPLAY_BOARD = ['-NOFALL', '-DIM', '2', '1', '1', '3', '-MYPIECES', '1', '12'];

// Serves files from the page's folder for the time of a test, at test-replays/NAME:
// put(name, text) writes one and returns its address; clear() removes them all.
function servedReplays() {
  const dir = path.join(pageDir, 'test-replays');
  fs.mkdirSync(dir, {recursive: true});
  return {
    dir,
    put(name, text) {
      fs.writeFileSync(path.join(dir, name), text);
      return `test-replays/${encodeURIComponent(name)}`;
    },
    clear() { fs.rmSync(dir, {recursive: true, force: true}); },
  };
}

// A page opened at the address's query, driven as the other tests drive a game.
async function openQuery(query, errors) {
  const game = new WebGame();
  game.page = await openPage(browser, `${server.url}${query}`, errors);
  game.box = await game.page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
  return game;
}

// The last two lines a game printed: its closing line and summary line.
function endLines(text) {
  return text.trimEnd().split('\n').slice(-2).join('\n');
}

// Waits until the game's frames show text (Module.vierfallText).
async function waitText(game, text, ms) {
  await game.page.waitForFunction((t) => !Module.vierfallEnded() && Module.vierfallText().includes(t),
                                  {timeout: ms || 5000}, text);
}

// Plays a replay in the window (-REPLAY file, in the file's folder) to the end of the
// file, then Escape; resolves to what it printed and its status.
async function watchNatively(file) {
  const native = await NativeGame.start(nativeProgram, ['-REPLAY', file]);
  try {
    for (let waited = 0; !/come to its end/.test(native.stdout) && native.exited === null && waited < 30000; waited += 100)
      await sleep(100);
    check(/come to its end/.test(native.stdout), `the window's replay did not come to its end:\n${native.stdout}`);
    await native.key('Escape');
    const status = await native.waitExit(5000);
    return {status, stdout: native.stdout};
  } finally {
    native.stop();
  }
}

// "Save this game": the download the page makes, into dir; resolves to its name.
async function saveGame(page, dir) {
  const session = await browser.target().createCDPSession();
  try {
    let name = null;
    const done = new Promise((resolve, reject) => {
      session.on('Browser.downloadWillBegin', (e) => { name = e.suggestedFilename; });
      session.on('Browser.downloadProgress', (e) => {
        if (e.state === 'completed') resolve();
        else if (e.state === 'canceled') reject(new Error('the download was cancelled'));
      });
      setTimeout(() => reject(new Error('no download within 10 s')), 10000);
    });
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
    await page.click('#save');
    await done;
    return name;
  } finally {
    await session.send('Browser.setDownloadBehavior', {behavior: 'default'}).catch(() => {});
    await session.detach().catch(() => {});
  }
}

test('a replay recorded in the window plays on the page from ?replay= and the file field: its keys, the same end and summary', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vierfall-replay-'));
  const served = servedReplays();
  const errors = [];
  let game = null;
  try {
    // The window's game: a while with nothing but the first piece (the page pauses its
    // replay in that while), a drop, a move and a drop that fill a layer, two more.
    const file = path.join(dir, 'window game.replay');
    const native = await NativeGame.start(nativeProgram, ['-RECORD', file, '-HUD', ...REPLAY_BOARD]);
    try {
      await sleep(4000);
      for (const key of ['Space', '4', 'Space', 'Space', 'Space']) {
        await native.key(key);
        await sleep(250);
      }
      await native.key('Escape');
      check(await native.waitExit(5000) === 0, `the recorded game ended with ${native.exited}:\n${native.stdout}`);
    } finally {
      native.stop();
    }
    const recorded = fs.readFileSync(file, 'utf8');
    check(/^Layers removed: 1, /m.test(native.stdout), `the recorded game removed no layer:\n${native.stdout}`);
    const events = recorded.trimEnd().split('\n').length - 2;

    game = await openQuery(`?replay=${served.put('window game.replay', recorded)}`, errors);
    const args = await game.page.evaluate(() => Module.arguments);
    check(JSON.stringify(args) === '["-REPLAY","window game.replay"]', `the page watches with ${JSON.stringify(args)}`);
    await waitText(game, 'Replay x1: Space pause, + - speed, . step');
    // Away from the page the watching pauses as Space pauses it, and a paused one
    // stays paused.
    for (const [name, away, back] of AWAY) {
      await away(game);
      await sleep(500);
      await back(game);
      await game.frame();
      check((await game.text()).includes('Replay x1, paused'), `${name}: the watching shows\n${await game.text()}`);
    }
    // The keys of the watching, as in the window: the pause (Space, the middle
    // button), the speed (+, -, Up), then to the end one event at a time (.).
    await game.key('Space');
    await waitText(game, 'Replay x1: ');
    await game.key('Space');
    await waitText(game, 'Replay x1, paused');
    await game.click(CENTRE, CENTRE, 2);
    await waitText(game, 'Replay x1: ');
    await game.click(CENTRE, CENTRE, 2);
    await waitText(game, 'Replay x1, paused');
    for (const key of ['+', '+', '+']) await game.key(key);
    await waitText(game, 'Replay x8, paused');
    await game.key('-');
    await waitText(game, 'Replay x4, paused');
    await game.key('ArrowUp');
    await waitText(game, 'Replay x8, paused');
    let steps = 0;
    for (; steps <= events && (await game.text()).includes('Replay x8, paused'); steps++) {
      await game.key('.');
      await game.frame();
    }
    check(steps >= 1 && steps <= events && !(await game.text()).includes('Replay'),
          `${steps} steps of a file of ${events} events, and the frame has:\n${await game.text()}`);
    await game.key('Escape');
    await game.page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
    const closing = await game.closing();
    check(/^The replay has come to its end \(line \d+\): Escape quits\n/.test(closing) &&
          endLines(closing) === endLines(native.stdout),
          `the page's replay ends with:\n${closing}\nthe window's game with:\n${endLines(native.stdout)}`);
    check(await game.page.evaluate(() => !document.getElementById('again').hidden && document.getElementById('save').hidden),
          'the end of a replay that was not taken over offers no "Watch again", or offers to save a game');
    await game.stop();

    // The file field: the game in play is left for the replay, which plays the same.
    game = await WebGame.start(browser, server.url, ['-HUD'], errors);
    const field = await game.page.$('#replayfile');
    await field.uploadFile(file);
    await game.page.waitForFunction(() => Module.arguments.includes('-REPLAY') && Module.vierfallFrames() > 1, {timeout: 30000});
    const watched = await game.page.evaluate(() => Module.arguments.join(' '));
    check(watched === '-HUD -REPLAY window game.replay', `the file field watches with "${watched}"`);
    check(await game.page.evaluate(() => document.getElementById('end').hidden), 'the game left for the replay shows an end');
    await game.key('Space');
    await waitText(game, 'Replay x1, paused');
    for (let n = 0; n <= events && (await game.text()).includes('Replay'); n++) {
      await game.key('.');
      await game.frame();
    }
    await game.key('Escape');
    await game.page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
    check(endLines(await game.closing()) === endLines(native.stdout), `the file field's replay ends with:\n${await game.closing()}`);
    noErrors(errors);
  } finally {
    if (game) await game.stop();
    served.clear();
    fs.rmSync(dir, {recursive: true, force: true});
  }
});

test('a game played on the page, saved with "Save this game", plays in the window with -REPLAY: the same end and summary', async () => {
  // -PLAY keeps every game in its folder of replays; -RECORD in its own file.
  const cases = [
    [['-PLAY', ...REPLAY_BOARD], /^vierfall-\d{8}-\d{6}-L1-P3-T\d+\.replay$/],
    [['-RECORD', 'mine.replay', '-HUD', ...REPLAY_BOARD], /^mine\.replay$/],
  ];
  for (const [args, name] of cases) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vierfall-saved-'));
    const errors = [];
    const game = await openWeb(args, errors);
    try {
      // A drop, a move and a drop that fill a layer (gone once the HUD counts it), a drop.
      for (const key of ['Space', '4', 'Space']) {
        await game.key(key);
        await game.frame();
      }
      await waitText(game, 'Layers: 1');
      await game.key('Space');
      await game.frame();
      await game.key('Escape');
      await game.page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 5000});
      const closing = await game.closing();
      check(/^Layers removed: 1, /m.test(closing), `${args[0]}: the page's game ends with:\n${closing}`);
      check(await game.page.evaluate(() => !document.getElementById('save').hidden), `${args[0]}: no "Save this game"`);
      const saved = await saveGame(game.page, dir);
      check(name.test(saved), `${args[0]}: the download is called "${saved}"`);
      const text = fs.readFileSync(path.join(dir, saved), 'utf8');
      // -PLAY names its turns' rule among the options (the setting kicks, yes by default),
      // and deals from a seed of its own, which its replay (version 2) says.
      const play = args[0] === '-PLAY';
      const options = args.join(' ') + (play ? ' -KICKS' : '');
      const head = play ? `vierfall-replay 2\noption ${options}\nseed \\d+\n` : `vierfall-replay 1\noption ${options}\n`;
      check(new RegExp('^' + head.replace(/[-.]/g, '\\$&')).test(text) && /end Thanks for playing\n$/.test(text),
            `${args[0]}: the saved replay is:\n${text}`);
      const native = await watchNatively(path.join(dir, saved));
      check(native.status === 0 && endLines(native.stdout) === endLines(closing),
            `${args[0]}: the window's replay (status ${native.status}) ends with:\n${endLines(native.stdout)}\nthe page's game with:\n${closing}`);
      noErrors(errors);
    } finally {
      await game.stop();
      fs.rmSync(dir, {recursive: true, force: true});
    }
  }
});

test('a replay that is none, or not there: the program\'s ***Error: line in the page, the form, no "Play again", nothing thrown', async () => {
  const served = servedReplays();
  const header = `vierfall-replay 1\noption ${REPLAY_BOARD.join(' ')}\n`;
  // A file that is no replay, a deal the options do not deal (both refused before the
  // game), and a landing that removes no layer where the file says one (while it plays).
  const cases = [
    ['garbage.replay', 'hello\n'],
    ['kind.replay', `${header}100 deal 3\n`],
    ['differs.replay', `${header}100 deal 12\n200 drop\n200 deal 12\n300 land 1\n`],
  ];
  // What the page shows after a refused replay.
  const refused = (page) => page.evaluate(() => ({
    closing: document.getElementById('closing').textContent,
    offered: !document.getElementById('end').hidden && document.getElementById('again').hidden &&
             document.getElementById('save').hidden && !document.getElementById('mend').hidden,
  }));
  try {
    for (const [name, text] of cases) {
      served.put(name, text);
      const native = require('child_process').spawnSync(nativeProgram, ['-REPLAY', name],
                                                         {cwd: served.dir, encoding: 'utf8', timeout: 30000});
      check(native.status === 1 && /^\*\*\*Error: /.test(native.stderr), `${name}: the program ended ${native.status}: ${native.stderr}`);
      const errors = [];
      const page = await loadPage(browser, `${server.url}?replay=test-replays/${name}`, errors);
      try {
        await page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 30000});
        const shown = await refused(page);
        check(shown.closing === native.stderr.trim(), `${name}: the page shows "${shown.closing}", the program "${native.stderr.trim()}"`);
        check(shown.offered, `${name}: the page does not offer the form alone`);
        noErrors(errors);
      } finally {
        await page.close();
      }
    }

    // An address with nothing there: the page says so (the browser's console notes
    // the 404), and throws nothing.
    const errors = [];
    const page = await loadPage(browser, `${server.url}?replay=test-replays/none.replay`, errors);
    try {
      await page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 30000});
      const shown = await refused(page);
      check(shown.closing === 'The replay test-replays/none.replay could not be fetched: 404 Not Found' && shown.offered,
            `a replay not there: the page shows "${shown.closing}"`);
      check(errors.every((e) => /^console: Failed to load resource/.test(e)), `the page threw: ${errors.join('\n')}`);

      // The file field, from there: the same error as the address's.
      await (await page.$('#replayfile')).uploadFile(path.join(served.dir, 'garbage.replay'));
      await page.waitForFunction(() => /garbage\.replay/.test(document.getElementById('closing').textContent), {timeout: 30000});
      const field = await refused(page);
      check(/^\*\*\*Error: garbage\.replay: line 1: /.test(field.closing) && field.offered,
            `the file field's garbage: the page shows "${field.closing}"`);
      check(errors.every((e) => /^console: Failed to load resource/.test(e)), `the page threw: ${errors.join('\n')}`);
    } finally {
      await page.close();
    }
  } finally {
    served.clear();
  }
});

(async () => {
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  server = await serve(pageDir);
  browser = await launch(SIZE);
  try {
    // WEB_TESTS=text: only the tests whose names hold the text.
    for (const t of tests.filter((t) => t.name.includes(process.env.WEB_TESTS || ''))) {
      if (t.pending) {
        skipped++;
        console.log(`skipped ${t.name}: ${t.pending}`);
        continue;
      }
      const start = Date.now();
      try {
        await t.body();
        passed++;
        console.log(`ok      ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
      } catch (e) {
        failed++;
        console.log(`FAILED  ${t.name}: ${e.message}`); if (process.env.STACK) console.log(e.stack);
      }
    }
  } finally {
    await browser.close();
    server.stop();
  }
  if (skipped) console.log(`${skipped} skipped`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
