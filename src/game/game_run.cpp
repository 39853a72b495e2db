#include "game/game_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/runtime/connection.h"
#include "engine/runtime/frame_trace.h"
#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/markup.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/stop_signal.h"
#include "engine/runtime/text.h"
#include "engine/runtime/time.h"
#include "engine/io/late_files.h"
#include "engine/io/output_file.h"
#include "engine/io/settings_store.h"
#include "engine/render/app.h"
#include "engine/ui/rect_transform.h"
#include "framework/startup.h"
#include "game/game_scene.h"
#include "game/late_assets.h"
#include "game/player_window.h"
#include "game/screen_names.h"
#include "tools/level_watch.h"
#include "tools/run_report.h"
#include "gameplay/domino.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"

namespace topple {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A scripted run without --frames plays this much game time.
constexpr double kScriptedSeconds = 60;

GameSceneOptions SceneOptions(const Options& options, const GamePaths& paths, const LevelCatalog& catalog) {
  GameSceneOptions o;
  o.levelsDir = paths.levelsDir;
  o.assetsDir = paths.assetsDir;
  o.levels = catalog.levels;
  o.debugTypes = options.debugTypes;
  o.settings = LoadGameSettings(paths.assetsDir + "/game_settings.json");
  ApplyCommandLine(options, o.settings);
  return o;
}

int LevelCount(const LevelCatalog& catalog) {
  return std::max<int>(1, static_cast<int>(catalog.levels.size() + catalog.unread.size()));
}

// Reads the next slot file the catalog listed but has not read.
void ReadNextSlot(LevelCatalog& catalog) {
  if (catalog.unread.empty()) return;
  catalog.levels.push_back(LoadLevelSlot(catalog.unread.front()));
  catalog.unread.erase(catalog.unread.begin());
}

void ReadAllSlots(LevelCatalog& catalog) {
  while (!catalog.unread.empty()) ReadNextSlot(catalog);
}

// Every sound file of the assets, in name order.
std::vector<std::string> SoundFiles(const std::string& assetsDir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(assetsDir + "/sounds", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".ogg" || it->path().extension() == ".wav") files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

AutoPlayer& AddBot(engine::Scene& scene, const ShellScene& shell, std::shared_ptr<const LevelCatalog> catalog,
                   AutoPlayer::Strategy strategy, int count) {
  auto& bot = scene.CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
  bot.shell = shell;
  bot.catalog = std::move(catalog);
  bot.strategy = strategy;
  bot.count = count;
  return bot;
}

// The level as it stands, for a scripted run.
LevelRecord Standing(const ShellScene& shell, const LevelCatalog& catalog) {
  LevelRecord r;
  if (shell.levelManager && shell.levelManager->currentLevel) {
    r.id = shell.levelManager->currentLevel->levelId;
    r.name = shell.levelManager->currentLevel->levelPrefab.name();
    // Level ids count from 1 and the catalog from 0, so id 3 reads levels[2]. An id outside the
    // catalog, such as any id when the catalog is empty, leaves the file name blank.
    if (r.id >= 1 && r.id <= static_cast<int>(catalog.levels.size())) r.file = catalog.levels[r.id - 1].file;
  }
  if (PlayerStackController* stack = PlayerStackController::Instance.get()) {
    r.laid = static_cast<int>(stack->falseDominos.size());
    r.finalStack = static_cast<int>(stack->activeDominos.size());
    for (auto& d : stack->falseDominos)
      if (d && d->isDropt()) ++r.fallen;
  }
  // A state counts only if its instance exists and is the very object the state machine is in; the
  // null test keeps a missing instance from matching an empty current state.
  auto in = [&](State* s) { return s && shell.gameManager->stateMachine().currentState() == s; };
  r.result = in(LevelSuccessState::Instance) ? "completed" : in(LevelFailedState::Instance) ? "failed" : "unfinished";
  r.gameSeconds = engine::Time::time();
  return r;
}

// Starts the run at the asked level, as if the player had reached it.
void StoreStartLevel(const Options& options) {
  if (options.level) engine::Settings::Current().SetInt("level", static_cast<int>(*options.level));
}

// FNV-1a over the world: every object depth first with its name, active flag and world pose,
// then the game clock. The UI and the bot are left out. Two runs that end in the same state
// print the same hash.
struct StateHasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes of v, so T has to be a plain type without padding, whose bytes could
  // differ between equal values. Floats are compared by bits: 0.0 and -0.0 hash differently.
  template <class T>
  void Value(const T& v) { Bytes(&v, sizeof v); }
  void Object(const engine::GameObject& go) {
    // Returns before the loop over the children, so leaving out an object leaves out its whole
    // subtree.
    if (go.GetComponent<engine::ui::RectTransform>() || go.GetComponent<AutoPlayer>()) return;
    Bytes(go.name().data(), go.name().size());
    Value(go.activeSelf());
    const engine::Transform& t = go.transform();
    const engine::Vec3 p = t.position();
    const engine::Quat q = t.rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Value(f);
    for (int i = 0; i < t.childCount(); ++i) Object(t.GetChild(i)->gameObject());
  }
};

uint64_t StateHash(const engine::Scene& scene) {
  StateHasher hasher;
  for (const engine::GameObject* root : scene.roots()) hasher.Object(*root);
  hasher.Value(engine::Time::frameCount());
  hasher.Value(engine::Time::time());
  return hasher.h;
}

}  // namespace

