#pragma once
// The level select: a "Levels" button on the main menu opens a screen of every level in play
// order, each with its best stars, locked until the level before it was completed once.
// Choosing a level moves the level manager there (VortanLevelManager::PlayLevel: the same
// start line, report and stored level as any start) and then taps play through the input
// relay, both bound to the tile as scene data. The list scrolls with a drag or the wheel
// when it is longer than the screen.
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/button.h"
#include "ui/button_parts.h"
#include "ui/scroll_view.h"

class UIInputManager;

namespace level_select {

// Set once the level was completed ("completed<id>" = 1).
std::string CompletedKey(int levelId);
// Completed once: the key above, or a best result kept for it.
bool Completed(int levelId);
// The best stars kept for the level, 0 without a result.
int BestStars(int levelId);
// Level 1 is always open; any other once the one before was completed, or when it is the
// level the game stands at (reached before completions were kept), or with `unlockAll`.
bool Unlocked(int levelId, int currentLevelId, bool unlockAll);

}  // namespace level_select

class LevelSelect : public engine::Component {
 public:
  // Scene data.
  engine::Ref<UIInputManager> input;  // the relay the chosen tile taps play through
  bool unlockAll = false;             // debug switch: every level open

  void Awake() override;
  void Start() override;

  void Show();
  void Hide();
  bool shown() const;

  // Scroll position in canvas units from the top, and its largest value.
  float scroll() const;
  float maxScroll() const;
  void ScrollTo(float canvasUnits);
  // Scrolls the least that brings the whole of `tile` (one of this screen's) into view.
  void Reveal(const engine::ui::Button& tile);
  // The tile of the level in play (the one the screen opens at), or nullptr.
  engine::ui::Button* CurrentTile() const;
  // The tile of a level (by id), or nullptr.
  engine::ui::Button* Tile(int levelId) const;

 private:
  struct TileRefs {
    int levelId = 0;
    engine::Ref<ButtonParts> parts;
    engine::Ref<engine::GameObject> lock;
    std::vector<engine::Ref<engine::ui::Image>> stars;
  };
  void LevelCompleted();
  void Build(engine::GameObject& menu);
  void Refresh();
  void Choose(int levelId);

  engine::Ref<engine::GameObject> screen_;
  engine::Ref<ScrollView> view_;
  std::vector<TileRefs> tiles_;
};
