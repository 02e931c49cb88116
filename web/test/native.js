// The game's own program in the X server of $DISPLAY, driven as the page is: keys
// and clicks through xdotool, frames through ImageMagick's import.
'use strict';
const {spawn, execFileSync} = require('child_process');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function xdotool(...args) {
  return execFileSync('xdotool', args, {encoding: 'utf8'}).trim();
}

// xdotool's names for the keys the scripts use (puppeteer's names).
const KEYS = {
  Space: 'space', Escape: 'Escape', F3: 'F3', ArrowLeft: 'Left', ArrowRight: 'Right',
  ArrowUp: 'Up', ArrowDown: 'Down', PageUp: 'Prior', PageDown: 'Next', Home: 'Home', End: 'End',
  '?': 'question',
};
const MODIFIERS = {Alt: 'alt', Control: 'ctrl', Shift: 'shift'};

class NativeGame {
  // Starts the program with the options; resolves once its window is there.
  static async start(program, args) {
    const game = new NativeGame();
    game.stdout = '';
    game.exited = null;
    game.child = spawn(program, args, {stdio: ['ignore', 'pipe', 'pipe']});
    game.child.stdout.on('data', (d) => { game.stdout += d; });
    game.child.stderr.on('data', (d) => { game.stdout += d; });
    game.child.on('exit', (code) => { game.exited = code; });
    for (let i = 0; i < 200 && !game.window; i++) {
      try {
        game.window = xdotool('search', '--onlyvisible', '--name', '^(4-D Kubofall|Vierfall)$').split('\n')[0];
      } catch (e) {
        await sleep(100);
      }
    }
    if (!game.window) throw new Error(`the game's window did not appear; it printed: ${game.stdout}`);
    const geometry = xdotool('getwindowgeometry', '--shell', game.window);
    game.width = Number(/WIDTH=(\d+)/.exec(geometry)[1]);
    game.height = Number(/HEIGHT=(\d+)/.exec(geometry)[1]);
    await sleep(500);
    return game;
  }

  async key(name, modifier) {
    const key = KEYS[name] || name;
    xdotool('key', '--clearmodifiers', modifier ? `${MODIFIERS[modifier]}+${key}` : key);
  }

  async move(x, y) {
    xdotool('mousemove', '--window', this.window, String(x), String(y));
  }

  // A click of button 1 (left), 2 (middle) or 3 (right), with a modifier held or not.
  async click(x, y, button, modifier) {
    await this.move(x, y);
    if (modifier) xdotool('keydown', MODIFIERS[modifier]);
    xdotool('click', String(button));
    if (modifier) xdotool('keyup', MODIFIERS[modifier]);
  }

  // The window's pixels: {width, height, rgb} with rows from the top.
  async frame() {
    const rgb = execFileSync('import', ['-window', this.window, '-depth', '8', 'rgb:-'], {maxBuffer: 64 << 20});
    return {width: this.width, height: this.height, channels: 3, top: true, pixels: rgb};
  }

  async waitExit(ms) {
    for (let waited = 0; this.exited === null && waited < ms; waited += 50) await sleep(50);
    return this.exited;
  }

  stop() {
    if (this.exited === null) this.child.kill();
  }
}

module.exports = {NativeGame};
