// The page's speed in headless Chromium, batched (the page as it is) against every
// primitive drawn on its own (?batch=0), and whether the two draw the same frames;
// then -PLAY's frame while a view is dragged over the full pile of bench/FrameBench.cpp
// against over an empty board (the rows that start with "drag ").
//   node bench.js PAGE_DIR [SECONDS]
// Prints Markdown rows for scripts/bench.sh's table.
'use strict';
const fs = require('fs');
const {serve, launch, loadPage} = require('./browser');
const {WebGame} = require('./webgame');

const [pageDir, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 3);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Frames per second of -AUTOPLAY 0 -HUD once 20 pieces have landed.
async function framesPerSecond(browser, url, query) {
  const errors = [];
  const game = await WebGame.start(browser, url, ['-AUTOPLAY', '0', '-HUD'], errors, query);
  try {
    for (let waited = 0; ; waited += 200) {
      const m = /^Pieces: (\d+)$/m.exec(await game.text());
      if (m && Number(m[1]) >= 20) break;
      if (waited > 120000) throw new Error('20 pieces did not land in 2 minutes');
      await sleep(200);
    }
    const start = [await game.frames(), Date.now()];
    await sleep(seconds * 1000);
    const end = [await game.frames(), Date.now()];
    if (await game.ended()) throw new Error('the game ended while it was measured');
    return (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
  } finally {
    await game.stop();
  }
}

// The same drops in a batched and an unbatched page, one after the other (a page
// in the background draws no frames): how many of the frames taken after 0, 5, 10
// and 20 of them are the same pixel for pixel.
async function sameFrames(browser, url) {
  const args = ['-NOFALL', '-GHOST', '-SEED', '7'];
  const moments = [0, 5, 10, 20];
  const sides = ['4', '2', '6', '8', '1', '9'];
  const taken = [];
  for (const query of ['', '&batch=0']) {
    const errors = [];
    const game = await WebGame.start(browser, url, args, errors, query);
    const frames = [];
    try {
      await game.move(492, 492);
      for (let drops = 0; drops <= moments[moments.length - 1]; drops++) {
        if (moments.includes(drops)) {
          await sleep(200);
          const frame = await game.frame();
          if (!frame) break;
          frames.push(frame.pixels);
        }
        await game.key(sides[drops % sides.length]);
        await game.key('Space');
      }
    } finally {
      await game.stop();
    }
    taken.push(frames);
  }
  const count = Math.min(taken[0].length, taken[1].length);
  let same = 0;
  for (let i = 0; i < count; i++)
    if (taken[0][i].equals(taken[1][i])) same++;
  return {same, taken: count, moments: moments.slice(0, count)};
}

// ---- -PLAY's frame while a view is dragged, over the full pile and an empty board

// The page's settings (the text of vierfall.conf, in the page's storage under the
// key of its path): the start views of bench_frame (flat) and no pause when the tab
// is in the background.
const SETTINGS_KEY = 'vierfall file /home/web_user/.config/vierfall/vierfall.conf';
const SETTINGS = 'views = flat\npause-when-away = no\n';

// The processor time so far of the browser and every process under it (the GPU
// process's SwiftShader threads among them), in clock ticks.
function browserTicks(browser) {
  const parent = {};
  const ticks = {};
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent[pid] = fields[1];
      ticks[pid] = Number(fields[11]) + Number(fields[12]);
    } catch (e) {
      // gone meanwhile
    }
  }
  const root = String(browser.process().pid);
  let sum = 0;
  for (const pid in ticks) {
    let p = pid;
    while (p && p !== root && p !== '1' && p !== '0') p = parent[p];
    if (p === root) sum += ticks[pid];
  }
  return sum;
}
const TICK_MS = 10;  // a clock tick of /proc, USER_HZ: 100 a second on Linux

// One block of a dragged view in game's page, to the front: the top left view turned
// 3 by 1 pixels at each of the browser's animation frames (back and forth, so that the
// pointer stays in its quadrant), as bench_frame drags it. Frames, milliseconds and
// the browser's processor ticks.
async function dragBlock(browser, game, seconds) {
  await game.page.bringToFront();
  await game.move(200, 200);
  await game.page.mouse.down();
  const t0 = browserTicks(browser);
  const block = await game.page.evaluate((seconds) => new Promise((resolve) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    let x = box.left + 200;
    let y = box.top + 200;
    let n = 0;
    const f0 = Module.vierfallFrames();
    const start = performance.now();
    function step() {
      const dx = Math.floor(n / 40) % 2 ? -3 : 3;
      x += dx;
      y += dx / 3;
      n++;
      window.dispatchEvent(new MouseEvent('mousemove', {clientX: x, clientY: y, buttons: 1, bubbles: true}));
      if (performance.now() - start < seconds * 1000) requestAnimationFrame(step);
      else resolve({frames: Module.vierfallFrames() - f0, ms: performance.now() - start});
    }
    requestAnimationFrame(step);
  }), seconds);
  block.ticks = browserTicks(browser) - t0;
  await game.page.mouse.up();
  if (await game.ended()) throw new Error('the game ended while it was measured');
  return block;
}

