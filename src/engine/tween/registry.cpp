/*
 * Stores tweens, advances them each frame and writes interpolated values into their targets. A
 * top-level tween's clock goes through Map and Evaluate to Apply, while a sequence turns its clock
 * into a timeline position that SeqGoto and SeqSweep spread over its children. Each slot in cold_
 * points at its record in recs_ through `dense`, and the record points back through `slot`.
 * Killing only flags a record and retires its handles; the memory is reclaimed by Compact at the
 * end of the outermost Advance, so user callbacks may create and kill tweens in the middle of a
 * pass.
 */
#include "registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/log.h"
#include "engine/runtime/transform.h"
#include "engine/scene/material.h"
#include "engine/scene/renderers.h"

namespace engine::tween::detail {

namespace {

// Where a record's own clock puts it: which loop, and how far through it (0..1, already
// mirrored for the backward legs of a yoyo).
struct Mapped {
  bool before;  // still in the delay
  bool done;    // at or past the end of the last loop
  int32_t iteration;
  float f;
};

// Splits a local time into loop number and fraction. With delay 1, duration 2, three yoyo loops
// and t = 4.5, 3.5 seconds remain after the delay, q is 1.75, so the iteration is 1 and the
// fraction 0.75, mirrored to 0.25 because odd legs run backwards.
inline Mapped Map(const Rec& r, float t) {
  if (t < r.delay) return {true, false, 0, 0};
  t -= r.delay;
  const float d = r.duration;
  const bool yoyo = r.loopType == LoopType::Yoyo;
  if (r.loops == 1) {  // the common case
    if (d <= 0 || t >= d) return {false, true, 0, 1};
    return {false, false, 0, t / d};
  }
  // Zero-length loops would divide by zero below. Endless ones rest at the end value and are never
  // done; finite ones are done at once, and a yoyo with an even loop count ends back at 0.
  if (d <= 0) {
    if (r.loops < 0) return {false, false, 0, 1};
    const int32_t last = r.loops - 1;
    return {false, true, last, (yoyo && (last & 1)) ? 0.0f : 1.0f};
  }
  if (r.loops > 0 && t >= d * static_cast<float>(r.loops)) {
    const int32_t last = r.loops - 1;
    return {false, true, last, (yoyo && (last & 1)) ? 0.0f : 1.0f};
  }
  const float q = t / d;
  const float k = std::floor(q);
  Mapped m{false, false, static_cast<int32_t>(k), q - k};
  if (r.loops > 0 && m.iteration >= r.loops) m.iteration = r.loops - 1, m.f = 1;  // rounding at the end
  if (yoyo && (m.iteration & 1)) m.f = 1 - m.f;
  return m;
}

struct Nesting {
  explicit Nesting(int& depth) : n(depth) { ++n; }
  ~Nesting() { --n; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  int& n;
};

inline float Lerp(float a, float b, float e) { return a + (b - a) * e; }
inline Vec3 Lerp3(const float* a, const float* b, float e) {
  return {Lerp(a[0], b[0], e), Lerp(a[1], b[1], e), Lerp(a[2], b[2], e)};
}
// Records store x, y, z, w, while this constructor takes w first.
inline Quat Q(const float* v) { return Quat(v[3], v[0], v[1], v[2]); }
inline Color Lerp4(const float* a, const float* b, float e) {
  return {Lerp(a[0], b[0], e), Lerp(a[1], b[1], e), Lerp(a[2], b[2], e), Lerp(a[3], b[3], e)};
}
inline void Store(float* out, Vec3 v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
inline void Store(float* out, Quat q) { out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w; }
inline void Store(float* out, Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

}  // namespace

// Reuses a freed slot when there is one. Its generation is left as it is, having been raised when
// the previous tween died, so old handles to the slot still fail in Find. The record is appended,
// which may reallocate recs_ and invalidate every Rec reference held by a caller.
uint32_t Registry::Create(Kind kind, void* target, const Object* owner, float seconds) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(cold_.size());
    cold_.emplace_back();
  }
  Cold& c = cold_[slot];
  c.dense = static_cast<uint32_t>(recs_.size());
  c.parent = kNone;
  c.owner = owner;
  // Shared ownership of the token lets Alive read the raw pointer in the record even after the
  // owner itself is gone.
  c.keep = owner ? owner->lifeToken() : nullptr;
  if (kind == Kind::Sequence) c.seq = std::make_unique<SeqData>();
  Rec r;
  r.kind = kind;
  r.target = target;
  r.token = c.keep.get();
  // Negative, NaN and infinite durations all become 0, so the later arithmetic can count on a
  // finite, non-negative length.
  r.duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  r.slot = slot;
  r.born = static_cast<uint32_t>(Time::frameCount());
  r.ease = kind == Kind::Sequence ? Ease::Linear : DefaultEase();
  recs_.push_back(r);
  return slot;
}

Tween Registry::MakeTween(const std::shared_ptr<Registry>& self, uint32_t slot) {
  return Tween(self, slot, cold_[slot].gen);
}
Sequence Registry::MakeSequence(const std::shared_ptr<Registry>& self, uint32_t slot) {
  return Sequence(self, slot, cold_[slot].gen);
}

// A handle resolves only while its generation matches and the record is not flagged dead. The
// pointer is good only until recs_ grows or is compacted, so don't keep it across user code.
Rec* Registry::Find(uint32_t slot, uint32_t gen) {
  if (slot >= cold_.size()) return nullptr;
  const Cold& c = cold_[slot];
  if (c.gen != gen || c.dense == kNone) return nullptr;
  Rec& r = recs_[c.dense];
  return (r.flags & kDead) ? nullptr : &r;
}

int Registry::ActiveCount() const {
  int n = 0;
  for (const Rec& r : recs_) n += !(r.flags & kDead);
  return n;
}

// Endless loops count as one. A delay of 0.5 with three loops of 1 second gives 3.5.
float Registry::TotalLength(const Rec& r) const {
  const int32_t loops = r.loops < 0 ? 1 : r.loops;
  return r.delay + r.duration * static_cast<float>(loops);
}

// Runs at the first render, not at creation, so a delayed or sequenced tween starts from whatever
// value the target has by then. An explicit start value is left alone.
void Registry::Startup(Rec& r) {
  r.flags |= kStarted;
  if (r.flags & kHasFrom) return;
  switch (r.kind) {
    case Kind::FloatPtr: r.from[0] = *static_cast<float*>(r.target); break;
    case Kind::Setter: break;  // read by the caller, which may run user code
    case Kind::Position: Store(r.from, static_cast<Transform*>(r.target)->position()); break;
    case Kind::LocalPosition: Store(r.from, static_cast<Transform*>(r.target)->localPosition()); break;
    case Kind::PositionAxis: r.from[0] = static_cast<Transform*>(r.target)->position()[r.axis]; break;
    case Kind::LocalPositionAxis: r.from[0] = static_cast<Transform*>(r.target)->localPosition()[r.axis]; break;
    case Kind::Rotation: Store(r.from, static_cast<Transform*>(r.target)->rotation()); break;
    case Kind::LocalRotation: Store(r.from, static_cast<Transform*>(r.target)->localRotation()); break;
    case Kind::LocalEuler: Store(r.from, static_cast<Transform*>(r.target)->localEulerAngles()); break;
    case Kind::LocalScale: Store(r.from, static_cast<Transform*>(r.target)->localScale()); break;
    case Kind::MaterialColor: Store(r.from, static_cast<Material*>(r.target)->color); break;
    case Kind::MaterialAlpha: r.from[0] = static_cast<Material*>(r.target)->color.a; break;
    case Kind::LabelColor: Store(r.from, static_cast<TextLabel*>(r.target)->color); break;
    case Kind::LabelAlpha: r.from[0] = static_cast<TextLabel*>(r.target)->color.a; break;
    case Kind::Interval:
    case Kind::Callback:
    case Kind::Sequence: break;
  }
  if (r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) {
    // The shortest way: both ends in the same hemisphere, so the slerp below needs no check.
    if (glm::dot(Q(r.from), Q(r.to)) < 0)
      for (float& v : r.to) v = -v;
  }
}

// `e` can leave the 0 to 1 range with the Back and Elastic eases, and the linear blends then
// extrapolate past the end values.
void Registry::Apply(Rec& r, float e) {
  switch (r.kind) {
    case Kind::FloatPtr: *static_cast<float*>(r.target) = Lerp(r.from[0], r.to[0], e); break;
    case Kind::Setter: {
      CallSetter(r.slot, Lerp(r.from[0], r.to[0], e));  // user code: `r` may be stale afterwards
      break;
    }
    case Kind::Position: static_cast<Transform*>(r.target)->SetPosition(Lerp3(r.from, r.to, e)); break;
    case Kind::LocalPosition: static_cast<Transform*>(r.target)->SetLocalPosition(Lerp3(r.from, r.to, e)); break;
    // The vector is read afresh and only one component replaced, so tweens on the other axes of
    // the same transform can run side by side.
    case Kind::PositionAxis: {
      auto* t = static_cast<Transform*>(r.target);
      Vec3 p = t->position();
      p[r.axis] = Lerp(r.from[0], r.to[0], e);
      t->SetPosition(p);
      break;
    }
    case Kind::LocalPositionAxis: {
      auto* t = static_cast<Transform*>(r.target);
      Vec3 p = t->localPosition();
      p[r.axis] = Lerp(r.from[0], r.to[0], e);
      t->SetLocalPosition(p);
      break;
    }
    case Kind::Rotation: static_cast<Transform*>(r.target)->SetRotation(glm::slerp(Q(r.from), Q(r.to), e)); break;
    case Kind::LocalRotation:
      static_cast<Transform*>(r.target)->SetLocalRotation(glm::slerp(Q(r.from), Q(r.to), e));
      break;
    case Kind::LocalEuler: static_cast<Transform*>(r.target)->SetLocalEulerAngles(Lerp3(r.from, r.to, e)); break;
    case Kind::LocalScale: static_cast<Transform*>(r.target)->SetLocalScale(Lerp3(r.from, r.to, e)); break;
    case Kind::MaterialColor: static_cast<Material*>(r.target)->color = Lerp4(r.from, r.to, e); break;
    case Kind::MaterialAlpha: static_cast<Material*>(r.target)->color.a = Lerp(r.from[0], r.to[0], e); break;
    case Kind::LabelColor: static_cast<TextLabel*>(r.target)->color = Lerp4(r.from, r.to, e); break;
    case Kind::LabelAlpha: static_cast<TextLabel*>(r.target)->color.a = Lerp(r.from[0], r.to[0], e); break;
    case Kind::Interval:
    case Kind::Callback:
    case Kind::Sequence: break;
  }
}

// Renders the tween at recs_[idx] at its local time `t`. Returns {wrote, done}.
Registry::RenderResult Registry::Render(size_t idx, float t) {
  Rec* r = &recs_[idx];
  const Mapped m = Map(*r, t);
  // Returning before the start value is read leaves the target free to change during the delay.
  if (m.before && !(r->flags & kStarted)) return {false, false};
  const float f = m.before ? 0.0f : m.f;  // rewound into its delay by a sequence
  if (!(r->flags & kStarted)) {
    if (r->kind == Kind::Setter && !(r->flags & kHasFrom)) {
      const uint32_t slot = r->slot;
      r->flags |= kStarted;
      float v = 0;
      const bool ok = CallGetter(slot, v);  // user code
      // The getter may have created tweens and reallocated recs_, so the record is looked up again
      // by index.
      r = &recs_[idx];
      if (!ok) return {false, false};
      r->from[0] = v;
    } else {
      Startup(*r);
    }
  }
  Apply(*r, Evaluate(r->ease, f));
  return {true, m.done};
}

void Registry::Advance(float dt, uint32_t frame, bool skipNewborn) {
  {
    // Lowered again however the pass ends, or compaction would never run again.
    Nesting nesting(advancing_);
    AdvancePass(dt, frame, skipNewborn);
  }
  // A callback may call Advance itself. Only the outermost call compacts, because the passes still
  // running hold indices into recs_ that compaction would shift.
  if (advancing_ == 0) Compact();
}

void Registry::AdvancePass(float dt, uint32_t frame, bool skipNewborn) {
  const size_t n = recs_.size();  // tweens created by callbacks wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Rec& r = recs_[i];
    if (r.flags & (kDead | kNested | kPaused)) continue;
    if (skipNewborn && r.born == frame) continue;
    if (!Alive(r)) {
      MarkDead(r.slot);
      continue;
    }
    // Slot and flags are copied out because user code below can grow recs_ and leave `r` dangling.
    const uint32_t slot = r.slot;
    const uint8_t flags = r.flags;
    r.elapsed += dt;
    if (r.elapsed < r.delay) continue;
    if (r.loops < 0 && r.duration > 0) {
      // Endless loops: keep the clock small (float precision) without changing the phase.
      const float period = 2 * r.duration;
      const float t = r.elapsed - r.delay;
      // The period is two loops so that a yoyo keeps its direction. With no delay, duration 2 and
      // elapsed 9, the period is 4, 8 is subtracted and 1 remains: still halfway through a forward
      // leg.
      if (t >= period) r.elapsed -= period * std::floor(t / period);
    }
    if (r.kind == Kind::Sequence) {
      // One lost target anywhere inside ends the whole sequence, before any child is written this
      // frame and without OnComplete.
      if (!SeqTargetsAlive(slot)) {
        MarkDead(slot);
        continue;
      }
      const Mapped m = Map(r, r.elapsed);
      // The sequence's own ease bends its timeline: halfway through a 4-second sequence with
      // InQuad, the children are placed at 0.25 * 4 = 1 second.
      const float pos = Evaluate(r.ease, m.f) * r.duration;
      r.flags |= kStarted;
      SeqGoto(slot, m.iteration, pos);
      if (SeqDead(slot)) continue;
      if (flags & kHasUpdate) CallUpdate(slot);
      if (m.done) {
        // Marked dead before the callback runs, so OnComplete already sees an ended tween and
        // killing it from there does nothing. The callback itself survives in cold_ until
        // compaction.
        MarkDead(slot);
        if (flags & kHasComplete) CallComplete(slot);
      }
      continue;
    }
    // Fast path: a started single-loop tween in the middle of its run.
    const float t = r.elapsed - r.delay;
    // With one loop, the delay over and the start value read, there is nothing for Map to decide.
    if (r.loops == 1 && (flags & kStarted) && t < r.duration) {
      Apply(r, Evaluate(r.ease, t / r.duration));  // may run a setter: `r` is stale after it
      if (flags & kHasUpdate) CallUpdate(slot);
      continue;
    }
    const RenderResult res = Render(i, recs_[i].elapsed);
    if (res.wrote && (flags & kHasUpdate)) CallUpdate(slot);
    // Checked again because the setter or OnUpdate may have ended the tween in the meantime;
    // OnComplete must not then run from here.
    if (res.done && !(recs_[cold_[slot].dense].flags & kDead)) {
      MarkDead(slot);
      if (flags & kHasComplete) CallComplete(slot);
    }
  }
}

bool Registry::SeqTargetsAlive(uint32_t slot) {
  for (const Child& c : cold_[slot].seq->children) {
    const Rec& r = RecOf(c.slot);
    if (!Alive(r)) return false;
    if (r.kind == Kind::Sequence && !SeqTargetsAlive(c.slot)) return false;
  }
  return true;
}

// Moves from the last applied position to the new one, playing the loop boundary when the
// iteration changes. For a restarting 3-second sequence going from 2.8 in loop 0 to 0.2 in loop 1,
// the sweeps are 2.8 to 3, 3 to -1 and -1 to 0.2. A yoyo just turns round at the end of its leg,
// at the full duration on even legs and at 0 on odd ones.
void Registry::SeqGoto(uint32_t slot, int32_t iteration, float position) {
  SeqData& s = *cold_[slot].seq;
  const Rec& r = RecOf(slot);
  const float d = r.duration;
  const bool yoyo = r.loopType == LoopType::Yoyo;
  if (iteration != s.iteration) {
    if (yoyo) {
      const float legEnd = (s.iteration & 1) ? 0.0f : d;
      SeqSweep(slot, s.position, legEnd);
      s.position = legEnd;
    } else {
      // Finish the loop, then rewind every item in reverse order so earlier items write last.
      SeqSweep(slot, s.position, d);
      SeqSweep(slot, d, -1);
      // Below 0, so that a callback placed at time 0 is crossed again in the next loop.
      s.position = -1;
    }
    s.iteration = iteration;
  }
  SeqSweep(slot, s.position, position);
  s.position = position;
}

// Despite its name it works for any slot, and CallUpdate uses it for plain tweens too. It goes
// through the slot because user code may have moved the record.
bool Registry::SeqDead(uint32_t slot) {
  const Cold& c = cold_[slot];
  return c.dense == kNone || (recs_[c.dense].flags & kDead);
}

// Applies the timeline from `a` to `b` to the children, in insertion order going forward and in
// reverse going back, so overlapping items undo in the opposite order. User code may end the
// sequence after any child, hence the repeated SeqDead checks.
void Registry::SeqSweep(uint32_t slot, float a, float b) {
  if (a == b) return;
  const bool forward = b > a;
  std::vector<Child>& children = cold_[slot].seq->children;  // fixed once the sequence started
  const size_t n = children.size();
  for (size_t k = 0; k < n; ++k) {
    Child& c = children[forward ? k : n - 1 - k];
    const Kind kind = RecOf(c.slot).kind;
    if (kind == Kind::Callback) {
      // The range excludes `a` and includes `b`, so a callback at 1 fires in a sweep from 0.9 to 1
      // but not again from 1 to 1.1. Backward sweeps skip callbacks.
      if (forward && a < c.start && b >= c.start) {
        CallComplete(c.slot);
        if (SeqDead(slot)) return;
      }
      continue;
    }
    // An item not yet reached stays untouched, so its start value is read only when the timeline
    // gets to it.
    if (c.last < 0 && (!forward || b < c.start)) continue;  // not reached yet
    // Clamping gives an item its exact end value even when a frame jumps past it: start 2, length
    // 1.5 and b = 5 give 1.5, not 3.
    const float lt = std::clamp(b - c.start, 0.0f, c.length);
    if (lt == c.last) continue;
    const float prev = c.last;
    c.last = lt;
    const uint8_t flags = RecOf(c.slot).flags;
    if (kind == Kind::Sequence) {
      Rec& child = RecOf(c.slot);
      child.flags |= kStarted;
      const Mapped m = Map(child, lt);
      if (!m.before) SeqGoto(c.slot, m.iteration, Evaluate(child.ease, m.f) * child.duration);
    } else {
      Render(cold_[c.slot].dense, lt);
    }
    if (flags & kHasUpdate) CallUpdate(c.slot);
    // Fires only when the end is crossed going forward. `prev` is -1 at first, so an item of zero
    // length also completes when first reached.
    if (forward && lt >= c.length && prev < c.length && (flags & kHasComplete)) CallComplete(c.slot);
    if (SeqDead(slot)) return;
  }
}

void Registry::CallUpdate(uint32_t slot) {
  if (SeqDead(slot)) return;  // its setter threw
  // A copy: the callback may kill its own tween or create others.
  if (auto fn = cold_[slot].onUpdate) {
    if (!GuardedCall(fn, [] { return "a tween's OnUpdate"; })) KillAfterFailure(slot);
  }
}
// Unlike CallUpdate, a throw here kills nothing: a top-level tween is already marked dead by now,
// and a sequence carries on past the failed item.
void Registry::CallComplete(uint32_t slot) {
  if (auto fn = cold_[slot].onComplete) GuardedCall(fn, [] { return "a tween's OnComplete"; });
}
bool Registry::CallSetter(uint32_t slot, float value) {
  const auto& setter = cold_[slot].setter;  // deque: stays put while the setter makes tweens
  if (!setter) return true;
  if (GuardedCall([&] { setter(value); }, [] { return "a tween's setter"; })) return true;
  KillAfterFailure(slot);
  return false;
}
bool Registry::CallGetter(uint32_t slot, float& value) {
  const auto& getter = cold_[slot].getter;
  if (!getter) return true;
  if (GuardedCall([&] { value = getter(); }, [] { return "a tween's getter"; })) return true;
  KillAfterFailure(slot);
  return false;
}
// Climbs to the outermost sequence, since a nested tween cannot end alone; MarkDead then works
// back down through all the children.
void Registry::KillAfterFailure(uint32_t slot) {
  while (cold_[slot].parent != kNone) slot = cold_[slot].parent;
  MarkDead(slot);
}

// Safe to repeat: a second call returns early, so a slot is queued for reuse only once. Raising
// the generation cuts off handles immediately, while the record and its callbacks stay in place
// for code still running.
void Registry::MarkDead(uint32_t slot) {
  Cold& c = cold_[slot];
  if (c.dense == kNone) return;
  Rec& r = recs_[c.dense];
  if (r.flags & kDead) return;
  r.flags |= kDead;
  ++c.gen;
  pendingFree_.push_back(slot);
  dirty_ = true;
  if (r.kind == Kind::Sequence)
    for (const Child& ch : c.seq->children) MarkDead(ch.slot);
}

// Nested tweens are refused, as they live and die with their sequence. With `complete`, the end
// value is applied first, then the tween is marked dead, and OnComplete runs last.
void Registry::Kill(uint32_t slot, bool complete) {
  Cold& c = cold_[slot];
  if (c.dense == kNone) return;
  Rec& r = recs_[c.dense];
  if (r.flags & (kDead | kNested)) return;
  const uint8_t flags = r.flags;
  if (complete) {
    if (!Alive(r)) {
      MarkDead(slot);  // nothing left to complete on
      return;
    }
    if (r.kind == Kind::Sequence) {
      if (!SeqTargetsAlive(slot)) {
        MarkDead(slot);
        return;
      }
      r.flags |= kStarted;
      const SeqData& s = *c.seq;
      // An endless sequence is finished at the end of the loop it is in.
      const int32_t last = r.loops > 0 ? r.loops - 1 : std::max<int32_t>(s.iteration, 0);
      const bool back = r.loopType == LoopType::Yoyo && (last & 1);
      SeqGoto(slot, last, back ? 0.0f : r.duration);
    } else {
      // The end of the last loop, or of the current loop when the loops are endless.
      int32_t last = r.loops > 0 ? r.loops - 1 : 0;
      if (r.loops < 0 && r.duration > 0)
        last = static_cast<int32_t>(std::floor(std::max(0.0f, r.elapsed - r.delay) / r.duration));
      // For an endless yoyo with no delay, duration 2 and elapsed 3, `last` is 1 and t is 4.
      // Mapped with two loops, that is the end of a backward leg, so the fraction is 0 and the
      // target lands on its start value.
      const float t = r.delay + r.duration * static_cast<float>(last) + r.duration;
      Rec copy = r;  // map the end as if the loops were finite
      copy.loops = last + 1;
      const Mapped m = Map(copy, t);
      const size_t idx = c.dense;
      if (!(r.flags & kStarted)) {
        if (r.kind == Kind::Setter) {
          r.flags |= kStarted;
          float v = recs_[idx].from[0];
          // A throwing getter has already ended the tween, so there is no value to apply and no
          // OnComplete to run.
          if (!(r.flags & kHasFrom) && !CallGetter(slot, v)) return;
          recs_[idx].from[0] = v;
        } else {
          Startup(r);
        }
      }
      Apply(recs_[idx], Evaluate(recs_[idx].ease, m.f));
      if (flags & kHasUpdate) CallUpdate(slot);
    }
  }
  MarkDead(slot);
  if (complete && (flags & kHasComplete)) CallComplete(slot);
}

// Finds top-level tweens whose owner is the target or, for a GameObject, one of its components. A
// sequence counts as a hit when any item at any depth matches, and is then killed whole. The
// result counts top-level hits, not the items inside them.
int Registry::KillOf(const Object& target, bool complete) {
  const auto* go = dynamic_cast<const GameObject*>(&target);
  auto matches = [&](uint32_t slot) {
    const Cold& c = cold_[slot];
    if (c.owner == &target) return true;
    // The owner is a raw pointer, so its token must show it alive before the cast below looks into
    // it. The comparison above needs no such check, as it only compares addresses.
    if (!go || !c.keep || !c.keep->alive) return false;
    const auto* comp = dynamic_cast<const Component*>(c.owner);
    return comp && &comp->gameObject() == go;
  };
  std::vector<uint32_t> hits;
  for (const Rec& r : recs_) {
    if (r.flags & (kDead | kNested)) continue;
    bool hit = matches(r.slot);
    if (!hit && r.kind == Kind::Sequence) {
      std::vector<uint32_t> stack{r.slot};
      while (!hit && !stack.empty()) {
        const uint32_t s = stack.back();
        stack.pop_back();
        for (const Child& ch : cold_[s].seq->children) {
          if (matches(ch.slot)) hit = true;
          if (RecOf(ch.slot).kind == Kind::Sequence) stack.push_back(ch.slot);
        }
      }
    }
    if (hit) hits.push_back(r.slot);
  }
  // Kills run after the search because completing a tween runs user code, which may grow recs_ and
  // break the loop over it.
  for (uint32_t s : hits) Kill(s, complete);
  return static_cast<int>(hits.size());
}

void Registry::KillAll(bool complete) {
  std::vector<uint32_t> slots;
  for (const Rec& r : recs_)
    if (!(r.flags & (kDead | kNested))) slots.push_back(r.slot);
  for (uint32_t s : slots) Kill(s, complete);
}

// `where` 0 appends at the end, 1 starts together with the previous item, and other values use
// `at`. Appending a 1.5-second item to a 2-second sequence starts it at 2 and extends the sequence
// to 3.5; joining a 1-second item then also starts at 2 and leaves 3.5.
bool Registry::Adopt(uint32_t seqSlot, uint32_t childSlot, int where, float at) {
  if (seqSlot == childSlot) return false;
  Rec& seq = RecOf(seqSlot);
  if (seq.flags & kNested) {  // also what keeps sequences from containing each other
    Log::Warning("Tween sequence: a sequence inside another sequence cannot take more items");
    return false;
  }
  // SeqSweep holds references into the child list while user code runs, so the list must not grow
  // once the sequence is under way.
  if (seq.flags & kStarted) {
    Log::Warning("Tween sequence: items can only be added before the sequence starts");
    return false;
  }
  Rec& child = RecOf(childSlot);
  if (child.flags & (kNested | kDead)) {
    Log::Warning("Tween sequence: the tween is already in a sequence or has ended");
    return false;
  }
  if (child.kind == Kind::Sequence && (child.flags & kStarted)) {
    Log::Warning("Tween sequence: a sequence that already started cannot be nested");
    return false;
  }
  // Clearing kStarted makes a tween that was already running read its start value anew when the
  // sequence reaches it, unless one was given explicitly.
  child.flags = static_cast<uint8_t>((child.flags & ~(kStarted | kPaused)) | kNested);
  child.elapsed = 0;
  if (child.loops < 0) child.loops = 1;  // an endless loop would never let the sequence go on
  const float length = TotalLength(child);
  SeqData& s = *cold_[seqSlot].seq;
  float start = at;
  if (where == 0) start = seq.duration;
  if (where == 1) start = s.lastItemStart;
  start = std::max(0.0f, start);
  s.children.push_back({childSlot, start, length, -1});
  s.lastItemStart = start;
  seq.duration = std::max(seq.duration, start + length);
  cold_[childSlot].parent = seqSlot;
  return true;
}

// Slides the survivors down in order, which preserves creation order and thus the order of writes,
// and refreshes each `dense` index. Dead slots are then emptied, releasing the callbacks and
// whatever they captured, before they go on the free list.
void Registry::Compact() {
  if (!dirty_) return;
  size_t w = 0;
  for (size_t i = 0; i < recs_.size(); ++i) {
    if (recs_[i].flags & kDead) continue;
    if (w != i) recs_[w] = recs_[i];
    cold_[recs_[w].slot].dense = static_cast<uint32_t>(w);
    ++w;
  }
  recs_.resize(w);
  for (uint32_t slot : pendingFree_) {
    Cold& c = cold_[slot];
    c.dense = kNone;
    c.parent = kNone;
    c.owner = nullptr;
    c.keep.reset();
    c.link.reset();
    c.onUpdate.reset();
    c.onComplete.reset();
    c.setter.reset();
    c.getter.reset();
    c.seq.reset();
    free_.push_back(slot);
  }
  pendingFree_.clear();
  dirty_ = false;
}

}  // namespace engine::tween::detail
