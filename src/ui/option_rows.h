#pragma once
// What the options screens offer, row by row, apart from how they are drawn: each choice's
// name, label, caption for the current value and the step to the next value; each level's
// name, label and where it is read and written. The screens (game_options_panel) lay them out.
#include <functional>
#include <string>
#include <vector>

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

// The first screen's rows, in order.
std::vector<OptionChoice> OptionChoices();
// The sound rows: music, effects and ticks, each on its audio bus.
std::vector<OptionLevel> OptionLevels();
