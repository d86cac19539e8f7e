// The console in a web page: the text goes to the page's terminal
// (xterm.js) as it would go to a terminal, the keys come from it through
// the key decoder, and the picture devices reach it as they reach a
// terminal. A browser runs a page on one thread between events, so the
// program gives the page its turn: in every wait for keys or for an answer,
// and every few milliseconds while it computes and polls for Esc.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/graphics_hook_slots.h"
#include "console/graphics_hooks.h"
#include "console/key_look_pacer.h"
#include "vt/key_decoder.h"
#include "vt/output_buffer.h"

namespace cirvel::web {

class WebConsole final : public console::Console,
                         public console::GraphicsHookSlots,
                         public console::TerminalAccess {
 public:
  WebConsole();
  WebConsole(const WebConsole&) = delete;
  WebConsole& operator=(const WebConsole&) = delete;

  void SetBackground(int colour) override;
  void SetForeground(int colour) override;
  void ClearScreen() override;
  console::KeyPress NextKey() override;
  void MoveCursor(int column, int row) override;
  int CursorRow() override { return row_; }
  void WriteText(std::string_view text) override;
  void WriteAndReturn(std::string_view printable) override;
  void EndLine() override;
  void Flush() override;
  [[noreturn]] void HaltProgram(int code) override;

  // GraphicsHooks
  console::TerminalAccess* Terminal() override { return this; }

  // TerminalAccess
  Size WindowSize() override;
  void WriteRaw(std::string_view bytes) override;
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& complete,
                    int timeout_ms) override;
  void EnterPictureScreen() override;
  void LeavePictureScreen() override;
  // A page has no environment.
  std::string Environment(const char*) override { return {}; }

 protected:
  bool LookForKey() override;
  void EraseLastChar() override;

 private:
  using Piece = vt::OutputBuffer::Piece;
  void Append(std::string_view bytes, Piece piece = Piece::Bytes);
  // Hands what was written to the page's terminal.
  void SendOutput();
  void WriteColours();

  // Decodes the pieces of input the page holds, as far as the key queue
  // has room.
  void TakeKeys();
  // The next whole piece of input, or false when none is waiting.
  bool TakePiece(std::string& piece);
  void Decode(std::string_view bytes, bool piece_ends);
  void WaitForKeys();
  // Shows what was written and lets the page handle its events.
  void GivePageItsTurn();
  // Takes the page terminal's new size, and from a wait for keys (`waiting`)
  // has the picture shown again for it.
  void FollowPage(bool waiting);
  // Notes a resize of the page's terminal since last time.
  void TakePageNews();
  void MeasureWindow();
  // The terminal's width, measured again when it changed its size.
  int MeasuredColumns();

  console::KeyQueue keys_;
  vt::KeyDecoder decoder_;
  vt::OutputBuffer output_{true};

  console::KeyLookPacer<double> look_pacer_;
  double last_turn_ms_ = 0;

  int background_ = 0, foreground_ = 7;
  int column_ = 1, row_ = 1;
  int rows_ = 25, columns_ = 80;
  bool in_picture_screen_ = false;

  // Resizes taken into rows_ and columns_, and those the picture was told of.
  int resizes_measured_ = 0;
  int resizes_seen_ = 0;
};

}  // namespace cirvel::web
