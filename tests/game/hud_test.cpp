// The game's HUD and sounds around the rules: the debug panel's button only when asked for,
// the level number counting on past the last level, and a sound for gates, hits and lays.
#include "audio/vortan_audio_manager.h"
#include "game_test_support.h"
#include "engine/physics/physics.h"
#include "gameplay/constants.h"
#include "gameplay/domino.h"
#include "gameplay/feedback_events.h"
#include "gameplay/finish_brain.h"
#include "gameplay/run_presenter.h"
#include "gameplay/screen_confetti.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas.h"
#include "shell/game_progress.h"
#include "gameplay/player_base.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_manager.h"
#include "ui/runner_panels.h"
#include "engine/render/font.h"
#include "engine/scene/renderers.h"
#include "gameplay/tutorial_hints.h"
#include "ui/localisation.h"
#include "shell/game_states.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// These tests play whole levels in a GameWorld and check what the player sees and hears. A typical
// run taps Play, holds the pointer until FinishBrain waits for a tap, lets go for a frame, then
// taps to topple the line. Completion, the fallen line and the results card are separate moments,
// so the tests step frames between them and look at the game state, the RunPresenter's result, the
// widgets and the stored settings. The two helpers read the current scene's state and the shell's
// sounds.
bool InState(State* s) {
  auto* gm = engine::Scene::Current()->FindObjectOfType<GameManager>();
  return gm && gm->stateMachine().currentState() == s;
}

// Goes by the first sound with this clip name. An unknown name or a missing audio source also
// gives false, so the tests that expect silence expect the same name to play later on.
bool Playing(const ShellScene& shell, const std::string& name) {
  for (const Sound& s : shell.audioManager->sounds)
    if (s.clipName == name) return s.audioSource() && s.audioSource()->isPlaying();
  return false;
}
}  // namespace

TEST(Hud, TheDebugPanelsButtonIsThereOnlyWhenTheSettingsAskForIt) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    // The flag goes in through the adjust callback because the settings are read when the scene is
    // built, inside the constructor.
    GameWorld w(UI_TYPE::Runner, 1, [debug](topple::GameSettings& s) { s.adminPanel = debug; });
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
    w.scene->RunFrames(2);
    EXPECT_EQ(w.shell.FindButton(shell_buttons::kAdmin) != nullptr, debug);
  }
}

TEST(Hud, TheMenuCountsOnPastTheLastLevel) {
  // The probe world lives only inside the lambda. Its destructor resets the engine statics, so it
  // has to be gone before the world under test is built.
  const int last = [] {
    GameWorld probe;
    return static_cast<int>(probe.shell.levelManager->levels.size());
  }();
  ASSERT_GT(last, 1);
  GameWorld w(UI_TYPE::Race, last);
  auto* text = w.scene->Find("LevelText")->GetComponent<engine::ui::Text>();
  EXPECT_EQ(text->text, "LEVEL " + std::to_string(last));
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  // Completes the level directly, without playing a run.
  w.shell.levelManager->Success();
  w.scene->RunFrames(60);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kNextLevel));
  w.scene->RunFrames(2);
  // Two numbers part ways here: with 10 levels the game goes back to level id 1 while the menu
  // reads LEVEL 11.
  EXPECT_EQ(w.shell.levelManager->currentLevel->levelId, 1);
  EXPECT_EQ(engine::Settings::Current().GetInt("level", 0), 1);  // the level manager's key keeps its meaning
  EXPECT_EQ(text->text, "LEVEL " + std::to_string(last + 1));
}

