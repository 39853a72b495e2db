/*
 * Runs the real shell and gameplay scene for a test, which drives it with pointer events and
 * frames and reads the outcome from recorders. The constructor puts the in-memory settings and the
 * recorders in place before it builds the scene, then runs one frame to reach the main menu. Play
 * must follow before pointer presses steer the run. The accessors look their object up again on
 * each call, so they follow a level change.
 */
#include "gameplay_test_support.h"

#include "engine/io/settings_store.h"
#include "gameplay/camera_brain.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"

using namespace gameplay::templates;

GameplayWorld::GameplayWorld(const LevelDesc& desc, int levels) {
  engine::ResetEngineStatics();
  engine::Settings::SetCurrent(std::make_shared<engine::MemorySettingsStore>());
  haptics = std::make_shared<platform::RecordingHaptics>();
  platform::Haptics::Install(haptics);
  analytics = std::make_shared<platform::RecordingLevelAnalytics>();
  platform::LevelAnalytics::Install(analytics);
  scene_ = std::make_unique<engine::Scene>();
  const engine::Template domino = DominoTemplate();
  ShellSceneOptions options;
  for (int i = 0; i < levels; ++i) options.levels.push_back(LevelTemplate(desc, domino));
  options.debugOn = false;
  options.defaultSounds = false;
  // The lambda holds its own copy of the template, so it does not depend on this constructor's
  // local.
  options.extra = [domino](engine::Scene& s) { AddGameplayServices(s, domino); };
  shell_ = BuildShellScene(*scene_, options);
  scene_->RunFrames(1);  // the game manager starts: main menu
}

GameplayWorld::~GameplayWorld() {
  // Left to member destruction, the scene would go only after this body, and so after the statics
  // were reset.
  scene_.reset();
  engine::ResetEngineStatics();
}

void GameplayWorld::Play() {
  // A failed ASSERT only leaves Play; the calling test carries on.
  ASSERT_TRUE(shell_.Tap(shell_buttons::kPlay));
}

void GameplayWorld::Press() {
  engine::Input::Push({engine::PointerEvent::Action::Down, {540, 700}});
}
void GameplayWorld::Release() {
  engine::Input::Push({engine::PointerEvent::Action::Up, {540, 700}});
}

void GameplayWorld::Run(float seconds) {
  // Adding 0.5 rounds to the nearest frame: 0.3 s gives 18.5, cut to 18, even if the product lands
  // just under 18.
  scene_->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f));
}

bool GameplayWorld::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  return scene_->RunUntil(done, static_cast<int>(maxSeconds * 60.0f));
}

// These dereference unchecked, so a level must be loaded. The walker comes back as a pointer
// because the finish removes it, and null is then a valid answer.
PlayerStackController& GameplayWorld::stack() { return *PlayerStackController::Instance; }
PlayerBase& GameplayWorld::player() { return *PlayerBase::Instance(); }
PlayerMoveController& GameplayWorld::mover() { return *PlayerMoveController::Instance(); }
PathWalker* GameplayWorld::walker() { return scene_->FindObjectOfType<PathWalker>(); }
FinishBrain& GameplayWorld::finish() { return *FinishBrain::Instance(); }
CameraBrain& GameplayWorld::cameraBrain() { return *CameraBrain::Instance; }
CameraShake& GameplayWorld::cameraShake() { return *scene_->FindObjectOfType<CameraShake>(); }
int GameplayWorld::stackCount() { return static_cast<int>(stack().activeDominos.size()); }
int GameplayWorld::laidCount() { return static_cast<int>(stack().falseDominos.size()); }

std::vector<Domino*> GameplayWorld::AllDominoes() { return scene_->FindObjectsOfType<Domino>(true); }

int GameplayWorld::FailReports() const {
  int n = 0;
  for (auto& r : analytics->reports) n += r.kind == platform::RecordingLevelAnalytics::Kind::Failed;
  return n;
}
int GameplayWorld::CompleteReports() const {
  int n = 0;
  for (auto& r : analytics->reports) n += r.kind == platform::RecordingLevelAnalytics::Kind::Completed;
  return n;
}

LevelDesc PlainLevel(int startDominoes, float length) {
  LevelDesc desc;
  desc.name = "Plain";
  desc.path = {{0, 0, 0}, {0, 0, length / 2}, {0, 0, length}};
  desc.startDominoes = startDominoes;
  // The finish sits 10 units before the path's end, at 190 for the default 200, so the length must
  // exceed 10.
  desc.finishAt = length - 10;
  return desc;
}
