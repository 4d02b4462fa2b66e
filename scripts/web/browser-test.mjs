// The web build in a real headless browser (Debian's chromium on SwiftShader), driven over the
// DevTools protocol: the bot clears a level with every shader built, the single-file build plays
// from disk, progress survives a reload, a touch drag moves the hole, analytics a dead collector
// refused arrive through fetch on the next visit, frames (on ground and in the sea) match the
// desktop's, and sound starts on a touch and pauses without focus. Prints one line per check;
// exits 1 when any fails.
//   node --experimental-websocket scripts/web/browser-test.mjs BUILD_BIN_DIR [DESKTOP_GAME]
import {spawn, spawnSync} from 'node:child_process';
import {createServer} from 'node:http';
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {extname, join, normalize} from 'node:path';
import {inflateSync} from 'node:zlib';

const root = process.argv[2];
// The desktop build's game (build/bin/sinkhole), which draws the frames the web's are compared
// with; none skips that check.
const desktopGame = process.argv[3];
// Level01 at one second on plain ground; Level06 at ten, when the bot has steered the hole to
// the shore and the waving sea fills the left of the frame.
const frameMoments = [{level: 1, frames: 60}, {level: 6, frames: 600}];
const deadline = Date.now() + 420_000;  // the whole test, bounded
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream'};

// Stands in for the analytics collector on the same origin (so no CORS preflight): answers
// 503 while `down`, otherwise keeps each batch and acknowledges all of it.
const collector = {down: false, refused: 0, batches: []};

function serve() {
  const server = createServer((req, res) => {
    if (req.method === 'POST' && req.url === '/v1/batch') {
      let body = '';
      req.on('data', (chunk) => { body += chunk; });
      req.on('end', () => {
        if (collector.down) {
          ++collector.refused;
          res.writeHead(503, {'Content-Type': 'application/json'});
          res.end('{"error":"down"}');
          return;
        }
        collector.batches.push(JSON.parse(body));
        res.writeHead(200, {'Content-Type': 'application/json'});
        res.end('{}');
      });
      return;
    }
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    try {
      const body = readFileSync(join(root, path === '/' ? 'index.html' : path));
      res.writeHead(200, {'Content-Type': types[extname(path)] || 'application/octet-stream'});
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function startBrowser(profile) {
  const browser = spawn('chromium', [
    '--headless=new', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    '--no-first-run', '--window-size=390,844', 'about:blank'], {stdio: ['ignore', 'ignore', 'pipe']});
  return new Promise((resolve, reject) => {
    let text = '';
    browser.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) resolve({browser, url: m[1]});
    });
    browser.on('exit', (code) => reject(new Error(`chromium exited (${code}): ${text}`)));
  });
}

// One DevTools session on the page.
class Page {
  constructor(ws) {
    this.ws = ws;
    this.id = 0;
    this.pending = new Map();
    this.logs = [];
    ws.onmessage = (event) => {
      const msg = JSON.parse(event.data);
      if (msg.id && this.pending.has(msg.id)) {
        const {resolve, reject} = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
      } else if (msg.method === 'Runtime.consoleAPICalled') {
        this.logs.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      } else if (msg.method === 'Runtime.exceptionThrown') {
        this.logs.push('exception: ' + msg.params.exceptionDetails.text +
                       ' ' + (msg.params.exceptionDetails.exception?.description ?? ''));
      }
    };
  }
  static async open(browserUrl) {
    const port = new URL(browserUrl).port;
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const target = list.find((t) => t.type === 'page');
    const ws = new WebSocket(target.webSocketDebuggerUrl);
    await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
    const page = new Page(ws);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    {width: 390, height: 844, deviceScaleFactor: 2, mobile: true});
    await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    return page;
  }
  send(method, params = {}) {
    const id = ++this.id;
    this.ws.send(JSON.stringify({id, method, params}));
    return new Promise((resolve, reject) => this.pending.set(id, {resolve, reject}));
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', {expression, awaitPromise: true,
                                                   returnByValue: true});
    return r.result.value;
  }
  async load(url) {
    this.logs = [];
    await this.send('Page.navigate', {url});
  }
  async waitFor(what, test, seconds) {
    const until = Math.min(deadline, Date.now() + seconds * 1000);
    while (Date.now() < until) {
      const found = this.logs.find(test);
      if (found) return found;
      await new Promise((r) => setTimeout(r, 200));
    }
    throw new Error(`no ${what} within ${seconds} s; last lines:\n  ` +
                    this.logs.slice(-15).join('\n  '));
  }
  async until(what, test, seconds) {
    const until = Math.min(deadline, Date.now() + seconds * 1000);
    while (Date.now() < until) {
      if (await test()) return;
      await new Promise((r) => setTimeout(r, 200));
    }
    throw new Error(`no ${what} within ${seconds} s; last lines:\n  ` +
                    this.logs.slice(-15).join('\n  '));
  }
  waitUntil(what, expression, seconds) {
    return this.until(what, async () => (await this.eval(expression)) === true, seconds);
  }
  async touch(type, x, y) {
    await this.send('Input.dispatchTouchEvent',
                    {type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
  }
}

// A PNG's pixels (8-bit RGBA or RGB, no interlace), enough for DevTools' screenshots.
function decodePng(buffer) {
  let pos = 8;
  let width = 0, height = 0, channels = 4;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (value + predictor) & 255;
    }
  }
  return {width, height, channels, pixels: out};
}

