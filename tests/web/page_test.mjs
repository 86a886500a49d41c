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
// Its log of requests, one line each with the status, is kept in log.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                     '--directory', dir, '0'],
                         {stdio: ['ignore', 'pipe', 'pipe']});
    const log = [];
    server.stderr.on('data', (data) => log.push(...String(data).split('\n').filter(Boolean)));
    let output = '';
    server.stdout.on('data', (data) => {
      output += data;
      const port = /port (\d+)/.exec(output);
      if (port) resolve({server, log, url: `http://127.0.0.1:${port[1]}/`});
    });
    server.on('exit', () => reject(new Error('the web server did not start')));
  });
}

class Page {
  constructor(browser, url) {
    this.browser = browser;
    this.url = url;
  }

  // A page of a context of its own; device is what Playwright's newContext
  // takes (viewport, deviceScaleFactor, hasTouch, isMobile).
  async open(query = '', device = {}) {
    this.context = await this.browser.newContext({viewport: {width: 1280, height: 720}, ...device});
    this.page = await this.context.newPage();
    this.errors = [];
    this.failed = [];
    this.page.on('pageerror', (error) => this.errors.push(error.message));
    this.page.on('requestfailed', (request) => this.failed.push(request.url()));
    await this.page.goto(this.url + query);
    return this;
  }

  async close() {
    check(this.errors.length === 0, `errors on the page: ${this.errors.join('; ')}`);
    await this.context.close();
  }

  hook(what) {
    return this.page.evaluate(what);
  }

