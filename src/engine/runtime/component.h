#pragma once
// Components: behaviour attached to a game object. The engine calls the hooks below;
// a component only pays for the tick hooks it overrides.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Scene;

// Bit set of the tick hooks a component kind overrides (worked out in AddComponent<T>).
enum TickHook : uint8_t { kTickUpdate = 1, kTickFixed = 2, kTickLate = 4 };

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;

  // The component's own switch; it runs only while enabled and its object is active in hierarchy.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle hooks, called by the engine only.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // A collider started to overlap a trigger (this object's or the other's).
  virtual void OnTriggerEnter(Collider& /*other*/) {}

  // Routines owned by this component; they stop when its object is disabled or destroyed.
  // The first step runs inside the call.
  RoutineId StartRoutine(std::unique_ptr<Routine> routine);
  RoutineId StartRoutine(StepFunction steps);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Runs `fn` once after `seconds` of scaled game time (always on a later frame).
  RoutineId Invoke(std::function<void()> fn, float seconds);

  // A kind the scene keeps a list of while the component is live (its OnEnable ran and its
  // OnDisable did not): code that wants every camera or canvas each frame reads
  // Scene::Listed instead of walking the tree. A class returns the address of a tag of its
  // own; subclasses are listed with it.
  virtual const void* ListedKind() const { return nullptr; }

  // Short name of the component's kind ("Domino"); override for a custom display name.
  virtual std::string TypeName() const;
  // Names one of this component's hooks in error lines: "Domino.Update on 'Domino(Clone)'".
  std::string Describe(const char* hook) const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;      // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  uint8_t ticks_ = 0;
  int tickSlot_[3] = {-1, -1, -1};
  int listedSlot_ = -1;  // in the scene's list of its ListedKind
  const void* listedKind_ = nullptr;
};

}  // namespace engine
