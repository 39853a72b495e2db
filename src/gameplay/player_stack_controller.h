#pragma once
// The stack of dominoes the character carries (activeDominos, bottom first) and the line it
// lays behind itself (falseDominos, in laying order). The stack count is the score.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/template.h"
#include "gameplay/gameplay_events.h"
#include "gameplay/topple_watch.h"

class Domino;

class PlayerStackController : public engine::Component {
 public:
  // The last stack component created; never cleared (a statics reset empties it).
  static engine::Ref<PlayerStackController> Instance;
  // The domino template taken from the pool; scene data.
  engine::Template dominoPrefab;
  // The stack, bottom first, top last; a new list each time the component is switched on.
  std::vector<engine::Ref<Domino>> activeDominos;
  // The laid line, first laid first.
  std::vector<engine::Ref<Domino>> falseDominos;
  // Which of the laid line lie tipped; it also gives the tipped ones their freeze.
  ToppleWatch toppleWatch;
  // Dominoes at level start; scene data.
  int DominoCount = 0;
  // World scale of dominoPrefab, taken at the first gameplay entry; rest size of the pulse.
  engine::Vec3 startScale{1, 1, 1};
  // Reference object from scene data: laid dominoes are placed under its parent.
  engine::Ref<engine::GameObject> go;

  // Gates and obstacles (through the score operations).
  void DominoAdd(int addValue);
  void DominoRemove(int removeValue);
  // Lays the top domino 3 units behind the character; fails the level on an empty stack.
  void ConsumeDomino();
  // Finish tap: stacked dominoes off, laid ones dynamic, the last laid one pushed.
  void FinishDomino();
  // Starts the scale pulse over `dominoBase` (for scene data).
  void CorDoScaleStack(std::vector<engine::Ref<Domino>>& dominoBase);
  // The scale-pulse routine from index i upward; reads the list at every step.
  void ScaleAnimation(std::vector<engine::Ref<Domino>>& dominoBase, int i);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void GameStart();
  void GameUpdate();
  void DominoPool(int poolCount);
  void RefreshScore();
  void FailLevel();
  // How many of `wanted` more dominoes fit under gameplay::kMaxStackDominoes; warns once
  // per stack when some do not.
  int RoomFor(int wanted);
  gameplay::FirstEntry firstEntry_;
  bool capWarned_ = false;
};
