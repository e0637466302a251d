// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the WebAssembly programs: it chooses and starts one, hands
// it the molecules and the keys, puts its screen on the canvas, and keeps
// the molecules a person adds in the browser's own storage.
//
// The address can drive it (the tests do): ?program=4|16, &keys=… (a key
// script, URL-encoded), &shot=1 (the screen as a PNG data URL in #shot once
// the script is used up, and each finished recording as a GIF data URL in
// #recording), &bench=1 (the sheet's time in #bench), &fps=N,
// &waits=asyncify (the build for browsers that cannot suspend WebAssembly,
// even in one that can). A fragment made by Share (page_share.js) opens
// the view it holds.
'use strict';

(function () {
  const address = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const cursorMark = document.getElementById('cursor');
  const context = canvas.getContext('2d');
  const message = document.getElementById('message');
  const programChoice = document.getElementById('program');
  const fpsInput = document.getElementById('fps');
  const recordButton = document.getElementById('record');
  const sizeChoice = document.getElementById('save-size');

  // The type-ahead buffer of the old keyboard holds this many; more are lost.
  const kTypeAhead = 64;
  const kFolder = '/molecules';
  const kConvertible = /\.(xyz|pdb|ent|mol|sdf)$/i;
  // The page's commands travel in the key queue, after the keys typed
  // before them (web.cpp knows the same codes).
  const kToggleRecording = 256;

  function say(text, isError) {
    message.textContent = text;
    message.className = isError ? 'error' : '';
  }

  // A fault in the page or the program is shown, not left to the console.
  window.addEventListener('error', (event) => say('The page failed: ' + event.message, true));
  window.addEventListener('unhandledrejection',
                          (event) => say('The page failed: ' + event.reason, true));

  // --- Settings from the address ---------------------------------------
  let program = address.get('program') || '4';
  if (program !== '4' && program !== '16') {
    say('The address asks for program ' + program + '; there are only 4 and 16. ' +
        'Starting the four-colour program.', true);
    program = '4';
  }
  programChoice.value = program;
  const fpsAsked = Number(address.get('fps'));
  if (Number.isInteger(fpsAsked) && fpsAsked >= 1 && fpsAsked <= 240) fpsInput.value = fpsAsked;
  // One module runs either program, told which as it starts. It comes in
  // two builds: where the browser suspends WebAssembly itself (JavaScript
  // promise integration) the faster one runs; elsewhere the one the
  // toolchain rewrote to wait.
  const canSuspend = typeof WebAssembly.Suspending === 'function' &&
                     typeof WebAssembly.promising === 'function';
  const buildSuffix = canSuspend && address.get('waits') !== 'asyncify' ? '' : '-asyncify';
  // The address's key script types into the first run only; a restart
  // from the page starts with the keyboard alone.
  let firstRun = true;

  // --- Molecules: the samples and the person's own (IndexedDB) -----------
  let samples = null;

  async function loadSamples() {
    if (samples) return samples;
    const list = await fetch('samples/index.txt').then((r) => r.text());
    const names = list.split('\n').filter((name) => name);
    samples = await Promise.all(names.map(async (name) => {
      const bytes = await fetch('samples/' + name).then((r) => r.arrayBuffer());
      return { name, bytes: new Uint8Array(bytes) };
    }));
    return samples;
  }

  function openStore() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) return reject(new Error('this browser keeps no files for pages'));
      const request = indexedDB.open('sphera', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('molecules', { keyPath: 'name' });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  async function storeAction(mode, act) {
    const db = await openStore();
    try {
      return await new Promise((resolve, reject) => {
        const transaction = db.transaction('molecules', mode);
        const request = act(transaction.objectStore('molecules'));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
      });
    } finally {
      db.close();
    }
  }

  async function addedMolecules() {
    try {
      return await storeAction('readonly', (store) => store.getAll());
    } catch (error) {
      return [];
    }
  }

  // --- One run of a program -----------------------------------------------
  // Each run has its own page object, so a stopped run that is still
  // winding down cannot touch the next one.
  let current = null;
  // The module is loaded and compiled once; every run, of either program,
  // is a fresh instance of it.
  let loaded = null;

  function loadScript(file) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = file;
      script.onload = () => resolve(window.Sphera);
      script.onerror = () => reject(new Error('cannot load ' + file));
      document.head.appendChild(script);
    });
  }

  function loadModule() {
    if (!loaded) {
      const name = 'sphera' + buildSuffix;
      const compiled = WebAssembly.compileStreaming(fetch(name + '.wasm'))
        .catch((error) => { throw new Error('cannot load ' + name + '.wasm: ' + error.message); });
      loaded = Promise.all([loadScript(name + '.js'), compiled])
        .then(([factory, wasm]) => ({ factory, wasm }));
      loaded.catch(() => { loaded = null; });
    }
    return loaded;
  }

  function makeRun(which, keyScript) {
    const run = {
      which,
      keys: [],
      // The recordings the page's button started, by their path.
      numbered: new Set(),
      buttonPressed: false,
      stopped: false,
      waker: null,
      screen: null,
      module: null,

      // Calls from the program (the backend's side is in web.cpp).
      takeKey() {
        return this.keys.length ? this.keys.shift() : -1;
      },
      fps() {
        const fps = Number(fpsInput.value);
        return Number.isFinite(fps) ? Math.round(fps) : 30;
      },
      pictureWidth() {
        return canvas.width;
      },
      pictureHeight() {
        return canvas.height;
      },
      sleep(ms, wakeUp) {
        let done = false;
        let timer = null;
        const wake = () => {
          if (done) return;
          done = true;
          if (timer !== null) clearTimeout(timer);
          this.waker = null;
          wakeUp();
        };
        this.waker = wake;
        if (ms >= 0) timer = setTimeout(wake, ms);
      },
      setScreen(pixels, width, height, palette, colours) {
        const words = new Uint32Array(this.module.HEAPU8.buffer, palette, colours);
        this.screen = { pixels, width, height, palette: Array.from(words) };
      },
      // The blinking cursor, in canvas pixels (no width: not shown).
      cursor(x, y, w, h, rgb) {
        if (this !== current) return;
        if (w <= 0 || h <= 0) {
          cursorMark.hidden = true;
          return;
        }
        const box = canvas.getBoundingClientRect();
        const screenBox = canvas.parentElement.getBoundingClientRect();
        const scale = box.width / canvas.width;
        cursorMark.style.left = (box.left - screenBox.left + x * scale) + 'px';
        cursorMark.style.top = (box.top - screenBox.top + y * scale) + 'px';
        cursorMark.style.width = (w * scale) + 'px';
        cursorMark.style.height = (h * box.height / canvas.height) + 'px';
        cursorMark.style.background = '#' + rgb.toString(16).padStart(6, '0');
        cursorMark.hidden = false;
      },
      blit(picture, width, height, x, y, w, h) {
        if (canvas.width !== width || canvas.height !== height || this !== current) return;
        const data = new Uint8ClampedArray(this.module.HEAPU8.buffer, picture, width * height * 4);
        context.putImageData(new ImageData(data, width, height), 0, 0, x, y, w, h);
      },
      setting(name) {
        if (name === 'program') return this.which;
        if (name === 'keys') return keyScript;
        // Recordings take the shape pictures are saved in.
        if (name === 'aspect') return sizeChoice.value === 'shown' ? '4:3' : '';
        return address.get(name) || '';
      },
      event(name, detail) {
        // A recording is finished even by a run that was just replaced.
        if (name === 'recorded') saveRecording(this, detail);
        if (this !== current) return;
        if (name === 'recording' && this.buttonPressed) this.numbered.add(detail);
        if (name === 'recording' || name === 'recorded') this.buttonPressed = false;
        if (name === 'recording' || name === 'recorded' || name === 'ended') {
          showRecording(name === 'recording');
        }
        if (name === 'shot') {
          const shot = document.getElementById('shot');
          shot.textContent = nativePicture().toDataURL('image/png');
          document.title = 'shot ready';
        } else if (name === 'bench') {
          const bench = document.getElementById('bench');
          bench.textContent = Number(detail).toFixed(1) + ' ms';
          bench.hidden = false;
        } else if (name === 'save') {
          download(nativePicture(), detail);
        } else if (name === 'keys-error') {
          this.ended = true;
          showRunning(this);
          say('The key script in the address (keys=…) is malformed: ' + detail +
              '. Nothing was typed and the program did not start; correct the address and load ' +
              'the page again.', true);
        } else if (name === 'menu') {
          chooseLinkedMolecule(this, detail.split('\n').filter((entry) => entry));
        } else if (name === 'viewing') {
          const [fileName, tilt] = detail.split('\n');
          this.viewing = detail ? { fileName, tilt } : null;
        } else if (name === 'ended') {
          say('The program has ended. Press Enter on the screen to start it again.');
          this.ended = true;
          this.viewing = null;
          showRunning(this);
        } else if (name === 'error') {
          say(detail, true);
        }
      },

      // Calls from the page.
      type(key) {
        if (this.keys.length < kTypeAhead) this.keys.push(key);
        if (this.waker) this.waker();
      },
      command(code) {
        this.keys.push(code);
        if (this.waker) this.waker();
      },
      stop() {
        this.stopped = true;
        this.ended = true;
        cursorMark.hidden = true;
        if (this.waker) this.waker();
      },
      redraw() {
        if (this.waker) this.waker();
      },
    };
    return run;
  }

  async function start(which) {
    if (current) current.stop();
    const keyScript = firstRun ? address.get('keys') || '' : '';
    firstRun = false;
    const run = makeRun(which, keyScript);
    current = run;
    run.opening = linkedView;
    linkedView = null;
    showRecording(false);
    fitCanvas();
    let program;
    let files;
    try {
      [program, files] = await Promise.all([loadModule(), loadSamples()]);
    } catch (error) {
      say('The program cannot be loaded (' + error.message + '). The page must be served ' +
          'by a web server, e.g. scripts/web.sh serve.', true);
      return;
    }
    const added = await addedMolecules();
    if (run !== current) return;
    // The toolchain fills in this very object as the module (its memory,
    // its files), and the program starts before the factory's promise
    // settles: the run needs it from the first call.
    const module = {
      spheraPage: run,
      // The compiled module, instantiated afresh (the faster build's script
      // takes this over to hand the program its way of waiting).
      spheraWasm: program.wasm,
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(program.wasm, imports)
          .then((instance) => receiveInstance(instance, program.wasm),
                (error) => say('The program cannot start: ' + error.message, true));
        return {};
      },
      print: () => {},
      printErr: (text) => console.warn(text),
      preRun: [(module) => {
        module.FS.mkdir(kFolder);
        module.FS.mkdir('/convert');
        for (const file of files.concat(added, visiting)) {
          module.FS.writeFile(kFolder + '/' + file.name, new Uint8Array(file.bytes));
        }
      }],
    };
    run.module = module;
    await program.factory(module);
    showRunning(run);
    canvas.focus();
  }

  // The body's data-running is "yes" exactly while the current run's
  // program runs (a malformed key script starts nothing).
  function showRunning(run) {
    if (run !== current) return;
    document.body.dataset.running = run.module && !run.ended ? 'yes' : 'no';
  }

  function restart() {
    say('');
    start(programChoice.value);
  }

  // --- The picture --------------------------------------------------------
  // The canvas keeps the 4:3 shape of the monitors of the time, as large as
  // fits, with one canvas pixel on each device pixel of the screen, so the
  // program's sharp scaling is what shows: its place and size are chosen in
  // device pixels (a canvas at a fractional place or of a fractional size is
  // resampled by the browser, and every edge blurs).
  const screenBox = document.getElementById('screen');

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const box = screenBox.getBoundingClientRect();
    // The box's whole device pixels, from the page's origin.
    const left = Math.ceil((box.left + window.scrollX) * ratio - 0.01);
    const top = Math.ceil((box.top + window.scrollY) * ratio - 0.01);
    const roomWide = Math.floor((box.right + window.scrollX) * ratio + 0.01) - left;
    const roomHigh = Math.floor((box.bottom + window.scrollY) * ratio + 0.01) - top;
    const pixelsWide = Math.max(1, Math.min(roomWide, Math.floor(roomHigh * 4 / 3)));
    const pixelsHigh = Math.max(1, Math.round(pixelsWide * 3 / 4));
    const x = left + Math.floor((roomWide - pixelsWide) / 2);
    const y = top + Math.floor((roomHigh - pixelsHigh) / 2);
    canvas.style.left = (x / ratio - box.left - window.scrollX) + 'px';
    canvas.style.top = (y / ratio - box.top - window.scrollY) + 'px';
    canvas.style.width = (pixelsWide / ratio) + 'px';
    canvas.style.height = (pixelsHigh / ratio) + 'px';
    if (canvas.width !== pixelsWide || canvas.height !== pixelsHigh) {
      canvas.width = pixelsWide;
      canvas.height = pixelsHigh;
      if (current) current.redraw();
    }
  }

  // The screen at its own resolution, one picture pixel per screen pixel.
  function nativePicture() {
    const screen = current && current.screen;
    const out = document.createElement('canvas');
    if (!screen) return out;
    out.width = screen.width;
    out.height = screen.height;
    const image = out.getContext('2d').createImageData(screen.width, screen.height);
    const indices = current.module.HEAPU8.subarray(screen.pixels,
                                                   screen.pixels + screen.width * screen.height);
    for (let i = 0; i < indices.length; ++i) {
      const rgb = screen.palette[indices[i]] || 0;
      image.data[i * 4] = rgb >> 16 & 255;
      image.data[i * 4 + 1] = rgb >> 8 & 255;
      image.data[i * 4 + 2] = rgb & 255;
      image.data[i * 4 + 3] = 255;
    }
    out.getContext('2d').putImageData(image, 0, 0);
    return out;
  }

  function saveBlob(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function download(pictureCanvas, name) {
    pictureCanvas.toBlob((blob) => saveBlob(blob, name), 'image/png');
  }

  // Names for what the page saves: the program and the time, and a number
  // after it when the same second has already given one, so no download
  // is ever named as an earlier one of this visit.
  const namesGiven = new Set();
  function freshName(which, extension) {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    const base = 'sphera' + which + '-' + stamp;
    let name = base + extension;
    for (let n = 2; namesGiven.has(name); ++n) name = base + '-' + n + extension;
    namesGiven.add(name);
    return name;
  }

  function savePicture() {
    if (!current || !current.screen) return;
    download(sizeChoice.value === 'native' ? nativePicture() : canvas, freshName(current.which, '.png'));
    canvas.focus();
  }

  // --- Recordings ---------------------------------------------------------
  // The program writes a recording into its memory; once it is complete it
  // is downloaded under its own name and emptied there. The empty name
  // stays, so the next recording takes the next number, as in a folder.
  function saveRecording(run, path) {
    let bytes;
    try {
      bytes = run.module.FS.readFile(path);
      run.module.FS.truncate(path, 0);
    } catch (error) {
      say('The recording ' + path + ' cannot be read (' + (error.code || error) + ').', true);
      return;
    }
    // A key script's {record FILE} keeps its name; the button's numbered
    // recordings start again at 1 in each run, so they take the page's.
    const file = path.split('/').pop();
    const name = run.numbered.has(path) ? freshName(run.which, '.gif') : file;
    saveBlob(new Blob([bytes], { type: 'image/gif' }), name);
    if (address.get('shot') === '1') {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      document.getElementById('recording').textContent = 'data:image/gif;base64,' + btoa(text);
    }
  }

  function showRecording(recording) {
    recordButton.textContent = recording ? 'Stop recording' : 'Record GIF';
  }

  function toggleRecording() {
    if (current && current.module && !current.ended) {
      current.buttonPressed = true;
      current.command(kToggleRecording);
    }
    canvas.focus();
  }

  // --- Keys ---------------------------------------------------------------
  function keyCode(event) {
    if (event.altKey || event.metaKey) return -1;
    if (event.ctrlKey) return event.key === 'c' || event.key === 'C' ? 3 : -1;
    switch (event.key) {
      case 'Enter': return 13;
      case 'Backspace': return 8;
      case 'Escape': return 27;
      default: break;
    }
    if (event.key.length !== 1) return -1;
    const code = event.key.charCodeAt(0);
    return code >= 32 && code <= 126 ? code : -1;
  }

  document.addEventListener('keydown', (event) => {
    // The page's own controls keep their keys.
    if (event.target !== canvas && event.target !== document.body) return;
    const key = keyCode(event);
    if (key < 0 || !current) return;
    event.preventDefault();
    press(key);
  });

  // A key for the program, from the keyboard or the on-screen keypad
  // (page_keypad.js): after the end, Enter starts the program again.
  function press(key) {
    if (!current) return;
    if (current.ended && key === 13) {
      restart();
    } else {
      current.type(key);
    }
  }
  window.spheraPage = { press, canvas };

  // --- Adding molecules ---------------------------------------------------
  // The converter runs inside the program's module: the same library and
  // the same messages as mol2dat.
  function convert(module, name, bytes, residues) {
    const input = '/convert/' + name;
    const failed = (what, error) => new Error(what + ' (' + (error.code || error.errno || error) + ')');
    try {
      module.FS.writeFile(input, bytes);
    } catch (error) {
      throw failed('Cannot hand ' + name + ' to the converter', error);
    }
    const size = module.lengthBytesUTF8(input) + 1;
    const text = module._malloc(size);
    module.stringToUTF8(input, text, size);
    const result = module.UTF8ToString(module._sphera_web_convert(text, residues ? 1 : 0));
    module._free(text);
    try { module.FS.unlink(input); } catch (error) { /* already gone */ }
    if (result[0] !== '+') {
      const said = forThePage(result.slice(1).trim(), name);
      // A protein the viewer cannot hold atom by atom: one disc per residue.
      if (!residues && said.includes('--residues')) {
        const molecule = convert(module, name, bytes, true);
        molecule.note = name + ': too many atoms for the viewer; a protein is shown one disc ' +
            'per residue, as the converter\'s --residues makes it (' + molecule.note + ')';
        return molecule;
      }
      throw new Error(said);
    }
    const [output, ...said] = result.slice(1).split('\n');
    try {
      // The converter gives its file the permissions the process's umask
      // allows, and this file system's umask allows none.
      module.FS.chmod(kFolder + '/' + output, 0o644);
      const counts = said.join(' ').match(/\(([^)]*)\)/);
      return { name: output, bytes: module.FS.readFile(kFolder + '/' + output),
               note: counts ? counts[1] : '' };
    } catch (error) {
      throw failed('Cannot read the converted ' + output, error);
    }
  }

  // The converter speaks to a command line: on the page, the person's file
  // is named as they named it, and what only the command line can do is
  // said as such.
  function forThePage(said, name) {
    return said.replace(/^mol2dat: /, '').split('/convert/' + name).join(name)
      .replace('; use --first N to keep the first N', '; the page keeps whole molecules ' +
               '(the converter, mol2dat, keeps the first N atoms with --first N)');
  }

  async function addFiles(fileList) {
    const files = Array.from(fileList);
    if (!files.length) return;
    if (!current || !current.module) {
      say('The program is still loading; try again in a moment.', true);
      return;
    }
    const added = [];
    const problems = [];
    for (const file of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      try {
        if (/\.dat$/i.test(file.name)) {
          added.push({ name: file.name.toUpperCase(), bytes });
        } else if (kConvertible.test(file.name)) {
          added.push(convert(current.module, file.name, bytes));
        } else {
          problems.push(file.name + ': not a molecule file (.DAT, .xyz, .pdb, .mol or .sdf)');
        }
      } catch (error) {
        problems.push(error.message);
      }
    }
    let kept = true;
    for (const molecule of added) {
      try {
        await storeAction('readwrite', (store) => store.put({ name: molecule.name, bytes: molecule.bytes }));
      } catch (error) {
        kept = false;
      }
    }
    if (added.length) {
      // The program lists the folder at its menu: start again to show them.
      start(programChoice.value);
    }
    const names = added.map((m) => m.name).join(', ');
    const notes = added.filter((m) => m.note && m.note.includes(':')).map((m) => '\n' + m.note + '.');
    const text = (added.length ? 'Added ' + names + (kept ? '.' : ' (for this visit only: this browser keeps no files for pages).') + notes.join('') : '') +
        (problems.length ? (added.length ? '\n' : '') + problems.join('\n') : '');
    say(text, problems.length > 0);
  }

  document.getElementById('add').addEventListener('click', () => document.getElementById('file').click());
  document.getElementById('file').addEventListener('change', (event) => {
    addFiles(event.target.files);
    event.target.value = '';
  });
  document.getElementById('forget').addEventListener('click', async () => {
    try {
      await storeAction('readwrite', (store) => store.clear());
      say('The added molecules are forgotten.');
    } catch (error) {
      say('Nothing to forget: ' + error.message, true);
    }
    start(programChoice.value);
  });
  const dropZone = document.getElementById('screen');
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => dropZone.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('dropping');
    addFiles(event.dataTransfer.files);
  });

  // --- Shared views ---------------------------------------------------------
  // Share puts a link to the view on the screen in the address bar (and on
  // the clipboard); opening such a link shows that molecule in that program
  // at that tilt, chosen and typed as a person would, with the molecule in
  // the folder for this visit only unless the person keeps it.
  const shareButton = document.getElementById('share');
  const offer = document.getElementById('offer');
  const offerText = document.getElementById('offer-text');
  const keepButton = document.getElementById('keep');
  // The view a link holds, until the run that shows it has chosen it.
  let linkedView = null;
  // Molecules that came with a link: in the folder, not in the store.
  let visiting = [];

  // The menu's entries are the program's own listing of its folder: the
  // molecule is the entry of its name.
  function chooseLinkedMolecule(run, names) {
    const view = run.opening;
    if (!view) return;
    run.opening = null;
    const entry = names.indexOf(view.name) + 1;
    if (!entry) {
      say(view.name + ' from the link is not among the menu\'s ' + names.length + ' molecules ' +
          '(the menu lists the first 20): forget some added molecules to see it.', true);
      return;
    }
    for (const c of String(entry) + '\r' + view.tilt + '\r') run.type(c.charCodeAt(0));
  }

  // The real name of the file the program lists under a DOS name.
  function realName(module, dosName) {
    const names = module.FS.readdir(kFolder);
    const same = names.find((name) => name.toUpperCase() === dosName);
    if (same) return same;
    const size = module.lengthBytesUTF8(dosName) + 1;
    const text = module._malloc(size);
    module.stringToUTF8(dosName, text, size);
    const found = module.UTF8ToString(module._sphera_web_real_name(text));
    module._free(text);
    return found;
  }

  function withTimeout(promise, ms) {
    return Promise.race([promise, new Promise((resolve, reject) => setTimeout(() => reject(new Error('no answer')), ms))]);
  }

  async function shareView() {
    const run = current;
    const viewing = run && run.viewing;
    if (!viewing) {
      say('Share makes a link to the view on the screen: choose a molecule and type its tilt first.', true);
      return;
    }
    let link;
    try {
      const bytes = run.module.FS.readFile(kFolder + '/' + realName(run.module, viewing.fileName));
      link = await SpheraShare.makeLink(location.origin + location.pathname,
                                        { program: run.which, name: viewing.fileName, tilt: viewing.tilt, bytes });
    } catch (error) {
      say('This view cannot be shared: ' + (error.message || error.code || error) + '.', true);
      return;
    }
    history.replaceState(null, '', link);
    let copied = false;
    try {
      await withTimeout(navigator.clipboard.writeText(link), 2000);
      copied = true;
    } catch (error) {
      // Not allowed here: the address bar holds it.
    }
    say('The link to this view (' + viewing.fileName + ' in sphera' + run.which + ', tilt ' +
        (viewing.tilt || '0') + ') is in the address bar' + (copied ? ' and on the clipboard' : ': copy it from there') +
        '. The molecule travels inside the link: whoever opens it sees this view, and no server keeps anything.');
    canvas.focus();
  }

  function offerToKeep(view) {
    offerText.textContent = view.name + ' came inside the link you opened' +
        (document.referrer ? ' from ' + new URL(document.referrer).host : '') +
        ': it is in the menu for this visit only.';
    keepButton.hidden = false;
    offer.hidden = false;
  }

  keepButton.addEventListener('click', async () => {
    const kept = visiting.slice();
    try {
      for (const molecule of kept) {
        await storeAction('readwrite', (store) => store.put({ name: molecule.name, bytes: molecule.bytes }));
      }
      offerText.textContent = kept.map((m) => m.name).join(', ') + ' is kept in this browser, ' +
          'in the menu on your next visit too ("Forget added molecules" removes it).';
      keepButton.hidden = true;
    } catch (error) {
      say('The molecule cannot be kept: ' + error.message, true);
    }
  });
  shareButton.addEventListener('click', shareView);
  // A link pasted into the address bar of this page changes the fragment
  // only: open it as a fresh visit.
  window.addEventListener('hashchange', () => {
    if (SpheraShare.isLink(location.hash)) location.reload();
  });

  // Opens the view the address's fragment holds, if it holds one; a link
  // that is not one leaves the page as it is without it.
  async function begin() {
    if (!SpheraShare.isLink(location.hash)) {
      start(program);
      return;
    }
    try {
      const view = await SpheraShare.readLink(location.hash);
      program = view.program;
      programChoice.value = program;
      visiting = [{ name: view.name, bytes: view.bytes }];
      linkedView = view;
      // The view is typed from the link, not from the address's key script.
      firstRun = false;
      say('Showing ' + view.name + ' in sphera' + view.program + ' at a tilt of ' + (view.tilt || '0') +
          ', as the link you opened holds it.');
      offerToKeep(view);
    } catch (error) {
      if (!(error instanceof SpheraShare.ShareError)) throw error;
      say('The link in the address cannot be opened: ' + error.message + '. Nothing from it was kept ' +
          'or run; the page starts as usual.', true);
    }
    start(program);
  }

  // --- The rest of the page -----------------------------------------------
  programChoice.addEventListener('change', () => {
    const url = new URL(location.href);
    url.searchParams.set('program', programChoice.value);
    // The link was to the other program's view.
    url.hash = '';
    history.replaceState(null, '', url);
    restart();
  });
  document.getElementById('save').addEventListener('click', savePicture);
  recordButton.addEventListener('click', toggleRecording);
  canvas.addEventListener('click', () => canvas.focus());
  // The screen's box changes with the window and with the text below it,
  // and its device pixels with the zoom and with a move to another monitor.
  new ResizeObserver(fitCanvas).observe(screenBox);
  try {
    new ResizeObserver(fitCanvas).observe(screenBox, { box: 'device-pixel-content-box' });
  } catch (error) {
    // This browser does not tell device pixels; the ratio's change does.
  }
  window.addEventListener('resize', fitCanvas);
  const watchRatio = () => {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', () => {
        fitCanvas();
        watchRatio();
      }, { once: true });
  };
  watchRatio();

  begin();
})();
