#pragma once
// Pointer input from a file, and the recording of a run's input in the same format.
//
// One event a line: `FRAME ACTION X Y`. FRAME is the game tick the event applies in
// (Time::frameCount(), ticks of 1/60 s at any frame rate: the first is 1; 0 also lands on
// the first), ACTION is
// `down`, `up` or `move`, X and Y are in [0,1] from the top-left of the screen. Blank lines
// and `#` comments (whole lines or the end of a line) are ignored. Lines apply in frame
// order; lines of the same frame in file order. A key line is `FRAME key NAME down|up`, NAME
// one of `space`, `enter`, `escape`, `f11`. A pad line is `FRAME pad BUTTON down|up`, BUTTON
// one of GLFW's gamepad button names in lower case (`a`, `b`, `x`, `y`, `left_bumper`,
// `right_bumper`, `back`, `start`, `guide`, `left_thumb`, `right_thumb`, `dpad_up`,
// `dpad_right`, `dpad_down`, `dpad_left`) or `left_trigger`, `right_trigger`. A line is at most 4096 characters; a file is a
// regular file of at most 256 MiB (a directory, FIFO or device is refused, never read).
#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/output_file.h"
#include "engine/runtime/input.h"

namespace engine {

// A malformed input file; the message names the file and the line ("taps.txt:3: ...").
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptedPointerEvent {
  uint64_t frame = 0;
  PointerEvent::Action action = PointerEvent::Action::Move;
  float x = 0, y = 0;  // screen fractions from the top-left
  // A key line instead of a pointer line (action, x and y unused).
  bool isKey = false;
  KeyEvent keyEvent{Key::Space, false};
  // A pad line instead (action, x and y unused).
  bool isPad = false;
  PadEvent padEvent{PadButton::A, false};
};

// One key line of the format (no newline).
std::string FormatKeyLine(uint64_t frame, const KeyEvent& e);
// The script name of a key ("space", "enter", "escape", "f11").
const char* KeyName(Key key);
// One pad line of the format (no newline): `FRAME pad BUTTON down|up`.
std::string FormatPadLine(uint64_t frame, const PadEvent& e);
// The script name of a pad button, GLFW's name in lower case ("a", "left_trigger", "dpad_up").
const char* PadButtonName(PadButton button);

// Parses a whole script; `name` is used in error messages. Throws InputScriptError.
std::vector<ScriptedPointerEvent> ParseInputScript(std::istream& in, const std::string& name);
// Reads a script file. Throws InputScriptError (also when the file cannot be read).
std::vector<ScriptedPointerEvent> LoadInputScript(const std::string& path);

// One line of the format (no newline) for an event given in pixels from the bottom-left.
std::string FormatInputLine(uint64_t frame, const PointerEvent& e, int screenWidth, int screenHeight);
// Screen fractions from the top-left to pixels from the bottom-left, and back.
Vec2 ScriptToPixels(float x, float y, int screenWidth, int screenHeight);

// Feeds a script into Input through its source hook, each event at its frame, converted to
// pixels with the current Screen size. Any source installed before keeps running first.
class ScriptedInput {
 public:
  // Installs the script; returns the player, which reports progress.
  static std::shared_ptr<ScriptedInput> Play(std::vector<ScriptedPointerEvent> events);
  // Whether every event has been fed.
  bool finished() const { return next_ >= events_.size(); }
  uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

  explicit ScriptedInput(std::vector<ScriptedPointerEvent> events);
  void Feed(uint64_t frame);

 private:
  std::vector<ScriptedPointerEvent> events_;
  size_t next_ = 0;
};

// A recording in progress: the file and the first write error, if any. The file is an
// output (engine/io/output_file.h): it takes its place when finished (at the latest when the
// recording goes).
class InputRecording {
 public:
  InputRecording() = default;
  ~InputRecording() { Finish(); }
  InputRecording(const InputRecording&) = delete;
  InputRecording& operator=(const InputRecording&) = delete;
  OutputOpen Open(const std::string& path, std::string& error) { return out_.Open(path, "record file", error); }
  // Appends `text`; after the first failure nothing more is written.
  bool Write(const std::string& text);
  // Completes the file; false (and the partial file removed) when a write failed.
  bool Finish();
  bool ok() const { return out_.error().empty(); }
  // One line naming the file, empty while every write succeeded.
  const std::string& error() const { return out_.error(); }

 private:
  OutputFile out_;
  bool finished_ = false;
};

// Writes every pointer and key event the frame loop applies to `path`, in the script format, through
// Input's recorder hook (any recorder installed before keeps running). Returns null and sets
// `error` (and `how`) when the file cannot be opened or its first line cannot be written.
std::shared_ptr<InputRecording> RecordInputTo(const std::string& path, std::string* error = nullptr,
                                              OutputOpen* how = nullptr);

}  // namespace engine
