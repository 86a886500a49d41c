// The browser build's page played in headless Chromium: real key presses,
// and the board read back through the page's hook (snailBoard.hook).
//
//     node page_test.mjs --page DIR --headless PROGRAM --out DIR CASE...
//     node page_test.mjs --page DIR --headless PROGRAM --measure [--compare OTHER-DIR]
//
// DIR holds index.html, snail.js and snail.wasm; PROGRAM is
// snail_headless_screen, which plays the same keys on the headless console.
// Exit status 0 when every case passes, 1 when one fails, 77 (skipped) when
// Chromium, playwright-core or the page is missing. --measure prints the
// page's size, how soon its main menu is drawn and the script time of a race
// at the default speed, and asserts nothing; with --compare, the race's
// script time of the page in OTHER-DIR too, the two in turn.
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const SKIP = 77;
const DEADLINE_MS = 15000;  // for any expected board
const IDLE_MS = 3000;       // how long a still menu is watched
const TICKS_PER_SECOND = 18.2;
const FAREWELL = 'Thanks for playing! Why not see if you can activate SECRET mode?';

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

function parseArguments(argv) {
  const options = {cases: []};
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === '--page' || arg === '--headless' || arg === '--out' || arg === '--compare') {
      options[arg.slice(2)] = argv[++i];
    } else if (arg === '--measure') {
      options.measure = true;
    } else {
      options.cases.push(arg);
    }
  }
  return options;
}

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(SKIP);
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const file = path.join(dir, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {
      // not here
    }
  }
  return null;
}

// The board the headless console shows after the same keys.
function headlessBoard(options, keys, tail) {
  const args = tail === undefined ? keys : ['--tail', tail, ...keys];
  return JSON.parse(execFileSync(options.headless, args, {encoding: 'utf8'}));
}

// python3 -m http.server on a free port of 127.0.0.1, as make web-serve runs it.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                     '--directory', dir, '0'],
                         {stdio: ['ignore', 'pipe', 'ignore']});
    let output = '';
    server.stdout.on('data', (data) => {
      output += data;
      const port = /port (\d+)/.exec(output);
      if (port) resolve({server, url: `http://127.0.0.1:${port[1]}/`});
    });
    server.on('exit', () => reject(new Error('the web server did not start')));
  });
}

class Page {
  constructor(browser, url) {
    this.browser = browser;
    this.url = url;
  }

  async open(query = '') {
    this.page = await this.browser.newPage({viewport: {width: 1280, height: 720}});
    this.errors = [];
    this.page.on('pageerror', (error) => this.errors.push(error.message));
    await this.page.goto(this.url + query);
    return this;
  }

  async close() {
    check(this.errors.length === 0, `errors on the page: ${this.errors.join('; ')}`);
    await this.page.close();
  }

  hook(what) {
    return this.page.evaluate(what);
  }

  board() {
    return this.hook(() => ({rows: snailBoard.hook.rows(), colors: snailBoard.hook.colors()}));
  }

  // Waits until the board satisfies test, then returns it; fails with the
  // last board seen otherwise.
  async waitForBoard(test, what) {
    const until = Date.now() + DEADLINE_MS;
    let board;
    for (;;) {
      board = await this.board();
      if (test(board)) return board;
      check(Date.now() < until, `${what} did not show; the board was:\n${board.rows.join('\n')}`);
      await this.page.waitForTimeout(25);
    }
  }

  async waitForSame(expected, what) {
    const same = (board) => sameBoard(board, expected);
    try {
      return await this.waitForBoard(same, what);
    } catch (error) {
      if (!(error instanceof Failure)) throw error;
      throw new Failure(`${what}: ${boardDifference(await this.board(), expected)}`);
    }
  }

  // Presses keys by name. A character that the keyboard layout of the
  // browser's input lacks is pressed as a layout that has it sends it.
  async press(...keys) {
    for (const key of keys) {
      if (key.length === 1 && key.charCodeAt(0) > 0x7e) {
        this.session = this.session || await this.page.context().newCDPSession(this.page);
        await this.session.send('Input.dispatchKeyEvent', {type: 'keyDown', key, text: key});
        await this.session.send('Input.dispatchKeyEvent', {type: 'keyUp', key});
      } else {
        await this.page.keyboard.press(key);
      }
    }
  }
}

function sameBoard(board, expected) {
  return JSON.stringify(board.rows) === JSON.stringify(expected.rows) &&
      JSON.stringify(board.colors) === JSON.stringify(expected.colors);
}

