#pragma once
// What the options screens offer, row by row, apart from how they are drawn: each choice's
// name, label, caption for the current value and the step to the next value; each level's
// name, label and where it is read and written. The screens (game_options_panel) lay them out.
#include <functional>
#include <string>
#include <vector>

#include "audio/vortan_audio_manager.h"
#include "ui/key_bindings.h"

// A row whose button steps through its values.
struct OptionChoice {
  const char* name;   // the row's objects are named after it ("<name>Label", "<name>Button")
  const char* label;  // English; the localiser translates it
  std::function<std::string()> value;  // the caption for the current choice
  std::function<void()> next;
};
// A row that sets a level from 0 to 1.
struct OptionLevel {
  const char* name;
  const char* label;
  std::function<float()> read;
  std::function<void(float)> write;
};

// A row that takes a new key for one of the player's key bindings.
struct OptionKey {
  const char* name;
  const char* label;
  key_bindings::Binding binding;
};

// The choice rows, in order.
std::vector<OptionChoice> OptionChoices();
// The sound rows: music, effects and ticks, each on its audio bus; a level set there is kept
// in the settings store and applied at once.
std::vector<OptionLevel> OptionLevels();
// Where the player's level for a bus is kept ("musicVolume", "effectsVolume", "tickVolume").
const char* VolumeKey(AudioBus bus);
// The player's stored level for a bus (within 0..1), or `absent` when none is stored or the
// stored one is not a number.
float StoredVolume(AudioBus bus, float absent);
// The key rows: the run key and the pause key.
std::vector<OptionKey> OptionKeys();
