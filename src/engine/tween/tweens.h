#pragma once
// Tweens: values eased from a start to an end over scaled game time.
//
//   auto t = engine::tween::DOMove(transform, {0, 5, 0}, 1.0f).SetEase(Ease::InOutSine);
//   t.SetLoops(-1, LoopType::Yoyo);
//   auto s = engine::tween::Sequence::Create(transform);   // or NewSequence()
//   s.Append(DOScale(transform, 2, 0.2f)).AppendInterval(0.1f).Join(DOFade(renderer, 0, 0.3f));
//   s.OnComplete([] { ... });
//   engine::tween::Delay(*this, 0.5f, [](Door& door) { door.Close(); });  // dropped with *this
//
// Timing: a tween counts scaled game time (Time::deltaTime as passed to OnAdvance), so it stops
// at time scale 0 and runs twice as fast at 2. It starts counting on the frame after the one
// it was created in: a 0.5 s tween created at game time T completes on the first frame whose
// game time reaches T + 0.5. The start value is read from the target when the tween starts
// (after its delay; for a tween in a sequence, when the sequence first reaches it).
//
// Lifetime: tweens live in the Tweens system of their target's scene and advance after the
// frame's routines. A tween whose target object has been destroyed is dropped silently (no
// callbacks); a sequence is dropped when any tween in it loses its target. Handles are weak:
// once a tween ended, was killed or its scene is gone, a handle reads as inactive and every
// call on it does nothing.
//
// Defaults: a tween eases with DefaultEase() (OutQuad unless changed, see ease.h); a
// sequence's own timeline is Linear. Tweens advance in creation order, so of two tweens driving the same value in a
// frame the later-created one decides.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/callback.h"
#include "engine/runtime/math.h"
#include "engine/runtime/scene.h"
#include "engine/tween/ease.h"

namespace engine {
class Transform;
class Component;
class GameObject;
class MeshRenderer;
class TextLabel;
class ParticleSystem;
struct Material;
}  // namespace engine

namespace engine::tween {

enum class LoopType : uint8_t {
  Restart,  // every loop starts again from the start value
  Yoyo,     // every loop reverses the previous one
};

namespace detail {
class Registry;
}

// A weak handle to a tween or a sequence.
class Handle {
 public:
  Handle() = default;
  // True while the tween exists (waiting, playing or paused); false once it ended or was killed.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Stops the tween where it is; with complete, first jumps to its end value (for endless
  // loops: the end of the current loop) and runs its complete callback.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  bool IsPlaying() const;
  // Seconds counted so far (delay and loops included).
  float Elapsed() const;
  // Seconds of one loop (without delay), or of the whole tween with `includeLoops`
  // (delay included; infinity for endless loops).
  float Duration(bool includeLoops = false) const;
  // Same tween (both inactive handles compare equal only if they named the same tween).
  bool operator==(const Handle& o) const;

 protected:
  friend class detail::Registry;
  friend class Sequence;
  Handle(std::weak_ptr<detail::Registry> reg, uint32_t slot, uint32_t gen)
      : reg_(std::move(reg)), slot_(slot), gen_(gen) {}
  std::shared_ptr<detail::Registry> Lock() const;
  void DoSetEase(Ease e);
  void DoSetDelay(float seconds);
  void DoSetLoops(int loops, LoopType type);
  void DoOnUpdate(std::function<void()> fn);
  void DoOnComplete(std::function<void()> fn);
  void DoSetLink(const Object& object);
  std::weak_ptr<detail::Registry> reg_;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// Settings shared by tweens and sequences; each returns the handle for chaining. Settings
// made after the tween started take effect from the next update; loops and delay of a tween
// inside a sequence must be set before it is added.
template <class Self>
class Settings : public Handle {
 public:
  Self& SetEase(Ease e);
  Self& SetDelay(float seconds);
  // `loops` plays in all; -1 (or any negative) loops forever. 0 is taken as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs after every update that changed the value (after the value was written).
  Self& OnUpdate(std::function<void()> fn);
  // Runs once when the tween reaches its end (not when it is killed without completing,
  // nor when it is dropped with its target).
  Self& OnComplete(std::function<void()> fn);
  // The same, tied to `owner`: `fn(owner)` runs only while the owner lives (the tween itself
  // plays on without it).
  template <class T, class Fn>
  Self& OnComplete(T& owner, Fn fn) {
    return OnComplete(Tied(owner, std::move(fn)));
  }
  // Drops the tween silently (no callbacks) when `object` is destroyed, besides its target.
  Self& SetLink(const Object& object);

