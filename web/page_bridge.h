// What the console asks of the page it runs in: the calls into the page's
// JavaScript (page_bridge.js passes them on to the page's terminal session,
// page/program_session.mjs). The two waits give the page its turn: the
// program's stack is set aside (Asyncify) until the page wakes it.
#pragma once

extern "C" {

// Hands bytes to the page's terminal.
void cirvel_page_write(const char* bytes, int length);

// The page's typed keys and terminal answers arrive in pieces, each as the
// terminal delivered it: a key, a pasted text, one answer. The length of
// the first piece not yet taken, or -1 when none is waiting.
int cirvel_page_input_length();
// Takes up to `capacity` bytes from the front of the first piece; returns
// how many it took.
int cirvel_page_take_input(char* bytes, int capacity);

// Waits until input arrives, the terminal changes its size, or timeout_ms
// passes (-1: no limit). `for_keys` tells the page that the program waits
// for the user rather than for an answer of the terminal.
void cirvel_page_wait_for_input(int timeout_ms, int for_keys);
// Lets the page run, show what was written and take keys, and comes back
// at once after; later when the page's terminal still has much to show.
void cirvel_page_yield();

// The page's terminal in character cells, and how often it changed its size.
void cirvel_page_size(int* rows, int* columns);
int cirvel_page_resizes();

// The page's canvas over the terminal's cells, which shows the pictures:
// the cells' size in the screen's physical pixels and the screen's
// devicePixelRatio; the canvas shown over the terminal or not; and a frame
// of width x height pixels, with the texts drawn into it since the last (a
// line each). A canvas that maps palette indexes to colours itself (1 from
// cirvel_page_picture_takes_indexes) takes a byte a pixel and the 16
// colours as R, G, B bytes; another takes RGBA pixels.
void cirvel_page_picture_size(int* width, int* height, double* ratio);
int cirvel_page_picture_takes_indexes();
void cirvel_page_picture_shown(int shown);
void cirvel_page_picture_frame(const unsigned char* rgba, int width, int height, const char* texts,
                               int texts_length);
void cirvel_page_picture_indexed_frame(const unsigned char* indexes, int width, int height,
                                       const unsigned char* colours, const char* texts,
                                       int texts_length);

// The program ends with this exit code; the page says so.
void cirvel_page_ended(int code);

}  // extern "C"
