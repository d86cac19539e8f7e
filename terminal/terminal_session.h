// The one owner of the terminal's state: raw mode, the picture's screen
// (alternate screen, cursor hidden, no line wrap) and the console's colours
// are set and cleared through its calls only, so every way out (an exit, a
// failure, a fatal signal, Ctrl-Z) gives back exactly what is on, with
// async-signal-safe calls, and a resumed job gets it all back.
#pragma once

namespace cirvel::terminal {

class TerminalSession {
 public:
  // Takes the terminal on input_fd and output_fd, either of which may be a
  // pipe or a file: raw mode when the input is a terminal and this job is
  // in the foreground, and the handlers of every signal that stops, ends,
  // continues or resizes. Only one exists at a time. An output terminal
  // that takes no control sequences is written to as a pipe is.
  TerminalSession(int input_fd, int output_fd, bool control_sequences = true);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool InputIsTerminal() const { return input_is_terminal_; }
  // A terminal that takes control sequences.
  bool OutputIsTerminal() const { return output_is_terminal_; }

  // The console's colours, which a resumed job writes again. The console
  // writes them itself in line with its text.
  void SetColours(int background, int foreground);

  // Writes PictureScreenOn / PictureScreenOff; meanwhile every way out
  // leaves the picture's screen and a resumed job enters it again.
  void EnterPictureScreen();
  void LeavePictureScreen();

  // Where the cursor stands in the text it has written, as last flushed:
  // in a row that holds text, and in a line that reaches `rows_below` rows
  // further down (a progress line that wrapped).
  void SetCursorLine(bool in_text, long rows_below);

  // The way out: cooked mode, the main screen, cursor shown, attributes
  // reset; the cursor at the start of a fresh line below the text written,
  // and the screen below it in the terminal's own colours. The colours
  // stay recorded. Safe to call more than once.
  void GiveBack();

  // What happened to the terminal since the last call, as seen by the wait
  // loops: `lost` when the screen no longer shows what was drawn (the job
  // was stopped and is back in the foreground, its modes entered again) and
  // `resized` when the window changed its size.
  struct Events {
    bool lost = false;
    bool resized = false;
  };
  Events TakeEvents();

  // How often the window changed its size so far.
  long WindowChanges() const;

  // What the handlers of the fatal ways out do, for the last resort of a
  // failure outside any console (std::terminate).
  static void GiveBackFromAnywhere();

  // Readable when a signal brought news for TakeEvents; -1 without one.
  int WakeDescriptor() const { return wake_read_; }
  // True while the terminal is not ours (the job runs in the background, or
  // was stopped): a wait loop looks again every so often, because a shell's
  // fg of a running job sends no signal.
  bool Away() const;

 private:
  int input_fd_, output_fd_;
  bool input_is_terminal_ = false;
  bool output_is_terminal_ = false;
  int wake_read_ = -1, wake_write_ = -1;
  long window_changes_seen_ = 0;
};

}  // namespace cirvel::terminal
