// The page's side of src/web/page.h: each call hands over to the board
// (board.js), which owns the canvas, the keyboard, the sound and the hook,
// and tells the page around it (page.js) what it needs to know.
mergeInto(LibraryManager.library, {
  // A wait whose time has come wakes the game at once, before it gives
  // control back; one longer than setTimeout takes wakes it early, and it
  // waits on.
  snail_wait_until: function(time) {
    return Asyncify.handleSleep(function(wakeUp) {
      var now = performance.now();
      if (time >= 0 && now >= time) return wakeUp(now);
      snailBoard.sleep(time < 0 ? -1 : Math.min(time, now + 2147483647), wakeUp);
    });
  },
  snail_show_cells: function(cells, count) {
    snailBoard.showCells(HEAP32, cells >> 2, count);
    snailPage.screenChanged(HEAP32, cells >> 2, count);
  },
  snail_show_cursor: function(row, column, color) {
    snailBoard.showCursor(row, column, color);
    snailPage.lineInput(row > 0);  // the cursor shows only while a line is typed
  },
  snail_set_palette: function(colors) { snailBoard.setPalette(HEAPU32, colors >> 2); },
  snail_audio_rate: function() { return snailBoard.audioRate(); },
  snail_audio_ahead: function() { return snailBoard.audioAhead(); },
  snail_play_samples: function(samples, count) {
    snailBoard.playSamples(HEAP16, samples >> 1, count);
  },
  snail_note_tone: function(frequency, ticks) { snailBoard.noteTone(frequency, ticks); },
  snail_begin: function() {
    snailBoard.begin();
    snailPage.begin();
  },
  snail_end: function(status) {
    snailPage.end();
    snailBoard.end(status);
  },
});