bool ProgressBar::Wanted(const Options& options) {
  const bool headless = options.headless || (!HasDisplay() && options.screenshotFile.empty());
  return headless && options.inputFile.empty() && !options.frameworkDemo && !options.demo &&
         isatty(STDERR_FILENO) != 0;
}

ProgressBar::ProgressBar() = default;
ProgressBar::~ProgressBar() { Clear(); }

void ProgressBar::Show(const AutoPlayer::Progress& p) {
  const auto now = std::chrono::steady_clock::now();
  // Limits redraws from here to about ten a second, since the bot may step far more frames than a
  // terminal can usefully show. After Clear shown_ is false, so the next call draws at once.
  if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  const float within = p.length > 0 ? std::clamp(p.distance / p.length, 0.0f, 1.0f) : 0;
  // The level in progress counts by the share of its track covered. With 2 of 5 levels finished
  // and 30 of 60 units run, within is 0.5 and done is 2.5 / 5 = 0.5, which fills 15 of the 30
  // cells. SetLevels keeps levels_ at 1 or more, so the division is defined, and the cap at 1
  // keeps the number of dashes from going negative.
  const float done = std::min(1.0f, (static_cast<float>(p.finished) + within) / static_cast<float>(levels_));
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(done * kWidth);
  char text[160];
  std::snprintf(text, sizeof text, "[%s%s] %d/%d levels  level %d  %.0f/%.0f  stack %d",
                std::string(static_cast<size_t>(filled), '#').c_str(),
                std::string(static_cast<size_t>(kWidth - filled), '-').c_str(), p.finished, levels_, p.level,
                p.distance, p.length, p.stack);
  line_ = text;
  Draw();
}

void ProgressBar::Draw() {
  // The carriage return goes back to the first column and the escape code erases to the end of the
  // line, so a shorter text leaves nothing of a longer one behind.
  std::fprintf(stderr, "\r\033[K%s", line_.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void ProgressBar::Write(const engine::LogEntry& e) {
  if (!engine::Log::Shows(e.level)) return;
  const bool was = shown_;
  Clear();
  const char* tag = e.level == engine::LogLevel::Error ? "\033[31merror: " : e.level == engine::LogLevel::Warning ? "\033[33mwarning: " : "";
  std::fprintf(stderr, "%s%s%s\n", tag, engine::markup::ToAnsi(engine::text::Printable(e.text, true)).c_str(), *tag ? "\033[0m" : "");
  if (was) Draw();
}

bool LoadLevelCatalog(const Options& options, const GamePaths& paths, LevelCatalog& out, std::string& error) {
  out.levels.clear();
  if (!options.levelFile.empty()) {
    LevelLoadResult r = LoadLevelFile(options.levelFile);
    if (!r.level) {
      error = r.error;
      return false;
    }
    out.levels.push_back(std::move(r));
  } else if (!options.levelDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.levelDir, ec)) {
      error = options.levelDir + ": not a folder";
      return false;
    }
    out.levels = LoadLevelSlots(options.levelDir);
    if (std::none_of(out.levels.begin(), out.levels.end(), [](const LevelLoadResult& l) { return l.level.has_value(); })) {
      error = options.levelDir + ": no level file loads (*.json)";
      return false;
    }
  } else {
#if defined(__EMSCRIPTEN__)
    // Read during the browser's start in steps (RunGameWindowed), a file a step.
    out.unread = LevelSlotFiles(paths.levelsDir);
#else
    out.levels = LoadLevelSlots(paths.levelsDir);
#endif
  }
  if (options.level && *options.level > static_cast<uint64_t>(LevelCount(out))) {
    error = "--level " + std::to_string(*options.level) + ": there are only " + std::to_string(LevelCount(out)) +
            " levels";
    return false;
  }
  return true;
}

