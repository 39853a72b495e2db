#pragma once
// Animation controllers: per layer a state machine of clips, switched by trigger parameters
// and exit times. Clips are procedural: a clip is a function of its normalized time that
// poses named parts (child objects) of the animated object, so no model files are needed.
//
//   auto run = std::make_shared<AnimationClip>(AnimationClip{"Run", 0.6f, true,
//       [](AnimationPose& p, float t) { p.SetLocalEulerAngles("LegL", {40 * std::sin(6.2832f * t), 0, 0}); }});
//   auto ctrl = std::make_shared<AnimatorController>();
//   auto& base = ctrl->AddLayer("Base Layer");
//   base.AddState("Idle", idle);            // the first state is the default
//   base.AddState("Run", run);
//   base.AddTransition("Idle", "Run", "isRun");
//   base.AddAnyStateTransition("Idle", "isIdle");
//   animator.SetController(ctrl);
//   animator.SetTrigger("isRun");
//
// Evaluation: animators advance after the frame's routines, with the scaled frame time times
// `speed` (0 freezes time; trigger transitions still fire). Each evaluation advances every
// layer's current state, then takes at most one transition per layer (any-state transitions
// first, then the state's own, in the order added), then poses the layers in order (later
// layers override the parts they touch). A trigger stays set until one transition consumes
// it; the first layer that can use it takes it.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"

namespace engine {

// Named parts below the animated object (found depth first by name, the object itself
// included). Missing parts are skipped silently, so a clip can pose several rigs.
class AnimationPose {
 public:
  explicit AnimationPose(Transform& root) : root_(&root) {}
  Transform* Find(const std::string& part);
  void SetLocalPosition(const std::string& part, Vec3 p);
  void SetLocalRotation(const std::string& part, Quat q);
  void SetLocalEulerAngles(const std::string& part, Vec3 degrees);
  void SetLocalScale(const std::string& part, Vec3 s);
  Transform& root() { return *root_; }

 private:
  Transform* root_;
  std::unordered_map<std::string, Ref<Transform>> cache_;
};

struct AnimationClip {
  std::string name;
  float length = 1;   // seconds of one play at speed 1
  bool loop = false;  // a looping clip wraps its pose; a one-shot holds its last pose
  // Poses the parts at normalized time t in [0, 1]. May be empty (a clip that only times).
  std::function<void(AnimationPose& pose, float t)> sample;
};

struct AnimatorTransition {
  int to = -1;           // destination state index in the layer
  std::string trigger;   // consumed when the transition fires; empty: none needed
  bool hasExitTime = false;
  float exitTime = 1;    // normalized time of the source state at or after which it may fire
  bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be empty
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
};

class AnimatorLayer {
 public:
  explicit AnimatorLayer(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // Adds a state; the first one added is the default. Returns its index.
  int AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
  // A transition fired by `trigger`, from a named state. Unknown state names throw
  // std::invalid_argument (a controller is built by code, so this is a programmer error).
  void AddTransition(const std::string& from, const std::string& to, const std::string& trigger);
  // A transition taken once the source state reached `exitTime` (normalized; 1 = end of its
  // first play), optionally also needing a trigger.
  void AddExitTransition(const std::string& from, const std::string& to, float exitTime = 1,
                         const std::string& trigger = "");
  // A transition from whatever state is current.
  void AddAnyStateTransition(const std::string& to, const std::string& trigger, bool canTransitionToSelf = true);

  int FindState(const std::string& name) const;  // -1 when absent
  void SetDefaultState(const std::string& name);
  int defaultState() const { return defaultState_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& anyStateTransitions() const { return any_; }

 private:
  int StateOrThrow(const std::string& name) const;
  std::string name_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> any_;
  int defaultState_ = 0;
};

// Shared, immutable once handed to animators (build it, then SetController).
class AnimatorController {
 public:
  AnimatorLayer& AddLayer(const std::string& name);
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  // Trigger parameters: every trigger named by a transition, plus any added here.
  void AddTrigger(const std::string& name);
  std::vector<std::string> Triggers() const;

 private:
  std::vector<AnimatorLayer> layers_;
  std::vector<std::string> extraTriggers_;
};

struct AnimatorStateInfo {
  std::string name;
  // Time in the state over the clip length: grows past 1 (the integer part counts the
  // plays) for looping and one-shot states alike.
  float normalizedTime = 0;
  float length = 0;  // seconds of one play of the state's clip
  bool loop = false;
  float speed = 1;
  bool IsName(const std::string& n) const { return name == n; }
};

struct AnimatorClipInfo {
  const AnimationClip* clip = nullptr;
  float weight = 1;
};

class Animator : public Component {
 public:
  // Playback speed multiplier; 0 freezes time.
  float speed = 1;
  // Keep the layers' states and the triggers when the object is switched off and on again;
  // otherwise they restart from the default states.
  bool keepStateOnDisable = false;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Sets a trigger; an unknown name logs a warning and does nothing.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;

  int layerCount() const;
  // The current state of `layer`; a default (empty) info for a missing layer or controller.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The clips playing on `layer` (the current state's clip); empty when there is none.
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
  // Jumps to a state now.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0);

  // One evaluation with `deltaTime` seconds of scaled game time (the Animators system calls
  // it every frame; tests may call it directly).
  void Evaluate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayerRuntime {
    int state = 0;
    float time = 0;  // seconds in the state, state speed included
  };
  void Restart();
  bool TryTransition(size_t layer, float normalized);
  void Enter(size_t layer, int state, float time);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<LayerRuntime> layers_;
  std::unordered_map<std::string, bool> triggers_;
  std::unique_ptr<AnimationPose> pose_;
};

// Per-scene service that evaluates every enabled animator once a frame.
class Animators final : public SceneSystem {
 public:
  explicit Animators(Scene&) {}
  void OnAdvance(float deltaTime) override;
  void Add(Animator& a);
  void Remove(Animator& a);

 private:
  std::vector<Ref<Animator>> list_;
  bool dirty_ = false;
};

}  // namespace engine
