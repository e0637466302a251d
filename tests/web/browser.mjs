// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Opens a page in headless Chromium, waits until it shows what is awaited,
// and prints what the page holds as JSON: the title, the message, and the
// #shot, #recording and #bench elements, and what --value's expression
// gives. Optionally saves a screenshot of the page.
//
//   node [--experimental-websocket] browser.mjs URL [--until JS] [--timeout S]
//        [--screenshot FILE] [--size WxH] [--cpu-profile FILE] [--upload FILE]
//        [--value JS]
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
const value = option('--value', 'null');
const [width, height] = option('--size', '1024x768').split('x').map(Number);
if (!url) {
  console.error('Usage: browser.mjs URL [--until JS] [--timeout S] [--screenshot FILE] [--size WxH]');
  process.exit(2);
}

const profile = mkdtempSync(join(tmpdir(), 'sphera-chromium-'));
const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
  `--window-size=${width},${height}`, 'about:blank'];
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
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id && pending.has(message.id)) {
      pending.get(message.id)(message);
      pending.delete(message.id);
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
  await send('Emulation.setDeviceMetricsOverride',
             { width, height, deviceScaleFactor: 1, mobile: false });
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
  await send('Page.navigate', { url });
  await waitFor(until);
  clearTimeout(deadline);
  // Pages other than the program's have none of its elements.
  const output = await evaluate(`({
    title: document.title,
    message: document.getElementById('message')?.textContent ?? '',
    shot: document.getElementById('shot')?.textContent ?? '',
    recording: document.getElementById('recording')?.textContent ?? '',
    bench: document.getElementById('bench')?.textContent ?? '',
    value: (${value}),
  })`);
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
