// The page's speed in headless Chromium, batched (the page as it is) against every
// primitive drawn on its own (?batch=0), and whether the two draw the same frames.
//   node bench.js PAGE_DIR [SECONDS]
// Prints Markdown rows for scripts/bench.sh's table.
'use strict';
const {serve, launch} = require('./browser');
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
    server.stop();
  }
})().catch((e) => {
  console.error(`bench: ${e.message}`);
  process.exit(1);
});