 protected:
  using Handle::Handle;
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public Settings<Tween> {
 public:
  Tween() = default;
  // Starts from `value` instead of reading the target when the tween starts.
  Tween& From(float value);
  Tween& From(Vec3 value);
  Tween& From(Quat value);
  Tween& From(Color value);

 private:
  friend class detail::Registry;
  using Settings<Tween>::Settings;
};

class Sequence : public Settings<Sequence> {
 public:
  Sequence() = default;
  // A new empty sequence in the scene of `context` (or the current scene).
  static Sequence Create(const Component& context);
  static Sequence Create(const GameObject& context);
  static Sequence Create(Scene& scene);
  static Sequence Create();

  // Adds `t` at the end of the sequence. A tween added to a sequence stops playing on its
  // own; the sequence drives it (Kill, Pause, SetDelay and SetLoops on the tween itself then
  // do nothing; an endless loop inside a sequence plays once). Tweens and sequences from another scene, or already in a
  // sequence, are refused (logged). Items can only be added before the sequence starts.
  Sequence& Append(const Tween& t);
  Sequence& Append(const Sequence& s);
  // Adds `t` to start together with the item added last (at the sequence start if none).
  Sequence& Join(const Tween& t);
  Sequence& Join(const Sequence& s);
  // Adds `t` at `atSeconds` from the sequence start.
  Sequence& Insert(float atSeconds, const Tween& t);
  Sequence& Insert(float atSeconds, const Sequence& s);
  // Adds a pause at the end.
  Sequence& AppendInterval(float seconds);
  // Moves everything later by `seconds`.
  Sequence& PrependInterval(float seconds);
  // Runs `fn` when the sequence passes the end (forward play only).
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

 private:
  friend class detail::Registry;
  using Settings<Sequence>::Settings;
  Sequence& Add(const Handle& item, int where, float at);
};

template <class Self>
Self& Settings<Self>::SetEase(Ease e) {
  DoSetEase(e);
  return self();
}
template <class Self>
Self& Settings<Self>::SetDelay(float seconds) {
  DoSetDelay(seconds);
  return self();
}
template <class Self>
Self& Settings<Self>::SetLoops(int loops, LoopType type) {
  DoSetLoops(loops, type);
  return self();
}
template <class Self>
Self& Settings<Self>::OnUpdate(std::function<void()> fn) {
  DoOnUpdate(std::move(fn));
  return self();
}
template <class Self>
Self& Settings<Self>::OnComplete(std::function<void()> fn) {
  DoOnComplete(std::move(fn));
  return self();
}
template <class Self>
Self& Settings<Self>::SetLink(const Object& object) {
  DoSetLink(object);
  return self();
}

// The per-scene tween service. Free functions below find it through their target's scene.
class Tweens final : public SceneSystem {
 public:
  explicit Tweens(Scene& scene);
  ~Tweens() override;
  void OnAdvance(float deltaTime) override;

  // Advances every tween by `deltaTime` seconds outside the frame loop, tweens created in
  // the current frame included (tests, benchmarks).
  void Advance(float deltaTime);
  // Tweens and sequences alive (a tween inside a sequence counts too).
  int ActiveCount() const;
  // Kills every tween and sequence that drives `target` (a component, or any component of a
  // game object when `target` is a GameObject). Returns how many were killed.
  int KillTweensOf(const Object& target, bool complete = false);
  void KillAll(bool complete = false);