function boardDifference(board, expected) {
  for (let row = 0; row < 25; ++row) {
    if (board.rows[row] !== expected.rows[row])
      return `row ${row + 1} is\n"${board.rows[row]}", the headless console has\n"${expected.rows[row]}"`;
    if (board.colors[row] !== expected.colors[row])
      return `row ${row + 1}'s colours are\n${board.colors[row]}, the headless console has\n${expected.colors[row]}`;
  }
  return 'no difference';
}

// Text of a row from a column, both counted from 1.
function textAt(board, row, column, length) {
  return Array.from(board.rows[row - 1]).slice(column - 1, column - 1 + length).join('');
}

const raceShows = (board) => board.rows[5].startsWith('"""""""""^"""""""""#');
const drawShows = (board) => textAt(board, 10, 38, 5) === 'Draw!';

// The cases, each on a page of its own.
const cases = {
  // The title screen and menu as the headless console draws them, for the
  // same keys: at load, after cursor keys (repeats count), after a click.
  async title(browser, url, options) {
    const page = await new Page(browser, url).open();
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    if (options.out) {
      fs.mkdirSync(options.out, {recursive: true});
      await page.page.waitForTimeout(100);  // the frame drawn
      await page.page.screenshot({path: path.join(options.out, 'title.png')});
    }
    await page.press('ArrowDown', 'ArrowDown');
    await page.waitForSame(headlessBoard(options, ['ArrowDown', 'ArrowDown']), 'two Downs');
    // A held key repeats, and each repeat is a key.
    await page.page.keyboard.down('ArrowDown');
    await page.page.keyboard.down('ArrowDown');
    await page.page.keyboard.up('ArrowDown');
    await page.waitForSame(headlessBoard(options, Array(4).fill('ArrowDown')), 'a held Down');
    // The board takes the keys again once clicked.
    await page.hook(() => document.getElementById('mute').focus());
    await page.page.click('#board');
    await page.press('ArrowUp');
    await page.waitForSame(headlessBoard(options, Array(4).fill('ArrowDown').concat(['ArrowUp'])),
                           'Up after a click on the board');
    await page.close();
  },

  // The query string is the command line, URL-decoded.
  async secret(browser, url, options) {
    const secret = await new Page(browser, url).open('?%2FGlowBeetles');
    await secret.waitForSame(headlessBoard(options, [], '/GlowBeetles'), 'the secret title');
    await secret.close();
    // A blank after the switch is part of the command line: no secret mode.
    const blank = await new Page(browser, url).open('?/glowbeetles+');
    await blank.waitForSame(headlessBoard(options, [], '/glowbeetles '), 'the normal title');
    await blank.close();
  },

  // "d" ends the race in a draw: the message between the lanes and its tones,
  // scheduled back to back.
  async draw(browser, url) {
    const page = await new Page(browser, url).open();
    await page.press('s');
    await page.waitForBoard(raceShows, 'the race');
    await page.press('d');
    await page.waitForBoard(drawShows, '"Draw!" on row 10 from column 38');
    const {tones, sounds} = await page.hook(() => snailBoard.hook);
    check(JSON.stringify(tones) === '[[208,4],[30000,1],[208,4]]',
          `the draw's tones were ${JSON.stringify(tones)}`);
    check(sounds.length === 3, `${sounds.length} pieces of sound were scheduled, not 3`);
    let ticks = 0;
    sounds.forEach((sound, i) => {
      const [frequency, length] = tones[i];
      const first = Math.round(ticks * sound.rate / TICKS_PER_SECOND);
      ticks += length;
      const end = Math.round(ticks * sound.rate / TICKS_PER_SECOND);
      check(sound.samples === end - first,
            `tone ${i + 1} has ${sound.samples} samples, not ${end - first}`);
      if (i > 0) {
        const previous = sounds[i - 1];
        check(Math.abs(previous.at + previous.samples / previous.rate - sound.at) < 1e-6,
              `tone ${i + 1} does not start where tone ${i} ends`);
      }
      if (frequency >= 20000) {
        check(sound.peak === 0, `the rest of tone ${i + 1} is not silent`);
      } else {
        check(sound.peak > 4000 && Math.abs(sound.frequency - frequency) < frequency * 0.03,
              `tone ${i + 1} sounds at ${sound.frequency} Hz with peak ${sound.peak}`);
      }
    });
    await page.close();
  },

  // A new name with characters beyond ASCII, echoed at the prompt as the
  // headless console echoes it, then shown on the race's name label. Tab is
  // the game's at the prompt: the board keeps the focus.
  async rename(browser, url, options) {
    const page = await new Page(browser, url).open();
    const typed = ['o', 'n', 'Tab', 'Z', 'o', 'ë', 'x', 'Backspace', ' ', 'Ñ', 'a', 'n', 'd', 'ú'];
    await page.press(...typed);
    const prompt = headlessBoard(options, typed);
    await page.waitForSame(prompt, 'the renaming prompt');
    check(await page.hook(() => document.activeElement.id) === 'board', 'Tab took the focus away');
    const cursor = await page.hook(() => snailBoard.hook.cursor());
    check(cursor && cursor.row === 21 && cursor.column === prompt.cursor.column,
          `the cursor stands at ${JSON.stringify(cursor)}, not on row 21 after the typing ` +
              `(${JSON.stringify(prompt.cursor)})`);
    await page.press('Enter');
    await page.waitForSame(headlessBoard(options, typed.concat(['Enter'])), 'the options menu');
    check(await page.hook(() => snailBoard.hook.cursor()) === null, 'the cursor still shows');
    await page.press(' ', 's');
    await page.waitForBoard(raceShows, 'the race');
    const board = await page.board();
    check(textAt(board, 7, 3, 10) === 'Zoë Ñandú ', `row 7 reads "${board.rows[6]}"`);
    await page.close();
  },

  // Escape as the key that closes a race: the race screen stays with its
  // message and the farewell on row 23; the page offers another game.
  async escape(browser, url) {
    const page = await new Page(browser, url).open();
    await page.press('s');
    await page.waitForBoard(raceShows, 'the race');
    await page.press('d');
    const before = await page.waitForBoard(drawShows, 'the draw');
    await page.press('Escape');
    const after = await page.waitForBoard((board) => board.rows[22].startsWith(FAREWELL),
                                          'the farewell on row 23');
    check(await page.hook(() => snailBoard.hook.ended) === 0, 'the game did not end with status 0');
    after.rows.forEach((row, i) => {
      if (i !== 22) check(row === before.rows[i], `row ${i + 1} changed at the end: "${row}"`);
    });
    check(await page.page.isVisible('#again a'), 'no offer to play again');
    await page.press('q');  // after the end the board takes no keys
    await page.page.waitForTimeout(200);
    check(JSON.stringify(await page.board()) === JSON.stringify(after), 'a key changed the board');
    await page.close();
  },

  // QUIT on the main menu: the farewell under the menu, as on the headless
  // console; then another game.
  async quit(browser, url, options) {
    const page = await new Page(browser, url).open();
    await page.press('q');
    await page.waitForSame(headlessBoard(options, ['q']), 'the farewell under the menu');
    check(await page.hook(() => snailBoard.hook.ended) === 0, 'the game did not end with status 0');
    // The offer below the board starts a new game, from the title screen.
    await page.page.click('#again a');
    await page.waitForSame(headlessBoard(options, []), 'the title screen of a new game');
    check(await page.hook(() => snailBoard.hook.ended) === null, 'the new game is over already');
    await page.press('ArrowDown');
    await page.waitForSame(headlessBoard(options, ['ArrowDown']), 'Down in the new game');
    await page.close();
  },

  // A still menu runs no script: no wake-up, no frame, no script time in the
  // browser's own metrics.
  async idle(browser, url, options) {
    const page = await new Page(browser, url).open();
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await page.page.waitForTimeout(500);  // the last frame drawn, the load settled
    const session = await page.page.context().newCDPSession(page.page);
    await session.send('Performance.enable');
    const counts = () => page.hook(() => [snailBoard.hook.wakes, snailBoard.hook.frames]);
    const [wakes, frames] = await counts();
    const metric = (all, name) => all.metrics.find((m) => m.name === name).value;
    const start = await session.send('Performance.getMetrics');
    await page.page.waitForTimeout(IDLE_MS);
    const stop = await session.send('Performance.getMetrics');
    const [wakesAfter, framesAfter] = await counts();
    const script = metric(stop, 'ScriptDuration') - metric(start, 'ScriptDuration');
    const tasks = metric(stop, 'TaskDuration') - metric(start, 'TaskDuration');
    console.log(`idle menu over ${IDLE_MS} ms: ${wakesAfter - wakes} wake-ups, ` +
                `${framesAfter - frames} frames, script ${(script * 1000).toFixed(2)} ms, ` +
                `tasks ${(tasks * 1000).toFixed(2)} ms`);
    const wait = await page.hook(() => snailBoard.hook.lastWait);
    check(wakesAfter === wakes, `the game woke ${wakesAfter - wakes} times at a still menu, ` +
                                    `waiting ${wait} ms at a time (-1: until a key)`);
    check(framesAfter === frames, `${framesAfter - frames} frames were drawn at a still menu`);
    check(script < 0.001, `scripts ran for ${(script * 1000).toFixed(2)} ms at a still menu`);
    await page.close();
  },
};

