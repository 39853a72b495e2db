/*
 * Keeps the reachable buttons' names and switch states in step with what the platform was last
 * given, and turns a pressed index back into a click. Update handles a press first, then counts
 * down to the next Refresh. Refresh fills the names and buttons_ in one loop, so an index means
 * the same control in both.
 */
#include "game/spoken_controls.h"

#include <algorithm>

#include "engine/runtime/scene.h"
#include "ui/button_parts.h"
#include "ui/focus_navigator.h"
#include "ui/localisation.h"

namespace {
// Often enough that a screen just opened is read within a few frames, cheap beside a frame.
constexpr int kEveryFrames = 10;
}  // namespace

// A non-empty label wins, then the translated key, then the caption. A key whose translation
// leaves the name empty does not fall on to the caption.
std::string SpokenControls::NameOf(const engine::ui::Button& button) {
  const ButtonParts* parts = ButtonParts::Of(button);
  if (!parts) return button.gameObject().name();
  std::string name;
  if (const engine::ui::Text* label = parts->label.get(); label && !label->text.empty())
    name = label->text;
  else if (!parts->name.empty())
    localisation::Translate(parts->name, localisation::Current(), name);
  else if (const engine::ui::Text* caption = parts->caption.get())
    name = caption->text;
  // A context "Music" over a name "On" reads "Music: On".
  if (const engine::ui::Text* context = parts->context.get(); context && !context->text.empty())
    name = name.empty() ? context->text : context->text + ": " + name;
  return name.empty() ? button.gameObject().name() : name;
}

void SpokenControls::Refresh() {
  frames_ = kEveryFrames;
  auto* focus = scene().FindObjectOfType<FocusNavigator>();
  const std::vector<engine::ui::Button*> reachable = focus ? focus->Reachable() : std::vector<engine::ui::Button*>{};
  std::vector<platform::SpokenControl> now;
  buttons_.clear();
  for (engine::ui::Button* b : reachable) {
    platform::SpokenControl c{NameOf(*b)};
    if (const ButtonParts* parts = ButtonParts::Of(*b); parts && parts->onMark)
      c.state = parts->onMark->activeSelf() ? platform::SpokenControl::Switch::On : platform::SpokenControl::Switch::Off;
    now.push_back(std::move(c));
    buttons_.emplace_back(b);
  }
  // buttons_ is already renewed here, so presses reach the current objects even when the names are
  // unchanged. shown_ lets a first, empty list through.
  if (shown_ && now == controls_) return;
  controls_ = std::move(now);
  shown_ = true;
  platform::ShowControls(controls_);
}

void SpokenControls::Update() {
  int pressed = -1;
  if (platform::TakePressedControl(pressed) && pressed >= 0 && pressed < static_cast<int>(buttons_.size())) {
    engine::ui::Button* b = buttons_[static_cast<size_t>(pressed)].get();
    auto* focus = scene().FindObjectOfType<FocusNavigator>();
    if (b && focus) {
      const std::vector<engine::ui::Button*> reachable = focus->Reachable();
      // The index may come from a list several frames old, so the focus is asked again before
      // clicking.
      if (std::find(reachable.begin(), reachable.end(), b) != reachable.end()) b->Click();
    }
    frames_ = 0;  // read the screen it opens soon
  }
  if (frames_-- <= 0) Refresh();
}
