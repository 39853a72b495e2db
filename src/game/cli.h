#pragma once
// The command line of `topple`, and the set-up every run shares (log file, data directory,
// seed, settings, scripted and recorded input).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class JsonLinesLogSink;
class InputRecording;
}  // namespace engine

namespace topple {

// Process exit codes (the README's table).
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;   // bad command line or bad input file
constexpr int kExitOutput = 3;  // an output or the data directory cannot be created or written

// The most frames a run can be asked for: the frame loop counts in int.
constexpr uint64_t kMaxFrames = 2147483647;

struct Options {
  bool headless = false;              // --headless: no window, null audio
  std::optional<uint64_t> frames;     // --frames N: stop after N frames
  std::string inputFile;              // --input FILE: scripted pointer input
  std::string recordFile;             // --record FILE: write this run's input
  std::string logFile;                // --log FILE: every log entry as JSON Lines
  std::string dataDir;                // --data-dir DIR: instead of the XDG data directory
  std::optional<uint64_t> seed;       // --seed N: gameplay random seed
  std::string screenshotFile;         // --screenshot FILE
  bool frameworkDemo = false;         // --framework-demo
  bool demo = false;                  // --demo
  bool help = false;                  // --help, -h
  bool version = false;               // --version
  std::string assetsDir;              // --assets DIR: the folder holding levels/ and assets/
  std::string ui;                     // --ui runner|race|casual: the panel family
  std::string lang;                   // --lang en|tr: the language, unless the player chose one

  // Levels and the tools for level designers.
  std::string levelDir;               // --level-dir DIR: play the levels of DIR instead of the shipped ones
  std::optional<uint64_t> level;      // --level N: start at level N (1-based)
  std::string levelFile;              // --level FILE: play this one file
  bool autoplay = false;              // --autoplay: the bot plays through the pointer input
  std::optional<uint64_t> count;      // --count N: stop after N finished levels
  std::string reportFile;             // --report FILE: one JSON entry per level played
  std::string mixFile;                // --mix FILE: a headless run's sound mix as a WAV
  std::string traceFile;              // --trace FILE: every frame's phases, Chrome trace-event JSON
  bool watch = false;                 // --watch: reload the level file when it changes
  unsigned debugTypes = 0;            // --debug LIST: one bit per DebugType let through; any
                                      // --debug also puts the level debug panel in the HUD
  // --size WxH: the window in screen coordinates (portrait by default).
  int windowWidth = 540, windowHeight = 960;
  bool windowSizeGiven = false;  // --size was given
  bool stats = false;                 // --stats: one line of frame or speed figures at exit
  bool verbose = false;               // --verbose: every log entry on the console, debug ones too
  int fps = 60;                       // --fps N: frames a second a headless run presents
                                      // (the game itself steps in ticks of 1/60 s)
  // --render-scale S|auto: the 3D scene drawn at S of the window's size (the UI at full
  // size); auto follows the frame times from 1 down to kAutoRenderScaleMin.
  float renderScale = 1, minRenderScale = 1;
  bool renderScaleGiven = false;  // --render-scale was given
};

// --render-scale bounds.
constexpr float kMinRenderScale = 0.25f, kAutoRenderScaleMin = 0.5f;

// --count bound: levels are counted in int.
constexpr uint64_t kMaxCount = 2147483647;
// --fps bounds.
constexpr uint64_t kMinFps = 1, kMaxFps = 1000;

struct ParseResult {
  Options options;
  std::string error;  // one line, empty when the command line is good
  bool ok() const { return error.empty(); }
};

// Options take their value as the next argument or after "=" (--frames=300).
ParseResult ParseCommandLine(const std::vector<std::string>& args);  // without the program name
ParseResult ParseCommandLine(int argc, const char* const* argv);
std::string Usage();

// "ui,input,state,gamemanager,singleton,audio" (any of them, comma separated) or "all", as bits
// 1 << DebugType; false with `error` naming the unknown entry.
bool ParseDebugTypes(const std::string& list, unsigned& bits, std::string& error);
// Parses "WxH" (each 1 to 16384); false on anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Whether a window could open (DISPLAY or WAYLAND_DISPLAY is set; always in the browser).
bool HasDisplay();

// The files a run writes as it goes, checked again when it ends.
struct RunOutputs {
  std::shared_ptr<engine::JsonLinesLogSink> log;
  std::shared_ptr<engine::InputRecording> record;
  // Completes both files (each takes its place); false with a one-line `error` when a write
  // failed during the run (exit kExitOutput), whose partial file is removed.
  bool Finish(std::string& error) const;
};

// Applies what the options ask of the engine before the first frame: the JSON Lines log,
// the data directory, the seed, the file settings store, the input script and the input
// recording. Nothing is created or truncated before every check passed: a bad input script,
// and an output (--log, --record, --screenshot, --report) that is a file the run reads or
// keeps (the settings, game settings and analytics files, a bad settings file set aside, the
// --input or --level file, a level file of the folder played) or another output, through
// `..` and links, are refused first. Returns the exit code: kExitOk,
// kExitUsage or kExitOutput, with a one-line `error` on failure.
// `shippedLevels` and `assetsDir` are the game's own data, read by the run (so never outputs).
int PrepareRun(const Options& options, std::string& error, RunOutputs* outputs = nullptr,
               const std::string& shippedLevels = "", const std::string& assetsDir = "");
// PrepareRun returning whether it succeeded.
bool ApplyOptions(const Options& options, std::string& error);

}  // namespace topple