TEST(Hud, GatesHitsAndLaysEachPlayTheirSound) {
  GameWorld w;
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  // Never released in this test, so the runner keeps going from the first laid domino to the first
  // gate.
  w.Down();
  ASSERT_TRUE(w.scene->RunUntil([] { return !PlayerStackController::Instance->falseDominos.empty(); }, 120));
  EXPECT_TRUE(Playing(w.shell, "DominoTick"));
  EXPECT_FALSE(Playing(w.shell, "GateChime"));
  ASSERT_TRUE(w.scene->RunUntil([&] { return Playing(w.shell, "GateChime"); }, 60 * 5)) << "the first gate";
  // A hit, as the physics reports it to the runner.
  EXPECT_FALSE(Playing(w.shell, "ObstacleThud"));
  engine::GameObject& obstacle = w.scene->CreateGameObject("Obstacle");
  obstacle.SetTag(Constants::TAG_OBSTACLE);
  // Calls the handler straight away with a tagged collider, so the test needs no real obstacle on
  // the path.
  PlayerBase::Instance()->OnTriggerEnter(obstacle.AddComponent<engine::BoxCollider>());
  w.scene->RunFrames(1);
  EXPECT_TRUE(Playing(w.shell, "ObstacleThud"));
}

// The level's result is stored the moment it completes; the results card, the stars (one by
// one, a pop each) and the fanfare arrive once the line is down, or at once at a tap.
TEST(Hud, TheResultIsStoredAtCompletionAndTheCardArrivesWithTheLineDownOrATap) {
  for (bool stalled : {false, true}) {
    SCOPED_TRACE(stalled ? "a domino holds the wave up; the player taps" : "the wave runs down the line");
    GameWorld w;
    auto* presenter = w.scene->FindObjectOfType<RunPresenter>();
    ASSERT_NE(presenter, nullptr);
    std::vector<std::pair<int, uint64_t>> pops;  // star, frame
    engine::GameObject& ears = w.scene->CreateGameObject("Ears");
    // Keeps the frame of each star's lighting, so that the gaps between them can be measured
    // below.
    gameplay::FeedbackEvents::On_StarLit.Add(&ears, [&pops](int i) { pops.emplace_back(i, engine::Time::frameCount()); });
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
    w.Down();
    ASSERT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance()->waitingForTap(); }, 60 * 60));
    // The hold that brought the runner here has to end, with a frame run, before the next Down can
    // count as a fresh press.
    w.Up();
    w.scene->RunFrames(1);
    // A reference to the live list, so the later checks see the dominoes as they stand at that
    // moment.
    const auto& line = PlayerStackController::Instance->falseDominos;
    w.Down();
    w.scene->RunFrames(1);
    w.Up();
    // Held upright for good, the first laid domino keeps the line from ever being all down.
    if (stalled) line.front()->rigid->SetKinematic(true);
    // Reached in both passes: completing the level does not depend on the whole line being down.
    ASSERT_TRUE(w.scene->RunUntil([] { return InState(LevelSuccessState::Instance); }, 60 * 30));
    w.scene->RunFrames(1);
    EXPECT_TRUE(engine::Settings::Current().HasKey(game_progress::BestScoreKey(1))) << "stored at completion";
    auto allDown = [&line] { return std::all_of(line.begin(), line.end(), [](auto& d) { return d->isDropt(); }); };
    auto* panel = w.scene->FindObjectOfType<LevelCompletedPanel>();
    ASSERT_NE(panel, nullptr);
    engine::Transform* cardAt = panel->transform().Find("Results");
    ASSERT_NE(cardAt, nullptr);
    engine::GameObject* card = &cardAt->gameObject();
    if (stalled) {
      // Half a second's worth of frames at 60 a second, in which the card must stay hidden because
      // the first domino cannot fall.
      w.scene->RunFrames(30);
      EXPECT_FALSE(card->activeSelf()) << "the card waits for the line";
      EXPECT_FALSE(presenter->resultReady());
      w.Down();
      w.scene->RunFrames(1);
      w.Up();
      EXPECT_TRUE(card->activeSelf()) << "a tap brings it at once";
    } else {
      // Stops on the first frame the card is active, so the check after it catches a card that
      // came too early.
      ASSERT_TRUE(w.scene->RunUntil([&] { return card->activeSelf(); }, 60 * 10));
      EXPECT_TRUE(allDown()) << "the card came before the last domino fell";
    }
    ASSERT_TRUE(presenter->resultReady());
    w.scene->RunFrames(2);
    EXPECT_TRUE(Playing(w.shell, "SuccessFanfare")) << "the fanfare comes with the card";
    // Leaves time for all the stars to light before they are counted.
    w.scene->RunFrames(90);
    const game_progress::Result& r = presenter->result();
    // The level's own thresholds turn the result into a star count, and there must be exactly one
    // pop for each.
    ASSERT_EQ(static_cast<int>(pops.size()), r.stars(w.shell.levelManager->currentLevel->stars));
    // Starts at the second pop, so a result with one star or none has no gap to check.
    for (size_t i = 1; i < pops.size(); ++i) EXPECT_GE(pops[i].second - pops[i - 1].second, 10u) << "one by one";
    int down = 0;
    // Counted afresh from the dominoes, so the result and the counter's text are both held to the
    // real line and not just to each other. In the stalled pass the first domino is still
    // standing.
    for (const auto& d : line) down += d->isDropt();
    EXPECT_EQ(r.laid, static_cast<int>(line.size()));
    EXPECT_EQ(r.toppled, down);
    EXPECT_EQ(r.leftover, static_cast<int>(PlayerStackController::Instance->activeDominos.size()));
    auto* counter = w.scene->Find(shell_widgets::kToppled)->GetComponent<engine::ui::Text>();
    EXPECT_EQ(counter->text, "TOPPLED " + std::to_string(down) + " / " + std::to_string(line.size()));
    // The fallback of -1 tells a missing key from a stored score of 0.
    EXPECT_EQ(engine::Settings::Current().GetInt(game_progress::BestScoreKey(1), -1), r.score());
    auto* star = w.scene->Find("Star0")->GetComponent<engine::ui::Image>();
    EXPECT_EQ(star->color.r, 1.0f) << "the first star is lit";
    // Replay: the HUD's counter is clear again and the next completed screen starts unlit.
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kReplay));
    w.scene->RunFrames(2);
    // Clear means fully transparent: the check is on the alpha and not on the text.
    EXPECT_EQ(w.scene->Find(shell_widgets::kToppled)->GetComponent<engine::ui::Text>()->color.a, 0);
    EXPECT_FALSE(presenter->resultReady());
  }
}

