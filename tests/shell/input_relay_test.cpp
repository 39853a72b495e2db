/*
 * Presses the input manager's buttons by calling its methods and compares the whole log with the
 * lines expected, so both the order and any surplus line count. A table pairs each button method
 * with its event and its log text. The fixture switches the input debug channel on, and one test
 * switches it off again. Further tests cover a handler added while its event is being raised, and
 * subscriptions that must end with the object that made them.
 */
#include "shell/level_changer.h"
#include "shell/game_states.h"
#include "shell/ui_input_manager.h"
#include "shell_test_support.h"

namespace {

// The events are static members, reached by plain pointer, while op needs an instance to be called
// on.
struct RelayCase {
  void (UIInputManager::*op)();
  GameInputHandler* event;
  const char* line;
};

const RelayCase kRelay[] = {
    {&UIInputManager::PlayButton, &UIInputManager::On_PlayButton, "Play button clicked"},
    {&UIInputManager::PauseButton, &UIInputManager::On_PauseButton, "Pause button clicked"},
    {&UIInputManager::ResumeButton, &UIInputManager::On_ResumeButton, "Resume button clicked"},
    {&UIInputManager::HomeButton, &UIInputManager::On_HomeButton, "Home button clicked"},
    {&UIInputManager::RetryButton, &UIInputManager::On_RetryButton, "Retry button clicked"},
    {&UIInputManager::NextLevelButton, &UIInputManager::On_NextLevelButton, "Next Level button clicked"},
    {&UIInputManager::PreLevelButton, &UIInputManager::On_PreLevelButton, "Pre Level button clicked"},
    {&UIInputManager::ResetLevelButton, &UIInputManager::On_ResetLevelButton, "Reset Levels button clicked"},
    {&UIInputManager::RestartLevelButton, &UIInputManager::On_RestartLevelButton, "Restart Level button clicked"},
    {&UIInputManager::MusicToggle, &UIInputManager::On_MusicToggle, "Music Toggle button clicked"},
    {&UIInputManager::SoundToggle, &UIInputManager::On_SoundToggle, "Sound toggle button clicked"},
};

class InputRelayTest : public ShellTest {
 protected:
  InputRelayTest() {
    auto& go = scene_->CreateGameObject("Input");
    debug = &go.AddComponent<VortanDebugManager>();
    debug->InputDebug = true;
    input = &go.AddComponent<UIInputManager>();
    (void)VortanDebugManager::Instance();
  }
  VortanDebugManager* debug;
  UIInputManager* input;
};

TEST_F(InputRelayTest, EachButtonLogsThenRaisesOnlyItsEvent) {
  // Every event gets its handler before the first press, so a button that raised a second event
  // would add a "raised" line and fail the comparison. The event's own address serves as the
  // subscriber key.
  for (const RelayCase& c : kRelay)
    c.event->Add(c.event, [line = c.line] { engine::Log::Info(std::string("raised ") + line); });
  UIInputManager& relay = *input;
  for (const RelayCase& c : kRelay) {
    SCOPED_TRACE(c.line);
    ClearLog();
    (relay.*c.op)();
    std::vector<std::string> expected{std::string("Input: ") + c.line};
    // Resume is the one button with a direct line besides the channel's, so it gives three lines:
    // "Input: Resume button clicked", "Resume button clicked", "raised Resume button clicked".
    if (c.event == &UIInputManager::On_ResumeButton) expected.push_back("Resume button clicked");
    expected.push_back(std::string("raised ") + c.line);
    EXPECT_EQ(Lines(), expected);
  }
}

TEST_F(InputRelayTest, ResumeWritesItsDirectLineWithTheChannelOff) {
  debug->InputDebug = false;
  input->ResumeButton();
  input->PlayButton();  // no subscribers: the line only
  EXPECT_EQ(Lines(), std::vector<std::string>{"Resume button clicked"});
}

TEST_F(InputRelayTest, HandlerAddedDuringARaiseRunsFromTheNextRaise) {
  int late = 0;
  auto& e = UIInputManager::On_PlayButton;
  // The outer handler adds the inner one during the first press, so late stays 0. The second press
  // runs that inner handler, but not one added during the same press, so late is 1 and not 2.
  e.Add(&late, [&] { e.Add(&e, [&] { ++late; }); });
  input->PlayButton();
  EXPECT_EQ(late, 0);
  input->PlayButton();
  EXPECT_EQ(late, 1);
}

TEST_F(InputRelayTest, LevelChangerListensToGameplayWhileItLives) {
  StateMachine machine;
  auto& go = scene_->CreateGameObject("Level");
  go.AddComponent<KelvoStandardUtils::Scripts::Core::LevelChanger>();
  EXPECT_EQ(GamePlayState::Instance->Gameplay_OnEntered.Count(), 1u);
  EXPECT_EQ(GamePlayState::Instance->Gameplay_OnExited.Count(), 1u);
  scene_->Destroy(&go);
  // Destruction takes effect within a frame, so the subscriptions are checked only after one has
  // run.
  scene_->RunFrames(1);
  EXPECT_FALSE(GamePlayState::Instance->Gameplay_OnEntered.HasSubscribers());
  EXPECT_FALSE(GamePlayState::Instance->Gameplay_OnExited.HasSubscribers());
}

}  // namespace
