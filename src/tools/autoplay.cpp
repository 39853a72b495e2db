#include "tools/autoplay.h"

#include "shell/player_options.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/text.h"
#include "engine/runtime/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "level/level_desc.h"
#include "gameplay/hazard_pace.h"
#include "gameplay/constants.h"
#include "gameplay/domino.h"
#include "gameplay/feedback_events.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "shell/player_options.h"
#include "shell/vortan_level_manager.h"
#include "ui/level_select.h"

namespace topple {

namespace {

using autoplay::Course;
using autoplay::kRunSpeed;

// How far ahead of a stretch the bot makes up its mind, and where it stops short of it.
constexpr float kLookAhead = 30;
constexpr float kStopShort = 0.8f;
// Released this far before the stop, the runner ends one frame's run later inside the gap.
constexpr float kStopLead = 0.4f;
// Taps at the finish come this often (game seconds) while the hint shows.
constexpr double kTapEvery = 0.25;
// The chain is at rest once no domino has gone down for this long (game seconds).
constexpr double kRestAfter = 2.0;

// Where the bot holds its finger: low in the middle of the screen, clear of the buttons.
engine::Vec2 HoldPoint() { return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.35f}; }

}  // namespace

bool AutoPlayer::InState(const State* state) const {
  return state && shell.gameManager && shell.gameManager->stateMachine().currentState() == state;
}

// Hold-free, the bot taps where it would hold and taps again where it would let go: a press
// and its release in one frame, which the run reads as one tap.
void AutoPlayer::Press(engine::Vec2 at) {
  if (holding_ || releaseNext_) return;
  engine::Input::Push({engine::PointerEvent::Action::Down, at});
  if (player_options::HoldFree()) engine::Input::Push({engine::PointerEvent::Action::Up, at});
  holding_ = true;
}

void AutoPlayer::Release() {
  if (!holding_) return;
  if (player_options::HoldFree()) engine::Input::Push({engine::PointerEvent::Action::Down, HoldPoint()});
  engine::Input::Push({engine::PointerEvent::Action::Up, HoldPoint()});
  holding_ = false;
}

void AutoPlayer::Tap(engine::Vec2 at) {
  if (!player_options::HoldFree()) {
    Release();
  } else if (!engine::Input::pressCapture || !engine::Input::pressCapture(at)) {
    // A tap the game sees also ends a run a tap started; one on a button leaves it going.
    holding_ = false;
  }
  engine::Input::Push({engine::PointerEvent::Action::Down, at});
  releaseNext_ = at;
}

bool AutoPlayer::TapButton(const char* name) {
  engine::ui::Button* button = shell.FindButton(name);
  if (!button) return false;
  Tap(engine::ui::RectTransform::ScreenRectOf(button->gameObject()).center());
  settle_ = true;
  return true;
}

// A moment on each menu and panel before acting on it, so a window shows it.
bool AutoPlayer::Linger() {
  const void* on = shell.gameManager ? shell.gameManager->stateMachine().currentState() : nullptr;
  if (on != lingerOn_) {
    lingerOn_ = on;
    lingerSince_ = engine::Time::unscaledTime();
  }
  return engine::Time::unscaledTime() - lingerSince_ < panelPause;
}

int AutoPlayer::Stack() const {
  PlayerStackController* stack = PlayerStackController::Instance.get();
  return stack ? static_cast<int>(stack->activeDominos.size()) : 0;
}

int AutoPlayer::Fallen() const {
  PlayerStackController* stack = PlayerStackController::Instance.get();
  return stack ? stack->toppleWatch.Toppled() : 0;
}

AutoPlayer::Progress AutoPlayer::progress() const {
  Progress p;
  p.finished = static_cast<int>(records_.size());
  if (shell.levelManager && shell.levelManager->currentLevel) p.level = shell.levelManager->currentLevel->levelId;
  p.distance = attempt_.distance;
  p.length = attempt_.course ? attempt_.course->length() : 0;
  p.stack = Stack();
  return p;
}

