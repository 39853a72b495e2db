#pragma once
// The autoplay bot: a scene component that plays Topple through the pointer input a player
// uses. On the main menu it taps Play; on the run it holds and lets go, looking ahead at the
// moving obstacles and gate rows of the level (it waits for an obstacle to pass and times a
// sliding gate row so the better door crosses the centre line); at the finish it taps while
// the hint shows; once the line has come to rest it taps Next Level. A failed level is tried
// again through the failed panel's Try Again, a few times at most; a level it gives up (or runs
// out of time on) is left through Home, and the bot moves on to the next one in the level
// select, as a player could, when that level is open there. It writes down what each level
// came to, and stops after a number of levels.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/rect_transform.h"
#include "level/autoplay_course.h"
#include "level/level_file.h"
#include "gameplay/gameplay_events.h"
#include "shell/game_states.h"
#include "ui/shell_scene_builder.h"

class FinishBrain;

namespace topple {

// The level files of a run, by level position (id - 1), a broken file in its place. Shared
// by the bot, the file watcher (which replaces an entry on a good reload) and the runner.
struct LevelCatalog {
  std::vector<LevelLoadResult> levels;
  // Files of further slots listed but not read yet (a start in steps reads them one a
  // step, before anything plays).
  std::vector<std::string> unread;
};

// What one level came to: one entry of --report and one row of `topple validate`.
struct LevelRecord {
  int id = 0;
  std::string name, file;
  std::string result;  // "completed", "failed" or "unfinished" (the bot's time limit ran out)
  int laid = 0;
  int fallen = 0;  // laid dominoes lying down once the chain has come to rest
  int finalStack = 0, minStack = 0;
  int gatesPassed = 0, obstacleHits = 0;
  bool assist = false;  // played with the assist option (slower hazards)
  float pathLength = 0;
  float endDistance = 0;  // where the runner ended, along the path
  double gameSeconds = 0, wallSeconds = 0;
  // Game seconds from the level's start to the finish tap, to the moment every laid domino
  // was down and to the level's completion; below 0 where that never came.
  double tapSeconds = -1, lastDownSeconds = -1, completedSeconds = -1;
  // The stack count over the distance run: (distance, stack) at every change.
  std::vector<std::pair<float, int>> stackTrace;
};

class AutoPlayer : public engine::Component {
 public:
  enum class Strategy {
    LookAhead,  // waits for obstacles and times gate rows
    HoldOnly,   // holds from the start to the finish
  };
  Strategy strategy = Strategy::LookAhead;
  // Levels to finish (completed, failed or timed out) before stopping; 0: never stop.
  int count = 1;
  // Game seconds to linger on a menu or panel before tapping (0 headless; a window lets
  // the player see it).
  float panelPause = 0;
  // Times a failed level is tried again before the bot gives it up (written down as failed).
  int retries = 2;
  ShellScene shell;
  std::shared_ptr<const LevelCatalog> catalog;
  // Plays nothing, only follows the level in play (a scripted run): Watched() says what it
  // came to so far.
  bool watchOnly = false;

  void Awake() override;
  void Update() override;

  bool done() const { return done_; }
  const std::vector<LevelRecord>& records() const { return records_; }

  struct Progress {
    int level = 0, finished = 0;
    float distance = 0, length = 0;
    int stack = 0;
  };
  Progress progress() const;
  // With watchOnly: the level in play as it stands, written down with `result` (an empty
  // record before the first run started).
  LevelRecord Watched(const char* result);

 private:
  struct Attempt {
    bool active = false;
    engine::Ref<engine::GameObject> levelObject;
    std::optional<autoplay::Course> course;
    LevelRecord record;
    double start = 0;  // game time the motions started
    std::chrono::steady_clock::time_point wallStart;
    std::vector<engine::Ref<engine::GameObject>> obstacles;
    float distance = 0;
    // Per gate row of the course: a door of it was taken (the runner may still be in it).
    std::vector<bool> rowTaken;
    double limit = 0;
    bool tapped = false;
    double nextTap = 0;
    int lastFallen = -1;
    double fallenSince = 0;
    // The look-ahead's plan for the next stretch of track.
    int decided = -1;  // stretch index
    bool straightOn = true;
    int planned = -1;
    double departAt = 0;
    float lastDistance = -1;
  };

  void Press(engine::Vec2 at);
  void Release();
  void Tap(engine::Vec2 at);
  bool TapButton(const char* name);
  bool Linger();
  void StartAttempt();
  void Observe();
  void Drive();
  void Finish(const char* result);
  LevelRecord Standing(const char* result) const;
  // Writes the level down and, unless that was the last, sets out for the next one.
  void GiveUp(const char* result);
  // On the main menu: opens the level select and taps the tile of the level moved on to.
  void ChooseLevel();
  // One frame of the bot in each state of the game.
  void OnMainMenu();
  void InGameplay();
  void OnLevelSuccess();
  void OnLevelFailed();
  int Stack() const;
  int Fallen() const;
  bool InState(const State* state) const;

  void GameplayEntered();
  void LevelCompleted();
  void GateTaken();
  // The finish tap and the line down, once they happen.
  void WatchFinish(FinishBrain* finish);

  engine::Ref<engine::GameObject> enteredLevel_;
  double enteredAt_ = 0;
  Attempt attempt_;
  std::vector<LevelRecord> records_;
  bool done_ = false;
  bool holding_ = false;
  std::optional<engine::Vec2> releaseNext_;
  int tries_ = 0;         // retries of the level in play so far
  bool tryAgain_ = false;  // the failed panel's next tap is Try Again
  int moveTo_ = 0;         // the level the bot is moving on to (0: none)
  engine::ui::Rect lastAt_;  // where the button it means to tap was last frame
  bool settle_ = false;      // a button was tapped: wait for its click before the next
  double lingerSince_ = -1;
  const void* lingerOn_ = nullptr;
};

}  // namespace topple
