// The browser test of the web build: Debian's chromium, headless, driven by puppeteer-core.
// On a phone-sized touch page a new player passes the consent screen, opens level 1 from
// the map, swaps a matching pair by touch (a move is spent, the score rises), plays the
// level to its end as the greedy bot does, reloads the page and finds the level won on the
// map, where two fingers zoom it; then a desktop page opened on level 2 swaps a pair by
// mouse, and turned to landscape shows the map and a level. Last, a store damaged in two
// ways starts a new player with a warning rather than a blank page.
// Screenshots of each stage go to build/web-test/ (DEWDROP_WEB_SHOTS overrides).
//   node tests/web/play.test.mjs [--keep-open]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const shots = process.env.DEWDROP_WEB_SHOTS || path.join(root, 'build/web-test');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(shots, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The game's files on a loopback port of the system's choosing.
export async function serve() {
  const server = spawn('python3', [path.join(root, 'tools/web/serve.py'), path.join(root, 'build/web'), '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(d));
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { url, stop: () => server.kill() };
}

export async function launch(profileDir) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profileDir,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--autoplay-policy=no-user-gesture-required', '--window-size=540,960'],
  });
}

export async function openGame(browser, url, log) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(url);
  await page.evaluate(() => window.dewdrop.ready);
  return page;
}

export const state = (page) => page.evaluate(() => window.dewdrop.state());

// Waits until `test(state)` holds, up to `ms`; the last state either way.
export async function waitFor(page, test, ms = 20000) {
  const end = Date.now() + ms;
  let s = await state(page);
  while (!test(s) && Date.now() < end) {
    await sleep(100);
    s = await state(page);
  }
  return s;
}

// The centre of a button a player can press now, by its object's name (or a level button).
async function target(page, pick, ms = 15000) {
  const end = Date.now() + ms;
  do {
    const found = (await page.evaluate(() => window.dewdrop.targets())).find(pick);
    if (found) return found.at;
    await sleep(100);
  } while (Date.now() < end);
  return null;
}

// A finger down and, a few frames later, up again, as a player taps.
async function tap(page, at) {
  await page.touchscreen.touchStart(at[0], at[1]);
  await sleep(80);
  await page.touchscreen.touchEnd();
}

async function swipeByTouch(page, from, to) {
  const steps = 6;
  await page.touchscreen.touchStart(from[0], from[1]);
  for (let i = 1; i <= steps; i++) {
    await sleep(20);
    await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps);
  }
  await sleep(20);
  await page.touchscreen.touchEnd();
}

async function swipeByMouse(page, from, to) {
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  await sleep(20);
  await page.mouse.move(to[0], to[1], { steps: 6 });
  await sleep(20);
  await page.mouse.up();
}

// Two fingers down around `centre`, `from` pixels apart, moved in steps to `to` apart, and
// lifted; the map's zoom before and after.
async function pinch(page, centre, from, to) {
  const cdp = await page.target().createCDPSession();
  const points = (gap) => [
    { x: centre[0], y: centre[1] - gap / 2, id: 1 },
    { x: centre[0], y: centre[1] + gap / 2, id: 2 },
  ];
  const before = (await state(page)).mapZoom;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(from) });
  const steps = 12;
  for (let i = 1; i <= steps; i++) {
    await sleep(30);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(from + (to - from) * i / steps) });
  }
  await sleep(30);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(300);
  await cdp.detach();
  return { before, after: (await state(page)).mapZoom };
}

// Ways a browser's store can be found damaged, each made on the page's origin while the
// game is not running: every saved file's bytes turned to noise (the game's own store
// then finds its file and its copies unreadable), and a database the file layer cannot
// open at all (a newer version of it than it knows).
const damages = [
  {
    name: 'the saved files are noise',
    warning: /damaged/,
    damage: () => new Promise((resolve, reject) => {
      const open = indexedDB.open('/save');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction('FILE_DATA', 'readwrite');
        const files = tx.objectStore('FILE_DATA');
        let damaged = 0;
        files.openCursor().onsuccess = (e) => {
          const cursor = e.target.result;
          if (!cursor) return;
          const entry = cursor.value;
          if (entry.contents && entry.contents.length) {
            const noise = new Uint8Array(entry.contents.length);
            for (let i = 0; i < noise.length; i++) noise[i] = (i * 131 + 7) & 255;
            entry.contents = noise;
            cursor.update(entry);
            damaged++;
          }
          cursor.continue();
        };
        tx.oncomplete = () => { db.close(); resolve(damaged); };
        tx.onerror = () => reject(tx.error);
      };
    }),
  },
  {
    name: 'the database cannot be opened',
    warning: /cannot be read, a new player starts/,
    damage: () => new Promise((resolve, reject) => {
      const gone = indexedDB.deleteDatabase('/save');
      gone.onerror = () => reject(gone.error);
      gone.onsuccess = () => {
        const open = indexedDB.open('/save', 1000);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => { open.result.close(); resolve(1); };
      };
    }),
  },
];

