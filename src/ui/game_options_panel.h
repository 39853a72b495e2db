#pragma once
// The game's own options, beside the shell's sound and music switches: a "More options"
// button on the family's settings panel opens a screen listing the rows of option_rows: the
// choices (fullscreen, reduced motion, colour-blind assist, hold-free running, vibration, text
// size, the panel family from the next start, the language, the assist), the sound levels and
// the run and pause keys. Every choice is kept in the settings store and read where it acts,
// so it takes effect at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"
#include "ui/key_binding_row.h"
#include "ui/panel_family.h"
#include "ui/option_slider.h"
#include "ui/scroll_view.h"

class GameOptionsPanel : public engine::Component {
 public:
  void Start() override;

  void Show();
  void Hide();
  bool shown() const { return screen_ && screen_->activeInHierarchy(); }

  // What each row's button says now ("On", "Off", "Casual", "Türkçe" ...), by row name.
  std::string ValueOf(const std::string& row) const;

 private:
  struct Row {
    std::string name;
    std::function<std::string()> value;  // the caption for the current choice (empty: the row's own)
    engine::Ref<engine::ui::Text> caption;
  };
  struct RowCursor;
  // The screen over the main menu, with its rows and close button (built once, hidden).
  engine::GameObject& BuildScreen(engine::GameObject& menu, UI_TYPE family);
  void AddChoiceRows(RowCursor& at);
  void AddLevelRows(RowCursor& at);
  void AddKeyRows(RowCursor& at);
  void Refresh();
  engine::Ref<engine::GameObject> screen_;
  engine::Ref<ScrollView> list_;
  std::vector<Row> rows_;
  std::vector<engine::Ref<OptionSlider>> sliders_;
  std::vector<engine::Ref<KeyBindingRow>> keys_;
};
