// The page in headless Chromium, driven like the native game (web/test/native.js):
// keys and clicks through puppeteer, frames read from the canvas right after the
// game drew them.
'use strict';
const {openPage, loadPage} = require('./browser');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class WebGame {
  // Opens the page with these options (null: none in the address, the page's
  // defaults); errors collects the console's errors.
  // device: a device to emulate (browser.js's openPage).
  static async start(browser, url, args, errors, query, device) {
    const game = new WebGame();
    const address = args === null ? url : `${url}?args=${encodeURIComponent(args.join(' '))}${query || ''}`;
    game.page = await openPage(browser, address, errors, device);
    await game.place();
    return game;
  }

  // Opens the page at an address that opens on the title screen (the default, or
  // "-PLAY" alone), once the title screen is drawn: it draws one frame and waits.
  // device: as start's.
  static async title(browser, url, errors, args, device) {
    const game = new WebGame();
    const address = args ? `${url}?args=${encodeURIComponent(args.join(' '))}` : url;
    game.page = await loadPage(browser, address, errors, device);
    game.device = device;
    await game.page.waitForFunction(() => window.Module && Module.vierfallFrames && Module.vierfallFrames() >= 1 &&
                                    /^Learn to play$/m.test(Module.vierfallText()), {timeout: 30000, polling: 50});
    await game.place();
    return game;
  }

  // Where the canvas is on the page, once the page has settled.
  async place() {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    this.box = box;
    this.width = Math.round(box.width);
    this.height = Math.round(box.height);
    await sleep(300);
  }

  // Where the last frame drew each of its strings, in CSS pixels of the page.
  async places() {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left, y: r.top};
    });
    return (await this.page.evaluate(() => Module.vierfallTextPlaces())).map((p) =>
      Object.assign(p, {x: box.x + p.left + p.width / 2, y: box.y + p.top + p.height / 2}));
  }

  // A tap (on a device with touch) or a click on the middle of the string of the last
  // frame that is text, or that the pattern matches.
  async tapText(text) {
    const places = await this.places();
    const place = places.find((p) => (text instanceof RegExp ? text.test(p.text) : p.text === text));
    if (!place) {
      throw new Error(`no "${text}" drawn: ${places.map((p) => p.text).join(' | ')}; the frame's text:\n${await this.text()}`);
    }
    const touch = await this.page.evaluate(() => navigator.maxTouchPoints > 0);
    if (touch) await this.page.touchscreen.tap(place.x, place.y);
    else await this.page.mouse.click(place.x, place.y);
  }

  async key(name, modifier) {
    const keyboard = this.page.keyboard;
    if (modifier) await keyboard.down(modifier);
    await keyboard.press(name);
    if (modifier) await keyboard.up(modifier);
  }

  async move(x, y) {
    await this.page.mouse.move(this.box.x + x, this.box.y + y);
  }

  async click(x, y, button, modifier) {
    await this.move(x, y);
    if (modifier) await this.page.keyboard.down(modifier);
    await this.page.mouse.click(this.box.x + x, this.box.y + y, {button: ['', 'left', 'middle', 'right'][button]});
    if (modifier) await this.page.keyboard.up(modifier);
  }

  // A left drag from (x0, y0) to (x1, y1) in a few steps.
  async drag(x0, y0, x1, y1) {
    await this.move(x0, y0);
    await this.page.mouse.down();
    const steps = 6;
    for (let i = 1; i <= steps; i++) {
      await this.move(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
      await sleep(16);
    }
    await this.page.mouse.up();
  }

  // The next frame's pixels, RGBA with rows from the bottom; null once the game ended.
  async frame() {
    const data = await this.page.evaluate(async () => {
      const frame = await Module.vierfallCapture();
      if (!frame) return null;
      let text = '';
      for (let i = 0; i < frame.pixels.length; i += 0x8000)
        text += String.fromCharCode.apply(null, frame.pixels.subarray(i, i + 0x8000));
      return {width: frame.width, height: frame.height, base64: btoa(text)};
    });
    if (!data) return null;
    return {width: data.width, height: data.height, channels: 4, top: false,
            pixels: Buffer.from(data.base64, 'base64')};
  }

  frames() { return this.page.evaluate(() => Module.vierfallFrames()); }
  ended() { return this.page.evaluate(() => Module.vierfallEnded()); }
  text() { return this.page.evaluate(() => Module.vierfallText()); }
  closing() {
    return this.page.evaluate(() => {
      const end = document.getElementById('end');
      return end.hidden ? null : document.getElementById('closing').textContent;
    });
  }

  async stop() { await this.page.close(); }
}

module.exports = {WebGame};
