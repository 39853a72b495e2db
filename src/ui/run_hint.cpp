#include "ui/run_hint.h"

#include "shell/player_options.h"

void RunHint::Follow() {
  const int mode = player_options::HoldFree() ? 1 : 0;
  // Written only when the mode changes, so the translation of the words stays.
  if (!text || mode == shown_) return;
  text->text = mode ? holdFree : held;
  shown_ = mode;
}