// The line down is celebrated on the screen: confetti over its upper half for more than a
// second, drawn under the panels, so the banner and the results card stay readable.
TEST(Hud, ConfettiFallsOverTheUpperHalfOfTheScreenOnceTheLineIsDown) {
  GameWorld w;
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  ASSERT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance()->waitingForTap(); }, 60 * 60));
  w.Up();
  w.scene->RunFrames(1);
  w.Down();
  w.scene->RunFrames(1);
  w.Up();
  const auto& line = PlayerStackController::Instance->falseDominos;
  // Stops on the first frame the confetti exists, which lets the next line check that the dominoes
  // were already down by then.
  ASSERT_TRUE(w.scene->RunUntil([&] { return w.scene->FindObjectOfType<ScreenConfetti>() != nullptr; }, 60 * 20));
  EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](auto& d) { return d->isDropt(); })) << "not before the line is down";
  // The confetti destroys itself while the loop below runs. The Ref turns false at that point,
  // where a raw pointer would be left dangling.
  engine::Ref<ScreenConfetti> confetti(w.scene->FindObjectOfType<ScreenConfetti>());
  // A canvas with a lower sorting order is drawn underneath.
  EXPECT_LT(confetti->gameObject().GetComponent<engine::ui::Canvas>()->sortingOrder, w.shell.canvas->sortingOrder);
  const float height = static_cast<float>(engine::Screen::height());
  int frames = 0, fullFrames = 0;
  // Ends when the confetti is gone or after 600 frames, so confetti that never clears fails the
  // check below instead of hanging the test.
  for (; confetti && frames < 60 * 10; ++frames) {
    int shown = 0;
    for (const engine::Transform* t : confetti->transform().children()) {
      const auto* piece = t->gameObject().GetComponent<engine::ui::Image>();
      // Children without an image and pieces faded to nothing do not count as shown.
      if (!piece || piece->color.a <= 0) continue;
      ++shown;
      const engine::ui::Rect r = engine::ui::RectTransform::ScreenRectOf(t->gameObject());
      // Judged by the piece's centre, with y growing upwards. On a screen 1000 high, a piece from
      // 490 to 520 has its centre at 505 and passes although its lower edge is below the middle.
      EXPECT_GE(r.min.y + r.size.y / 2, height / 2) << "a piece below the middle of the screen";
    }
    // Counts frames in total; they need not follow one another.
    if (shown >= 30) ++fullFrames;
    w.scene->RunFrames(1);
  }
  EXPECT_FALSE(confetti) << "it clears itself";
  EXPECT_GE(frames, 60) << "at least a second";
  EXPECT_GE(fullFrames, 60) << "a second or more with thirty pieces or more in the air";
}

