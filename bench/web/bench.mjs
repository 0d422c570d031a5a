// Budgets of the browser build, measured in Debian's chromium, headless, at 540 x 960 on
// the software GPU: the download (wasm + js + data, raw and gzip), the time from
// navigation to the first drawn page, frames per second while a greedy driver plays the
// 12 x 12 level (level 24: cascades), and the page's JS heap + wasm memory after that play.
// The game's own share of a frame and the machine's load are printed beside the rate.
//   node bench/web/bench.mjs [--minutes M]   (default 5)
//   DEWDROP_BENCH_QUERY='&renderer=gpu' adds to the level's address (here: WebGL forced)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve, launch, state, waitFor } from '../../tests/web/play.test.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const minutesArg = process.argv.indexOf('--minutes');
const minutes = minutesArg > 0 ? Number(process.argv[minutesArg + 1]) : 5;
let missed = 0;
function budget(name, value, unit, limit, atMost = true) {
  const ok = atMost ? value <= limit : value >= limit;
  if (!ok) missed++;
  console.log(`${ok ? 'ok  ' : 'MISS'} ${name}: ${value.toFixed(2)} ${unit} (budget ${atMost ? '≤' : '≥'} ${limit} ${unit})`);
}

// Download sizes.
let raw = 0, gz = 0;
for (const f of ['dewdrop.wasm', 'dewdrop.js', 'dewdrop.data', 'index.html', 'page.js']) {
  const bytes = fs.readFileSync(path.join(root, 'build/web', f));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`     ${f}: ${(bytes.length / 1e6).toFixed(2)} MB raw, ${(packed / 1e6).toFixed(2)} MB gzip`);
  raw += bytes.length; gz += packed;
}
budget('download, raw', raw / 1e6, 'MB', 8);
budget('download, gzip', gz / 1e6, 'MB', 4);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dewdrop-bench-'));
const server = await serve();
const browser = await launch(profile);
const level = server.url + '?level=24' + (process.env.DEWDROP_BENCH_QUERY || '');
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960 });
  await page.goto(level);
  await page.evaluate(() => window.dewdrop.ready);
  const first = await page.evaluate(() => window.dewdrop.firstFrameMs);
  budget('first drawn page after navigation', first / 1000, 's', 3);
  console.log(`     renderer: ${await page.evaluate(() => window.dewdrop.renderer)} (?renderer=gpu|software in DEWDROP_BENCH_QUERY chooses)`);

  let s = await waitFor(page, (x) => x.playing, 30000);
  if (!s.playing) throw new Error('the 12 x 12 level did not start: ' + JSON.stringify(s));
  await new Promise((r) => setTimeout(r, 2500));
  // The game's own share of each frame: the time its loop takes (update and the painter's
  // draw calls), apart from what the browser and its GPU process do around it.
  await page.evaluate(() => {
    window.loopMs = [];
    let began = 0;
    Module.preMainLoop = () => { began = performance.now(); };
    Module.postMainLoop = () => { window.loopMs.push(performance.now() - began); };
  });
  const end = Date.now() + minutes * 60000;
  let frames = 0, seconds = 0, swaps = 0;
  while (Date.now() < end) {
    const moves = (await page.evaluate(() => window.dewdrop.moves())).filter((m) => m.matches);
    if (moves.length) {
      const m = moves.reduce((a, b) => (b.potencial > a.potencial ? b : a));
      await page.mouse.move(m.from[0], m.from[1]);
      await page.mouse.down();
      await page.mouse.move(m.to[0], m.to[1], { steps: 4 });
      await page.mouse.up();
      swaps++;
      // Frames the browser drew over the second of cascades after the swap.
      const [n, t] = await page.evaluate(() => new Promise((resolve) => {
        let count = 0;
        const start = performance.now();
        const tick = () => {
          count++;
          if (performance.now() - start < 1000) requestAnimationFrame(tick);
          else resolve([count, (performance.now() - start) / 1000]);
        };
        requestAnimationFrame(tick);
      }));
      frames += n; seconds += t;
    } else {
      s = await state(page);
      if (!s.playing) {  // the level is over: it starts again
        await page.goto(level);
        await page.evaluate(() => window.dewdrop.ready);
        await waitFor(page, (x) => x.playing, 30000);
        await new Promise((r) => setTimeout(r, 2500));
      }
      await new Promise((r) => setTimeout(r, 200));
    }
  }
  console.log(`     ${swaps} swaps in ${minutes} min`);
  const loop = (await page.evaluate(() => window.loopMs)).sort((a, b) => a - b);
  const at = (q) => loop.length ? loop[Math.min(loop.length - 1, Math.floor(q * loop.length))] : 0;
  console.log(`     the game's loop per frame: median ${at(0.5).toFixed(2)} ms, 95th percentile ${at(0.95).toFixed(2)} ms, ` +
    `slowest ${at(1).toFixed(2)} ms (${loop.length} frames; a frame at 60 fps has 16.7 ms)`);
  console.log(`     machine load: ${os.loadavg().map((x) => x.toFixed(2)).join(' ')} (1, 5, 15 min), ${os.cpus().length} cores`);
  budget('frames per second in cascades on the 12 x 12 level', seconds ? frames / seconds : 0, 'fps', 55, false);
  const memory = await page.evaluate(() =>
    (performance.memory ? performance.memory.usedJSHeapSize : 0) + window.Module.HEAPU8.length);
  budget(`JS heap + wasm memory after ${minutes} min of play`, memory / 1048576, 'MB', 128);
} finally {
  await browser.close();
  server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(missed ? 1 : 0);
