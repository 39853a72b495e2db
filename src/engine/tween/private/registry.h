#pragma once
// Internal storage of the tween system. Hot per-frame state lives in one contiguous array
// in creation order; callbacks and other rarely read data live beside it, indexed by a
// stable slot number that handles name.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/callback.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

namespace engine::tween::detail {

enum class Kind : uint8_t {
  FloatPtr,       // target: float*
  Setter,         // cold.setter (value), cold.getter for the start
  Position,       // target: Transform*
  LocalPosition,
  PositionAxis,   // axis in `axis`
  LocalPositionAxis,
  Rotation,       // from/to hold quaternions (x, y, z, w)
  LocalRotation,
  LocalEuler,
  LocalScale,
  MaterialColor,  // target: Material*
  MaterialAlpha,
  LabelColor,     // target: TextLabel*
  LabelAlpha,
  Interval,       // no target, only time
  Callback,       // zero length; runs cold.onComplete when a sequence passes it
  Sequence,       // cold.seq holds the children
};

enum Flag : uint8_t {
  kStarted = 1,      // start value read
  kNested = 2,       // driven by a sequence, skipped by the main loop
  kPaused = 4,
  kDead = 8,         // killed or ended; removed at the next compaction
  kHasUpdate = 16,
  kHasComplete = 32,
  kHasFrom = 64,     // start value given explicitly
  kHasLink = 128,    // a second liveness token in Cold::link
};

// 80 bytes, the whole per-frame working set of a tween.
struct Rec {
  float elapsed = 0;   // seconds counted, delay included
  float duration = 0;  // one loop
  float delay = 0;
  int32_t loops = 1;   // < 0: forever
  Kind kind = Kind::Interval;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  uint8_t flags = 0;
  uint8_t axis = 0;
  uint32_t slot = 0;
  uint32_t born = 0;              // low bits of the frame it was created in
  const LifeToken* token = nullptr;  // liveness of the target's owner; null: none to check
  void* target = nullptr;
  float from[4] = {0, 0, 0, 0};
  float to[4] = {0, 0, 0, 0};
};

static_assert(sizeof(Rec) <= 80, "the per-frame record should stay within 80 bytes");

struct Child {
  uint32_t slot;
  float start;   // seconds from the sequence start
  float length;  // the child's whole length (delay and finite loops)
  float last;    // child-local time last applied; < 0 before the sequence first reached it
};

struct SeqData {
  std::vector<Child> children;
  float lastItemStart = 0;  // where Join places the next item
  float position = -1;      // timeline time last applied; < 0 before the start
  int32_t iteration = 0;    // loop the position belongs to
};

struct Cold {
  uint32_t gen = 1;
  uint32_t dense = UINT32_MAX;  // index into recs_, UINT32_MAX while free
  uint32_t parent = UINT32_MAX; // slot of the sequence driving it
  std::shared_ptr<LifeToken> keep;  // keeps `Rec::token` valid
  const Object* owner = nullptr;    // the target's owner, for KillTweensOf
  std::shared_ptr<LifeToken> link;  // SetLink on a tween that has a target already
  // User code, run through the engine's guard; a throwing update, setter or getter ends the
  // tween (its outermost sequence with it).
  Callback<void()> onUpdate;
  Callback<void()> onComplete;
  Callback<void(float)> setter;
  Callback<float()> getter;
  std::unique_ptr<SeqData> seq;
};

class Registry {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Creates a record; returns its slot. `owner` (may be null) is checked for liveness.
  uint32_t Create(Kind kind, void* target, const Object* owner, float seconds);
  Tween MakeTween(const std::shared_ptr<Registry>& self, uint32_t slot);
  Sequence MakeSequence(const std::shared_ptr<Registry>& self, uint32_t slot);

  // The live record of a handle, or null.
  Rec* Find(uint32_t slot, uint32_t gen);
  Rec& RecOf(uint32_t slot) { return recs_[cold_[slot].dense]; }
  Cold& ColdOf(uint32_t slot) { return cold_[slot]; }
  uint32_t GenOf(uint32_t slot) const { return cold_[slot].gen; }

  // Advances every playing tween; with skipNewborn, those created in `frame` wait.
  void Advance(float dt, uint32_t frame, bool skipNewborn);
  void Kill(uint32_t slot, bool complete);
  int KillOf(const Object& target, bool complete);
  void KillAll(bool complete);
  int ActiveCount() const;

  // Child-of-sequence management.
  bool Adopt(uint32_t seqSlot, uint32_t childSlot, int where, float at);

 private:
  // Writes the value of recs_[idx] at its own local time `t` (delay and loops included),
  // reading the start value first if needed. May run user code (setters, getters).
  struct RenderResult {
    bool wrote, done;
  };
  RenderResult Render(size_t idx, float t);
  void AdvancePass(float dt, uint32_t frame, bool skipNewborn);
  void Apply(Rec& r, float e);
  void Startup(Rec& r);
  // Moves the sequence's timeline to (iteration, position) through its children.
  void SeqGoto(uint32_t slot, int32_t iteration, float position);
  void SeqSweep(uint32_t slot, float from, float to);
  bool SeqTargetsAlive(uint32_t slot);
  bool SeqDead(uint32_t slot);
  bool Alive(const Rec& r) const {
    return (!r.token || r.token->alive) && (!(r.flags & kHasLink) || cold_[r.slot].link->alive);
  }
  float TotalLength(const Rec& r) const;
  void MarkDead(uint32_t slot);
  void CallUpdate(uint32_t slot);
  void CallComplete(uint32_t slot);
  // Runs the setter or getter of `slot` through the guard; false when it threw (the tween
  // is then dead).
  bool CallSetter(uint32_t slot, float value);
  bool CallGetter(uint32_t slot, float& value);
  // Ends `slot`'s outermost tween after its user code threw.
  void KillAfterFailure(uint32_t slot);
  void Compact();

  std::vector<Rec> recs_;
  std::deque<Cold> cold_;  // stable addresses: callbacks may create tweens while running
  std::vector<uint32_t> free_;
  std::vector<uint32_t> pendingFree_;
  bool dirty_ = false;  // something died since the last compaction
  int advancing_ = 0;
};

}  // namespace engine::tween::detail