void AutoPlayer::StartAttempt() {
  attempt_ = Attempt{};
  attempt_.active = true;
  attempt_.levelObject = shell.levelManager->currentLevelObject;
  // The level's motions started when gameplay was first entered with this level.
  attempt_.start = enteredLevel_.get() == attempt_.levelObject.get() ? enteredAt_ : engine::Time::time();
  attempt_.wallStart = std::chrono::steady_clock::now();
  LevelRecord& r = attempt_.record;
  r.assist = player_options::Assist();
  r.id = shell.levelManager->currentLevel ? shell.levelManager->currentLevel->levelId : 0;
  if (catalog && r.id >= 1 && r.id <= static_cast<int>(catalog->levels.size()) && catalog->levels[r.id - 1].level) {
    const LevelData& level = *catalog->levels[r.id - 1].level;
    r.name = level.name;
    r.file = level.file;
    // The course as the level was built: at the pace of the player's assist option.
    attempt_.course.emplace(gameplay::Paced(ToLevelDesc(level), gameplay::HazardPace()));
    r.pathLength = attempt_.course->length();
    attempt_.limit = attempt_.course->TimeLimit();
  } else {
    r.name = shell.levelManager->currentLevel ? shell.levelManager->currentLevel->levelPrefab.name() : "";
    attempt_.limit = 600;
  }
  for (engine::GameObject* o : scene().FindGameObjectsWithTag(Constants::TAG_OBSTACLE))
    attempt_.obstacles.emplace_back(o);
  r.finalStack = r.minStack = Stack();
  r.stackTrace.push_back({0, r.finalStack});
}

void AutoPlayer::Observe() {
  LevelRecord& r = attempt_.record;
  if (PlayerMoveController* move = PlayerMoveController::Instance().get())
    if (PathWalker* walker = move->pathFollower.get()) attempt_.distance = walker->distanceTravelled;
  const int stack = Stack();
  if (!attempt_.tapped) {
    r.finalStack = stack;
    r.minStack = std::min(r.minStack, stack);
    if (stack != r.stackTrace.back().second) r.stackTrace.push_back({attempt_.distance, stack});
  }
}

LevelRecord AutoPlayer::Standing(const char* result) const {
  LevelRecord r = attempt_.record;
  r.result = result;
  r.endDistance = attempt_.distance;
  r.stackTrace.push_back({attempt_.distance, r.stackTrace.back().second});
  if (PlayerStackController* stack = PlayerStackController::Instance.get())
    r.laid = static_cast<int>(stack->falseDominos.size());
  r.fallen = Fallen();
  if (attempt_.course) {
    r.gatesPassed = 0;
    const auto& rows = attempt_.course->gates();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].at < r.endDistance + autoplay::kRunnerRadius ||
          (i < attempt_.rowTaken.size() && attempt_.rowTaken[i]))
        ++r.gatesPassed;
  }
  r.obstacleHits = 0;
  for (auto& o : attempt_.obstacles)
    if (o && o->tag() != Constants::TAG_OBSTACLE) ++r.obstacleHits;
  r.gameSeconds = engine::Time::time() - attempt_.start;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - attempt_.wallStart).count();
  return r;
}

LevelRecord AutoPlayer::Watched(const char* result) {
  if (!attempt_.active) return {};
  Observe();
  return Standing(result);
}

void AutoPlayer::Finish(const char* result) {
  Observe();
  LevelRecord r = Standing(result);
  engine::Log::Info("autoplay: level " + std::to_string(r.id) + " " + r.result + ", " + std::to_string(r.laid) +
                    " laid, " + std::to_string(r.fallen) + " fallen, stack " + std::to_string(r.finalStack));
  records_.push_back(std::move(r));
  attempt_ = Attempt{};
  tries_ = 0;
  if (count > 0 && static_cast<int>(records_.size()) >= count) done_ = true;
}

void AutoPlayer::Drive() {
  if (strategy == Strategy::HoldOnly || !attempt_.course) return Press(HoldPoint());
  const Course& course = *attempt_.course;
  const float s = attempt_.distance;
  const double now = engine::Time::time() - attempt_.start;
  const autoplay::Stretch* next = course.Next(s);
  // Nothing ahead but the finish, or already in a stretch: keep going.
  if (!next || s >= next->start) return Press(HoldPoint());
  const int index = static_cast<int>(next - course.stretches().data());
  const bool stopped = !holding_ && s == attempt_.lastDistance;
  attempt_.lastDistance = s;

  if (holding_) {
    if (attempt_.decided != index) {
      if (next->start - s > kLookAhead) return;
      // Holding on crosses the stretch now; stopping short leaves it for the best moment.
      const autoplay::Crossing straight = course.Cross(*next, s, now, Stack());
      const float stop = next->start - kStopShort;
      const double arrive = now + std::max(0.0f, stop - s) / kRunSpeed + engine::Time::deltaTime();
      // The stack at the stop, so that both crossings count the same dominoes laid.
      const int atStop = Stack() - static_cast<int>(std::max(0.0f, stop - s) / autoplay::kLayEvery);
      const Course::Departure best = course.Best(*next, std::max(s, stop), arrive, atStop);
      attempt_.decided = index;
      attempt_.straightOn = !Course::Better(best.crossing, straight);
      if (!attempt_.straightOn)
        engine::Log::Info("autoplay: stopping before " + engine::text::Float(next->start) + " (straight on: stack " +
                          std::to_string(straight.stack) + ", " + std::to_string(straight.hits) + " hits; waiting: " +
                          std::to_string(best.crossing.stack) + ", " + std::to_string(best.crossing.hits) + ")");
    }
    if (!attempt_.straightOn && s >= next->start - kStopShort - kStopLead) Release();
    return;
  }
  if (!stopped) return;  // let the runner come to rest before timing the start
  if (next->start - s > kLookAhead) return Press(HoldPoint());
  if (attempt_.planned != index) {
    attempt_.planned = attempt_.decided = index;
    attempt_.straightOn = true;
    const Course::Departure best = course.Best(*next, s, now + engine::Time::deltaTime(), Stack());
    attempt_.departAt = best.at;
    if (best.at - now > 0.05)
      engine::Log::Info("autoplay: at " + engine::text::Float(s) + ", leaving in " +
                        engine::text::Float(static_cast<float>(best.at - now)) + " s (stack " +
                        std::to_string(best.crossing.stack) + ", " + std::to_string(best.crossing.hits) + " hits)");
  }
  // A press pushed now moves the runner from the next frame on.
  if (now + engine::Time::deltaTime() >= attempt_.departAt - 1e-6) Press(HoldPoint());
}