  // The board as the page shows it; none yet while a new page is loading.
  board() {
    return this.hook(() => typeof snailBoard === 'undefined' ? {rows: [], colors: []} :
                                                               {rows: snailBoard.hook.rows(), colors: snailBoard.hook.colors()});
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

  // The middle of a row of the board (from 1), in the page's pixels.
  async rowPoint(row, column = 40) {
    const box = await this.page.locator('#board').boundingBox();
    return {x: box.x + (column - 0.5) * box.width / 80, y: box.y + (row - 0.5) * box.height / 25};
  }

  async tapRow(row) {
    const {x, y} = await this.rowPoint(row);
    await this.page.touchscreen.tap(x, y);
  }

  // A tap on START! at the main menu, then the race's track.
  async tapStart(what) {
    await this.tapRow(15);
    return this.waitForBoard(raceShows, what);
  }

  async tapMiddle(selector) {
    const box = await this.page.locator(selector).boundingBox();
    await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  async cdp() {
    this.session = this.session || await this.page.context().newCDPSession(this.page);
    return this.session;
  }

  // Fingers put down together, one at each point, then lifted.
  async touchTogether(points) {
    const session = await this.cdp();
    const touchPoints = points.map((point, i) => ({x: point.x, y: point.y, id: i + 1}));
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints});
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  // What the live region has said, a line each.
  said() {
    return this.hook(() => Array.from(document.querySelectorAll('#said p'), (p) => p.textContent));
  }

  // Presses keys by name. A character that the keyboard layout of the
  // browser's input lacks is pressed as a layout that has it sends it.
  async press(...keys) {
    for (const key of keys) {
      if (key.length === 1 && key.charCodeAt(0) > 0x7e) {
        const session = await this.cdp();
        await session.send('Input.dispatchKeyEvent', {type: 'keyDown', key, text: key});
        await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key});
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

// A phone held upright, as a person plays on it.
const PHONE = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
const SETTLE_MS = 600;  // a menu takes taps again this long after a race

// The column of a racer facing right on a lane: its shell stands one further on.
function racerColumn(board, row) {
  return Array.from(board.rows[row - 1]).indexOf('@');
}

// Where the board stands and how it is drawn, with the boxes of the page's
// controls, read on the page.
function measureFit() {
  const canvas = document.getElementById('board');
  const edges = (r) => ({left: r.left, top: r.top, right: r.right, bottom: r.bottom, height: r.height});
  const shown = (e) => getComputedStyle(e).display !== 'none';
  return {
    ratio: devicePixelRatio, width: innerWidth, height: innerHeight,
    scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
    pixels: {width: canvas.width, height: canvas.height},
    board: edges(canvas.getBoundingClientRect()),
    zones: Array.from(document.querySelectorAll('.zone')).filter(shown).map((e) => edges(e.getBoundingClientRect())),
    below: ['keys', 'line'].map((id) => document.getElementById(id)).filter(shown)
        .map((e) => edges(e.getBoundingClientRect())),
  };
}

function checkFit(fit, what) {
  const {board, pixels, ratio} = fit;
  const inside = (box) => box.left >= -0.01 && box.top >= -0.01 && box.right <= fit.width + 0.01 &&
      box.bottom <= fit.height + 0.01;
  check(fit.scrollWidth <= fit.width && fit.scrollHeight <= fit.height,
        `${what}: the page is ${fit.scrollWidth}x${fit.scrollHeight}, larger than its screen`);
  check(inside(board), `${what}: the board at ${JSON.stringify(board)} leaves the screen`);
  check(pixels.width % 80 === 0 && pixels.height % 25 === 0,
        `${what}: the board's ${pixels.width}x${pixels.height} pixels are no whole cells`);
  const cellWidth = pixels.width / 80, cellHeight = pixels.height / 25;
  check(Math.abs((board.right - board.left) * ratio - pixels.width) < 0.5 &&
            Math.abs(board.height * ratio - pixels.height) < 0.5,
        `${what}: the board's pixels are not the screen's`);
  check(Math.abs(cellWidth - cellHeight * 9 / 16) <= 0.5 + 1e-9,
        `${what}: a cell of ${cellWidth}x${cellHeight} is not the text mode's shape`);
  check(Math.abs(board.left - (fit.width - board.right)) <= 1, `${what}: the board is not centred`);
  for (const box of fit.zones.concat(fit.below)) check(inside(box), `${what}: a control leaves the screen`);
  // The board is as large as whole cells allow: a cell two pixels higher
  // would not fit beside what the page shows with it.
  const taller = cellHeight + 2;
  const below = fit.below.reduce((sum, box) => sum + box.height, 0);
  const zones = fit.zones.length > 0 && fit.height > fit.width ? fit.zones.reduce((s, b) => s + b.height, 0) : 0;
  check(Math.round(taller * 9 / 16) * 80 > fit.width * ratio ||
            taller * 25 > (fit.height - below - zones) * ratio,
        `${what}: the board, ${pixels.width}x${pixels.height} pixels, could be larger`);
}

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
  // the game's at the prompt: the prompt's text field keeps the focus.
  async rename(browser, url, options) {
    const page = await new Page(browser, url).open();
    const typed = ['o', 'n', 'Tab', 'Z', 'o', 'ë', 'x', 'Backspace', ' ', 'Ñ', 'a', 'n', 'd', 'ú'];
    await page.press(...typed);
    const prompt = headlessBoard(options, typed);
    await page.waitForSame(prompt, 'the renaming prompt');
    check(await page.hook(() => document.activeElement.id) === 'typing', 'Tab took the focus away');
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
    await Promise.all([page.page.waitForEvent('load'), page.page.click('#again a')]);
    await page.waitForSame(headlessBoard(options, []), 'the title screen of a new game');
    check(await page.hook(() => snailBoard.hook.ended) === null, 'the new game is over already');
    await page.press('ArrowDown');
    await page.waitForSame(headlessBoard(options, ['ArrowDown']), 'Down in the new game');
    await page.close();
  },

  // The board within the screen at each size and pixel ratio, in whole
  // pixels per cell, the touch controls beside it.
  async fit(browser, url) {
    const sizes = [[390, 844, true], [844, 390, true], [768, 1024, true], [1280, 800, false],
                   [1920, 1080, false]];
    for (const ratio of [1, 2, 3]) {
      for (const touch of [true, false]) {
        const mine = sizes.filter((size) => size[2] === touch);
        const viewport = {width: mine[0][0], height: mine[0][1]};
        const page = await new Page(browser, url).open('', {viewport, deviceScaleFactor: ratio, hasTouch: touch,
                                                            isMobile: touch});
        for (const [width, height] of mine) {
          await page.page.setViewportSize({width, height});
          await page.page.waitForTimeout(100);  // the resize handled
          const fit = await page.hook(measureFit);
          check(fit.width === width && fit.height === height,
                `${width}x${height} at ${ratio}: the page's viewport is ${fit.width}x${fit.height}`);
          checkFit(fit, `${width}x${height} at ${ratio}`);
          if (touch && height > width) {
            check(fit.zones.length === 2 && fit.zones[0].bottom <= fit.board.top &&
                      fit.zones[1].top >= fit.board.bottom && fit.zones.every((zone) => zone.height >= 80),
                  `${width}x${height} at ${ratio}: no tap zones above and below the board`);
          }
        }
        await page.close();
      }
    }
  },

  // On a phone: a tap on START! starts a race; taps in the upper zone move
  // player 1's racer. A keyboard player's page shows no touch controls.
  async tap(browser, url, options) {
    const page = await new Page(browser, url).open('', PHONE);
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await page.tapStart('the race after a tap on START!');
    const names = await page.hook(() => [1, 2].map((n) => document.getElementById('zone' + n).textContent));
    check(names.join() === 'Rubo,Pelko', `the tap zones are labelled ${names}`);
    const zone = await page.page.locator('#zone1').boundingBox();
    for (let i = 0; i < 100; ++i) await page.page.touchscreen.tap(zone.x + zone.width / 2, zone.y + 10);
    await page.waitForBoard((board) => racerColumn(board, 5) > 1, "player 1's racer moving on");
    await page.close();
    const desk = await new Page(browser, url).open();
    await desk.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    check(!(await desk.page.isVisible('#zone1')) && !(await desk.page.isVisible('#keys')),
          'touch controls on a page without touch');
    await desk.close();
  },

  // Two players on one phone: a tap in one zone is that player's key alone,
  // and fingers in both zones at once count for both.
  async zones(browser, url, options) {
    const page = await new Page(browser, url).open('', PHONE);
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await page.tapRow(17);
    await page.waitForSame(headlessBoard(options, ['p']), 'PLAYERS: 2 after a tap on its row');
    await page.tapStart('the race');
    const middle = async (selector) => {
      const box = await page.page.locator(selector).boundingBox();
      return {x: box.x + box.width / 2, y: box.y + box.height / 2};
    };
    const [upper, lower] = [await middle('#zone1'), await middle('#zone2')];
    for (let i = 0; i < 100; ++i) await page.touchTogether([upper]);
    let board = await page.waitForBoard((b) => racerColumn(b, 5) > 1, "player 1's racer moving on");
    check(racerColumn(board, 15) === 1, "player 2's racer moved on player 1's taps");
    for (let i = 0; i < 100; ++i) await page.touchTogether([upper, lower]);
    board = await page.waitForBoard((b) => racerColumn(b, 15) > 1, "player 2's racer moving on");
    await page.close();
  },

  // Two players on one phone play a whole race by touch, from the main menu
  // to the outcome and back: at the game's top speed, so that it is soon over.
  async whole(browser, url, options) {
    const page = await new Page(browser, url).open('', PHONE);
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await page.tapRow(18);
    await page.waitForSame(headlessBoard(options, ['o']), 'the options');
    for (let i = 0; i < 90; ++i) await page.tapRow(10);
    await page.waitForBoard((b) => textAt(b, 10, 36, 12) === 'SPEED: 1000%', 'the top speed');
    await page.tapRow(16);
    await page.tapRow(17);
    await page.waitForBoard((b) => textAt(b, 17, 36, 10) === 'PLAYERS: 2', 'two players');
    await page.tapStart('the race');
    const middle = async (selector) => {
      const box = await page.page.locator(selector).boundingBox();
      return {x: box.x + box.width / 2, y: box.y + box.height / 2};
    };
    const fingers = [await middle('#zone1'), await middle('#zone2')];
    // Taps that go on into the outcome do not close it at once.
    const over = (b) => /(Rubo|Pelko) Wins!|Draw!/.test(b.rows[9]);
    const until = Date.now() + 60000;
    while (!over(await page.board())) {
      check(Date.now() < until, `the race did not end: ${(await page.said()).join(' | ')}`);
      await page.touchTogether(fingers);
    }
    const board = await page.board();
    check(racerColumn(board, 5) === 78 || racerColumn(board, 15) === 78 || /Draw!/.test(board.rows[9]),
          `the race ended with nobody at the finish:\n${board.rows.join('\n')}`);
    await page.page.waitForTimeout(SETTLE_MS);  // the fingers lifted
    await page.tapRow(12);
    await page.waitForBoard((b) => textAt(b, 15, 32, 10) === '_@/ START!' && textAt(b, 17, 36, 10) === 'PLAYERS: 2',
                            'the main menu after the race');
    await page.close();
  },

  // The race's buttons: give up, draw, leave the race; on an outcome screen a
  // tap anywhere goes back to the menu, and "End the game" ends it.
  async buttons(browser, url, options) {
    const page = await new Page(browser, url).open('', PHONE);
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await page.tapStart('the race');
    await page.tapMiddle('#giveup1');
    await page.waitForBoard((b) => textAt(b, 9, 34, 13) === 'Rubo Gave Up!' && textAt(b, 10, 35, 11) === 'Pelko Wins!',
                            '"Rubo Gave Up!" and "Pelko Wins!"');
    check(await page.page.isVisible('#end') && !(await page.page.isVisible('#giveup1')),
          'the outcome shows the race\'s buttons, or not the one that ends the game');
    await page.page.waitForTimeout(SETTLE_MS);
    await page.tapRow(3);
    await page.waitForSame(headlessBoard(options, ['s', 'w', ' ']), 'the menu after a tap on the outcome');
    await page.page.waitForTimeout(SETTLE_MS);
    await page.tapStart('the second race');
    await page.tapMiddle('button[data-key=d]');
    await page.waitForBoard(drawShows, '"Draw!"');
    await page.tapMiddle('#end');
    await page.waitForBoard((board) => board.rows[22].startsWith(FAREWELL), 'the farewell on row 23');
    check(await page.hook(() => snailBoard.hook.ended) === 0, 'the game did not end with status 0');
    await page.close();

    const two = await new Page(browser, url).open('', PHONE);
    await two.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await two.tapRow(17);
    await two.waitForSame(headlessBoard(options, ['p']), 'PLAYERS: 2');
    await two.tapStart('the race');
    await two.tapMiddle('#giveup2');
    await two.waitForBoard((b) => textAt(b, 9, 33, 14) === 'Pelko Gave Up!', '"Pelko Gave Up!"');
    await two.page.waitForTimeout(SETTLE_MS);
    await two.tapRow(20);
    await two.waitForSame(headlessBoard(options, ['p', 's', 'o', ' ']), 'the menu');
    await two.page.waitForTimeout(SETTLE_MS);
    await two.tapStart('the second race');
    await two.tapMiddle('button[data-key=Escape].race');
    await two.waitForSame(headlessBoard(options, ['p', 's', 'o', ' ', 's', 'Escape']),
                          'the menu after leaving the race');
    await two.close();
  },

  // Renaming by touch: the prompt's text field takes the focus, and what it
  // receives, typed, inserted or committed by an input method, is the name.
  async typing(browser, url, options) {
    const page = await new Page(browser, url).open('', PHONE);
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await page.tapRow(18);
    await page.waitForSame(headlessBoard(options, ['o']), 'the options after a tap on OPTIONS');
    await page.tapRow(13);
    await page.waitForBoard((b) => textAt(b, 21, 20, 24) === 'Rename player 1 (Rubo)? ', 'the prompt');
    check(await page.hook(() => document.activeElement.id) === 'typing', 'the text field has no focus');
    await page.page.keyboard.type('An');
    await page.page.keyboard.insertText('é');
    const session = await page.cdp();
    await session.send('Input.imeSetComposition', {text: 'ñ', selectionStart: 1, selectionEnd: 1});
    await session.send('Input.insertText', {text: 'ñ'});
    await page.waitForSame(headlessBoard(options, ['o', 'n', 'A', 'n', 'é', 'ñ']), 'the name at the prompt');
    await page.press('Enter');
    await page.tapRow(16);
    await page.waitForSame(headlessBoard(options, ['o', 'n', 'A', 'n', 'é', 'ñ', 'Enter', ' ']), 'the menu');
    const board = await page.tapStart('the race');
    check(textAt(board, 7, 3, 5) === 'Anéñ ', `row 7 reads "${board.rows[6]}"`);
    await page.close();
  },

  // The live region says what a sighted player reads: the title, the item
  // under the pointer, the race's opening line, the outcome, the farewell;
  // the help's text is there to read.
  async spoken(browser, url) {
    const page = await new Page(browser, url).open();
    const says = (line, what) => page.waitForBoard(() => true, what).then(async () => {
      const until = Date.now() + DEADLINE_MS;
      for (;;) {
        const said = await page.said();
        if (said.includes(line)) return said;
        check(Date.now() < until, `${what}: the live region said ${JSON.stringify(said)}`);
        await page.page.waitForTimeout(25);
      }
    });
    check(await page.hook(() => document.getElementById('said').getAttribute('aria-live')) === 'polite',
          'the live region is not polite');
    await says('KUBRO SNAIL', 'the title');
    await says('START!', 'the selected item');
    await page.press('ArrowDown');
    await says('PLAYERS: 1', 'the item under the pointer');
    await page.press('h');
    await says('HELP', "the help's title");
    const text = await page.hook(() => document.getElementById('text').innerText);
    check(text.includes('<UP> Moves upwards') && text.includes('Game Speed A %age of normal'),
          `the help reads ${JSON.stringify(text)}`);
    await page.press(' ', 's');
    await says("And they're off!", "the race's opening line");
    await page.press('d');
    const said = await says('Draw!', 'the outcome');
    check(said[said.length - 1] === 'Draw!', `after the draw the live region said ${JSON.stringify(said)}`);
    await page.press('Escape');
    await says(FAREWELL, 'the farewell');
    await page.close();
  },

  // Keys reach the game after a click beside the board and with the focus on
  // the Mute box, where Space ticks it; the board's focus shows.
  async focus(browser, url, options) {
    const page = await new Page(browser, url).open();
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    const outline = () => page.hook(() => [document.activeElement.id,
                                           getComputedStyle(document.getElementById('board')).outlineStyle]);
    check((await outline()).join() === 'board,solid', `the board's focus shows as ${await outline()}`);
    await page.page.mouse.click(3, 3);
    check((await outline())[0] !== 'board', 'the click beside the board left the focus on it');
    await page.press('ArrowDown');
    await page.waitForSame(headlessBoard(options, ['ArrowDown']), 'Down after a click beside the board');
    await page.press('Tab', 'Tab');
    check(await page.hook(() => document.activeElement.id) === 'mute', 'Tab did not reach the Mute box');
    await page.press(' ');
    check(await page.page.isChecked('#mute'), 'Space did not tick the Mute box');
    await page.press('ArrowDown');
    await page.waitForSame(headlessBoard(options, ['ArrowDown', 'ArrowDown']), 'Down after Mute');
    await page.close();
  },

  // Every request of the page is answered: the page, its script and
  // module, the icon, the manifest and its icons, the worker.
  async requests(browser, url, options, log) {
    const first = log.length;
    const page = await new Page(browser, url).open('', PHONE);
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    const manifest = await page.hook(async () => {
      await navigator.serviceWorker.ready;
      const link = document.querySelector('link[rel=manifest]');
      const json = await (await fetch(link.href)).json();
      const icons = await Promise.all(json.icons.map(async (icon) => (await fetch(icon.src)).ok));
      return {display: json.display, theme: json.theme_color, icons};
    });
    check(manifest.display === 'standalone' && manifest.theme === '#000000' && manifest.icons.length > 0 &&
              manifest.icons.every(Boolean),
          `the manifest reads ${JSON.stringify(manifest)}`);
    await page.page.waitForTimeout(200);
    const refused = log.slice(first).filter((line) => /" [45]\d\d /.test(line));
    check(refused.length === 0 && page.failed.length === 0,
          `requests failed: ${refused.concat(page.failed).join('; ')}`);
    check(log.slice(first).some((line) => /GET \/icon\.svg/.test(line)), 'the page asked for no icon');
    await page.close();
  },

  // After a first visit the page plays with the network gone.
  async offline(browser, url, options) {
    const own = await serve(options.page);
    const page = await new Page(browser, own.url).open();
    await page.waitForSame(headlessBoard(options, []), 'the title screen and menu');
    await page.hook(async () => {
      await navigator.serviceWorker.ready;
      while ((await (await caches.open('snail')).keys()).length < 3)
        await new Promise((resolve) => setTimeout(resolve, 50));
    });
    own.server.kill();
    await page.context.setOffline(true);
    await page.page.reload();
    await page.waitForSame(headlessBoard(options, []), 'the title screen offline');
    await page.press('ArrowDown');
    await page.waitForSame(headlessBoard(options, ['ArrowDown']), 'Down offline');
    page.failed = [];  // the worker's own attempts at the network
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

  const {server, url, log} = await serve(options.page);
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
        await cases[name](browser, url, options, log);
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
