// The board: the game's 80x25 text screen drawn on the page's canvas, the
// keyboard handed to the game, its tones played through Web Audio, and the
// line below the board. Runs before the compiled game starts, after the page
// around it (page.js); the game calls in through library_snail.js. Nothing here runs while the game waits for a
// key with nothing to show: no timer, no animation frame.
var snailBoard = (function() {
  'use strict';

  var ROWS = 25;
  var COLUMNS = 80;
  var CELL_SHAPE = 9 / 16;      // a text-mode cell is 9 pixels wide and 16 high
  var BLINK_MS = 267;           // the text-mode cursor's half period
  var NESTED_TIMER_MS = 4;      // browsers make a timer set by a timer wait at least this long
  var SOUND_LEAD_SECONDS = 0.02;  // a tone after silence starts this far ahead
  var SHIFT = 1, SHORTCUT = 2;  // the modifier bits of src/web/browser_keys.h

  var canvas = document.getElementById('board');
  var context = canvas.getContext('2d', {alpha: false});
  var characters = new Int32Array(ROWS * COLUMNS).fill(32);
  var colors = new Uint8Array(ROWS * COLUMNS).fill(7);
  var changed = new Set();  // cells to draw at the next frame
  var palette = [];         // CSS colours by the game's colour number
  var frameAsked = false;
  var cellWidth = 9, cellHeight = 16;
  var cursor = {index: -1, color: 7, on: false, timer: 0};
  var wakeUp = null;  // resumes the game, while it waits
  var wakeTimer = 0;  // a timer of the wait's own, or 0
  var wakeAt = 0;     // performance.now() when the wait is over
  // Repeating timers that stand for the waits of a steady beat (see sleep):
  // each {timer, period, next: performance.now() of its next tick, idle:
  // ticks in a row that ended no wait}.
  var beats = [];
  var lastWaitEnd = -Infinity;
  var beatPeriod = 0;  // whole milliseconds in which the waits repeat, or 0
  var shortWaits = new MessageChannel();
  var started = false;  // the game runs and takes keys
  var early = [];       // keys pressed before it did, for it to read first
  var ended = false;
  var audio = null;  // the AudioContext from the first key on; false when there is none
  var volume = null;
  var soundEnd = 0;  // when the sound handed over so far ends, in audio time

  // What the page's own tests read; nothing else uses it.
  var hook = {
    tones: [],        // [frequency, ticks] as the game asked for them
    sounds: [],       // pieces of sound scheduled: {at, samples, rate, peak, frequency}
    wakes: 0,         // times the game was resumed from a wait
    lastWait: null,   // the latest wait's length in milliseconds, -1 for one until a key
    frames: 0,        // animation frames that drew something
    lastFrameAt: 0,   // performance.now() of the latest of them
    ended: null,      // the exit status once the game is over
    rows: function() { return rowTexts(function(i) { return String.fromCodePoint(characters[i]); }); },
    colors: function() { return rowTexts(function(i) { return colors[i].toString(16); }); },
    cursor: function() {
      return cursor.index < 0 ? null :
                                {row: Math.floor(cursor.index / COLUMNS) + 1, column: cursor.index % COLUMNS + 1};
    },
  };

  function rowTexts(cellText) {
    var rows = [];
    for (var row = 0; row < ROWS; ++row) {
      var text = '';
      for (var column = 0; column < COLUMNS; ++column) text += cellText(row * COLUMNS + column);
      rows.push(text);
    }
    return rows;
  }

  // Screen

  function askFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(drawFrame);
  }

  function drawFrame() {
    frameAsked = false;
    if (changed.size === 0) return;
    changed.forEach(drawCell);
    changed.clear();
    hook.frames++;
    hook.lastFrameAt = performance.now();
  }

  function drawCell(index) {
    var x = (index % COLUMNS) * cellWidth;
    var y = Math.floor(index / COLUMNS) * cellHeight;
    context.fillStyle = '#000';
    context.fillRect(x, y, cellWidth, cellHeight);
    var color = palette[colors[index]] || '#aaa';
    if (characters[index] !== 32) {
      context.save();
      context.beginPath();
      context.rect(x, y, cellWidth, cellHeight);
      context.clip();  // a glyph never spills into its neighbours
      context.fillStyle = color;
      context.fillText(String.fromCodePoint(characters[index]), x + cellWidth / 2, y + cellHeight / 2);
      context.restore();
    }
    if (index === cursor.index && cursor.on) {
      // An underline over the cell's lowest scan lines, as a text-mode cursor.
      var thickness = Math.max(1, Math.round(cellHeight / 8));
      context.fillStyle = palette[cursor.color] || color;
      context.fillRect(x, y + cellHeight - thickness - Math.round(cellHeight / 16), cellWidth, thickness);
    }
  }

  // The board as large as the window allows at its own shape, in whole
  // device pixels per cell, so that it stays crisp at any pixel ratio: where
  // the cell that would fill the window is not whole, the next smaller whole
  // one. Room is left for the line below the board and, on a touch screen,
  // the race's controls (the page around it, page.js).
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var room = snailPage.boardRoom();
    var width = Math.floor(room.width * ratio);
    var height = Math.floor(room.height * ratio);
    cellHeight = Math.max(1, Math.floor(Math.min(height / ROWS, width / COLUMNS / CELL_SHAPE)));
    cellWidth = Math.max(1, Math.round(cellHeight * CELL_SHAPE));
    while (cellHeight > 1 && cellWidth * COLUMNS > width) {
      cellHeight--;
      cellWidth = Math.max(1, Math.round(cellHeight * CELL_SHAPE));
    }
    canvas.width = cellWidth * COLUMNS;
    canvas.height = cellHeight * ROWS;
    canvas.style.width = canvas.width / ratio + 'px';
    canvas.style.height = canvas.height / ratio + 'px';
    snailPage.boardFitted(canvas.width / ratio, canvas.height / ratio);
    context.font = '100px monospace';
    var glyphShape = context.measureText('M').width / 100;
    var size = Math.min(cellHeight * 0.9, cellWidth / glyphShape);
    context.font = Math.floor(size) + 'px monospace';
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    for (var i = 0; i < ROWS * COLUMNS; ++i) changed.add(i);
    askFrame();
  }

  function watchPixelRatio() {
    // A move to another screen or a zoom changes the ratio without a resize.
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function() {
      fit();
      watchPixelRatio();
    }, {once: true});
  }

  function showCells(heap, start, count) {
    for (var i = 0; i < count; ++i) {
      var index = heap[start + 3 * i];
      characters[index] = heap[start + 3 * i + 1];
      colors[index] = heap[start + 3 * i + 2];
      changed.add(index);
    }
    askFrame();
  }

  function setPalette(heap, start) {
    for (var color = 0; color < 16; ++color)
      palette[color] = '#' + heap[start + color].toString(16).padStart(6, '0');
  }

  // The cursor blinks on a timer only while it shows.
  function showCursor(row, column, color) {
    if (cursor.index >= 0) changed.add(cursor.index);
    clearInterval(cursor.timer);
    cursor.timer = 0;
    cursor.index = row > 0 ? (row - 1) * COLUMNS + (column - 1) : -1;
    cursor.color = color;
    cursor.on = row > 0;
    if (cursor.index >= 0) {
      changed.add(cursor.index);
      cursor.timer = setInterval(function() {
        cursor.on = !cursor.on;
        changed.add(cursor.index);
        askFrame();
      }, BLINK_MS);
    }
    askFrame();
  }

  // Time

  // The game sleeps until time (performance.now()), or until a key for a
  // negative time. Setting a timer costs the page many times what a tick of
  // one that stands costs, and the race's pacer waits at a steady beat: a
  // wait that ends where the next tick of a standing repeating timer comes
  // (no sooner, and less than a millisecond later, as a timer of whole
  // milliseconds would) waits for that tick. A wait of the pacer is often
  // shorter than a timer set from another timer may be: its timer is set
  // from a message instead, which browsers do not stretch.
  function sleep(time, resume) {
    wakeUp = resume;
    var now = performance.now();
    hook.lastWait = time < 0 ? -1 : time - now;
    if (time < 0) return stopBeats();  // a still screen runs nothing
    wakeAt = time;
    noteCadence(time);
    if (beats.some(function(beat) { return endsWait(beat.next); })) return;
    if (time - now >= NESTED_TIMER_MS) {
      wakeTimer = setTimeout(timerWake, Math.ceil(time - now));  // whole milliseconds, never early
    } else {
      shortWaits.port2.postMessage(null);
    }
  }

  function endsWait(tick) {
    return tick >= wakeAt && tick < wakeAt + 1;
  }

  // The waits' beat: the least whole number of milliseconds in which one or
  // two of them repeat (the pacer's are often 45.5 ms apart).
  function noteCadence(time) {
    var apart = time - lastWaitEnd;
    lastWaitEnd = time;
    beatPeriod = 0;
    for (var n = 1; n <= 2 && beatPeriod === 0; ++n) {
      if (n * apart >= NESTED_TIMER_MS && Math.abs(n * apart - Math.round(n * apart)) < 0.001)
        beatPeriod = Math.round(n * apart);
    }
  }

  shortWaits.port1.onmessage = function() {
    if (wakeUp !== null && wakeTimer === 0)
      wakeTimer = setTimeout(timerWake, Math.max(0, Math.ceil(wakeAt - performance.now())));
  };

  // Resumes the game with the clock's reading, which it would ask for next.
  function wake() {
    if (wakeUp === null) return;
    if (wakeTimer !== 0) clearTimeout(wakeTimer);
    wakeTimer = 0;
    var resume = wakeUp;
    wakeUp = null;
    hook.wakes++;
    resume(performance.now());
  }

  // A wait's own timer has fired: on a beat, and in time for the waits one
  // beat on, a repeating timer starts here for them.
  function timerWake() {
    wakeTimer = 0;
    if (beatPeriod > 0 && performance.now() < wakeAt + 1) startBeat(beatPeriod);
    wake();
  }

  var BEATS = 2;  // standing timers at most: one for each of two waits a beat
  function startBeat(period) {
    if (beats.length >= BEATS) stopBeat(beats[0]);
    var beat = {timer: 0, period: period, next: performance.now() + period, idle: 0};
    beat.timer = setInterval(function() { onBeat(beat); }, period);
    beats.push(beat);
  }

  function onBeat(beat) {
    var now = performance.now();
    var tick = beat.next;
    do beat.next += beat.period; while (beat.next <= now);
    if (wakeUp === null || wakeTimer !== 0 || !endsWait(tick)) {
      if (++beat.idle >= 2) stopBeat(beat);
      return;
    }
    beat.idle = 0;
    if (now >= wakeAt) return wake();
    wakeTimer = setTimeout(earlyBeatWake, Math.ceil(wakeAt - now));  // came a moment early
  }

  function earlyBeatWake() {
    wakeTimer = 0;
    wake();
  }

  function stopBeat(beat) {
    clearInterval(beat.timer);
    beats.splice(beats.indexOf(beat), 1);
  }

  function stopBeats() {
    while (beats.length > 0) stopBeat(beats[0]);
  }

  // Keys

  // Hands a key to the game by name; true when the game takes it.
  function giveKey(name, modifiers) {
    return callWithText('_snail_browser_key', name, modifiers);
  }

  function callWithText(function_, name, modifiers) {
    var stack = stackSave();
    var length = lengthBytesUTF8(name) + 1;
    var text = stackAlloc(length);
    stringToUTF8(name, text, length);
    var taken = Module[function_](text, modifiers) !== 0;
    stackRestore(stack);
    return taken;
  }

  // Keys are the game's wherever the focus is on the page, but for Space and
  // Enter on the page's own controls (Space ticks Mute).
  function onKeyDown(event) {
    if (ended || event.isComposing || snailPage.keepsKey(event)) return;
    startAudio();
    var shortcut = (event.ctrlKey || event.altKey || event.metaKey) &&
        !(event.getModifierState && event.getModifierState('AltGraph'));
    var modifiers = (event.shiftKey ? SHIFT : 0) | (shortcut ? SHORTCUT : 0);
    if (!started) {
      // Typed ahead while the game loads, as a terminal keeps what is typed
      // before a program reads it.
      early.push([event.key, modifiers]);
      return;
    }
    if (!giveKey(event.key, modifiers)) return;  // the browser's key
    event.preventDefault();
    wake();
  }

  // A key of the page's own (a tap, a text field's input) by its name.
  function press(name) {
    if (ended) return;
    startAudio();
    if (!started) {
      early.push([name, 0]);
    } else if (giveKey(name, 0)) {
      wake();
    }
  }

  // A tap in a player's zone during a race, as the key of that name.
  function raceTap(name) {
    if (!started) return;
    startAudio();
    if (callWithText('_snail_race_tap', name, 0)) wake();
  }

  // The game is ready for keys: those typed ahead come first.
  function begin() {
    started = true;
    early.forEach(function(key) { giveKey(key[0], key[1]); });
    early = [];
  }

  // Sound

  // Browsers let a page's audio start only on a key or a click.
  function startAudio() {
    if (audio === null) {
      var Context = window.AudioContext || window.webkitAudioContext;
      try {
        audio = new Context();
        volume = audio.createGain();
        volume.connect(audio.destination);
        setMuted(document.getElementById('mute').checked);
      } catch (e) {
        audio = false;
      }
    }
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function audioRate() {
    if (audio === null) startAudio();  // plays from the first key on
    return audio ? audio.sampleRate : 0;
  }

  function audioAhead() {
    return audio ? Math.max(0, soundEnd - audio.currentTime) : 0;
  }

  // Pieces of sound play back to back, each right after the one before.
  function playSamples(heap, start, count) {
    if (!audio || count <= 0) return;
    var buffer = audio.createBuffer(1, count, audio.sampleRate);
    var data = buffer.getChannelData(0);
    var peak = 0, crossings = 0;
    for (var i = 0; i < count; ++i) {
      var sample = heap[start + i];
      data[i] = sample / 32768;
      peak = Math.max(peak, Math.abs(sample));
      if (i > 0 && (sample >= 0) !== (heap[start + i - 1] >= 0)) crossings++;
    }
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(volume);
    var now = audio.currentTime;
    var at = soundEnd > now ? soundEnd : now + SOUND_LEAD_SECONDS;
    source.start(at);
    soundEnd = at + count / audio.sampleRate;
    hook.sounds.push({
      at: at, samples: count, rate: audio.sampleRate, peak: peak,
      frequency: crossings / 2 / (count / audio.sampleRate),
    });
  }

  function noteTone(frequency, ticks) {
    hook.tones.push([frequency, ticks]);
  }

  function setMuted(muted) {
    if (volume) volume.gain.value = muted ? 0 : 1;
  }

  // The end

  function end(status) {
    stopBeats();
    started = false;
    ended = true;
    hook.ended = status;
    var again = document.getElementById('again');
    again.hidden = false;
    again.querySelector('a').focus();
  }

  // The page

  // The query string is the command line: "?/glowbeetles" as "snail /glowbeetles".
  function commandLine() {
    var query = location.search.slice(1).replace(/\+/g, ' ');
    try {
      query = decodeURIComponent(query);
    } catch (e) {
      // Not percent-encoded after all: taken as it stands.
    }
    return query === '' ? [] : [query];
  }

  Module['arguments'] = commandLine();
  document.addEventListener('keydown', onKeyDown);
  canvas.addEventListener('mousedown', function() { canvas.focus(); });
  document.getElementById('mute').addEventListener('change', function(event) {
    setMuted(event.target.checked);
    canvas.focus();  // the keys go on reaching the game
  });
  window.addEventListener('resize', fit);
  fit();
  watchPixelRatio();
  canvas.focus();

  return {
    showCells: showCells,
    setPalette: setPalette,
    showCursor: showCursor,
    sleep: sleep,
    audioRate: audioRate,
    audioAhead: audioAhead,
    playSamples: playSamples,
    noteTone: noteTone,
    begin: begin,
    end: end,
    press: press,
    raceTap: raceTap,
    hook: hook,
  };
})();