// A player who has answered the consent and whose store then turns out damaged starts as
// a new player, with a warning in the console, on the consent screen rather than a blank page.
async function damagedStore(browser, url, damage) {
  const context = await browser.createBrowserContext();
  const log = [];
  try {
    let page = await context.newPage();
    await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('page error: ' + e.message));
    await page.goto(url);
    await page.evaluate(() => window.dewdrop.ready);
    const yes = await target(page, (t) => /yes/i.test(t.name) || /agree|accept/i.test(t.name));
    if (yes) await tap(page, yes);
    await waitFor(page, (x) => x.page && x.page !== 'Consent');
    await page.waitForFunction(() => window.dewdrop.saves() > 0 && !window.Module.flushing, { timeout: 10000 });
    // The game leaves; its origin's store is damaged while nothing runs on it.
    await page.goto(url + 'nothing-here');
    const damaged = await page.evaluate(damage.damage);
    log.length = 0;
    await page.goto(url);
    const ready = await page.evaluate(() => window.dewdrop.ready.then(() => true, () => false));
    const s = await waitFor(page, (x) => x.page === 'Consent', 10000);
    const cover = await page.evaluate(() => getComputedStyle(document.getElementById('cover')).display);
    await page.screenshot({ path: path.join(shots, `9-damaged-${damages.indexOf(damage) + 1}.png`) });
    const warned = log.find((l) => damage.warning.test(l));
    check(damaged > 0 && ready && cover === 'none' && s.page === 'Consent' && !!warned,
      `${damage.name}: a new player starts on the consent screen with a warning ` +
      `(${damaged} damaged, page ${s.page}, cover ${cover}, warning: ${warned || 'none'})`);
    const errors = log.filter((l) => /page error|abort|exception/i.test(l));
    check(errors.length === 0, `${damage.name}: the page logged no errors` + (errors.length ? ': ' + errors.join(' | ') : ''));
  } finally {
    await context.close();
  }
}