engine::render::RenderSettings GameRenderSettings() {
  engine::render::RenderSettings render;
  // The top-down finish shot stands high over a long line; the fog starts beyond it.
  render.fogStart = 560;
  render.fogEnd = 1800;
  return render;
}

namespace {

// What the windowed game's start builds, step by step, and its frames then read.
struct WindowedGame {
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  ShellScene shell;
  engine::Ref<AutoPlayer> bot;
  std::function<void(engine::render::Renderer&)> beforeFrame;
  std::unique_ptr<LateAssets> late;
};

// A browser opens the audio device at the player's first touch: it would start suspended
// before one anyway, and opening it is one of the longest pieces of the start.
#if defined(__EMSCRIPTEN__)
constexpr bool kAudioAtFirstPress = true;
#else
constexpr bool kAudioAtFirstPress = false;
#endif

// The start before the first frame, in pieces short enough for a browser task each: the
// level files a file a step, the audio device, the sounds a clip a step, then the scene.
std::vector<std::function<void()>> StartSteps(const Options& options, const GamePaths& paths,
                                              std::shared_ptr<LevelCatalog> catalog,
                                              std::shared_ptr<WindowedGame> game) {
  std::vector<std::function<void()>> steps;
  for (size_t i = 0; i < catalog->unread.size(); ++i) steps.push_back([catalog] { ReadNextSlot(*catalog); });
  if (engine::render::DisplayAvailable() && !kAudioAtFirstPress) steps.push_back([] { engine::AudioDevice::Open(); });
  for (const std::string& file : SoundFiles(paths.assetsDir))
    steps.push_back([file] { engine::AudioClip::Preload(file); });
  steps.push_back([] { KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad(); });  // the framework boots first
  // Copies: in the browser the caller's frames are gone by the time a step runs. The scene
  // is built in one step and woken in the next (about half of it each).
  steps.push_back([options, paths, catalog, game] {
    GameSceneOptions sceneOptions = SceneOptions(options, paths, *catalog);
    sceneOptions.wakeLater = true;
    game->shell = BuildGameScene(*game->scene, sceneOptions);
  });
  steps.push_back([options, paths, catalog, game] {
    game->scene->WakeConstructed();
    engine::AudioClip::DropPreloaded();
    if (engine::late_files::Current() == engine::late_files::State::Coming)
      game->late = std::make_unique<LateAssets>(GameSoundFiles(paths.assetsDir));
    if (kAudioAtFirstPress) game->scene->CreateGameObject("OpenAudioAtFirstPress").AddComponent<OpenAudioAtFirstPress>();
    if (options.watch) AddLevelWatcher(*game->scene, game->shell, catalog);
    game->beforeFrame = NameScreens(game->shell);
    if (options.autoplay) {
      const int count = options.count ? static_cast<int>(*options.count) : options.watch ? 0 : LevelCount(*catalog);
      AutoPlayer& player = AddBot(*game->scene, game->shell, catalog, AutoPlayer::Strategy::LookAhead, count);
      player.panelPause = 0.6f;
      game->bot = engine::Ref<AutoPlayer>(&player);
    }
  });
  return steps;
}

}  // namespace