void AutoPlayer::Awake() {
  gameplay::SubscribeGameStart<&AutoPlayer::GameplayEntered>(this);
  VortanLevelManager::On_LevelCompleted.Add<&AutoPlayer::LevelCompleted>(this);
  gameplay::FeedbackEvents::On_GateTaken.Add(this, [this](DoorBase&, const std::string&) { GateTaken(); });
}

// The row the runner is in when one of its doors is taken: the course's row nearest to it.
// A level that ends there (the door emptied the stack) still counts the row as reached.
void AutoPlayer::GateTaken() {
  if (!attempt_.active || !attempt_.course) return;
  Observe();
  const auto& rows = attempt_.course->gates();
  attempt_.rowTaken.resize(rows.size());
  size_t nearest = rows.size();
  for (size_t i = 0; i < rows.size(); ++i)
    if (nearest == rows.size() ||
        std::abs(rows[i].at - attempt_.distance) < std::abs(rows[nearest].at - attempt_.distance))
      nearest = i;
  if (nearest < rows.size()) attempt_.rowTaken[nearest] = true;
}

void AutoPlayer::LevelCompleted() {
  if (attempt_.active && attempt_.record.completedSeconds < 0)
    attempt_.record.completedSeconds = engine::Time::time() - attempt_.start;
}

void AutoPlayer::WatchFinish(FinishBrain* finish) {
  LevelRecord& r = attempt_.record;
  if (!finish || finish->tapTime() < 0) return;
  if (r.tapSeconds < 0) r.tapSeconds = finish->tapTime() - attempt_.start;
  if (r.lastDownSeconds >= 0) return;
  PlayerStackController* stack = PlayerStackController::Instance.get();
  if (stack && !stack->falseDominos.empty() && Fallen() == static_cast<int>(stack->falseDominos.size()))
    r.lastDownSeconds = engine::Time::time() - attempt_.start;
}

void AutoPlayer::GameplayEntered() {
  engine::GameObject* level = shell.levelManager ? shell.levelManager->currentLevelObject.get() : nullptr;
  if (level == enteredLevel_.get()) return;  // a resume: the motions run on from the first entry
  enteredLevel_ = engine::Ref<engine::GameObject>(level);
  enteredAt_ = engine::Time::time();
}

void AutoPlayer::Update() {
  if (done_) return;
  if (releaseNext_) {
    engine::Input::Push({engine::PointerEvent::Action::Up, *releaseNext_});
    releaseNext_.reset();
    return;
  }
  // A button's click lands after this frame's updates: tapping again now would press on
  // whatever screen comes next (a press on the main menu's open screen starts the level).
  if (settle_) {
    settle_ = false;
    return;
  }
  if (!shell.gameManager || !shell.levelManager) return;
  engine::GameObject* level = shell.levelManager->currentLevelObject.get();
  // The level was rebuilt under the bot (a reload): that attempt is over without a result.
  if (attempt_.active && attempt_.levelObject.get() != level) {
    attempt_ = Attempt{};
    tries_ = 0;
    Release();
  }

  if (InState(MainMenuState::Instance)) return OnMainMenu();
  if (watchOnly) {
    // Follows the level in play through every state a script takes it through.
    if (!attempt_.active) StartAttempt();
    Observe();
    return;
  }
  if (InState(GamePlayState::Instance)) return InGameplay();
  if (InState(LevelSuccessState::Instance)) return OnLevelSuccess();
  if (InState(LevelFailedState::Instance)) return OnLevelFailed();
  // Paused or asked to retry: carry on, or home when moving on.
  Release();
  if (Linger()) return;
  if (moveTo_ > 0) {
    TapButton(shell_buttons::kHome);
    return;
  }
  if (!TapButton(shell_buttons::kResume)) TapButton(shell_buttons::kRestartLevel);
}

