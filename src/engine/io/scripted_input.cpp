/*
 * Turns script text into events played back at their frames, and live input into the same text.
 * LoadInputScript passes a file's contents to ParseInputScript, which throws at the first bad line
 * and otherwise returns the events sorted by frame; ScriptedInput::Play hooks them into
 * Input::source, and Feed pushes those that are due. In the other direction RecordInputTo hooks an
 * InputRecording into Input's pointer, key and pad recorders, whose callbacks format each event
 * and append it. Scripts measure positions as fractions from the top and Input as pixels from the
 * bottom, so ScriptToPixels and FormatInputLine convert between them.
 */
#include "engine/io/scripted_input.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/runtime/text.h"
#include "engine/io/data_file.h"

namespace engine {

namespace {

const char* ActionName(PointerEvent::Action a) {
  switch (a) {
    case PointerEvent::Action::Down: return "down";
    case PointerEvent::Action::Up: return "up";
    case PointerEvent::Action::Move: return "move";
  }
  return "move";
}

constexpr size_t kMaxLineLength = 4096;
constexpr size_t kMaxScriptBytes = size_t(256) << 20;

// Accepts a token only if strtof consumes all of it, so "0.5x" is refused. `out` is untouched on
// failure, and the range is left to the caller.
bool ParseFraction(const std::string& token, float& out) {
  if (token.empty()) return false;
  char* end = nullptr;
  // strtof never clears errno, so an old error would otherwise be taken for its own.
  errno = 0;
  const float v = std::strtof(token.c_str(), &end);
  // strtof reports ERANGE for subnormal results too; only an overflow is out of range here.
  if ((errno != 0 && errno != ERANGE) || end != token.c_str() + token.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// One line without its newline, at most kMaxLineLength characters (`tooLong` past that).
// False at the end of the input.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buf = in.rdbuf();
  for (;;) {
    // Kept as an int so that a byte of 0xFF stays distinct from the end of the input.
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // Reading the buffer directly bypasses the stream's own flags, so the end is marked by hand.
      // A last line without a newline is still returned; the call after it returns false.
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    // Tested after the newline, so a line of exactly 4096 characters passes. The rest of a longer
    // line stays unread, which is harmless because the caller throws.
    if (line.size() == kMaxLineLength) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

// `FRAME key NAME down|up`; the frame is already checked.
template <class Fail>
ScriptedPointerEvent ParseKeyLine(const std::vector<std::string>& tok, const Fail& fail) {
  // `fail` must throw: the tokens below are read with no further check of the count.
  if (tok.size() != 4)
    fail("expected \"FRAME key NAME down|up\", got " + std::to_string(tok.size()) + " fields");
  ScriptedPointerEvent e;
  e.isKey = true;
  e.frame = std::strtoull(tok[0].c_str(), nullptr, 10);
  bool known = false;
  // KeyName also supplies the names FormatKeyLine writes, so recorded key lines can be read back.
  for (Key k : kAllKeys)
    if (tok[2] == KeyName(k)) {
      e.keyEvent.key = k;
      known = true;
    }
  if (!known)
    fail("unknown key " + QuoteForMessage(tok[2]) +
         " (expected space, enter, escape, f11, arrowup, arrowdown, arrowleft, arrowright, tab, shift, a to z or 0 to 9)");
  if (tok[3] != "down" && tok[3] != "up") fail("key state " + QuoteForMessage(tok[3]) + " is not down or up");
  e.keyEvent.down = tok[3] == "down";
  return e;
}

// `FRAME pad BUTTON down|up`; the frame is already checked.
template <class Fail>
ScriptedPointerEvent ParsePadLine(const std::vector<std::string>& tok, const Fail& fail) {
  if (tok.size() != 4)
    fail("expected \"FRAME pad BUTTON down|up\", got " + std::to_string(tok.size()) + " fields");
  ScriptedPointerEvent e;
  e.isPad = true;
  e.frame = std::strtoull(tok[0].c_str(), nullptr, 10);
  bool known = false;
  for (PadButton b : kAllPadButtons)
    if (tok[2] == PadButtonName(b)) {
      e.padEvent.button = b;
      known = true;
    }
  if (!known) fail("unknown pad button " + QuoteForMessage(tok[2]) + " (expected a, b, x, y, dpad_up, start, ...)");
  if (tok[3] != "down" && tok[3] != "up") fail("pad button state " + QuoteForMessage(tok[3]) + " is not down or up");
  e.padEvent.down = tok[3] == "down";
  return e;
}

// Eighteen digits stay below 10^18, which fits uint64_t, so the later strtoull cannot overflow.
bool IsFrameNumber(const std::string& f) {
  return !f.empty() && f.size() <= 18 && f.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

const char* KeyName(Key key) { return InfoOf(key).scriptName; }

// These strings are part of the script format, used for both reading and writing: changing one
// makes existing scripts with the old name fail to parse.
const char* PadButtonName(PadButton button) {
  switch (button) {
    case PadButton::A: return "a";
    case PadButton::B: return "b";
    case PadButton::X: return "x";
    case PadButton::Y: return "y";
    case PadButton::LeftBumper: return "left_bumper";
    case PadButton::RightBumper: return "right_bumper";
    case PadButton::Back: return "back";
    case PadButton::Start: return "start";
    case PadButton::Guide: return "guide";
    case PadButton::LeftThumb: return "left_thumb";
    case PadButton::RightThumb: return "right_thumb";
    case PadButton::DpadUp: return "dpad_up";
    case PadButton::DpadRight: return "dpad_right";
    case PadButton::DpadDown: return "dpad_down";
    case PadButton::DpadLeft: return "dpad_left";
    case PadButton::LeftTrigger: return "left_trigger";
    case PadButton::RightTrigger: return "right_trigger";
  }
  // Reached only by a value that is none of the enumerators.
  return "a";
}

std::string FormatPadLine(uint64_t frame, const PadEvent& e) {
  return std::to_string(frame) + " pad " + PadButtonName(e.button) + (e.down ? " down" : " up");
}

std::string FormatKeyLine(uint64_t frame, const KeyEvent& e) {
  return std::to_string(frame) + " key " + KeyName(e.key) + (e.down ? " down" : " up");
}

std::vector<ScriptedPointerEvent> ParseInputScript(std::istream& in, const std::string& name) {
  std::vector<ScriptedPointerEvent> events;
  std::string raw;
  bool tooLong = false;
  // Blank and comment lines are counted too, so the number in a message matches the file.
  for (int lineNo = 1; ReadLine(in, raw, tooLong); ++lineNo) {
    auto fail = [&](const std::string& what) {
      throw InputScriptError(name + ":" + std::to_string(lineNo) + ": " + what);
    };
    if (tooLong) fail("the line is longer than " + std::to_string(kMaxLineLength) + " characters");
    // Without a '#', find gives npos and substr keeps the whole line.
    std::string line = raw.substr(0, raw.find('#'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::vector<std::string> tok;
    for (std::string t; fields >> t;) tok.push_back(t);
    if (tok.empty()) continue;
    // A key or pad line with a bad frame falls through to the pointer checks, so "x key space
    // down" is reported for its frame.
    if (tok.size() >= 2 && tok[1] == "key" && IsFrameNumber(tok[0])) {
      events.push_back(ParseKeyLine(tok, fail));
      continue;
    }
    if (tok.size() >= 2 && tok[1] == "pad" && IsFrameNumber(tok[0])) {
      events.push_back(ParsePadLine(tok, fail));
      continue;
    }
    if (tok.size() != 4)
      fail("expected \"FRAME ACTION X Y\", got " + std::to_string(tok.size()) + " field" +
           (tok.size() == 1 ? "" : "s"));

    ScriptedPointerEvent e;
    const std::string& f = tok[0];
    if (f.find_first_not_of("0123456789") != std::string::npos || f.size() > 18)
      fail("frame " + QuoteForMessage(f) + " is not a non-negative integer");
    e.frame = std::strtoull(f.c_str(), nullptr, 10);

    if (tok[1] == "down") e.action = PointerEvent::Action::Down;
    else if (tok[1] == "up") e.action = PointerEvent::Action::Up;
    else if (tok[1] == "move") e.action = PointerEvent::Action::Move;
    else fail("unknown action " + QuoteForMessage(tok[1]) + " (expected down, up or move)");

    const char* axis[2] = {"X", "Y"};
    float* dest[2] = {&e.x, &e.y};
    for (int i = 0; i < 2; ++i) {
      if (!ParseFraction(tok[2 + i], *dest[i]))
        fail(std::string(axis[i]) + " " + QuoteForMessage(tok[2 + i]) + " is not a number");
      // ParseFraction has already refused NaN, which would slip through both comparisons.
      if (*dest[i] < 0 || *dest[i] > 1) fail(std::string(axis[i]) + " " + text::Float(*dest[i]) + " is outside [0,1]");
    }
    events.push_back(e);
  }
  // Feed stops at the first event that is not yet due, so the order matters. Stability keeps a
  // down before its up in the same frame: frames 5, 3, 5 become 3, then the two 5s as written.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedPointerEvent& a, const ScriptedPointerEvent& b) { return a.frame < b.frame; });
  return events;
}

std::vector<ScriptedPointerEvent> LoadInputScript(const std::string& path) {
  std::string text, why;
  switch (ReadDataFile(path, kMaxScriptBytes, text, why)) {
    case DataFileStatus::Ok: break;
    // A missing file gets the system's wording, then shares the throw with the other failures.
    case DataFileStatus::Missing: why = std::strerror(ENOENT); [[fallthrough]];
    case DataFileStatus::TooLarge:
    case DataFileStatus::Error: throw InputScriptError("cannot read input file \"" + path + "\": " + why);
  }
  std::istringstream in(std::move(text));
  return ParseInputScript(in, path);
}

// On an 800 by 600 screen (0.25, 0.25) becomes pixel (200, 450), because y is flipped.
Vec2 ScriptToPixels(float x, float y, int w, int h) {
  return Vec2(x * static_cast<float>(w), (1.0f - y) * static_cast<float>(h));
}

// Undoes ScriptToPixels: pixel (200, 450) on 800 by 600 gives 0.25 and 0.25. Clamping keeps a
// pointer outside the screen within the range the parser accepts, and a screen without size gives
// 0 instead of a division by zero.
std::string FormatInputLine(uint64_t frame, const PointerEvent& e, int w, int h) {
  const float x = w > 0 ? std::clamp(e.position.x / static_cast<float>(w), 0.0f, 1.0f) : 0.0f;
  const float y = h > 0 ? std::clamp(1.0f - e.position.y / static_cast<float>(h), 0.0f, 1.0f) : 0.0f;
  // Shortest round-trip text, subnormals included: the reader gets back exactly these floats.
  return std::to_string(frame) + " " + ActionName(e.action) + " " + text::Float(x) + " " + text::Float(y);
}

ScriptedInput::ScriptedInput(std::vector<ScriptedPointerEvent> events) : events_(std::move(events)) {}

void ScriptedInput::Feed(uint64_t frame) {
  // With <= an event whose frame was skipped is still pushed, only late. next_ moves forward only,
  // so no event is pushed twice.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const ScriptedPointerEvent& e = events_[next_];
    if (e.isKey)
      Input::Push(e.keyEvent);
    else if (e.isPad)
      Input::Push(e.padEvent);
    else
      Input::Push({e.action, ScriptToPixels(e.x, e.y, Screen::width(), Screen::height())});
  }
}

std::shared_ptr<ScriptedInput> ScriptedInput::Play(std::vector<ScriptedPointerEvent> events) {
  auto player = std::make_shared<ScriptedInput>(std::move(events));
  // The entry keeps the player (callers may drop it) until Input::Reset.
  Input::source.Add(player.get(), [player](uint64_t frame) { player->Feed(frame); });
  return player;
}

// The hooks may hold the recording after Finish and keep calling, so late text is turned away
// here.
bool InputRecording::Write(const std::string& text) { return !finished_ && out_.Write(text); }

bool InputRecording::Finish() {
  // A second call, such as the destructor's, repeats the first result; another Commit would record
  // an error for a file already closed.
  if (finished_) return ok();
  finished_ = true;
  return out_.Commit();
}

std::shared_ptr<InputRecording> RecordInputTo(const std::string& path, std::string* error, OutputOpen* how) {
  auto recording = std::make_shared<InputRecording>();
  std::string why;
  const OutputOpen opened = recording->Open(path, why);
  if (how) *how = opened;
  if (opened != OutputOpen::Ok) {
    if (error) *error = why;
    return nullptr;
  }
  // A target that takes nothing (a full disk device) fails at the start.
  if (!recording->Write("# FRAME ACTION X Y (screen fractions from the top-left)\n")) {
    // Copied before the return destroys the recording, whose Finish then removes the temporary
    // file because a write failed.
    if (error) *error = recording->error();
    // Replaces the Ok stored after opening.
    if (how) *how = OutputOpen::Failed;
    return nullptr;
  }
  // The entries keep the recording until Input::Reset.
  Input::recorder.Add(recording.get(), [recording](uint64_t frame, const PointerEvent& e) {
    // The screen size is read for each event, so fractions stay right after a resize. A failed
    // write is not reported here but stays in error().
    recording->Write(FormatInputLine(frame, e, Screen::width(), Screen::height()) + "\n");
  });
  Input::keyRecorder.Add(recording.get(), [recording](uint64_t frame, const KeyEvent& e) {
    recording->Write(FormatKeyLine(frame, e) + "\n");
  });
  Input::padRecorder.Add(recording.get(), [recording](uint64_t frame, const PadEvent& e) {
    recording->Write(FormatPadLine(frame, e) + "\n");
  });
  return recording;
}

}  // namespace engine
