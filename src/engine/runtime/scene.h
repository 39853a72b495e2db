#pragma once
// The scene: owns every game object, runs the lifecycle and the frame loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/math.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/template.h"

namespace engine {

// A per-scene service hooked into the frame (physics, tweens, rendering). Created on
// demand with Scene::System<T>().
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After each fixed step's FixedUpdate (physics steps and raises triggers here).
  virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
  // After routines resume each frame, with the scaled frame time (tweens advance here).
  virtual void OnAdvance(float /*deltaTime*/) {}
  // After LateUpdate (rendering).
  virtual void OnRender() {}
  // Just before a game object is deleted at the end of the frame.
  virtual void OnObjectDestroyed(GameObject& /*go*/) {}
};

class Scene {
 public:
  // A scene becomes the current one (the one the finders search) while it lives.
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene* Current();

  // Creates an empty active object (root or under `parent`); outside a Load/Instantiate
  // its components wake as they are added.
  GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

  // Builds the scene: every object and component is constructed by `build` first; only then
  // Awake/OnEnable run, in scene order.
  void Load(const std::function<void(Scene&)>& build);
  // Load's two halves, for a start spread over several frames: Construct runs `build` and
  // wakes nothing; WakeConstructed wakes the roots Construct made, in scene order. Nothing
  // may run the scene in between.
  void Construct(const std::function<void(Scene&)>& build);
  void WakeConstructed();

