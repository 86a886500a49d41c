// What the page's script offers the web console (web/library_snail.js).
#pragma once

#include <cstdint>

extern "C" {
// Gives control back to the browser until the page's clock (performance.now(),
// in milliseconds) reads that time or a key comes (a negative time: until a
// key). The game's state stays where it is meanwhile; the call returns when
// it is resumed, or at once if that time has come, with the clock's reading
// then, so that a wake costs no second call to read it.
double snail_wait_until(double time);
// Cells to draw at the next animation frame, as count triples of (index from
// 0, row by row; character; colour 0 to 15).
void snail_show_cells(const std::int32_t* cells, int count);
// The text cursor at row and column (from 1) in that colour; row 0 hides it.
void snail_show_cursor(int row, int column, int color);
// The 16 colours of the game's numbering, as 0xRRGGBB.
void snail_set_palette(const std::uint32_t* colors);
// Samples a second of the page's audio, or 0 when it has none.
int snail_audio_rate(void);
// Seconds of sound handed over and not yet played.
double snail_audio_ahead(void);
// Mono 16-bit samples to play after those handed over before.
void snail_play_samples(const std::int16_t* samples, int count);
// A tone the game asked for, before its samples (the page lists them).
void snail_note_tone(double frequency, double ticks);
// The game is ready for keys; the page hands over those typed ahead.
void snail_begin(void);
// The run is over with this status; the board stays.
void snail_end(int status);
}
