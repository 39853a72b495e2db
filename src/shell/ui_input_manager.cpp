/*
 * Passes button clicks on to whoever subscribed to the shell's static input events. An operation
 * first writes its debug line and then raises its event, so the click appears in the log ahead of
 * anything its handlers write.
 */
#include "shell/ui_input_manager.h"

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "shell/vortan_debug_manager.h"

namespace {
// Exists for its initialiser, which registers the cleanup at program start. The events are static
// and would otherwise carry old handlers across a reset, so a new event has to be added to this
// list as well.
const bool kReset = engine::OnResetStatics([] {
  for (GameInputHandler* e :
       {&UIInputManager::On_PlayButton, &UIInputManager::On_PauseButton, &UIInputManager::On_ResumeButton,
        &UIInputManager::On_HomeButton, &UIInputManager::On_RetryButton, &UIInputManager::On_NextLevelButton,
        &UIInputManager::On_PreLevelButton, &UIInputManager::On_ResetLevelButton,
        &UIInputManager::On_RestartLevelButton, &UIInputManager::On_MusicToggle, &UIInputManager::On_SoundToggle})
    e->Clear();
});

void Relay(const char* line, const GameInputHandler& event) {
  PrintDebugLine(line, DebugType::Input);
  Raise(event);
}
}  // namespace

void UIInputManager::PauseButton() { Relay("Pause button clicked", On_PauseButton); }
void UIInputManager::PlayButton() { Relay("Play button clicked", On_PlayButton); }
void UIInputManager::HomeButton() { Relay("Home button clicked", On_HomeButton); }
void UIInputManager::RetryButton() { Relay("Retry button clicked", On_RetryButton); }

void UIInputManager::ResumeButton() {
  // With the Input channel on, a resume writes two entries, this one with the channel prefix and
  // the next without.
  PrintDebugLine("Resume button clicked", DebugType::Input);
  // Unfiltered on purpose: a resume must show in the log even with the Input channel off.
  engine::Log::Info("Resume button clicked");
  Raise(On_ResumeButton);
}

void UIInputManager::NextLevelButton() { Relay("Next Level button clicked", On_NextLevelButton); }
void UIInputManager::PreLevelButton() { Relay("Pre Level button clicked", On_PreLevelButton); }
void UIInputManager::ResetLevelButton() { Relay("Reset Levels button clicked", On_ResetLevelButton); }
void UIInputManager::RestartLevelButton() { Relay("Restart Level button clicked", On_RestartLevelButton); }
void UIInputManager::MusicToggle() { Relay("Music Toggle button clicked", On_MusicToggle); }
void UIInputManager::SoundToggle() { Relay("Sound toggle button clicked", On_SoundToggle); }