  detail::Registry& registry() { return *registry_; }
  const std::shared_ptr<detail::Registry>& registryPtr() const { return registry_; }

 private:
  std::shared_ptr<detail::Registry> registry_;
};

// ---- Shortcuts. `seconds` is the duration of one loop. --------------------------------------

// World position, local position and single axes.
Tween DOMove(Transform& t, Vec3 to, float seconds);
Tween DOMoveX(Transform& t, float to, float seconds);
Tween DOMoveY(Transform& t, float to, float seconds);
Tween DOMoveZ(Transform& t, float to, float seconds);
Tween DOLocalMove(Transform& t, Vec3 to, float seconds);
Tween DOLocalMoveX(Transform& t, float to, float seconds);
Tween DOLocalMoveY(Transform& t, float to, float seconds);
Tween DOLocalMoveZ(Transform& t, float to, float seconds);

// Rotations, the shortest way between the two orientations (Euler targets in degrees).
Tween DORotate(Transform& t, Vec3 toEuler, float seconds);
Tween DORotateQuaternion(Transform& t, Quat to, float seconds);
Tween DOLocalRotate(Transform& t, Vec3 toEuler, float seconds);
Tween DOLocalRotateQuaternion(Transform& t, Quat to, float seconds);
// Local Euler angles interpolated angle by angle from the current read-back values (in
// [0, 360)), so (0, 0, 0) -> (0, 0, 720) spins twice.
Tween DOLocalEulerAngles(Transform& t, Vec3 toEuler, float seconds);

// Local scale.
Tween DOScale(Transform& t, Vec3 to, float seconds);
Tween DOScale(Transform& t, float uniform, float seconds);

// Material colour and alpha. The owner is the component whose material it is; the tween is
// dropped with it.
Tween DOColor(Material& m, const Component& owner, Color to, float seconds);
Tween DOFade(Material& m, const Component& owner, float toAlpha, float seconds);
Tween DOColor(MeshRenderer& r, Color to, float seconds);
Tween DOFade(MeshRenderer& r, float toAlpha, float seconds);
Tween DOColor(ParticleSystem& p, Color to, float seconds);
Tween DOFade(ParticleSystem& p, float toAlpha, float seconds);
Tween DOColor(TextLabel& l, Color to, float seconds);
Tween DOFade(TextLabel& l, float toAlpha, float seconds);

// A plain number. `onUpdate` gets every new value. With `link`, the tween is dropped when
// that object is destroyed (give it whenever the callback touches scene objects).
Tween Float(float from, float to, float seconds, std::function<void(float)> onUpdate,
            const Object* link = nullptr);
// A number read through `getter` when the tween starts and written through `setter`.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float seconds,
         const Object* link = nullptr);
// A number written straight into `*value`, which must live as long as `owner`.
Tween To(float* value, const Component& owner, float to, float seconds);

// Runs `fn(owner)` once after `seconds` of scaled game time: an empty sequence in the owner's
// scene (a component or a game object), dropped with the owner, so it never runs once the
// owner is gone.
template <class T, class Fn>
Sequence Delay(T& owner, float seconds, Fn fn) {
  Sequence s = Sequence::Create(owner);
  s.AppendInterval(seconds).SetLink(owner).OnComplete(owner, std::move(fn));
  return s;
}

// A sequence in the current scene (same as Sequence::Create()).
Sequence NewSequence();

// Kills every tween of `target` (see Tweens::KillTweensOf) in its scene.
int KillTweensOf(const Component& target, bool complete = false);
int KillTweensOf(const GameObject& target, bool complete = false);

// The tween system of a scene (created on first use).
Tweens& SystemOf(Scene& scene);

}  // namespace engine::tween
