#pragma once
// Reads the pointer on each gameplay tick: a press starts the run (speed 20), a release
// stops it, and every 5 units of travel the stack lays a domino behind the character. In the
// hold-free mode (player_options::HoldFree) a tap starts the run and the next tap stops it,
// through the same steps; a pause or a new level stops a run left going that way.
#include "core/singleton.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "gameplay/gameplay_events.h"

class PathWalker;

class PlayerMoveController : public KelvoStandardUtils::Scripts::Core::Singleton<PlayerMoveController> {
 public:
  // The walker on the same object; looked up at every gameplay entry.
  engine::Ref<PathWalker> pathFollower;
  // Where the last domino was laid, or where the character stood when gameplay began.
  engine::Vec3 savedPosition{0, 0, 0};

  void Awake() override;
  void OnDestroy() override;
  // Per gameplay tick: the input handling.
  void PlayerMove();

 private:
  void GameStart();
  void StopOnLevelFailed();
  void GameUpdate();
  // The pointer as this tick's run reads it: held (or pressed) and released.
  void ReadPointer(bool& held, bool& released);
  bool _getMouseButtonDown = false;
  bool tappedOn_ = false;  // hold-free: the last tap started the run
  gameplay::FirstEntry firstEntry_;
};