async function measure(browser, url, options) {
  let total = 0;
  for (const file of ['index.html', 'snail.js', 'snail.wasm']) {
    const size = fs.statSync(path.join(options.page, file)).size;
    total += size;
    console.log(`${file}: ${size} bytes`);
  }
  console.log(`the page's files together: ${total} bytes (${(total / 1024).toFixed(1)} KiB)`);
  const menu = headlessBoard(options, []);
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await new Page(browser, url).open();
    await page.waitForSame(menu, 'the title screen and menu');
    times.push(await page.hook(() => snailBoard.hook.lastFrameAt));
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log(`main menu drawn after ${times.map((t) => t.toFixed(0)).join(', ')} ms ` +
              `from the start of loading; median ${times[2].toFixed(0)} ms`);
  const pages = [{name: options.page, url, script: [], frames: [], wakes: []}];
  if (options.compare) {
    const other = await serve(options.compare);
    pages.push({name: options.compare, url: other.url, server: other.server, script: [], frames: [],
                wakes: []});
  }
  for (let round = 0; round < 5; ++round) {
    for (const page of pages) {
      const {script, frames, wakes} = await raceScript(browser, page.url, options);
      page.script.push(script);
      page.frames.push(frames);
      page.wakes.push(wakes);
    }
  }
  const median = (values) => [...values].sort((a, b) => a - b)[2];
  for (const page of pages) {
    console.log(`${page.name}: a race at the default speed over ${RACE_MS} ms: script ` +
                `${page.script.map((t) => (t * 1000).toFixed(1)).join(', ')} ms, median ` +
                `${(median(page.script) * 1000).toFixed(1)} ms; median ${median(page.frames)} frames, ` +
                `${median(page.wakes)} wake-ups`);
    if (page.server) page.server.kill();
  }
  if (pages.length === 2)
    console.log(`script time, ${pages[1].name} / ${pages[0].name}: ` +
                `${(median(pages[1].script) / median(pages[0].script)).toFixed(2)}`);
}

