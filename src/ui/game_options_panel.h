#pragma once
// The game's own options, beside the shell's sound and music switches: a "More options"
// button on the family's settings panel opens a screen of the choices of option_rows
// (switches for fullscreen, reduced motion, colour-blind assist, vibration..., the panel
// family from the next start, the language), and from it a second screen of the assist, the
// run and pause keys and the sound levels. Every choice is kept in the settings store and read where it acts, so it takes
// effect at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"
#include "ui/key_binding_row.h"
#include "ui/option_rows.h"
#include "ui/option_slider.h"

class GameOptionsPanel : public engine::Component {
 public:
  void Start() override;

  void Show();
  // The second screen, over the first: the assist, the keys and the sound levels.
  void ShowPlayAndSound();
  // Closes both screens.
  void Hide();
  // Closes the screen on top (the second, else the first).
  void Back();
  bool shown() const { return (screen_ && screen_->activeInHierarchy()) || playAndSoundShown(); }
  bool playAndSoundShown() const { return soundScreen_ && soundScreen_->activeInHierarchy(); }

  // What each row's button says now ("On", "Off", "Casual", "Türkçe" ...), by row name.
  std::string ValueOf(const std::string& row) const;

 private:
  struct Row {
    std::string name;
    std::function<std::string()> value;  // the caption for the current choice (empty: a slider's own)
    engine::Ref<engine::ui::Text> caption;
  };
  void Refresh();
  engine::GameObject& MakeScreen(engine::GameObject& menu, const std::string& name, const std::string& title);
  void RowLabel(engine::GameObject& screen, const std::string& name, const std::string& label, float y);
  void BuildPlayAndSound(engine::GameObject& menu);
  void ChoiceRow(engine::GameObject& screen, const OptionChoice& choice, float& y);
  engine::Ref<engine::GameObject> screen_, soundScreen_;
  std::vector<Row> rows_;
  std::vector<engine::Ref<OptionSlider>> sliders_;
  std::vector<engine::Ref<KeyBindingRow>> keys_;
};