function median(values) {
  const v = values.slice().sort((a, b) => a - b);
  const m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// -PLAY -NOFALL over the full pile (630 cells, bench/BenchPile.h, put by the page's
// bench-only call) and over an empty board, each in a tab of its own, measured in
// alternating blocks (a tab in the background draws nothing): the medians of frames
// per second and of the processor milliseconds a frame, and of the ratios of paired
// blocks.
async function draggedFrames(browser, url, seconds) {
  const errors = [];
  const first = await loadPage(browser, `${url}?args=-SCORES`, errors);
  await first.evaluate((key, text) => localStorage.setItem(key, text), SETTINGS_KEY, SETTINGS);
  await first.close();
  const games = [];
  try {
    for (const cells of [630, 0]) {
      const game = await WebGame.start(browser, url, ['-PLAY', '-NOFALL'], errors);
      games.push(game);
      const put = await game.page.evaluate((n) => Module._VierfallBenchPile(n), cells);
      if (put !== cells) throw new Error(`the page's pile holds ${put} cells, not ${cells}`);
      await dragBlock(browser, game, 0.5);  // the first frames over the pile
    }
    const blocks = [[], []];
    for (let round = 0; round < 5; round++)
      for (let i = 0; i < 2; i++) blocks[i].push(await dragBlock(browser, games[i], Math.max(1, seconds / 3)));
    if (errors.length) throw new Error(`the console shows errors: ${errors.join('; ')}`);
    const fps = (b) => (b.frames * 1000) / b.ms;
    const cpu = (b) => (b.ticks * TICK_MS) / b.frames;
    return {
      fps: blocks.map((list) => median(list.map(fps))),
      cpu: blocks.map((list) => median(list.map(cpu))),
      fpsRatio: median(blocks[0].map((b, i) => fps(b) / fps(blocks[1][i]))),
      cpuRatio: median(blocks[0].map((b, i) => cpu(b) / cpu(blocks[1][i]))),
      frames: blocks.flat().reduce((sum, b) => sum + b.frames, 0),
    };
  } finally {
    for (const game of games) await game.stop();
  }
}

(async () => {
  const server = await serve(pageDir);
  const browser = await launch({width: 985, height: 1200});
  try {
    const batched = await framesPerSecond(browser, server.url, '');
    const unbatched = await framesPerSecond(browser, server.url, '&batch=0');
    const frames = await sameFrames(browser, server.url);
    console.log(`| Page in headless Chromium (SwiftShader), 985 x 985, -AUTOPLAY 0 -HUD after 20 landings: frames per second (floor: every primitive a draw call) | ${batched.toFixed(1)} | ${unbatched.toFixed(1)} | ${(batched / unbatched).toFixed(2)} |`);
    console.log(`| Page: frames the same pixel for pixel batched and unbatched (-NOFALL -GHOST -SEED 7, after ${frames.moments.join(', ')} drops) | ${frames.same} of ${frames.taken} | | |`);
  } finally {
    await browser.close();
  }
  // A browser of its own without the limit of 60 frames a second, so that the empty
  // board shows how fast the page can draw.
  const unlimited = await launch({width: 985, height: 1200}, ['--disable-gpu-vsync', '--disable-frame-rate-limit']);
  try {
    const d = await draggedFrames(unlimited, server.url, seconds);
    const what = 'Page -PLAY -NOFALL frame while a view is dragged, headless Chromium (SwiftShader, no frame rate limit), 985 x 985';
    console.log(`drag | ${what}: frames per second, full pile (630 cells) (floor: empty board) | ${d.fps[0].toFixed(1)} | ${d.fps[1].toFixed(1)} | ${d.fpsRatio.toFixed(2)} |`);
    console.log(`drag | ${what}: CPU ms per frame, all the browser's processes, full pile (630 cells) (floor: empty board) | ${d.cpu[0].toFixed(1)} | ${d.cpu[1].toFixed(1)} | ${d.cpuRatio.toFixed(2)} |`);
  } finally {
    await unlimited.close();
    server.stop();
  }
})().catch((e) => {
  console.error(`bench: ${e.message}`);
  process.exit(1);
});
