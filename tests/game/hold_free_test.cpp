// Running without holding: with the hold-free option a tap starts the run and the next tap
// stops it, and the same moments give the same game as a held run; the finish tap, the
// bot, --record and --input work alike in both modes.
#include <nlohmann/json.hpp>

#include "engine/io/temp_dir.h"
#include "game/topple_process.h"
#include "game_test_support.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"
#include "shell/player_options.h"
#include "ui/localisation.h"

namespace {

bool InState(const GameWorld& w, State* s) { return w.shell.gameManager->stateMachine().currentState() == s; }

struct Outcome {
  int laidAtStop;
  engine::Vec3 stoppedAt;
  float speedAfterStop;
  std::string outcome;
  int laid;
};

void Tap(GameWorld& w) {
  w.Down();
  w.Up();  // the same frame: one tap
}

// Level 1 played by one way of running: go, 400 frames, stop, wait, go to the finish, tap.
Outcome Play(bool holdFree) {
  GameWorld w;
  player_options::SetHoldFree(holdFree);
  EXPECT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  auto go = [&] { holdFree ? Tap(w) : w.Down(); };
  auto stop = [&] { holdFree ? Tap(w) : w.Up(); };
  go();
  w.scene->RunFrames(400);
  stop();
  w.scene->RunFrames(30);
  Outcome r{static_cast<int>(PlayerStackController::Instance->falseDominos.size()),
        PlayerMoveController::Instance()->transform().position(), PlayerMoveController::Instance()->pathFollower->speed,
        "", 0};
  go();
  EXPECT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); },
                                60 * 60));
  if (!holdFree) w.Up();
  w.scene->RunFrames(1);
  Tap(w);
  w.scene->RunUntil([&] { return InState(w, LevelSuccessState::Instance) || InState(w, LevelFailedState::Instance); },
                    60 * 30);
  r.outcome = InState(w, LevelSuccessState::Instance) ? "completed" : "not completed";
  r.laid = static_cast<int>(PlayerStackController::Instance->falseDominos.size());
  return r;
}

}  // namespace

TEST(HoldFree, ATapToGoAndATapToStopPlayAsAHoldDoes) {
  const Outcome held = Play(false), tapped = Play(true);
  ASSERT_GT(held.laidAtStop, 5);
  EXPECT_EQ(tapped.laidAtStop, held.laidAtStop);
  EXPECT_EQ(tapped.stoppedAt, held.stoppedAt);
  EXPECT_EQ(held.speedAfterStop, 0);
  EXPECT_EQ(tapped.speedAfterStop, 0) << "the second tap stops";
  EXPECT_EQ(held.outcome, "completed");
  EXPECT_EQ(tapped.outcome, "completed") << "the finish tap is the same tap";
  EXPECT_EQ(tapped.laid, held.laid);
}

// A run a tap started stops at a pause: on resume the runner waits for the next tap. It is
// off by default, where a tap alone runs for one frame only.
TEST(HoldFree, APauseStopsATappedRunAndTheOptionIsOffByDefault) {
  GameWorld w;
  EXPECT_FALSE(player_options::HoldFree());
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  Tap(w);
  w.scene->RunFrames(30);
  PathWalker& walker = *PlayerMoveController::Instance()->pathFollower;
  EXPECT_EQ(walker.speed, 0) << "held mode: the tap's release stops it";
  player_options::SetHoldFree(true);
  Tap(w);
  w.scene->RunFrames(30);
  EXPECT_EQ(walker.speed, 20);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPause));
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kResume));
  w.scene->RunFrames(5);
  EXPECT_TRUE(InState(w, GamePlayState::Instance));
  EXPECT_EQ(walker.speed, 0);
  const float at = walker.distanceTravelled;
  w.scene->RunFrames(30);
  EXPECT_EQ(walker.distanceTravelled, at);
  Tap(w);
  w.scene->RunFrames(30);
  EXPECT_GT(walker.distanceTravelled, at) << "one tap goes again";
}

// The bot plays a level that needs waiting in both modes to the same end, and its recording
// replays to that end in its own mode.
TEST(HoldFree, TheBotRecordAndInputWorkInBothModes) {
  TempDir dir;
  std::string report[2];
  for (int holdFree = 0; holdFree < 2; ++holdFree) {
    SCOPED_TRACE(holdFree);
    const std::string data = dir / ("data" + std::to_string(holdFree));
    std::filesystem::create_directories(data);
    WriteText(data + "/settings.json", "{\"holdFree\": " + std::to_string(holdFree) + "}");
    const std::string rec = dir / ("rec" + std::to_string(holdFree) + ".txt");
    const RunResult r = RunTopple({"--headless", "--level", "2", "--data-dir", data, "--report",
                                   dir / ("report" + std::to_string(holdFree) + ".json"), "--record", rec},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json level = nlohmann::json::parse(ReadText(dir / ("report" + std::to_string(holdFree) + ".json")))["levels"][0];
    EXPECT_EQ(level["result"], "completed");
    report[holdFree] = std::to_string(level["laid"].get<int>()) + " laid, " + std::to_string(level["fallen"].get<int>()) +
                       " fallen, stack " + std::to_string(level["finalStack"].get<int>());
    const std::string frames = FindIn(r.out, " over ([0-9]+) frames");
    ASSERT_FALSE(frames.empty()) << r.out;
    const std::string replayData = dir / ("replay" + std::to_string(holdFree));
    std::filesystem::create_directories(replayData);
    WriteText(replayData + "/settings.json", "{\"holdFree\": " + std::to_string(holdFree) + "}");
    const RunResult replay =
        RunTopple({"--headless", "--level", "2", "--data-dir", replayData, "--input", rec, "--frames", frames}, dir);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_NE(replay.out.find("outcome: completed"), std::string::npos) << replay.out;
    EXPECT_EQ(FindIn(replay.out, "state hash: ([0-9a-f]+)"), FindIn(r.out, "state hash: ([0-9a-f]+)"));
  }
  EXPECT_EQ(report[1], report[0]);
}

// The menu's hold hint says how this player runs, in every family and language, and follows
// the option when it changes.
TEST(HoldFree, TheHintSaysTapToRunAndStopInHoldFreeMode) {
  struct Case {
    UI_TYPE family;
    const char* language;
    const char* held;
    const char* free;
  };
  const Case cases[] = {
      {UI_TYPE::Runner, "en", "HOLD TO RUN", "TAP TO RUN AND STOP"},
      {UI_TYPE::Casual, "en", "Hold to run", "Tap to run and stop"},
      {UI_TYPE::Race, "tr", "KOŞMAK İÇİN BASILI TUT", "DOKUNARAK KOŞ VE DUR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    GameWorld w(c.family, 1, [&c](topple::GameSettings&) {
      localisation::SetStoredLanguage(static_cast<int>(ShippedLanguage(c.language)));
      player_options::SetHoldFree(true);
    });
    w.scene->RunFrames(3);
    engine::GameObject* hint = w.scene->Find("TapAndHold");
    ASSERT_TRUE(hint && hint->activeInHierarchy());
    auto* text = hint->transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
    EXPECT_EQ(text->text, c.free);
    player_options::SetHoldFree(false);
    w.scene->RunFrames(3);
    EXPECT_EQ(text->text, c.held);
  }
}