// A level's own star thresholds decide its stars, and the completed card says what two and
// three take, in glyphs every family's font has.
TEST(Hud, TheCompletedCardShowsTheLevelsStarThresholds) {
  // A straight path with no gates or obstacles, so the 40 starting dominoes are all there is. Two
  // stars take 5 left over and three take 500, which this run cannot reach, so it must earn
  // exactly two.
  std::vector<topple::LevelLoadResult> levels{topple::ParseLevel(R"({"name": "Stars", "startDominoes": 40,
      "path": {"points": [[0,0,0],[0,0,120]]}, "finishAt": 100, "stars": {"two": 5, "three": 500}})", "stars.json")};
  ASSERT_TRUE(levels[0].level) << levels[0].error;
  GameWorld w(UI_TYPE::Casual, 1, {}, levels);
  auto* presenter = w.scene->FindObjectOfType<RunPresenter>();
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  ASSERT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance()->waitingForTap(); }, 60 * 60));
  w.Up();
  w.scene->RunFrames(1);
  w.Down();
  w.scene->RunFrames(1);
  w.Up();
  ASSERT_TRUE(w.scene->RunUntil([&] { return presenter->resultReady(); }, 60 * 30));
  w.scene->RunFrames(90);  // the stars pop in one by one
  const int left = presenter->result().leftover;
  // These two bounds are what make two stars the right answer; if the run left fewer than 5, the
  // checks below would mean nothing.
  ASSERT_GE(left, 5);
  ASSERT_LT(left, 500);
  const std::string need = w.scene->Find(shell_widgets::kStarsNeed)->GetComponent<engine::ui::Text>()->text;
  EXPECT_EQ(need, "\u2605\u2605 at 5 left   \u2605\u2605\u2605 at 500 left");
  EXPECT_EQ(engine::Settings::Current().GetInt(game_progress::BestStarsKey(1), -1), 2);
  auto lit = [&](int i) {
    // Full red marks a lit star. Stars count from 0, so lit(1) is the second and lit(2) the third.
    return w.scene->Find("Star" + std::to_string(i))->GetComponent<engine::ui::Image>()->color.r == 1.0f;
  };
  EXPECT_TRUE(lit(1));
  EXPECT_FALSE(lit(2));
  // The text comparison above passes even when a font cannot draw the star, so the glyph is looked
  // up in both font files.
  for (const char* path : {engine::render::Font::kDefaultPath, engine::render::Font::kBoldPath}) {
    engine::render::Font font;
    ASSERT_TRUE(font.Load(path)) << path;
    EXPECT_TRUE(font.HasGlyph(U'\u2605')) << path;
  }
}