const RACE_MS = 5000;

// A race started from the menu: its script time and frames drawn over
// RACE_MS, from the browser's own metrics.
async function raceScript(browser, url, options) {
  const page = await new Page(browser, url).open();
  await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
  await page.press('s');
  await page.page.waitForTimeout(500);  // the race screen drawn
  const session = await page.page.context().newCDPSession(page.page);
  await session.send('Performance.enable');
  const metric = (all, name) => all.metrics.find((m) => m.name === name).value;
  const counts = () => page.hook(() => [snailBoard.hook.frames, snailBoard.hook.wakes]);
  const [frames, wakes] = await counts();
  const start = await session.send('Performance.getMetrics');
  await page.page.waitForTimeout(RACE_MS);
  const stop = await session.send('Performance.getMetrics');
  const [framesAfter, wakesAfter] = await counts();
  await page.close();
  return {script: metric(stop, 'ScriptDuration') - metric(start, 'ScriptDuration'),
          frames: framesAfter - frames, wakes: wakesAfter - wakes};
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const chromium = findOnPath('chromium');
  if (!chromium) skip('no chromium on PATH');
  let playwright;
  try {
    playwright = await import('playwright-core');
  } catch {
    skip('no playwright-core (npm ci installs it)');
  }
  if (!fs.existsSync(path.join(options.page, 'snail.wasm'))) skip(`no page built in ${options.page}`);
  for (const name of options.cases)
    if (!(name in cases)) throw new Error(`no such case: ${name}`);

  const {server, url} = await serve(options.page);
  // Playwright gives every launch a fresh profile of its own.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let failed = 0;
  const browser = await playwright.chromium.launch({executablePath: chromium, headless: true, args});
  try {
    if (options.measure) await measure(browser, url, options);
    for (const name of options.cases) {
      try {
        await cases[name](browser, url, options);
        console.log(`ok ${name}`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${name}: ${error instanceof Failure ? error.message : error.stack}`);
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
  if (options.cases.length > 0) console.log(`${options.cases.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(error.stack);
  process.exit(1);
});
