#pragma once
// Pools of scene objects made in advance from templates, each found by a text tag. Objects
// are handed out in a fixed cyclic order, so a pool never grows after the start.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/template.h"
#include "shell/vortan_singleton_manager.h"

class ObjectManager : public VortanSingletonManager<ObjectManager> {
 public:
  struct Pool {
    std::string tag;
    engine::Template prefab;
    int size = 0;
  };

  std::vector<Pool> pools;  // scene data
  bool isActive = true;     // scene data; false: nothing is built and the manager switches itself off
  // Built at start; absent before and for good when inactive. Queue order is reuse order.
  std::optional<std::map<std::string, std::deque<engine::Ref<engine::GameObject>>>> poolDictionary;

  bool Active() const { return isActive; }
  void Active(bool value) { isActive = value; }

  void AwakeObjectManager() {}
  // Creates every pool's objects, inactive.
  void StartObjectManager();
  // The pool's next object (the one handed out longest ago), placed and switched on; empty
  // with a warning when the tag has no pool or the pool holds nothing.
  engine::Ref<engine::GameObject> SpawnFromPool(const std::string& tag, engine::Vec3 position, engine::Quat rotation);
  // Switches the object off if it belongs to the tag's pool; it keeps its place in the queue.
  void DestoryFromPool(const std::string& tag, engine::GameObject* pooledObject);
  // Switches off every active object of the pool, keeping the queue order.
  void DeActivateAllObjectFromPool(const std::string& tag);

 private:
  // The tag's queue without objects destroyed from outside; nullptr (and the warning) when
  // there is no such pool.
  std::deque<engine::Ref<engine::GameObject>>* Queue(const std::string& tag);
};