// A tutorial level stands its hints before its first obstacle and its first sliding row, in
// every family and language, until the level has been completed once; a normal level has none.
TEST(Hud, ATutorialLevelHintsUntilItIsCompleted) {
  // Only the type differs between the levels built here, so any difference in hints comes from it.
  // The plain gate at 30 gets no hint; the obstacle at 60 and the sliding row at 100 do.
  auto level = [](const char* type) {
    return topple::ParseLevel(std::string(R"({"name": "Learn", "type": ")") + type + R"(", "startDominoes": 30,
      "path": {"points": [[0,0,0],[0,0,160]]}, "finishAt": 140,
      "gates": [{"at": 30, "op": "Add", "count": 5}, {"at": 100, "op": "Add", "count": 5,
                 "beside": {"op": "Subtract", "count": 5}, "swingX": -5}],
      "obstacles": [{"at": 60, "kind": "swing"}]})", "learn.json");
  };
  struct Case {
    UI_TYPE family;
    const char* language;
    const char* wait;
    const char* time;
  } cases[] = {
      {UI_TYPE::Runner, "en", "Let go to wait", "Time it"},
      {UI_TYPE::Race, "tr", "Beklemek için bırak", "Zamanla"},
      {UI_TYPE::Casual, "en", "Let go to wait", "Time it"},
      {UI_TYPE::Casual, "tr", "Beklemek için bırak", "Zamanla"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(static_cast<int>(c.family)));
    GameWorld w(c.family, 1, {}, std::vector<topple::LevelLoadResult>{level("Tutorial")});
    // Set after the world is built, so the signs must pick up a language chosen later than their
    // creation.
    localisation::SetCommandLineLanguage(c.language);
    // The true includes inactive objects, since nothing is shown over the menu.
    auto* hints = w.scene->FindObjectOfType<TutorialHints>(true);
    ASSERT_NE(hints, nullptr);
    // One sign for the obstacle and one for the sliding row. Fatal because both are indexed below.
    ASSERT_EQ(hints->signs.size(), 2u);
    EXPECT_FALSE(hints->signs[0]->activeSelf()) << "no hint over the menu";
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
    w.scene->RunFrames(2);
    ASSERT_TRUE(hints->shown());
    auto text = [&](size_t i) { return hints->signs[i]->GetComponent<engine::TextLabel>()->text; };
    EXPECT_EQ(text(0), c.wait);
    EXPECT_EQ(text(1), c.time);
    // The first sign stands just short of the obstacle, the second short of the sliding row.
    EXPECT_NEAR(hints->signs[0]->transform().position().z, 60 - kHintAhead, 0.5f);
    // The path runs straight along z from 0, so a distance along it is also the z position.
    EXPECT_NEAR(hints->signs[1]->transform().position().z, 100 - kHintAhead, 0.5f);
    for (auto& sign : hints->signs) EXPECT_TRUE(sign->activeSelf());

    // Completed once: the next run has none.
    engine::Settings::Current().SetInt(game_progress::CompletedKey(1), 1);
    w.shell.input->RestartLevelButton();
    w.scene->RunFrames(2);
    auto* again = w.scene->FindObjectOfType<TutorialHints>(true);
    ASSERT_NE(again, nullptr);
    // The restart must have built a new hints object. The old pointer is only compared here and
    // must not be followed any more.
    ASSERT_NE(again, hints);
    w.shell.Tap(shell_buttons::kPlay);  // when the restart went through the menu
    w.scene->RunFrames(2);
    // Signs are hidden over the menu too, so being in play has to be certain before their absence
    // proves anything.
    ASSERT_TRUE(GamePlayState::Instance && w.shell.gameManager->stateMachine().currentState() == GamePlayState::Instance);
    EXPECT_FALSE(again->shown());
    for (auto& sign : again->signs) EXPECT_FALSE(sign->activeSelf());
    localisation::SetCommandLineLanguage("");
  }
  GameWorld normal(UI_TYPE::Runner, 1, {}, std::vector<topple::LevelLoadResult>{level("Normal")});
  // Inactive objects are searched as well, so a normal level has no hints object at all, not
  // merely a hidden one.
  EXPECT_EQ(normal.scene->FindObjectOfType<TutorialHints>(true), nullptr);
}