void AutoPlayer::OnMainMenu() {
  Release();
  if (Linger()) return;
  if (moveTo_ > 0) return ChooseLevel();
  TapButton(shell_buttons::kPlay);
}

void AutoPlayer::InGameplay() {
  if (moveTo_ > 0) {
    // Given up on the run: out through the pause panel's Home.
    Release();
    if (!Linger()) TapButton(shell_buttons::kPause);
    return;
  }
  if (!attempt_.active) StartAttempt();
  Observe();
  FinishBrain* finish = FinishBrain::Instance().get();
  WatchFinish(finish);
  if (finish && finish->isFinishTrigged) {
    Release();
    const bool hint = finish->finishCanvas && finish->finishCanvas->activeSelf();
    const double now = engine::Time::time();
    if (hint && now >= attempt_.nextTap) {
      Tap(HoldPoint());
      attempt_.nextTap = now + kTapEvery;
    }
    attempt_.tapped = attempt_.tapped || !hint;
  } else {
    Drive();
  }
  if (engine::Time::time() - attempt_.start > attempt_.limit) {
    Release();
    GiveUp("unfinished");
  }
}

void AutoPlayer::OnLevelSuccess() {
  Release();
  if (attempt_.active) {
    WatchFinish(FinishBrain::Instance().get());
    const int fallen = Fallen();
    const double now = engine::Time::time();
    if (fallen != attempt_.lastFallen) {
      attempt_.lastFallen = fallen;
      attempt_.fallenSince = now;
    }
    if (now - attempt_.fallenSince < kRestAfter && now - attempt_.start < attempt_.limit) return;
    Finish("completed");
    return;
  }
  if (!Linger()) TapButton(shell_buttons::kNextLevel);
}

void AutoPlayer::OnLevelFailed() {
  Release();
  if (attempt_.active) {
    if (tries_ < retries) {
      ++tries_;
      engine::Log::Info("autoplay: level " + std::to_string(attempt_.record.id) + " failed, trying again (" +
                        std::to_string(tries_) + " of " + std::to_string(retries) + ")");
      attempt_ = Attempt{};
      tryAgain_ = true;
      return;
    }
    GiveUp("failed");
    return;
  }
  if (Linger()) return;
  // The failed panel offers a player two ways out: try again, or home.
  if (!TapButton(tryAgain_ ? shell_buttons::kRestartLevel : shell_buttons::kHome)) return;
  tryAgain_ = false;
}

void AutoPlayer::GiveUp(const char* result) {
  const int id = attempt_.record.id;
  Finish(result);
  if (done_) return;
  const int levels = static_cast<int>(shell.levelManager->levels.size());
  moveTo_ = levels > 0 ? id % levels + 1 : 0;
}

void AutoPlayer::ChooseLevel() {
  LevelSelect* select = scene().FindObjectOfType<LevelSelect>();
  if (!select) {
    engine::Log::Warning("autoplay: no level select to move on to level " + std::to_string(moveTo_) +
                         " with; the run ends here");
    done_ = true;
    return;
  }
  // Panels may slide in: a tap waits until its button stands still, or it would land beside
  // it (and a press on the menu's open screen starts the level).
  auto steady = [this](const engine::ui::Rect& r) {
    const bool still = r == lastAt_;
    lastAt_ = r;
    return still;
  };
  if (!select->shown()) {
    engine::ui::Button* levels = shell.FindButton("LevelsButton");
    if (levels && steady(engine::ui::RectTransform::ScreenRectOf(levels->gameObject()))) TapButton("LevelsButton");
    return;
  }
  engine::ui::Button* tile = select->Tile(moveTo_);
  if (!tile || !tile->interactable) {
    engine::Log::Warning("autoplay: level " + std::to_string(moveTo_) +
                         " is locked in the level select (the level before it was never completed); the run ends here");
    done_ = true;
    return;
  }
  // The list may have to scroll the tile into view first (a masked tile takes no tap).
  const engine::ui::Rect at = engine::ui::RectTransform::ScreenRectOf(tile->gameObject());
  const auto hits = engine::ui::RaycastAll(scene(), at.center());
  if (hits.empty() || !hits.front().gameObject->transform().IsChildOf(tile->transform())) {
    const engine::GameObject* view = scene().Find("LevelViewport");
    const float middle = view ? engine::ui::RectTransform::ScreenRectOf(*view).center().y : at.center().y;
    engine::Input::PushScroll(at.center().y < middle ? -1.0f : 1.0f);
    return;
  }
  if (!steady(at)) return;
  Tap(at.center());
  moveTo_ = 0;
}

}  // namespace topple
