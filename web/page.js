// The page around the board: the room the board gets, play by touch, the
// text field that takes typing and input methods at the renaming prompt, the
// screen's text for screen readers, and the files kept for play without a
// network. Everything it knows of the screen it reads off the game's own
// screen model (src/web/page_reading.cpp). Runs before board.js.
var snailPage = (function() {
  'use strict';

  var ROWS = 25;
  var ZONE_PX = 96;     // the least height of a tap zone above or below the board, with its margin
  // An outcome screen, and a menu after a race, take no tap this soon: the
  // racers' fingers may still be tapping.
  var SETTLE_MS = 500;
  var SAID_LINES = 20;  // lines the live region keeps
  var PROMPT_ROW = 21;  // the renaming prompt's row, under which the text field lies
  var COLUMNS = 80;
  var OTHER = 0, RACE = 1, OUTCOME = 2;  // the screen kinds of src/web/screen_reading.h
  // The racers' lanes, which a reading of a race or its outcome leaves out
  // and which tell nothing of the kind of screen (src/web/screen_reading.cpp).
  var LANE_ROWS = [5, 15];
  var SCREENS = ['menu', 'race', 'outcome'];

  var body = document.body;
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('board');
  var typing = document.getElementById('typing');
  var said = document.getElementById('said');
  var text = document.getElementById('text');
  var zones = [document.getElementById('zone1'), document.getElementById('zone2')];
  var giveUps = [document.getElementById('giveup1'), document.getElementById('giveup2')];
  var kind = OTHER;
  var kindSince = -Infinity;  // performance.now() when that kind of screen came
  var running = false;     // the game runs and its screen can be read
  var lineTyped = false;   // the renaming prompt waits for a line
  var lookAsked = false;
  var shownText = '';

  // Layout

  function touching() {
    return body.classList.contains('touch');
  }

  // Touch controls from the first touch on, or from the start on a touch screen.
  function useTouch() {
    if (touching()) return;
    body.classList.add('touch');
    window.dispatchEvent(new Event('resize'));  // the board fits its new room
  }

  function boardRoom() {
    var reserved = document.getElementById('keys').offsetHeight + document.getElementById('line').offsetHeight;
    if (touching() && matchMedia('(orientation: portrait)').matches) reserved += 2 * ZONE_PX;
    return {width: window.innerWidth, height: window.innerHeight - reserved};
  }

  function boardFitted(width, height) {
    stage.style.height = height + 'px';
    typing.style.top = height * PROMPT_ROW / ROWS + 'px';
  }

  // Reading the screen

  // After the game has drawn count cells, as board.showCells takes them:
  // read once it waits again. A race's moves change only its lanes, and
  // then there is nothing new to read.
  function screenChanged(heap, start, count) {
    if (lookAsked || (kind !== OTHER && onlyLanes(heap, start, count))) return;
    lookAsked = true;
    Promise.resolve().then(function() {
      lookAsked = false;
      if (running) read();
    });
  }

  function onlyLanes(heap, start, count) {
    for (var i = 0; i < count; ++i)
      if (LANE_ROWS.indexOf(Math.floor(heap[start + 3 * i] / COLUMNS) + 1) < 0) return false;
    return true;
  }

  function read() {
    UTF8ToString(Module['_snail_screen_news']()).split('\n').forEach(say);
    showText(UTF8ToString(Module['_snail_screen_text']()));
    var now = Module['_snail_screen_kind']();
    if (now === kind) return;
    kind = now;
    kindSince = performance.now();
    body.dataset.screen = SCREENS[kind];
    if (kind === RACE) nameControls();
  }

  function paragraph(line) {
    var p = document.createElement('p');
    p.textContent = line;
    return p;
  }

  function say(line) {
    if (line === '') return;
    said.appendChild(paragraph(line));
    while (said.childNodes.length > SAID_LINES) said.removeChild(said.firstChild);
  }

  function showText(all) {
    if (all === shownText) return;
    shownText = all;
    text.replaceChildren.apply(text, all.split('\n').filter(Boolean).map(paragraph));
  }

  // The tap zones and give-up buttons carry the names on the race's labels.
  function nameControls() {
    [7, 17].forEach(function(row, player) {
      var name = UTF8ToString(Module['_snail_screen_row'](row)) || 'Player ' + (player + 1);
      zones[player].textContent = name;
      giveUps[player].textContent = name + ' gives up';
    });
  }

  // Touch

  function settled() {
    return performance.now() - kindSince >= SETTLE_MS;
  }

  // During a race a touch in a player's zone is that player's key, one for
  // each finger; on an outcome screen any touch is a key.
  function onPointerDown(event) {
    if (event.pointerType === 'touch') useTouch();
    if (!touching() || !running || event.target.closest('#keys, #line')) return;
    if (kind === OUTCOME) {
      event.preventDefault();
      if (settled()) snailBoard.press(' ');
    } else if (kind === RACE) {
      var zone = zones.indexOf(event.target.closest('.zone'));
      if (zone < 0) return;
      event.preventDefault();
      snailBoard.raceTap(zone === 0 ? 'q' : 'p');
    }
  }

  // On a menu, the help or the options a tap on a row is what that row asks for.
  function onBoardClick(event) {
    if (!touching() || !running || kind !== OTHER) return;
    if (lineTyped) return typing.focus({preventScroll: true});
    if (!settled()) return;
    var box = canvas.getBoundingClientRect();
    var row = Math.floor((event.clientY - box.top) / box.height * ROWS) + 1;
    var key = UTF8ToString(Module['_snail_tap_key'](row));
    if (key !== '') snailBoard.press(key);
  }

  function onButton(event) {
    var key = event.target.closest('button').dataset.key;
    canvas.focus({preventScroll: true});
    snailBoard.press(key);
  }

  // Typing

  // While the prompt waits, the text field holds the focus, so that a phone
  // opens its keyboard and an input method has somewhere to compose.
  function lineInput(active) {
    lineTyped = active;
    if (active) {
      typing.value = '';
      typing.focus({preventScroll: true});
    } else if (document.activeElement === typing) {
      canvas.focus({preventScroll: true});
    }
  }

  function typeText(typed) {
    Array.from(typed).forEach(snailBoard.press);
    typing.value = '';
  }

  // Keys that reach the game as keys never reach the field; what does is text
  // from a phone's keyboard, an input method or a paste.
  function onInput(event) {
    if (event.isComposing || /Composition/.test(event.inputType)) return;  // compositionend takes it
    if (/^delete/.test(event.inputType)) {
      snailBoard.press('Backspace');
      typing.value = '';
    } else if (event.inputType === 'insertLineBreak') {
      snailBoard.press('Enter');
    } else {
      typeText(event.data || typing.value);
    }
  }

  // Space and Enter on the page's own controls are theirs; every other key,
  // wherever the focus is, is the game's.
  function keepsKey(event) {
    var target = event.target;
    return target !== typing && target instanceof Element && (event.key === ' ' || event.key === 'Enter') &&
        target.matches('input, button, a, select, textarea');
  }

  // The run

  function begin() {
    running = true;
  }

  // The last screen is read once more: the farewell.
  function end() {
    read();
    running = false;
    lineTyped = false;
    body.dataset.screen = 'menu';
  }

  if (navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches) body.classList.add('touch');
  document.addEventListener('pointerdown', onPointerDown, {passive: false});
  document.addEventListener('touchstart', useTouch, {passive: true});
  canvas.addEventListener('click', onBoardClick);
  document.querySelectorAll('#keys button').forEach(function(button) {
    button.addEventListener('click', onButton);
  });
  typing.addEventListener('input', onInput);
  typing.addEventListener('compositionend', function(event) {
    typeText(event.data || '');
  });
  // The page's files kept for play without a network (sw.js).
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(function() {
      // Served where workers may not run: the page plays online only.
    });
  }

  return {
    boardRoom: boardRoom,
    boardFitted: boardFitted,
    screenChanged: screenChanged,
    lineInput: lineInput,
    keepsKey: keepsKey,
    begin: begin,
    end: end,
  };
})();
