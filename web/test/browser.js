// Headless Chromium for the page's tests and benchmark: the server on the loopback
// address, the browser with software GL (SwiftShader), the console's errors.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// Starts web/tools/serve.js on 127.0.0.1, on a free port or the one given; resolves
// to {url, stop}, stop resolving once the server is gone.
function serve(dir, port) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(__dirname, '..', 'tools', 'serve.js'), dir, String(port || 0)],
                        {stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    child.stdout.on('data', (data) => {
      out += data;
      const m = /^(http:\/\/127\.0\.0\.1:\d+\/)$/m.exec(out);
      if (m) {
        const gone = new Promise((done) => child.on('exit', done));
        resolve({url: m[1], stop: () => { child.kill(); return gone; }});
      }
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened`)));
  });
}

// The browser, in a fresh profile that is removed when it closes; more: further
// switches of Chromium's.
async function launch(size, more) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vierfall-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    `--user-data-dir=${profile}`,
    `--window-size=${size.width},${size.height}`,
  ].concat(more || []);
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args,
    defaultViewport: {width: size.width, height: size.height, deviceScaleFactor: size.scale || 1},
    userDataDir: profile,
    // A call into the page that has not answered in this time will not: fail then.
    protocolTimeout: 60000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A new page that records console errors and uncaught exceptions into errors, loaded
// from url (the game not waited for); device: puppeteer's name of a device to emulate
// ('Pixel 5'), a viewport ({width, height, deviceScaleFactor}), or none.
async function loadPage(browser, url, errors, device) {
  const page = await browser.newPage();
  if (typeof device === 'string') await page.emulate(puppeteer.KnownDevices[device]);
  else if (device) await page.setViewport(device);
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  await page.goto(url, {waitUntil: 'load'});
  return page;
}

// The same, once the game has drawn its first frames.
async function openPage(browser, url, errors, device) {
  const page = await loadPage(browser, url, errors, device);
  await page.waitForFunction(() => window.Module && Module.vierfallFrames && Module.vierfallFrames() > 1,
                             {timeout: 30000});
  return page;
}

module.exports = {serve, launch, loadPage, openPage};
