/*
 * Builds tweens and sequences as records in a per-scene registry and hands out weak handles to
 * them. The DO shortcuts go through Make, which has the registry create a slot, fills in the end
 * values and returns a handle holding registry, slot and generation. Handle settings lock the
 * registry and look up slot and generation before touching the record, so a call on an ended tween
 * changes nothing. Sequences take other records as children through Adopt. Time enters through
 * OnAdvance or Advance, which pass it on to the registry.
 */
#include "engine/tween/tweens.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"
#include "registry.h"

namespace engine::tween {

using detail::Kind;
using detail::Rec;
using detail::Registry;

// ---- Handles ---------------------------------------------------------------------------------

std::shared_ptr<Registry> Handle::Lock() const { return reg_.lock(); }

bool Handle::IsActive() const {
  auto reg = Lock();
  return reg && reg->Find(slot_, gen_);
}

// Slots are counted per registry, so the registry is compared too: slot 3 in two live scenes names
// two tweens.
bool Handle::operator==(const Handle& o) const {
  return slot_ == o.slot_ && gen_ == o.gen_ && Lock() == o.Lock();
}

void Handle::Kill(bool complete) {
  auto reg = Lock();
  // The registry's Kill gets only the slot, so the generation has to be checked first.
  if (reg && reg->Find(slot_, gen_)) reg->Kill(slot_, complete);
}

void Handle::Pause() {
  auto reg = Lock();
  // A nested tween is driven by its sequence, so it can't be paused by itself. Elapsed time stays
  // as it is, and Play resumes from there.
  if (Rec* r = reg ? reg->Find(slot_, gen_) : nullptr; r && !(r->flags & detail::kNested)) r->flags |= detail::kPaused;
}

void Handle::Play() {
  auto reg = Lock();
  if (Rec* r = reg ? reg->Find(slot_, gen_) : nullptr) r->flags &= static_cast<uint8_t>(~detail::kPaused);
}

bool Handle::IsPlaying() const {
  auto reg = Lock();
  const Rec* r = reg ? reg->Find(slot_, gen_) : nullptr;
  // Tests this record's own flag only: a tween still waiting out its delay counts as playing.
  return r && !(r->flags & detail::kPaused);
}

float Handle::Elapsed() const {
  auto reg = Lock();
  const Rec* r = reg ? reg->Find(slot_, gen_) : nullptr;
  return r ? r->elapsed : 0;
}

// The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5 with
// includeLoops and 2 without. An ended tween gives 0.
float Handle::Duration(bool includeLoops) const {
  auto reg = Lock();
  const Rec* r = reg ? reg->Find(slot_, gen_) : nullptr;
  if (!r) return 0;
  if (!includeLoops) return r->duration;
  if (r->loops < 0) return std::numeric_limits<float>::infinity();
  return r->delay + r->duration * static_cast<float>(r->loops);
}

void Handle::DoSetEase(Ease e) {
  auto reg = Lock();
  if (Rec* r = reg ? reg->Find(slot_, gen_) : nullptr) r->ease = e;
}

// Negative, NaN and infinite delays are stored as 0, which keeps Duration(true) finite for a
// finite loop count.
void Handle::DoSetDelay(float seconds) {
  auto reg = Lock();
  if (Rec* r = reg ? reg->Find(slot_, gen_) : nullptr; r && !(r->flags & detail::kNested))
    r->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void Handle::DoSetLoops(int loops, LoopType type) {
  auto reg = Lock();
  if (Rec* r = reg ? reg->Find(slot_, gen_) : nullptr; r && !(r->flags & detail::kNested)) {
    // Keeps loops at either -1 or at least 1: -5 becomes -1, 0 becomes 1. Duration relies on this,
    // taking a negative count as endless and multiplying by the others.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
  }
}

void Handle::DoOnUpdate(std::function<void()> fn) {
  auto reg = Lock();
  if (Rec* r = reg ? reg->Find(slot_, gen_) : nullptr) {
    // The flag mirrors whether a callback is set, so an empty fn removes it. It must be worked out
    // before the move below, which leaves fn in an unspecified state.
    r->flags = static_cast<uint8_t>(fn ? (r->flags | detail::kHasUpdate) : (r->flags & ~detail::kHasUpdate));
    reg->ColdOf(slot_).onUpdate = std::move(fn);
  }
}

void Handle::DoOnComplete(std::function<void()> fn) {
  auto reg = Lock();
  if (Rec* r = reg ? reg->Find(slot_, gen_) : nullptr) {
    // As in DoOnUpdate, fn has to be tested before it is moved from.
    r->flags = static_cast<uint8_t>(fn ? (r->flags | detail::kHasComplete) : (r->flags & ~detail::kHasComplete));
    reg->ColdOf(slot_).onComplete = std::move(fn);
  }
}

void Handle::DoSetLink(const Object& object) {
  auto reg = Lock();
  Rec* r = reg ? reg->Find(slot_, gen_) : nullptr;
  if (!r) return;
  detail::Cold& c = reg->ColdOf(slot_);
  // A record without a life token, such as a sequence with no owner yet, takes the object as its
  // owner. Otherwise the object becomes an extra link, and a further call replaces that link.
  if (!r->token) {
    c.keep = object.lifeToken();
    c.owner = &object;
    // This is a raw pointer to what keep holds, so keep must be set first and stay set while the
    // token is in use.
    r->token = c.keep.get();
  } else {
    c.link = object.lifeToken();
    r->flags |= detail::kHasLink;
  }
}

namespace {
// Copies n consecutive floats starting at v[0], so V must store its components in a row and have
// at least n of them. kHasFrom marks the start value as given, so it isn't read from the target.
template <class V>
void SetFrom(const std::weak_ptr<Registry>& weak, uint32_t slot, uint32_t gen, V v, int n) {
  auto reg = weak.lock();
  Rec* r = reg ? reg->Find(slot, gen) : nullptr;
  if (!r) return;
  const float* p = &v[0];
  for (int i = 0; i < n; ++i) r->from[i] = p[i];
  r->flags |= detail::kHasFrom;
}
}  // namespace

// Fills from[0] only, which suits the one-number kinds: single axes, alpha and plain floats.
Tween& Tween::From(float value) {
  SetFrom(reg_, slot_, gen_, Vec4(value, 0, 0, 0), 1);
  return *this;
}
Tween& Tween::From(Vec3 value) {
  SetFrom(reg_, slot_, gen_, value, 3);
  return *this;
}
// The order x, y, z, w must match the one MakeQ uses for the end value.
Tween& Tween::From(Quat value) {
  SetFrom(reg_, slot_, gen_, Vec4(value.x, value.y, value.z, value.w), 4);
  return *this;
}
Tween& Tween::From(Color value) {
  SetFrom(reg_, slot_, gen_, value.ToVec4(), 4);
  return *this;
}

// ---- Sequences -------------------------------------------------------------------------------

namespace {
// Reached when neither a context nor a usable link names a scene; throws instead of returning
// null.
Scene& CurrentScene() {
  Scene* s = Scene::Current();
  if (!s) throw std::logic_error("engine::tween: there is no current scene to run the tween in");
  return *s;
}
}  // namespace

// A sequence starts with length 0 and neither target nor owner; SetLink can tie it to an object
// later.
Sequence Sequence::Create(Scene& scene) {
  Tweens& sys = SystemOf(scene);
  const uint32_t slot = sys.registry().Create(Kind::Sequence, nullptr, nullptr, 0);
  return sys.registry().MakeSequence(sys.registryPtr(), slot);
}
Sequence Sequence::Create(const Component& context) { return Create(context.scene()); }
Sequence Sequence::Create(const GameObject& context) { return Create(context.scene()); }
Sequence Sequence::Create() { return Create(CurrentScene()); }
Sequence NewSequence() { return Sequence::Create(); }

// `where` is 0 to append, 1 to join the last item and 2 to insert at `at`, which the other two
// pass as 0.
Sequence& Sequence::Add(const Handle& item, int where, float at) {
  auto reg = Lock();
  if (!reg || !reg->Find(slot_, gen_)) return *this;
  // Must come before the Find below, because the item's slot means something only in its own
  // registry. An empty handle, or one whose scene is gone, is ignored without a warning.
  if (item.Lock() != reg) {
    if (item.Lock()) Log::Warning("Tween sequence: the tween belongs to another scene");
    return *this;
  }
  if (!reg->Find(item.slot_, item.gen_)) {
    Log::Warning("Tween sequence: the tween has already ended");
    return *this;
  }
  reg->Adopt(slot_, item.slot_, where, at);
  return *this;
}

Sequence& Sequence::Append(const Tween& t) { return Add(t, 0, 0); }
Sequence& Sequence::Append(const Sequence& s) { return Add(s, 0, 0); }
Sequence& Sequence::Join(const Tween& t) { return Add(t, 1, 0); }
Sequence& Sequence::Join(const Sequence& s) { return Add(s, 1, 0); }
Sequence& Sequence::Insert(float atSeconds, const Tween& t) { return Add(t, 2, atSeconds); }
Sequence& Sequence::Insert(float atSeconds, const Sequence& s) { return Add(s, 2, atSeconds); }

Sequence& Sequence::AppendInterval(float seconds) {
  auto reg = Lock();
  if (!reg || !reg->Find(slot_, gen_)) return *this;
  const uint32_t child = reg->Create(Kind::Interval, nullptr, nullptr, seconds);
  // No handle to the interval leaves this method, so a refused one is killed here or it would stay
  // behind in the registry.
  if (!reg->Adopt(slot_, child, 0, 0)) reg->Kill(child, false);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  auto reg = Lock();
  Rec* r = reg ? reg->Find(slot_, gen_) : nullptr;
  // `!(seconds > 0)` also turns away NaN, which `seconds <= 0` would let through.
  if (!r || (r->flags & detail::kStarted) || !(seconds > 0) || !std::isfinite(seconds)) return *this;
  // Shifts the children instead of adding one. With starts 0 and 1 and duration 2, prepending 0.5
  // gives 0.5, 1.5 and 2.5. lastItemStart moves along so that a later Join still lines up with its
  // item.
  for (detail::Child& c : reg->ColdOf(slot_).seq->children) c.start += seconds;
  reg->ColdOf(slot_).seq->lastItemStart += seconds;
  r->duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  auto reg = Lock();
  Rec* r = reg ? reg->Find(slot_, gen_) : nullptr;
  // The position is the end as it is now; items appended later don't move the callback, but
  // PrependInterval does.
  return r ? InsertCallback(r->duration, std::move(fn)) : *this;
}

// The callback is a child of zero length with fn as its onComplete. After Append(a) at 0 and
// InsertCallback(0.5, fn), Join(b) still starts b at 0 with a, because lastItemStart is put back.
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  auto reg = Lock();
  if (!reg || !reg->Find(slot_, gen_) || !fn) return *this;
  const uint32_t child = reg->Create(Kind::Callback, nullptr, nullptr, 0);
  reg->ColdOf(child).onComplete = std::move(fn);
  const float keep = reg->ColdOf(slot_).seq->lastItemStart;  // a callback is not a Join anchor
  if (reg->Adopt(slot_, child, 2, atSeconds))
    reg->ColdOf(slot_).seq->lastItemStart = keep;
  else
    reg->Kill(child, false);
  return *this;
}

// ---- The system ------------------------------------------------------------------------------

Tweens::Tweens(Scene&) : registry_(std::make_shared<Registry>()) {}
// Handles hold the registry weakly, so they read as inactive once it goes with this system.
Tweens::~Tweens() = default;

// The frame number and `true` let the registry hold back tweens created in this frame until the
// next one.
void Tweens::OnAdvance(float deltaTime) {
  registry_->Advance(deltaTime, static_cast<uint32_t>(Time::frameCount()), true);
}
// `false` includes tweens created in this frame, so the 0 is only a filler.
void Tweens::Advance(float deltaTime) { registry_->Advance(deltaTime, 0, false); }
int Tweens::ActiveCount() const { return registry_->ActiveCount(); }
int Tweens::KillTweensOf(const Object& target, bool complete) { return registry_->KillOf(target, complete); }
void Tweens::KillAll(bool complete) { registry_->KillAll(complete); }

Tweens& SystemOf(Scene& scene) { return scene.System<Tweens>(); }

// Uses FindSystem, not SystemOf, so a scene that never had a tween doesn't get a system just to
// kill nothing.
int KillTweensOf(const Component& target, bool complete) {
  Tweens* sys = target.scene().FindSystem<Tweens>();
  return sys ? sys->KillTweensOf(target, complete) : 0;
}
int KillTweensOf(const GameObject& target, bool complete) {
  Tweens* sys = target.scene().FindSystem<Tweens>();
  return sys ? sys->KillTweensOf(target, complete) : 0;
}

// ---- Shortcuts -------------------------------------------------------------------------------

namespace {

// `target` is what gets written, `owner` the object whose life the tween follows. The end values
// are copied, so `to` may point at a caller's local. A single axis still uses index 0: DOMoveY(t,
// 5, 1) stores to[0] = 5 and axis = 1.
Tween Make(Scene& scene, Kind kind, void* target, const Object* owner, float seconds, const float* to, int n,
           uint8_t axis = 0) {
  Tweens& sys = SystemOf(scene);
  Registry& reg = sys.registry();
  const uint32_t slot = reg.Create(kind, target, owner, seconds);
  Rec& r = reg.RecOf(slot);
  for (int i = 0; i < n; ++i) r.to[i] = to[i];
  r.axis = axis;
  return reg.MakeTween(sys.registryPtr(), slot);
}

Tween MakeT(Transform& t, Kind kind, Vec3 to, float seconds) {
  return Make(t.scene(), kind, &t, &t, seconds, &to[0], 3);
}
Tween MakeAxis(Transform& t, Kind kind, uint8_t axis, float to, float seconds) {
  return Make(t.scene(), kind, &t, &t, seconds, &to, 1, axis);
}
Tween MakeQ(Transform& t, Kind kind, Quat q, float seconds) {
  const float v[4] = {q.x, q.y, q.z, q.w};
  return Make(t.scene(), kind, &t, &t, seconds, v, 4);
}
// Target and owner are separate because a Material is written while the component supplies scene
// and lifetime.
Tween MakeColor(const Component& owner, Kind kind, void* target, Color c, float seconds) {
  const float v[4] = {c.r, c.g, c.b, c.a};
  return Make(owner.scene(), kind, target, &owner, seconds, v, 4);
}
Tween MakeAlpha(const Component& owner, Kind kind, void* target, float a, float seconds) {
  return Make(owner.scene(), kind, target, &owner, seconds, &a, 1);
}

// A null link fails both casts and ends at the current scene, as does an object that is neither
// component nor game object.
Scene& SceneOf(const Object* link) {
  if (auto* c = dynamic_cast<const Component*>(link)) return c->scene();
  if (auto* g = dynamic_cast<const GameObject*>(link)) return g->scene();
  return CurrentScene();
}

}  // namespace

Tween DOMove(Transform& t, Vec3 to, float s) { return MakeT(t, Kind::Position, to, s); }
Tween DOMoveX(Transform& t, float to, float s) { return MakeAxis(t, Kind::PositionAxis, 0, to, s); }
Tween DOMoveY(Transform& t, float to, float s) { return MakeAxis(t, Kind::PositionAxis, 1, to, s); }
Tween DOMoveZ(Transform& t, float to, float s) { return MakeAxis(t, Kind::PositionAxis, 2, to, s); }
Tween DOLocalMove(Transform& t, Vec3 to, float s) { return MakeT(t, Kind::LocalPosition, to, s); }
Tween DOLocalMoveX(Transform& t, float to, float s) { return MakeAxis(t, Kind::LocalPositionAxis, 0, to, s); }
Tween DOLocalMoveY(Transform& t, float to, float s) { return MakeAxis(t, Kind::LocalPositionAxis, 1, to, s); }
Tween DOLocalMoveZ(Transform& t, float to, float s) { return MakeAxis(t, Kind::LocalPositionAxis, 2, to, s); }

// The angles become one orientation here, so whole turns are lost: 720 degrees about an axis ends
// where 0 does. DOLocalEulerAngles keeps the three angles as numbers and can spin.
Tween DORotate(Transform& t, Vec3 e, float s) { return MakeQ(t, Kind::Rotation, EulerToQuat(e), s); }
Tween DORotateQuaternion(Transform& t, Quat q, float s) { return MakeQ(t, Kind::Rotation, q, s); }
Tween DOLocalRotate(Transform& t, Vec3 e, float s) { return MakeQ(t, Kind::LocalRotation, EulerToQuat(e), s); }
Tween DOLocalRotateQuaternion(Transform& t, Quat q, float s) { return MakeQ(t, Kind::LocalRotation, q, s); }
Tween DOLocalEulerAngles(Transform& t, Vec3 e, float s) { return MakeT(t, Kind::LocalEuler, e, s); }

Tween DOScale(Transform& t, Vec3 to, float s) { return MakeT(t, Kind::LocalScale, to, s); }
Tween DOScale(Transform& t, float u, float s) { return MakeT(t, Kind::LocalScale, Vec3(u), s); }

// Only the address of m is kept, so the material must live as long as the owner.
Tween DOColor(Material& m, const Component& owner, Color to, float s) {
  return MakeColor(owner, Kind::MaterialColor, &m, to, s);
}
Tween DOFade(Material& m, const Component& owner, float a, float s) {
  return MakeAlpha(owner, Kind::MaterialAlpha, &m, a, s);
}
Tween DOColor(MeshRenderer& r, Color to, float s) { return DOColor(r.material(), r, to, s); }
Tween DOFade(MeshRenderer& r, float a, float s) { return DOFade(r.material(), r, a, s); }
Tween DOColor(ParticleSystem& p, Color to, float s) { return DOColor(p.material(), p, to, s); }
Tween DOFade(ParticleSystem& p, float a, float s) { return DOFade(p.material(), p, a, s); }
Tween DOColor(TextLabel& l, Color to, float s) { return MakeColor(l, Kind::LabelColor, &l, to, s); }
Tween DOFade(TextLabel& l, float a, float s) { return MakeAlpha(l, Kind::LabelAlpha, &l, a, s); }

Tween Float(float from, float to, float s, std::function<void(float)> onUpdate, const Object* link) {
  Tweens& sys = SystemOf(SceneOf(link));
  Registry& reg = sys.registry();
  const uint32_t slot = reg.Create(Kind::Setter, nullptr, link, s);
  Rec& r = reg.RecOf(slot);
  r.from[0] = from;
  r.to[0] = to;
  // The start is known already, so no getter is needed.
  r.flags |= detail::kHasFrom;
  reg.ColdOf(slot).setter = Callback<void(float)>(link, std::move(onUpdate));
  return reg.MakeTween(sys.registryPtr(), slot);
}

// kHasFrom stays unset, so the getter supplies the start when the tween starts: a value that goes
// from 2 to 5 during the delay is eased from 5.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float s, const Object* link) {
  Tweens& sys = SystemOf(SceneOf(link));
  Registry& reg = sys.registry();
  const uint32_t slot = reg.Create(Kind::Setter, nullptr, link, s);
  reg.RecOf(slot).to[0] = to;
  reg.ColdOf(slot).setter = Callback<void(float)>(link, std::move(setter));
  reg.ColdOf(slot).getter = Callback<float()>(link, std::move(getter));
  return reg.MakeTween(sys.registryPtr(), slot);
}

Tween To(float* value, const Component& owner, float to, float s) {
  return Make(owner.scene(), Kind::FloatPtr, value, &owner, s, &to, 1);
}

}  // namespace engine::tween
