/*
 * Runs trigger-driven state machines, one per controller layer, and poses a transform hierarchy
 * from the clips of their current states. The controller data holds states and transitions and can
 * be shared, while each Animator keeps its own state index, clock and trigger flags. The scene
 * system calls Evaluate on each registered animator as time advances; it moves the clocks, tries
 * transitions and then samples the clips. Enabling and disabling an animator adds it to and takes
 * it off that system's list. States have to be added to a layer before transitions can name them.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/runtime/transform.h"

namespace engine {

// ---- Pose ------------------------------------------------------------------------------------

namespace {
// Tests a node before its children and finishes one child's subtree before the next, so with
// duplicate names a deep match under the first child beats a direct second child.
Transform* FindDepthFirst(Transform& t, const std::string& name) {
  if (t.gameObject().name() == name) return &t;
  for (Transform* c : t.children())
    if (Transform* hit = FindDepthFirst(*c, name)) return hit;
  return nullptr;
}
}  // namespace

Transform* AnimationPose::Find(const std::string& part) {
  auto it = cache_.find(part);
  if (it != cache_.end()) {
    // A cached part counts only while it is alive and still under the root; otherwise it is
    // dropped and searched for again. Misses are not cached, so a part attached later is found, at
    // the cost of a full search per call until then.
    if (Transform* t = it->second.get(); t && t->IsChildOf(*root_)) return t;
    cache_.erase(it);
  }
  Transform* t = FindDepthFirst(*root_, part);
  if (t) cache_.emplace(part, Ref<Transform>(t));
  return t;
}

// A part that is not in the hierarchy is skipped silently, here and in the three setters below, so
// a clip may name parts that this object lacks.
void AnimationPose::SetLocalPosition(const std::string& part, Vec3 p) {
  if (Transform* t = Find(part)) t->SetLocalPosition(p);
}
void AnimationPose::SetLocalRotation(const std::string& part, Quat q) {
  if (Transform* t = Find(part)) t->SetLocalRotation(q);
}
void AnimationPose::SetLocalEulerAngles(const std::string& part, Vec3 e) {
  if (Transform* t = Find(part)) t->SetLocalEulerAngles(e);
}
void AnimationPose::SetLocalScale(const std::string& part, Vec3 s) {
  if (Transform* t = Find(part)) t->SetLocalScale(s);
}

// ---- Controller data -------------------------------------------------------------------------

int AnimatorLayer::AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float speed) {
  // Transitions and Play find states by name, so a duplicate would be unreachable by name. The
  // returned index is the state's position in the list.
  if (FindState(name) >= 0) throw std::invalid_argument("Animator layer '" + name_ + "': state '" + name + "' exists already");
  states_.push_back({name, std::move(clip), speed, {}});
  return static_cast<int>(states_.size()) - 1;
}

int AnimatorLayer::FindState(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorLayer::StateOrThrow(const std::string& name) const {
  const int i = FindState(name);
  if (i < 0) throw std::invalid_argument("Animator layer '" + name_ + "' has no state '" + name + "'");
  return i;
}

void AnimatorLayer::AddTransition(const std::string& from, const std::string& to, const std::string& trigger) {
  if (trigger.empty()) throw std::invalid_argument("Animator transition " + from + " -> " + to + " needs a trigger");
  const int f = StateOrThrow(from);
  // The target is resolved before the push, so an unknown name throws and leaves the layer
  // unchanged.
  states_[size_t(f)].transitions.push_back({StateOrThrow(to), trigger, false, 1, true});
}

void AnimatorLayer::AddExitTransition(const std::string& from, const std::string& to, float exitTime,
                                      const std::string& trigger) {
  const int f = StateOrThrow(from);
  // exitTime counts in state lengths, so 0.75 on a 2 second clip is reached at 1.5 seconds. An
  // empty trigger lets time alone fire the transition; with a trigger, both conditions must hold.
  states_[size_t(f)].transitions.push_back({StateOrThrow(to), trigger, true, exitTime, true});
}

void AnimatorLayer::AddAnyStateTransition(const std::string& to, const std::string& trigger, bool canTransitionToSelf) {
  // Without a trigger an any-state transition would fire on every evaluation.
  if (trigger.empty()) throw std::invalid_argument("Animator any-state transition to " + to + " needs a trigger");
  any_.push_back({StateOrThrow(to), trigger, false, 1, canTransitionToSelf});
}

void AnimatorLayer::SetDefaultState(const std::string& name) { defaultState_ = StateOrThrow(name); }

AnimatorLayer& AnimatorController::AddLayer(const std::string& name) {
  layers_.emplace_back(name);
  return layers_.back();
}

void AnimatorController::AddTrigger(const std::string& name) { extraTriggers_.push_back(name); }

// Gathers the declared triggers and those named by transitions, adding the latter only if not yet
// listed. Restart builds the flags from this result, so SetTrigger rejects a name that is missing
// here.
std::vector<std::string> AnimatorController::Triggers() const {
  std::vector<std::string> out = extraTriggers_;
  auto add = [&](const AnimatorTransition& t) {
    if (!t.trigger.empty() && std::find(out.begin(), out.end(), t.trigger) == out.end()) out.push_back(t.trigger);
  };
  for (const AnimatorLayer& l : layers_) {
    for (const AnimatorTransition& t : l.anyStateTransitions()) add(t);
    for (const AnimatorState& s : l.states())
      for (const AnimatorTransition& t : s.transitions) add(t);
  }
  return out;
}

// ---- Animator --------------------------------------------------------------------------------

namespace {
// A state without a clip still runs its clock over one second.
float LengthOf(const AnimatorState& s) {
  if (!s.clip) return 1;
  return s.clip->length > 0 ? s.clip->length : 0;
}
// Time in state lengths, not wrapped for loops: 3 seconds into a 2 second clip gives 1.5. A zero
// length reads as 1, which counts as finished and avoids dividing by zero.
float Normalized(const AnimatorState& s, float time) {
  const float len = LengthOf(s);
  return len > 0 ? time / len : 1;
}
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  Restart();
}

// Rebuilds the runtime state so that layers_ matches the controller's layers index by index;
// pending triggers are lost.
void Animator::Restart() {
  layers_.clear();
  triggers_.clear();
  if (!controller_) return;
  for (const AnimatorLayer& l : controller_->layers()) {
    const int n = static_cast<int>(l.states().size());
    // A layer without states gets -1, which the readers and Evaluate test before indexing. A
    // default index outside the list is clamped, so 5 among 3 states becomes 2.
    layers_.push_back({n > 0 ? std::clamp(l.defaultState(), 0, n - 1) : -1, 0});
  }
  for (const std::string& t : controller_->Triggers()) triggers_[t] = false;
}

void Animator::SetTrigger(const std::string& name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) {
    Log::Warning("Animator on " + gameObject().name() + ": parameter '" + name + "' does not exist");
    return;
  }
  // The flag stays set until a transition uses it, ResetTrigger clears it or Restart rebuilds the
  // flags. Setting it twice before that counts once.
  it->second = true;
}

void Animator::ResetTrigger(const std::string& name) {
  auto it = triggers_.find(name);
  if (it != triggers_.end()) it->second = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || layer >= layerCount() || layers_[size_t(layer)].state < 0) return info;
  const LayerRuntime& rt = layers_[size_t(layer)];
  const AnimatorState& s = controller_->layers()[size_t(layer)].states()[size_t(rt.state)];
  info.name = s.name;
  info.normalizedTime = Normalized(s, rt.time);
  info.length = LengthOf(s);
  info.loop = s.clip && s.clip->loop;
  info.speed = s.speed;
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  if (!controller_ || layer < 0 || layer >= layerCount() || layers_[size_t(layer)].state < 0) return {};
  const AnimatorState& s = controller_->layers()[size_t(layer)].states()[size_t(layers_[size_t(layer)].state)];
  if (!s.clip) return {};
  // The clip pointer does not own the clip, so it is valid only as long as something else, such as
  // the controller, holds it.
  return {AnimatorClipInfo{s.clip.get(), 1}};
}

void Animator::Enter(size_t layer, int state, float time) {
  layers_[layer].state = state;
  layers_[layer].time = time;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!controller_ || layer < 0 || layer >= layerCount()) return;
  const AnimatorLayer& l = controller_->layers()[size_t(layer)];
  const int s = l.FindState(state);
  if (s < 0) {
    Log::Warning("Animator on " + gameObject().name() + ": no state '" + state + "' on layer " + l.name());
    return;
  }
  // Enter takes seconds, so 0.5 on a 2 second clip starts at 1 second. Triggers are left as they
  // are.
  Enter(size_t(layer), s, normalizedTime * LengthOf(l.states()[size_t(s)]));
}

// Fires at most one transition: any-state ones are tried before those of the current state, each
// group in list order, and the first ready one wins.
bool Animator::TryTransition(size_t layer, float normalized) {
  const AnimatorLayer& l = controller_->layers()[layer];
  const int current = layers_[layer].state;
  const int count = static_cast<int>(l.states().size());
  auto ready = [&](const AnimatorTransition& t) {
    if (t.to < 0 || t.to >= count) return false;
    if (t.hasExitTime && normalized < t.exitTime) return false;
    if (!t.trigger.empty()) {
      auto it = triggers_.find(t.trigger);
      if (it == triggers_.end() || !it->second) return false;
    }
    return true;
  };
  const AnimatorTransition* fire = nullptr;
  for (const AnimatorTransition& t : l.anyStateTransitions()) {
    // A skipped transition does not use up its trigger, which stays pending while the layer
    // remains in the target state.
    if (!t.canTransitionToSelf && t.to == current) continue;
    if (ready(t)) {
      fire = &t;
      break;
    }
  }
  if (!fire)
    for (const AnimatorTransition& t : l.states()[size_t(current)].transitions)
      if (ready(t)) {
        fire = &t;
        break;
      }
  if (!fire) return false;
  // The flags are shared by the layers, so a trigger used here is already clear when a later layer
  // is tried in the same Evaluate.
  if (!fire->trigger.empty()) triggers_[fire->trigger] = false;
  Enter(layer, fire->to, 0);
  return true;
}

void Animator::Evaluate(float deltaTime) {
  if (!controller_) return;
  const float step = deltaTime * speed;
  // Clips run user code (which may change the controller), so every pass re-checks sizes.
  for (size_t i = 0; i < layers_.size() && controller_; ++i) {
    if (layers_[i].state < 0) continue;
    const AnimatorState& s = controller_->layers()[i].states()[size_t(layers_[i].state)];
    // With a deltaTime of 0.1, an animator speed of 2 and a state speed of 0.5, the clock moves by
    // 0.1 seconds.
    layers_[i].time += step * s.speed;
    TryTransition(i, Normalized(s, layers_[i].time));
  }
  if (!pose_) pose_ = std::make_unique<AnimationPose>(transform());
  const auto keep = controller_;  // alive while its clips pose
  // Posing waits until each layer has made its transition, so a newly entered state is sampled at
  // time 0 in this same call. Later layers overwrite parts that earlier ones set. The loop stops
  // if a clip replaces the controller, since the indices would then belong to other data.
  for (size_t i = 0; i < layers_.size() && controller_ == keep; ++i) {
    if (layers_[i].state < 0) continue;
    const AnimatorState& s = keep->layers()[i].states()[size_t(layers_[i].state)];
    if (!s.clip || !s.clip->sample) continue;
    const float n = Normalized(s, layers_[i].time);
    // A looping clip keeps the fraction, so 2.25 samples at 0.25; a clip that does not loop holds
    // its end, so 1.4 samples at 1.
    const float t = s.clip->loop ? n - std::floor(n) : std::clamp(n, 0.0f, 1.0f);
    s.clip->sample(*pose_, t);
  }
}

void Animator::OnEnable() {
  if (!keepStateOnDisable && controller_) Restart();
  scene().System<Animators>().Add(*this);
}

void Animator::OnDisable() {
  if (Animators* sys = scene().FindSystem<Animators>()) sys->Remove(*this);
}

// ---- System ----------------------------------------------------------------------------------

void Animators::Add(Animator& a) {
  for (const Ref<Animator>& r : list_)
    if (r.get() == &a) return;
  list_.emplace_back(&a);
}

void Animators::Remove(Animator& a) {
  for (Ref<Animator>& r : list_)
    if (r.get() == &a) {
      // The slot is emptied rather than erased because a clip may disable an animator while
      // OnAdvance is walking the list, and erasing would shift the entries behind it.
      r.reset();
      dirty_ = true;
    }
}

void Animators::OnAdvance(float deltaTime) {
  // Indexing survives a reallocation when an animator is added during the loop; the new one sits
  // at the end and is evaluated in this same pass.
  for (size_t i = 0; i < list_.size(); ++i) {
    Animator* a = list_[i].get();
    if (a)
      a->Evaluate(deltaTime);
    else
      dirty_ = true;
  }
  // Compacting waits until the loop is over, when no index into the list is in use. It also drops
  // animators that were destroyed without being removed.
  if (dirty_) {
    std::erase_if(list_, [](const Ref<Animator>& r) { return !r; });
    dirty_ = false;
  }
}

}  // namespace engine
