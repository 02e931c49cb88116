// The README's picture of the page: node screenshot.js PAGE_DIR FILE. The page with
// its default options (-PLAY) in headless Chromium, Play and Classic on its title
// screen, a few moves, turns and drops, one view turned by a drag, then the whole page
// saved as a PNG.
'use strict';
const {serve, launch} = require('./browser');
const {WebGame} = require('./webgame');

const [pageDir, file] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

(async () => {
  const server = await serve(pageDir);
  const browser = await launch({width: 760, height: 820});
  try {
    const errors = [];
    // The default page opens on its title screen: Play, Classic.
    const game = await WebGame.title(browser, server.url, errors);
    await game.key('Enter');
    await game.key('Enter');
    await game.page.waitForFunction(() => /^Time: /m.test(Module.vierfallText()), {timeout: 5000});
    const c = game.width >> 1;
    await game.move(c, c);
    for (const keys of [['4', 'Space'], ['q', '2', 'Space'], ['6', '6', 'Space'], ['8', 'w', 'Space'], ['e', '9']]) {
      for (const k of keys) {
        await game.key(k);
        await sleep(120);
      }
    }
    await game.drag(c - 200, c + 140, c - 150, c + 190);
    await sleep(300);
    await game.page.screenshot({path: file});
    if (errors.length) throw new Error(`the console shows errors: ${errors.join('; ')}`);
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => {
  console.error(`screenshot: ${e.message}`);
  process.exit(1);
});