  // Builds a copy of the template; it is placed, activated and woken inside the call.
  // With a parent and worldPositionStays=false the template's pose is taken as local.
  GameObject* Instantiate(const Template& t, Transform* parent = nullptr, bool worldPositionStays = false);
  GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);

  // Destruction takes effect at the end of the frame.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // Tears down every object not marked to survive scene changes, now.
  void UnloadAll();

  // Scene order: roots in creation order, each depth first.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : roots())
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* r : roots()) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }
  GameObject* Find(const std::string& name) const;  // first active object with that name
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  // Root objects in creation order (of becoming a root).
  const std::vector<GameObject*>& roots() const {
    if (rootHoles_) CompactRoots();
    return roots_;
  }

  // One game tick of `unscaledDeltaTime` seconds of real time (see frame_loop.cpp for the order).
  void Step(float unscaledDeltaTime);
  // The length of a game tick when the game is presented: Advance runs the simulation in
  // ticks of exactly this many real seconds, whatever the frame rate.
  static constexpr double kTickSeconds = 1.0 / 60.0;
  // One presented frame, `realSeconds` after the last: runs every whole tick now due (each a
  // Step of kTickSeconds: none, one or several), at most maxCatchUpTicks; real time beyond
  // them is dropped (a stall resumes without a jump). Returns the ticks run. The same input
  // timeline so gives the same game at any frame rate.
  int Advance(double realSeconds);
  // Most ticks one presented frame catches up (a quarter of a second).
  int maxCatchUpTicks = 15;
  // Headless stepping: n frames of exactly `unscaledDeltaTime` each.
  void RunFrames(int n, float unscaledDeltaTime = 1.0f / 60.0f);
  // Runs frames until `done` holds or `maxFrames` ran; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames, float unscaledDeltaTime = 1.0f / 60.0f);

  // The live components of a listed kind (Component::ListedKind), in the order they went
  // live. Valid until a component is enabled or disabled.
  const std::vector<Component*>& Listed(const void* kind) const;
  // Typed: the live T, with T::kListed its kind.
  template <class T>
  std::vector<T*> ListedOf() const {
    std::vector<T*> out;
    for (Component* c : Listed(&T::kListed)) out.push_back(static_cast<T*>(c));
    return out;
  }
  // Whether `a` comes before `b` in scene order (roots in order, each depth first).
  bool SceneOrderBefore(const GameObject& a, const GameObject& b) const;

  template <class T>
  T& System() {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto s = std::make_unique<T>(*this);
    T& ref = *s;
    systems_.emplace(std::type_index(typeid(T)), std::move(s));
    systemOrder_.push_back(&ref);
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Most catch-up fixed steps per frame; scaled time beyond them is dropped.
  int maxFixedStepsPerFrame = 8;
  // Runs once at the start of every frame before anything else (input polling).
  std::function<void()> onFrameBegin;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct RoutineSlot {
    RoutineId id;
    Component* owner;
    std::shared_ptr<LifeToken> ownerToken;
    std::unique_ptr<Routine> routine;
    Wait wait;
    uint64_t startedFrame;
    float waited;
    bool running;  // its step is executing right now
    bool stopped;  // stopped while running
  };

  // Hooks wait while a scope is open; the outermost scope's owner wakes what was built.
  struct ConstructionScope {
    explicit ConstructionScope(Scene& s) : scene(s) { ++scene.constructionDepth_; }
    ~ConstructionScope() { --scene.constructionDepth_; }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
    Scene& scene;
  };
  // Systems created during a pass (a first tween made in a trigger contact) join from the
  // next pass: the loop indexes the list as it was, since creating one may reallocate it.
  template <class F>
  void ForEachSystem(F&& f) {
    for (size_t i = 0, n = systemOrder_.size(); i < n; ++i) f(*systemOrder_[i]);
  }
  std::vector<Ref<GameObject>> constructed_;  // by Construct, not woken yet
  // Builds a template's copy without waking it.
  GameObject* Build(const Template& t, Transform* parent, bool worldPositionStays);
  // Hooks with the exception boundary.
  void CallHook(Component& c, void (Component::*hook)(), const char* name);
  void Activate(GameObject& go);    // Awake/OnEnable down the tree (if active in hierarchy)
  void Deactivate(GameObject& go);  // OnDisable down the tree
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void Register(Component& c, int list);
  void Unregister(Component& c, int list);
  void RunTickList(int list, void (Component::*hook)(), const char* name);
  void List(Component& c);
  void Unlist(Component& c);
  void RunStarts();
  void ResumeRoutines();
  void StopRoutinesOf(GameObject& go);
  void StopRoutinesOf(Component& c);
  RoutineId StartRoutine(Component& owner, std::unique_ptr<Routine> r);
  void StopRoutine(RoutineId id);
  // Runs the routine's next step and stores what it waits for (or drops it).
  void RunStep(std::vector<RoutineSlot>& list, size_t index, std::unique_ptr<Routine> running);
  void StopSlot(RoutineSlot& s);
  void DestroyPending();
  void DestroyNow(GameObject& go);
  void DetachFromParent(GameObject& go);
  void AddRoot(GameObject& go);
  void RemoveRoot(GameObject& go);
  void CompactRoots() const;

  // Before the objects, which unlist themselves as they go. A removal leaves a hole that
  // the next read closes.
  struct ListedKind {
    std::vector<Component*> live;
    bool holes = false;
  };
  mutable std::unordered_map<const void*, ListedKind> listed_;
  // Unordered; each object knows its slot, so removal is a swap with the last.
  std::vector<std::unique_ptr<GameObject>> objects_;
  // In order; a removal leaves a hole (constant time) that the next read closes.
  mutable std::vector<GameObject*> roots_;
  mutable bool rootHoles_ = false;
  std::vector<Component*> ticks_[3];
  bool tickCompact_[3] = {false, false, false};
  std::vector<Ref<Component>> startQueue_;
  std::vector<RoutineSlot> routines_;
  std::vector<RoutineSlot> newRoutines_;
  RoutineId nextRoutineId_ = 1;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  int constructionDepth_ = 0;
  float fixedAccumulator_ = 0;
  double tickBacklog_ = 0;  // real seconds presented and not yet stepped
  bool resumingRoutines_ = false;
  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<SceneSystem*> systemOrder_;
  bool storage_ = false;
  friend class Template;
  explicit Scene(bool storage);
};

}  // namespace engine
