// The game's HUD and sounds around the rules: the debug panel's button only when asked for,
// the level number counting on past the last level, and a sound for gates, hits and lays.
#include "audio/vortan_audio_manager.h"
#include "game_test_support.h"
#include "engine/physics/physics.h"
#include "gameplay/constants.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/run_presenter.h"
#include "shell/game_progress.h"
#include "gameplay/player_base.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"

namespace {
// Looks at the first sound with this clip name. A name that is not in the list gives false just
// like a silent sound, so a false result means something only beside a true one for the same name.
bool Playing(const ShellScene& shell, const std::string& name) {
  for (const Sound& s : shell.audioManager->sounds)
    if (s.clipName == name) return s.audioSource() && s.audioSource()->isPlaying();
  return false;
}
}  // namespace

TEST(Hud, TheDebugPanelsButtonIsThereOnlyWhenTheSettingsAskForIt) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    // The adjust callback runs before the scene is built, so the setting is already in place when
    // the shell is made.
    GameWorld w(UI_TYPE::Runner, 1, [debug](topple::GameSettings& s) { s.adminPanel = debug; });
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
    w.scene->RunFrames(2);
    EXPECT_EQ(w.shell.FindButton(shell_buttons::kAdmin) != nullptr, debug);
  }
}

TEST(Hud, TheMenuCountsOnPastTheLastLevel) {
  // The probe world lives only inside the lambda: a GameWorld resets the engine statics when it is
  // built and when it goes, so two must not overlap.
  const int last = [] {
    GameWorld probe;
    return static_cast<int>(probe.shell.levelManager->levels.size());
  }();
  ASSERT_GT(last, 1);
  GameWorld w(UI_TYPE::Race, last);
  auto* text = w.scene->Find("LevelText")->GetComponent<engine::ui::Text>();
  EXPECT_EQ(text->text, "LEVEL " + std::to_string(last));
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  // Ends the level at once instead of playing it; the frames after it give the completed screen
  // time to offer its button.
  w.shell.levelManager->Success();
  w.scene->RunFrames(60);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kNextLevel));
  w.scene->RunFrames(2);
  // With five levels, the label would go from LEVEL 5 to LEVEL 6 while level 1 is loaded and 1 is
  // stored: the label counts on, the stored key names the slot.
  EXPECT_EQ(w.shell.levelManager->currentLevel->levelId, 1);
  EXPECT_EQ(engine::Settings::Current().GetInt("level", 0), 1);  // the level manager's key keeps its meaning
  EXPECT_EQ(text->text, "LEVEL " + std::to_string(last + 1));
}

TEST(Hud, GatesHitsAndLaysEachPlayTheirSound) {
  GameWorld w;
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  ASSERT_TRUE(w.scene->RunUntil([] { return !PlayerStackController::Instance->falseDominos.empty(); }, 120));
  EXPECT_TRUE(Playing(w.shell, "DominoTick"));
  EXPECT_FALSE(Playing(w.shell, "GateChime"));
  ASSERT_TRUE(w.scene->RunUntil([&] { return Playing(w.shell, "GateChime"); }, 60 * 5)) << "the first gate";
  // A hit, as the physics reports it to the runner.
  EXPECT_FALSE(Playing(w.shell, "ObstacleThud"));
  engine::GameObject& obstacle = w.scene->CreateGameObject("Obstacle");
  obstacle.SetTag(Constants::TAG_OBSTACLE);
  // Called directly with a tagged collider, so the runner need not be steered into a real
  // obstacle.
  PlayerBase::Instance()->OnTriggerEnter(obstacle.AddComponent<engine::BoxCollider>());
  w.scene->RunFrames(1);
  EXPECT_TRUE(Playing(w.shell, "ObstacleThud"));
}

TEST(Hud, TheCompletedScreenCountsTheWaveShowsTheResultAndKeepsTheBest) {
  GameWorld w;
  auto* presenter = w.scene->FindObjectOfType<RunPresenter>();
  ASSERT_NE(presenter, nullptr);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  ASSERT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance()->waitingForTap(); }, 60 * 60));
  // The pointer is still held from the run, so it is released before a new press can count as the
  // tap; a frame between the events keeps them apart.
  w.Up();
  w.scene->RunFrames(1);
  w.Down();
  w.scene->RunFrames(1);
  w.Up();
  ASSERT_TRUE(w.scene->RunUntil([&] { return presenter->resultReady(); }, 60 * 30));
  const auto& line = PlayerStackController::Instance->falseDominos;
  int down = 0;
  for (const auto& d : line) down += d->isDropt();
  const game_progress::Result& r = presenter->result();
  EXPECT_EQ(r.laid, static_cast<int>(line.size()));
  EXPECT_EQ(r.toppled, down);
  EXPECT_EQ(r.leftover, static_cast<int>(PlayerStackController::Instance->activeDominos.size()));
  auto* counter = w.scene->Find(shell_widgets::kToppled)->GetComponent<engine::ui::Text>();
  EXPECT_EQ(counter->text, "TOPPLED " + std::to_string(down) + " / " + std::to_string(line.size()));
  // The store began without a score, so the best is this run's; -1 would come back if nothing had
  // been saved.
  EXPECT_EQ(engine::Settings::Current().GetInt(game_progress::BestScoreKey(1), -1), r.score());
  auto* star = w.scene->Find("Star0")->GetComponent<engine::ui::Image>();
  // Copied by value, since the replay below may change the widget.
  const engine::Color lit = star->color;
  // Replay: the HUD's counter is clear again and the next completed screen starts unlit.
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kReplay));
  w.scene->RunFrames(2);
  EXPECT_EQ(w.scene->Find(shell_widgets::kToppled)->GetComponent<engine::ui::Text>()->color.a, 0);
  EXPECT_FALSE(presenter->resultReady());
  EXPECT_EQ(lit.r, 1.0f);
}