int RunGameWindowed(const Options& options, const GamePaths& paths, std::shared_ptr<LevelCatalog> catalog) {
  engine::render::RunOptions run;
  run.render = GameRenderSettings();
  run.render.renderScale = options.renderScale;
  run.minRenderScale = options.minRenderScale;
#if defined(__EMSCRIPTEN__)
  // A phone's GPU: unless the address fixes a scale, the 3D scene follows the frame times
  // down to half the drawn size (the UI stays sharp), under the drawing buffer's own cap.
  if (!options.renderScaleGiven) run.minRenderScale = kAutoRenderScaleMin;
#endif
  if (options.frames == 0u) return 0;  // nothing to run; 0 would mean "until closed" below
  if (options.frames) run.frames = static_cast<int>(*options.frames);  // at most kMaxFrames
  run.screenshotPath = options.screenshotFile;
  run.window.width = options.windowWidth;
  run.window.height = options.windowHeight;
  // A size asked for on the command line wins over the window the player left.
  UsePlayerWindow(run, options.frames.has_value() || !options.screenshotFile.empty() || options.windowSizeGiven);
  // Shared with onEnd, which prints it (the browser drops this frame).
  std::shared_ptr<engine::render::RunStats> stats;
  if (options.stats) {
    stats = std::make_shared<engine::render::RunStats>();
    run.stats = stats.get();
  }
  // Held by onEnd, which ends it (the browser never returns from RunWindowed).
  auto pauseAudio = std::make_shared<std::optional<engine::Connection>>();
  pauseAudio->emplace(engine::render::Application::onPause, [](bool paused) {
    paused ? engine::AudioDevice::Pause() : engine::AudioDevice::Resume();
  });
  StoreStartLevel(options);
  // On the heap: in the browser this frame is gone once the page's display loop takes over
  // (RunWindowed does not return there), and the scene must live on.
  auto game = std::make_shared<WindowedGame>();
  run.startSteps = StartSteps(options, paths, catalog, game);
  run.beforeFrame = [game](engine::render::Renderer& r) {
    if (game->beforeFrame) game->beforeFrame(r);
    if (game->late) game->late->Frame(r.font(), r.boldFont());
  };
  if (options.autoplay) run.stopWhen = [game] { return !game->bot || game->bot->done(); };
  // What follows the run happens when it ends (the browser never returns from RunWindowed):
  // an autoplay run prints the summary a headless one does and writes its report.
  if (!options.traceFile.empty()) engine::FrameTrace::SetRecording(true);
  run.onEnd = [game, stats, pauseAudio, reportFile = options.reportFile, traceFile = options.traceFile](int code) {
    if (const engine::Ref<AutoPlayer>& bot = game->bot) {
      HeadlessReport report;
      report.levels = bot->records();
      report.frames = engine::Time::frameCount();
      report.gameSeconds = engine::Time::time();
      std::fputs(Summary(report).c_str(), stdout);
      std::fflush(stdout);
      std::string error;
      if (!reportFile.empty() && !WriteReport(reportFile, report.levels, error)) {
        engine::Log::Error(error);
        code = code ? code : 1;
      }
    }
    pauseAudio->reset();
    ForgetPlayerWindow();
    if (stats) {
      std::printf("%s\n", stats->Line().c_str());
      if (const std::string screens = stats->ScreensLine(); !screens.empty()) std::printf("%s\n", screens.c_str());
      if (const std::string paced = stats->PacingLine(); !paced.empty()) std::printf("%s\n", paced.c_str());
      if (const std::string worst = engine::FrameTrace::WorstLine(); !worst.empty()) std::printf("%s\n", worst.c_str());
    }
    std::string error;
    if (!traceFile.empty() &&
        engine::WriteOutputFile(traceFile, "trace", engine::FrameTrace::Json(), error) != engine::OutputOpen::Ok) {
      engine::Log::Error(error);
      code = code ? code : kExitOutput;
    }
    return code;
  };
  return engine::render::RunWindowed(*game->scene, run);
}