async function screenshot(page, name) {
  const shot = await page.send('Page.captureScreenshot', {format: 'png'});
  const png = Buffer.from(shot.data, 'base64');
  if (process.env.SINKHOLE_WEB_SHOTS) {
    writeFileSync(join(process.env.SINKHOLE_WEB_SHOTS, name + '.png'), png);
  }
  return decodePng(png);
}

// Bright pixels (the white kerb, white numbers) in the band of rows the hole sits in. The
// camera follows the hole and that band is bare ground at the start, so the kerb shows there
// only once the hole has been steered to the field's edge.
function brightAtHoleRow({width, height, channels, pixels}) {
  let count = 0;
  for (let y = Math.floor(height * 0.5); y < Math.floor(height * 0.66); ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * channels;
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 660) ++count;
    }
  }
  return {count, rows: Math.floor(height * 0.66) - Math.floor(height * 0.5)};
}

// Pixels whose largest channel difference is above `tolerance`.
function pixelsDiffering(a, b, tolerance) {
  let count = 0;
  for (let i = 0; i < a.width * a.height; ++i) {
    for (let c = 0; c < 3; ++c) {
      if (Math.abs(a.pixels[i * a.channels + c] - b.pixels[i * b.channels + c]) > tolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// The loudest of a few short looks at what the page's OpenAL sends to the speakers (RMS).
const loudness = `(async () => {
  const context = AL.currentCtx;
  if (!window.sinkholeAnalyser) {
    window.sinkholeAnalyser = context.audioCtx.createAnalyser();
    context.gain.connect(window.sinkholeAnalyser);
  }
  const samples = new Float32Array(window.sinkholeAnalyser.fftSize);
  let loudest = 0;
  for (let k = 0; k < 8; ++k) {
    await new Promise((r) => setTimeout(r, 50));
    window.sinkholeAnalyser.getFloatTimeDomainData(samples);
    loudest = Math.max(loudest, Math.sqrt(samples.reduce((sum, v) => sum + v * v, 0) /
                                          samples.length));
  }
  return {state: context.audioCtx.state, time: context.audioCtx.currentTime, rms: loudest};
})()`;

const results = [];
async function check(name, body) {
  const start = Date.now();
  try {
    await body();
    results.push(true);
    console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push(false);
    console.log(`FAIL ${name}: ${error.message}`);
  }
}

const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const base = `${origin}/index.html`;
const profile = mkdtempSync(join(tmpdir(), 'sinkhole-chromium-'));
const {browser, url} = await startBrowser(profile);
try {
  const page = await Page.open(url);
  const exitLine = (l) => l.startsWith('[Web] the game ended with code');

  // With the debug overlay, so that its shaders are built and drawn too.
  await check('the bot clears a level in WebGL 2', async () => {
    await page.load(`${base}?args=--bot --levels 1 --overlay --log-level info`);
    const first = await page.waitFor('first frame', (l) => l.startsWith('[Web] first frame'), 60);
    console.log('     ' + first);
    const tally = await page.waitFor('level tally', (l) => / played: /.test(l), 150);
    if (!tally.includes('1 cleared')) throw new Error(tally);
    const exit = await page.waitFor('exit', exitLine, 10);
    if (!exit.endsWith('code 0')) throw new Error(exit);
    // Every program (the lit and sea materials, the UI's, the overlay's) is built when the
    // backends start; a shader WebGL refuses or a target it cannot draw to is logged.
    if (!page.logs.some((l) => l.startsWith('[GlRenderBackend.Initialize] OpenGL ES 3.0'))) {
      throw new Error('the GL backend did not start on an ES 3 context');
    }
    const errors = page.logs.filter((l) => new RegExp(
        'exception|WebGL: INVALID|GL_INVALID|GL error|did not compile|did not link|incomplete|' +
        'nothing will be drawn|did not start|ERROR|^error: ').test(l));
    if (errors.length) throw new Error(errors.join('\n'));
  });

  // From a folder holding nothing else, opened as a file: whatever it needed and did not carry
  // would fail to load.
  await check('the single-file build plays from disk alone', async () => {
    const alone = mkdtempSync(join(tmpdir(), 'sinkhole-single-'));
    try {
      copyFileSync(join(root, 'sinkhole-single.html'), join(alone, 'sinkhole-single.html'));
      await page.load(`file://${alone}/sinkhole-single.html?args=--ticks 100 --log-level info`);
      await page.waitFor('playing state', (l) => l.includes('on enter: playing state'), 60);
      const exit = await page.waitFor('exit', exitLine, 60);
      if (!exit.endsWith('code 0')) throw new Error(exit);
    } finally {
      rmSync(alone, {recursive: true, force: true});
    }
  });

  await check('progress survives a reload', async () => {
    await page.load(`${base}?args=--ticks 5 --log-level info`);
    const line = await page.waitFor('level load', (l) => l.includes('LoadLevel - level index'), 60);
    if (!line.includes('level index: 1,')) throw new Error(line);
  });

  await check('a touch drag moves the hole', async () => {
    await page.load(`${base}?args=--log-level info`);
    await page.waitFor('playing state', (l) => l.includes('on enter: playing state'), 60);
    await new Promise((r) => setTimeout(r, 1500));
    const before = brightAtHoleRow(await screenshot(page, 'before-drag'));
    // A drag to the right, held: the hole glides right until the kerb stops it.
    await page.touch('touchStart', 195, 600);
    for (let i = 1; i <= 20; ++i) {
      await page.touch('touchMove', 195 + i * 6, 600);
      await new Promise((r) => setTimeout(r, 50));
    }
    await new Promise((r) => setTimeout(r, 1000));
    const after = brightAtHoleRow(await screenshot(page, 'after-drag'));
    await page.touch('touchEnd', 0, 0);
    // Bare ground before; a kerb at least 15 pixels wide across the band after.
    if (!(before.count < 5 * before.rows && after.count > 15 * after.rows)) {
      throw new Error(`bright pixels at the hole's row: ${before.count} before the drag, ` +
                      `${after.count} after (band of ${after.rows} rows)`);
    }
  });

  // The outbox lives in the browser's storage: what a dead collector refused goes on the next
  // visit, through the browser's fetch. Last, as the bot's clear moves the saved level on.
  await check('analytics a dead collector missed arrive on the next visit', async () => {
    const endpoint = `--attribution-endpoint ${origin}/v1/batch`;
    collector.down = true;
    await page.load(`${base}?args=--bot --levels 1 ${endpoint}`);
    await page.waitFor('exit', exitLine, 150);
    if (collector.refused === 0) throw new Error('no batch was sent while the collector was down');
    await page.waitUntil('the storage written back', 'Module.sinkholeStorage.busy === false', 10);
    collector.down = false;
    // Too short for a level to end, so a level_end can only be the first visit's.
    await page.load(`${base}?args=--seconds 20 ${endpoint}`);
    const events = () => collector.batches.flatMap((b) => b.events);
    const ended = (e) => e.params?.event_name === 'level_end';
    await page.until('the first visit\'s level_end', () => events().some(ended), 60);
    const ids = events().map((e) => e.id);
    if (new Set(ids).size !== ids.length) throw new Error('an event arrived twice');
    console.log(`     ${collector.refused} batches refused, then ${ids.length} events in ` +
                `${collector.batches.length} batches`);
  });

  // The same moments as the desktop's screenshots: the same levels, seed and fixed 1/60 s
  // frames, the drawable 540 x 960 at the 160 dpi the desktop assumes without one (the browser
  // reports 96 per CSS pixel), so the resolution optimizer picks the same pipeline. Different
  // rasterisers (SwiftShader, Mesa) leave antialiased edges a few levels apart.
  if (desktopGame) {
    await check('frames match the desktop build\'s', async () => {
      await page.send('Emulation.setDeviceMetricsOverride',
                      {width: 324, height: 576, deviceScaleFactor: 1.66667, mobile: true});
      const work = mkdtempSync(join(tmpdir(), 'sinkhole-frames-'));
      try {
        for (const {level, frames} of frameMoments) {
          const desktopFile = join(work, `level${level}.png`);
          const made = spawnSync(desktopGame, [
            '--bot', '--level', `${level}`, '--frames', `${frames}`, '--screenshot', desktopFile,
            '--data-dir', join(work, `data${level}`), '--log-level', 'error'],
            {env: {...process.env, SDL_VIDEODRIVER: 'offscreen'}, encoding: 'utf8'});
          if (made.status !== 0) throw new Error(`the desktop frame failed: ${made.stderr}`);
          await page.load(
              `${base}?args=--bot --level ${level} --frames ${frames} --screenshot /frame.png`);
          const exit = await page.waitFor('exit', exitLine, 150);
          if (!exit.endsWith('code 0')) throw new Error(exit);
          const png = await page.eval(`(() => {
            const bytes = FS.readFile('/frame.png');
            let text = '';
            for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
            return btoa(text);
          })()`);
          const web = decodePng(Buffer.from(png, 'base64'));
          const desktop = decodePng(readFileSync(desktopFile));
          if (web.width !== desktop.width || web.height !== desktop.height) {
            throw new Error(`level ${level}: the web frame is ${web.width} x ${web.height}, ` +
                            `the desktop's ${desktop.width} x ${desktop.height}`);
          }
          const total = web.width * web.height;
          const [above8, above64] = [8, 64].map((t) => pixelsDiffering(web, desktop, t));
          console.log(`     level ${level}, frame ${frames}: of ${total} pixels, ${above8} differ ` +
                      `by more than 8 levels, ${above64} by more than 64`);
          if (above8 > total * 0.005 || above64 > total * 0.0005) {
            throw new Error(`level ${level}: more than 0.5 % of the frame differs by 8 levels, ` +
                            'or 0.05 % by 64');
          }
        }
      } finally {
        rmSync(work, {recursive: true, force: true});
        await page.send('Emulation.setDeviceMetricsOverride',
                        {width: 390, height: 844, deviceScaleFactor: 2, mobile: true});
      }
    });
  } else {
    console.log('skip frames match the desktop build\'s: no desktop game was given');
  }

  // A browser starts sound only after a gesture; losing focus pauses the game's sound with it.
  await check('sound plays after a touch and stops without focus', async () => {
    await page.load(`${base}?args=--log-level info`);
    await page.waitFor('playing state', (l) => l.includes('on enter: playing state'), 60);
    await page.touch('touchStart', 195, 700);
    await page.touch('touchEnd', 0, 0);
    let heard;
    await page.until('sound', async () => {
      heard = await page.eval(loudness);
      return heard.state === 'running' && heard.rms > 0.001;
    }, 20);
    await page.eval(`window.dispatchEvent(new FocusEvent('blur')); true`);
    let paused;
    await page.until('the sound paused', async () => {
      paused = await page.eval(loudness);
      return paused.state === 'suspended';
    }, 10);
    const later = await page.eval(loudness);
    if (later.time !== paused.time) throw new Error('the sound clock ran on without focus');
    await page.eval(`window.dispatchEvent(new FocusEvent('focus')); true`);
    let again;
    await page.until('the sound again', async () => {
      again = await page.eval(loudness);
      return again.state === 'running' && again.rms > 0.001;
    }, 10);
    console.log(`     RMS ${heard.rms.toFixed(4)} after the touch, the clock stopped at ` +
                `${paused.time.toFixed(2)} s without focus, RMS ${again.rms.toFixed(4)} back`);
  });
} finally {
  browser.kill();
  server.close();
  await new Promise((r) => browser.once('exit', r));
  rmSync(profile, {recursive: true, force: true, maxRetries: 5});
}
const failed = results.filter((r) => !r).length;
console.log(failed ? `${failed} of ${results.length} browser checks failed` :
                     `all ${results.length} browser checks passed`);
process.exit(failed ? 1 : 0);
