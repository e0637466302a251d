// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Opens a page in headless Chromium, waits until it shows what is awaited,
// and prints what the page holds as JSON: the title, the message, and the
// #shot, #recording and #bench elements, what --value's expression gives,
// and the addresses the page fetched that were missing. Optionally saves a screenshot of the page.
//
//   node [--experimental-websocket] browser.mjs URL [--until JS] [--timeout S]
//        [--screenshot FILE] [--size WxH] [--scale R] [--touch] [--cpu-profile FILE]
//        [--upload FILE] [--taps KEY,KEY,...] [--downloads DIR]
//        [--views WxH,... --views-out DIR] [--offline SERVER_PID] [--value JS]
//
// --scale is the device pixel ratio; --touch makes a phone of it (a touch
// screen, no mouse). --taps taps the page's buttons of those names, in
// turn (a step "@JS" waits for JS instead), once the page shows what is
// awaited, and then waits for --until-taps JS (by default the same). --downloads keeps what the page
// downloads in DIR. --views shows the page at each size in turn
// and saves, for each, DIR/N.screen.png (what the screen shows, in device
// pixels), DIR/N.canvas.png (the canvas's own bitmap) and DIR/N.box (the
// canvas's place on the screen: x y width height, in device pixels).
// --offline visits once, waits for the page to be kept for offline use,
// stops the server (its process id) and visits again.
//
// The browser talks over its debugging protocol on a loopback port of its
// own choosing, with a fresh profile that is removed at the end.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Newer node has a WebSocket of its own; older takes Debian's node-ws.
const Socket = globalThis.WebSocket ?? createRequire(import.meta.url)('ws');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const url = args[0];
const until = option('--until', "document.title === 'shot ready'");
const timeoutSeconds = Number(option('--timeout', '60'));
const screenshot = option('--screenshot', '');
const profileOut = option('--cpu-profile', '');
// A file given to the page's "Add molecule…" picker once the program runs;
// the page is then loaded again, so what it kept is what the run sees.
const upload = option('--upload', '');
// A page opened first, in the same profile, until its program runs (or
// until what is given).
const first = option('--first', '');
const firstUntil = option('--first-until', "document.body.dataset.running === 'yes'");
const value = option('--value', 'null');
const [width, height] = option('--size', '1024x768').split('x').map(Number);
const scale = Number(option('--scale', '1'));
const touch = args.includes('--touch');
const taps = option('--taps', '');
const untilTaps = option('--until-taps', until);
const downloads = option('--downloads', '');
const views = option('--views', '');
const viewsOut = option('--views-out', '');
const serverPid = Number(option('--offline', '0'));
if (!url) {
  console.error('Usage: browser.mjs URL [--until JS] [--timeout S] [--screenshot FILE] [--size WxH]');
  process.exit(2);
}

const profile = mkdtempSync(join(tmpdir(), 'sphera-chromium-'));
const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
  `--window-size=${width},${height}`, `--force-device-scale-factor=${scale}`, 'about:blank'];
// The browser's sandbox refuses to start as root; only then is it left off.
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
// In a process group of its own, so that its helpers end with it.
const browser = spawn('chromium', flags, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
const stopBrowser = (signal) => {
  try {
    process.kill(-browser.pid, signal);
  } catch (error) {
    // already gone
  }
};

let finished = false;
function finish(status, output) {
  if (finished) return;
  finished = true;
  if (output !== undefined) process.stdout.write(JSON.stringify(output) + '\n');
  stopBrowser('SIGTERM');
  const removeProfile = () => {
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 30, retryDelay: 100 });
    } catch (error) {
      console.error(`Cannot remove ${profile}: ${error.message}`);
    }
  };
  browser.once('exit', () => {
    // Its helpers may still be closing files in the profile.
    setTimeout(() => {
      stopBrowser('SIGKILL');
      removeProfile();
      process.exit(status);
    }, 300);
  });
  setTimeout(() => {
    stopBrowser('SIGKILL');
    removeProfile();
    process.exit(status);
  }, 3000).unref();
}
const deadline = setTimeout(() => {
  console.error(`Timed out after ${timeoutSeconds} s waiting for: ${until}`);
  finish(1, undefined);
}, timeoutSeconds * 1000);
browser.on('error', (error) => {
  console.error(`Cannot start chromium: ${error.message}`);
  finish(1, undefined);
});