// Waits for the board to take a move, then returns the one the greedy bot would play: the
// swap of highest potential among all the board offers (a mix of two special chips makes no
// match but scores most), or only among those that make a match.
async function nextMove(page, ms = 15000, { matchingOnly = true } = {}) {
  const end = Date.now() + ms;
  do {
    const moves = (await page.evaluate(() => window.dewdrop.moves())).filter((m) => m.matches || !matchingOnly);
    if (moves.length) return moves.reduce((a, b) => (b.potencial > a.potencial ? b : a));
    const s = await state(page);
    if (!s.playing) return null;
    await sleep(150);
  } while (Date.now() < end);
  return null;
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dewdrop-web-'));
  const server = await serve();
  const browser = await launch(profile);
  const log = [];
  try {
    let page = await openGame(browser, server.url, log);
    let s = await state(page);
    await page.screenshot({ path: path.join(shots, '1-consent.png') });
    check(s.page === 'Consent', `a new player sees the consent screen first (page ${s.page})`);

    const yes = await target(page, (t) => /yes/i.test(t.name) || /agree|accept/i.test(t.name));
    check(!!yes, 'the consent screen has its answer button');
    if (yes) await tap(page, yes);
    s = await waitFor(page, (x) => x.page && x.page !== 'Consent');
    await sleep(1500);
    await page.screenshot({ path: path.join(shots, '2-map.png') });
    check(s.page !== 'Consent' && s.page !== '', `the consent answered, the map shows (page ${s.page})`);

    // Until a first level is won, every start goes straight into level 1.
    s = await waitFor(page, (x) => x.playing && x.level === 1, 20000);
    check(s.playing && s.level === 1, `a new player is taken straight into level 1 (level ${s.level}, moves ${s.movesCount})`);
    await sleep(2500);  // the goal banner passes before the board takes swaps

    // A swap by touch spends a move and scores (a swap by mouse follows on a desktop page).
    for (const [how, swipe] of [['touch', swipeByTouch]]) {
      const move = await nextMove(page);
      if (!check(!!move, `the board offers a matching swap for the ${how}`)) break;
      const before = await state(page);
      await swipe(page, move.from, move.to);
      const after = await waitFor(page, (x) => x.movesCount < before.movesCount && x.score > before.score, 10000);
      check(after.movesCount === before.movesCount - 1 && after.score > before.score,
        `a swipe by ${how} spends one move (${before.movesCount} → ${after.movesCount}) and scores (${before.score} → ${after.score})`);
    }
    await page.screenshot({ path: path.join(shots, '4-playing.png') });

    // The rest of the level as the greedy bot plays it, through the same input.
    const started = Date.now();
    let swipes = 0;
    while (Date.now() - started < 240000) {
      s = await state(page);
      if (!s.playing || s.page !== 'Field' || s.movesCount === 0) break;
      const move = await nextMove(page, 5000, { matchingOnly: false });
      if (!move) {
        continue;
      }
      await swipeByTouch(page, move.from, move.to);
      swipes++;
      // The next move is looked for once this one is spent (or refused), not after a fixed
      // pause: on a loaded machine a swipe may take longer than a pause to be played.
      await waitFor(page, (x) => x.movesCount < s.movesCount || !x.playing || x.page !== 'Field', 3000);
    }
    // After the last move: the level's end pages (the first level ends with a spin of the
    // wheel, then the win); the player presses what each offers until the win is recorded.
    const endBy = Date.now() + 120000;
    let shotTaken = false;
    while (Date.now() < endBy) {
      s = await state(page);
      if (s.best['1'] > 0 && s.page !== 'Field') break;
      if (s.page === 'Field') { await sleep(300); continue; }
      if (!shotTaken) {
        await sleep(1500);
        await page.screenshot({ path: path.join(shots, '5-level-end.png') });
        shotTaken = true;
      }
      const offered = (await page.evaluate(() => window.dewdrop.targets()))
        .filter((t) => t.name !== 'Level' && !['LevelListPanel', 'Bar', 'Row', 'Seeds'].includes(t.parent));
      const pick = ['Collect2', 'Collect', 'Claim', 'Next', 'Continue', 'Ok', 'OK', 'Stop', 'Spin', 'Close2', 'Close']
        .map((n) => offered.find((t) => t.name === n)).find(Boolean);
      if (pick) {
        console.log(`     on ${s.page}: pressing ${pick.parent}/${pick.name}`);
        await tap(page, pick.at);
      }
      await sleep(1500);
    }
    await page.screenshot({ path: path.join(shots, '5-level-won.png') });
    check(s.best['1'] > 0, `level 1 is won after ${swipes} more swipes (best score ${s.best['1']}, stars ${s.stars})`);
    // Let the store reach IndexedDB before the reload.
    await page.waitForFunction(() => !window.Module.flushing, { timeout: 10000 }).catch(() => {});
    const wonScore = s.best['1'];

    await page.reload();
    await page.evaluate(() => window.dewdrop.ready);
    s = await waitFor(page, (x) => x.page && x.page !== 'Consent');
    await sleep(1500);
    await page.screenshot({ path: path.join(shots, '6-after-reload.png') });
    check(s.page !== 'Consent', `after a reload the consent is not asked again (page ${s.page})`);
    check(wonScore > 0 && s.best['1'] === wonScore, `after a reload level 1 is still won on the map (best ${s.best['1']})`);
    // The map leads into the next level: its button, then the popup's Play. A wheel or a
    // notice that opens over the map by itself is closed first.
    let level2 = null;
    for (const until = Date.now() + 20000; Date.now() < until && !level2;) {
      level2 = await target(page, (t) => t.name === 'Level' && t.level === 2, 500);
      s = await state(page);
      if (level2 && s.page === 'LevelList') break;
      level2 = null;
      const close = await target(page, (t) => /^(Close|Exit|Back)$/i.test(t.name), 500);
      if (close) await tap(page, close);
      await sleep(1000);
    }
    check(!!level2, 'the map shows level 2');

    // Two fingers moving apart on the map zoom it in; moving together, out again.
    const zoomed = await pinch(page, [270, 480], 60, 200);
    check(zoomed.after > 0 && zoomed.after < zoomed.before,
      `spreading two fingers zooms the map in (camera ${zoomed.before.toFixed(2)} → ${zoomed.after.toFixed(2)})`);
    await page.screenshot({ path: path.join(shots, '6-map-pinched.png') });
    const unzoomed = await pinch(page, [270, 480], 200, 60);
    check(unzoomed.after > unzoomed.before,
      `closing two fingers zooms it out (camera ${unzoomed.before.toFixed(2)} → ${unzoomed.after.toFixed(2)})`);
    level2 = await target(page, (t) => t.name === 'Level' && t.level === 2);
    if (level2) await tap(page, level2);
    await sleep(1500);
    await page.screenshot({ path: path.join(shots, '7-level-popup.png') });
    const play = await target(page, (t) => /play|start/i.test(t.name));
    check(!!play, 'the level popup offers to play');
    if (play) await tap(page, play);
    s = await waitFor(page, (x) => x.playing && x.level === 2);
    check(s.playing && s.level === 2, `the map's button and the popup's Play start level 2 (level ${s.level})`);
    await page.close();

    // On a desktop page (a fine pointer, no touch screen) the mouse swaps.
    const desk = await browser.newPage();
    await desk.setViewport({ width: 540, height: 960 });
    desk.on('console', (m) => log.push(m.text()));
    desk.on('pageerror', (e) => log.push('page error: ' + e.message));
    await desk.goto(server.url + '?level=2');
    await desk.evaluate(() => window.dewdrop.ready);
    s = await waitFor(desk, (x) => x.playing && x.level === 2);
    check(s.playing && s.level === 2, `the address ?level=2 opens level 2 (level ${s.level})`);
    await sleep(2500);
    const move = await nextMove(desk);
    if (check(!!move, 'the board offers a matching swap for the mouse')) {
      const before = await state(desk);
      await swipeByMouse(desk, move.from, move.to);
      const after = await waitFor(desk, (x) => x.movesCount < before.movesCount && x.score > before.score, 10000);
      check(after.movesCount === before.movesCount - 1 && after.score > before.score,
        `a swipe by mouse spends one move (${before.movesCount} → ${after.movesCount}) and scores (${before.score} → ${after.score})`);
    }
    await desk.screenshot({ path: path.join(shots, '8-desktop-mouse.png') });

    // Turned to landscape, the page fills the wider window: the map, then a level from it.
    await desk.setViewport({ width: 960, height: 540 });
    await desk.goto(server.url);
    await desk.evaluate(() => window.dewdrop.ready);
    s = await waitFor(desk, (x) => x.page === 'LevelList');
    const canvas = await desk.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    await sleep(1500);
    await desk.screenshot({ path: path.join(shots, '8-landscape-map.png') });
    check(s.page === 'LevelList' && canvas[0] >= 959 && canvas[1] === 540,
      `in landscape the map fills the page (page ${s.page}, canvas ${canvas[0]} x ${canvas[1]})`);
    const wide = await target(desk, (t) => t.name === 'Level' && t.level === 2);
    if (wide) await desk.mouse.click(wide[0], wide[1]);
    // The popup's Play, pressed again while the popup is still opening.
    for (const until = Date.now() + 20000; Date.now() < until;) {
      await sleep(1000);
      s = await state(desk);
      if (s.playing) break;
      const widePlay = await target(desk, (t) => /play|start/i.test(t.name), 1000);
      if (widePlay) await desk.mouse.click(widePlay[0], widePlay[1]);
    }
    s = await waitFor(desk, (x) => x.playing && x.level === 2);
    await sleep(2500);
    await desk.screenshot({ path: path.join(shots, '8-landscape-level.png') });
    const wideMoves = (await nextMove(desk)) ? await desk.evaluate(() => window.dewdrop.moves()) : [];
    const inside = (p) => p[0] >= 0 && p[0] <= 960 && p[1] >= 0 && p[1] <= 540;
    check(s.playing && s.level === 2 && wideMoves.length > 0 && wideMoves.every((m) => inside(m.from) && inside(m.to)),
      `in landscape level 2 opens from the map with its board on the page (level ${s.level}, ${wideMoves.length} moves)`);
    await desk.close();

    for (const damage of damages) await damagedStore(browser, server.url, damage);
  } catch (e) {
    check(false, 'the run ended early: ' + (e && e.stack || e));
  } finally {
    const errors = log.filter((l) => /page error|abort|exception/i.test(l));
    check(errors.length === 0, 'the page logged no errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
    fs.writeFileSync(path.join(shots, 'console.log'), log.join('\n') + '\n');
    await browser.close();
    server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} check(s) failed; screenshots in ${shots}` : `all passed; screenshots in ${shots}`);
  process.exit(failures ? 1 : 0);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