HeadlessReport RunGameHeadless(const Options& options, const GamePaths& paths, std::shared_ptr<LevelCatalog> catalog,
                               ProgressBar* bar, const std::function<void(const ShellScene&)>& afterFrame) {
  HeadlessReport report;
  ReadAllSlots(*catalog);
  StoreStartLevel(options);
  engine::Scene scene;
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
  const ShellScene shell = BuildGameScene(scene, SceneOptions(options, paths, *catalog));
  if (options.watch) AddLevelWatcher(scene, shell, catalog);
  // --frames is a hard budget: a scripted run takes exactly that many, the bot at most.
  const int count = options.count ? static_cast<int>(*options.count) : options.autoplay ? LevelCount(*catalog) : 1;
  // The bot's own limits end every level; the default only guards against a run that never ends.
  double perLevel = 600;
  for (const LevelLoadResult& slot : catalog->levels)
    if (slot.level) perLevel = std::max(perLevel, autoplay::Course(ToLevelDesc(*slot.level)).TimeLimit() + 120);
  // Frames are presented at --fps; the game steps in fixed ticks whatever the rate, so the
  // bot and a script play the same game at any rate. The default budgets are game time.
  const double frameSeconds = 1.0 / std::max(1, options.fps);
  const uint64_t budget = options.frames.value_or(static_cast<uint64_t>(
      (options.inputFile.empty() ? count * perLevel : kScriptedSeconds) * std::max(1, options.fps)));
  uint64_t presented = 0;
  auto present = [&] {
    scene.Advance(frameSeconds);
    ++presented;
  };

  if (!options.inputFile.empty()) {
    // The script plays; a bot that only watches writes down what the level came to.
    AutoPlayer& watcher = AddBot(scene, shell, catalog, AutoPlayer::Strategy::LookAhead, 0);
    watcher.watchOnly = true;
    while (presented < budget && !engine::StopSignal()) present();
    const LevelRecord standing = Standing(shell, *catalog);
    LevelRecord watched = watcher.Watched(standing.result.c_str());
    report.levels.push_back(watched.id == standing.id && watched.id != 0 ? std::move(watched) : standing);
  } else {
    // The bot is there from the first tick, so its first look is the same at every rate.
    AutoPlayer& bot = AddBot(scene, shell, catalog, AutoPlayer::Strategy::LookAhead, count);
    if (bar) bar->SetLevels(count);
    while (!bot.done() && presented < budget && !engine::StopSignal()) {
      present();
      if (bar) bar->Show(bot.progress());
      if (afterFrame) afterFrame(shell);
    }
    if (bar) bar->Clear();
    if (!bot.done() && !engine::StopSignal())
      engine::Log::Warning("autoplay: stopped after " + std::to_string(presented) + " frames with " +
                           std::to_string(bot.records().size()) + " of " + std::to_string(count) +
                           " levels finished");
    report.levels = bot.records();
  }
  report.frames = presented;
  report.gameSeconds = engine::Time::time();
  report.stateHash = StateHash(scene);
  return report;
}

LevelRecord PlayLevelHeadless(const LevelData& level, AutoPlayer::Strategy strategy, const std::string& assetsDir) {
  // The clock and the singletons live in statics, so each level played this way has to start from
  // a fresh engine. The loop below compares frameCount directly with its limit and therefore needs
  // the counter back at zero here.
  engine::ResetEngineStatics();
  auto catalog = std::make_shared<LevelCatalog>();
  LevelLoadResult slot;
  slot.level = level;
  slot.file = level.file;
  catalog->levels.push_back(std::move(slot));
  engine::Scene scene;
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
  // The settings keep their defaults: game_settings.json is not read here, so editing it does not
  // change how a level is judged.
  GameSceneOptions o;
  o.assetsDir = assetsDir;
  o.levels = catalog->levels;
  const ShellScene shell = BuildGameScene(scene, o);
  AutoPlayer& bot = AddBot(scene, shell, catalog, strategy, 1);
  // One play decides: the bot plays the same way every time, so a retry would only repeat it.
  bot.retries = 0;
  // The bot's own limit ends every level; this only guards against a menu it cannot leave.
  const double limit = autoplay::Course(ToLevelDesc(level)).TimeLimit();
  // A course limit of 90 s gives (90 + 60) * 60, about 9000 frames.
  const auto frames = static_cast<uint64_t>((limit + 60) / kFrame);
  while (!bot.done() && engine::Time::frameCount() < frames) scene.Step(kFrame);
  LevelRecord r;
  if (!bot.records().empty()) {
    r = bot.records().front();
  } else {
    r.name = level.name;
    r.file = level.file;
    r.result = "unfinished";
  }
  engine::ResetEngineStatics();
  return r;
}

std::string Summary(const HeadlessReport& report) {
  std::ostringstream out;
  for (const LevelRecord& r : report.levels)
    out << "level: " << r.id << " (" << engine::text::Printable(r.name) << ")\n"
        << "outcome: " << r.result << "\n"
        << "dominoes laid: " << r.laid << ", fallen: " << r.fallen << ", left on the stack: " << r.finalStack << "\n";
  out << "game time: " << engine::text::Float(static_cast<float>(report.gameSeconds)) << " s over " << report.frames
      << " frames\n";
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(report.stateHash));
  out << "state hash: " << hash << "\n";
  return out.str();
}

}  // namespace topple
