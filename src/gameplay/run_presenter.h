#pragma once
// What a player sees of a run beyond the rules: the HUD's level number and progress bar,
// the completed screen's live "toppled N / M", stars, bonus and best, confetti over the top
// of the screen when the last domino falls, floating "+20 / x2 / -10" at gates and hits with
// a pop on the counter, a flash on the gate taken, dominoes knocked off flying away, and the
// score label kept above the stack. One per scene; it follows the current level's pieces.
#include <random>
#include <string>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scoped_connection.h"
#include "shell/game_progress.h"

// The colours of the numbers that float up from a gate or a hit; the renderer outlines
// world text in near-black, so each reads against its outline over any of the scene.
namespace floating_text {
inline const engine::Color kGood{0.3f, 1, 0.45f, 1};   // a gate that helps
inline const engine::Color kBad{1, 0.3f, 0.3f, 1};     // a gate that hurts, an obstacle
inline const engine::Color kColour{1, 1, 1, 1};        // a colour gate
}  // namespace floating_text

class DoorBase;
class Domino;
class FinishBrain;
class GameManager;
class State;
class PathWalker;
namespace engine {
class TextLabel;
namespace ui {
class Text;
class Image;
}  // namespace ui
}  // namespace engine

class RunPresenter : public engine::Component {
 public:
  RunPresenter();
  ~RunPresenter() override;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // The finished line's result, shown on the completed screen's card once the line is down
  // (or at a tap); empty before. It is stored from the level's completion on.
  bool resultReady() const { return resultReady_; }
  // Whether the completed screen's results card is out (it waits for the line to be down).
  bool cardShown() const { return resultReady_; }
  const game_progress::Result& result() const { return result_; }

 private:
  void GateTaken(DoorBase& door, const std::string& label);
  void ObstacleHit(int knocked, engine::Vec3 at);
  void NewLevel();
  void UpdateHud();
  void UpdateScoreLabel();
  void UpdateWave();
  // Stores the result as it stands (the best only ever grows).
  void StoreResult(int laid, int toppled);
  // The current level's star rule (the general one without a level).
  game_progress::StarRule StarRuleHere() const;
  void ShowResult();
  void ShowScore();
  void LightStars(int from, int to, float firstDelay);
  void HoldCard();
  void ShowPending();
  // A world label rising from `at` and fading out.
  void Floating(const std::string& text, engine::Vec3 at, engine::Color color);
  engine::Vec3 FloatingPoint(engine::Vec3 fallback) const;
  // Effects draw from their own generator, so they never shift the game's random sequence.
  float Pick(float lo, float hi);
  bool InState(State* state);
  // A HUD widget by name: looked up once and kept while it lives and is shown, since a
  // lookup by name walks the whole scene (a long laid line included) every frame.
  engine::GameObject* FindWidget(const char* name);
  template <class T>
  T* Widget(engine::Scene& /*scene*/, const char* name) {
    engine::GameObject* go = FindWidget(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  void FindWidgets(uint64_t frame);
  struct WidgetSlot {
    std::vector<engine::Ref<engine::GameObject>> all;  // every object of the name, shown or not
  };
  std::unordered_map<std::string, WidgetSlot> widgets_;
  uint64_t checkedFrame_ = 0;  // of the last walk
  engine::Ref<GameManager> gameManager_;
  std::mt19937 effects_{20261224};
  // Confetti over the upper half of the screen.
  void Confetti();

  void Tapped();
  engine::ScopedConnection<FinishBrain> finishLink_;  // the current finish's topple
  bool tapped_ = false;
  engine::Ref<engine::GameObject> level_;
  float finishDistance_ = 0;
  int lastToppled_ = -1;
  float restSeconds_ = 0;
  bool lineDown_ = false;
  bool resultReady_ = false;
  bool stored_ = false;       // stored at this level's completion
  int bestBefore_ = -1;       // the stored best when the level completed
  bool record_ = false;       // this level's result beat the stored best
  int starsShown_ = 0;
  game_progress::Result result_;
  float labelBaseSize_ = 0;
  float runSeconds_ = 0;
  engine::Color unlit_[3];
  bool unlitKnown_[3] = {false, false, false};
};