let buffered = '';
browser.stderr.on('data', (chunk) => {
  buffered += chunk;
  const found = buffered.match(/DevTools listening on (ws:\/\/\S+)/);
  if (found) {
    buffered = '';
    browser.stderr.removeAllListeners('data');
    browser.stderr.resume();
    drive(found[1]).catch((error) => {
      console.error(`The browser run failed: ${error.message}`);
      finish(1, undefined);
    });
  }
});

async function drive(browserAddress) {
  const port = new URL(browserAddress).port;
  const targets = await fetch(`http://127.0.0.1:${port}/json/list`).then((r) => r.json());
  const page = targets.find((t) => t.type === 'page');
  const socket = new Socket(page.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('cannot reach the page'));
  });
  let nextId = 1;
  const pending = new Map();
  const missing = new Set();
  const fromNetwork = new Set();
  const failedLoads = new Set();
  const downloadsBegun = new Set();
  const downloadsEnded = new Set();
  const downloadNames = [];
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id && pending.has(message.id)) {
      pending.get(message.id)(message);
      pending.delete(message.id);
    } else if (message.method === 'Network.responseReceived') {
      const response = message.params.response;
      if (response.status >= 400) missing.add(`${response.status} ${response.url}`);
      if (!response.fromServiceWorker) fromNetwork.add(response.url);
    } else if (message.method === 'Page.downloadWillBegin') {
      downloadsBegun.add(message.params.guid);
      downloadNames.push(message.params.suggestedFilename);
    } else if (message.method === 'Browser.downloadProgress' && message.params.state !== 'inProgress') {
      downloadsEnded.add(message.params.guid);
    } else if (message.method === 'Network.loadingFailed' && !message.params.canceled) {
      failedLoads.add(message.params.errorText);
    } else if (message.method === 'Runtime.consoleAPICalled') {
      console.error('console: ' + message.params.args.map((a) => a.value).join(' '));
    } else if (message.method === 'Runtime.exceptionThrown') {
      // The text alone is often only "Uncaught": the thrown value says what.
      const details = message.params.exceptionDetails;
      console.error('exception: ' + details.text + ' ' + (details.exception?.description ?? ''));
    }
  };
  const send = (method, params = {}) => new Promise((resolve) => {
    const id = nextId++;
    pending.set(id, resolve);
    socket.send(JSON.stringify({ id, method, params }));
  });
  const evaluate = async (expression) => {
    const reply = await send('Runtime.evaluate', { expression, returnByValue: true });
    return reply.result && reply.result.result ? reply.result.result.value : undefined;
  };

  await send('Runtime.enable');
  await send('Page.enable');
  await send('Network.enable');
  await send('Emulation.setDeviceMetricsOverride',
             { width, height, deviceScaleFactor: 0, mobile: touch });
  if (touch) await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (downloads) {
    await send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  }
  if (profileOut) {
    await send('Profiler.enable');
    await send('Profiler.setSamplingInterval', { interval: 100 });
    await send('Profiler.start');
  }
  const waitFor = async (condition) => {
    for (;;) {
      if (await evaluate(`(() => { try { return !!(${condition}); } catch (e) { return false; } })()`)) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };
  if (upload) {
    await send('Page.navigate', { url: url.split('?')[0] });
    await waitFor("document.body.dataset.running === 'yes'");
    const documentNode = await send('DOM.getDocument');
    const input = await send('DOM.querySelector',
                             { nodeId: documentNode.result.root.nodeId, selector: '#file' });
    await send('DOM.setFileInputFiles', { nodeId: input.result.nodeId, files: [upload] });
    await waitFor("document.getElementById('message').textContent !== ''");
    const said = await evaluate("document.getElementById('message').textContent");
    if (!said.startsWith('Added')) throw new Error(`the page refused the file: ${said}`);
  }
  if (first) {
    await send('Page.navigate', { url: first });
    await waitFor(firstUntil);
  }
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  if (serverPid) {
    await send('Page.navigate', { url });
    await waitFor("navigator.serviceWorker.controller && document.body.dataset.offline === 'ready'");
    process.kill(serverPid, 'SIGTERM');
    // Gone once it refuses a connection.
    for (;;) {
      try {
        await fetch(new URL(url).origin);
      } catch (error) {
        break;
      }
      await sleep(50);
    }
    missing.clear();
    fromNetwork.clear();
  }
  await send('Page.navigate', { url });
  await waitFor(until);
  if (taps) {
    for (const name of taps.split(',')) {
      // A step "@JS" waits for the page to show JS.
      if (name.startsWith('@')) {
        await waitFor(name.slice(1));
        continue;
      }
      const box = await evaluate(`(() => {
        const button = [...document.querySelectorAll('button')].find((b) =>
          (b.getAttribute('aria-label') || b.textContent).trim() === ${JSON.stringify(name)});
        if (!button || button.offsetParent === null) return null;
        const r = button.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      })()`);
      if (!box) throw new Error(`no button named ${name} shows on the page`);
      // A finger down and up again: the browser makes the tap of it.
      await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [box] });
      await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await sleep(150);
    }
    await waitFor(untilTaps);
  }
  if (views) {
    let n = 0;
    for (const view of views.split(',')) {
      const [w, h] = view.split('x').map(Number);
      await send('Emulation.setDeviceMetricsOverride',
                 { width: w, height: h, deviceScaleFactor: 0, mobile: false });
      // Laid out again, the canvas refitted and the program's picture drawn.
      // (A headless browser may lay the page out only for a picture.)
      await waitFor(`Math.abs(innerWidth - ${w}) <= 1 && Math.abs(innerHeight - ${h}) <= 1`);
      await send('Page.captureScreenshot', { format: 'png' });
      await sleep(500);
      const shown = await evaluate(`(() => {
        document.getElementById('cursor').style.visibility = 'hidden';
        const canvas = document.getElementById('canvas');
        const r = canvas.getBoundingClientRect();
        const d = devicePixelRatio;
        return { box: [r.left * d, r.top * d, r.width * d, r.height * d].map((v) => +v.toFixed(3)).join(' '),
                 bitmap: canvas.toDataURL('image/png') };
      })()`);
      await sleep(100);
      const reply = await send('Page.captureScreenshot', { format: 'png' });
      writeFileSync(join(viewsOut, `${n}.screen.png`), Buffer.from(reply.result.data, 'base64'));
      writeFileSync(join(viewsOut, `${n}.canvas.png`),
                    Buffer.from(shown.bitmap.split(',')[1], 'base64'));
      writeFileSync(join(viewsOut, `${n}.box`), shown.box + '\n');
      ++n;
    }
  }
  while (downloads && downloadsEnded.size < downloadsBegun.size) await sleep(50);
  clearTimeout(deadline);
  // Pages other than the program's have none of its elements.
  const output = await evaluate(`({
    title: document.title,
    message: document.getElementById('message')?.textContent ?? '',
    shot: document.getElementById('shot')?.textContent ?? '',
    recording: document.getElementById('recording')?.textContent ?? '',
    bench: document.getElementById('bench')?.textContent ?? '',
    address: location.href,
    running: document.body.dataset.running || '',
    value: (${value}),
  })`);
  output.missing = [...missing];
  output.downloads = downloadNames;
  output.fromNetwork = [...fromNetwork];
  output.failedLoads = [...failedLoads];
  if (profileOut) {
    const reply = await send('Profiler.stop');
    writeFileSync(profileOut, JSON.stringify(reply.result.profile));
  }
  if (screenshot) {
    const reply = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(screenshot, Buffer.from(reply.result.data, 'base64'));
  }
  socket.close();
  finish(0, output);
}
