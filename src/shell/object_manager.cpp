/*
 * Builds the tagged pools once at start and then recycles their objects by rotating each queue:
 * the front object is taken, used and put at the back. Spawning and switching off both go through
 * Queue, which finds the tag and first drops references to destroyed objects. StartObjectManager
 * has to run before them, or each tag counts as unknown.
 */
#include "shell/object_manager.h"

#include <algorithm>

#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"

void ObjectManager::StartObjectManager() {
  if (!isActive) {
    gameObject().SetActive(false);
    return;
  }
  poolDictionary.emplace();
  for (size_t i = 0; i < pools.size(); ++i) {
    const Pool& pool = pools[i];
    if (poolDictionary->count(pool.tag)) {
      engine::Log::Warning("Pool with tag " + pool.tag + " is defined twice (pools[" + std::to_string(i) +
                           "]); the first one is kept");
      continue;
    }
    std::deque<engine::Ref<engine::GameObject>> queue;
    if (!pool.prefab && pool.size > 0)
      engine::Log::Error("Pool with tag " + pool.tag + ": pools[" + std::to_string(i) + "].prefab is empty");
    for (int k = 0; pool.prefab && k < pool.size; ++k) {
      engine::GameObject* go = scene().Instantiate(pool.prefab);
      // Ends this pool early; it is still stored below with the objects made so far, possibly
      // none.
      if (!go) break;
      go->SetActive(false);
      queue.emplace_back(go);
    }
    poolDictionary->emplace(pool.tag, std::move(queue));
  }
}

std::deque<engine::Ref<engine::GameObject>>* ObjectManager::Queue(const std::string& tag) {
  if (poolDictionary) {
    auto it = poolDictionary->find(tag);
    if (it != poolDictionary->end()) {
      auto& q = it->second;
      // Lets the callers use each entry without a null check, and may leave the queue empty, which
      // SpawnFromPool tests for.
      q.erase(std::remove_if(q.begin(), q.end(), [](const auto& r) { return !r; }), q.end());
      return &q;
    }
  }
  engine::Log::Warning("Pool with tag " + tag + "does not exist");
  return nullptr;
}

engine::Ref<engine::GameObject> ObjectManager::SpawnFromPool(const std::string& tag, engine::Vec3 position,
                                                            engine::Quat rotation) {
  auto* q = Queue(tag);
  if (!q) return {};
  if (q->empty()) {
    engine::Log::Warning("Pool with tag " + tag + "does not exist");
    return {};
  }
  // The front object is taken even if it is still in use: in a pool of 3, a fourth spawn moves the
  // first object to the new place.
  engine::Ref<engine::GameObject> go = q->front();
  q->pop_front();
  go->SetActive(true);
  go->transform().SetPosition(position);
  go->transform().SetRotation(rotation);
  q->push_back(go);
  return go;
}

void ObjectManager::DestoryFromPool(const std::string& tag, engine::GameObject* pooledObject) {
  auto* q = Queue(tag);
  if (!q || !pooledObject) return;
  if (std::find(q->begin(), q->end(), engine::Ref<engine::GameObject>(pooledObject)) != q->end())
    pooledObject->SetActive(false);
}

void ObjectManager::DeActivateAllObjectFromPool(const std::string& tag) {
  auto* q = Queue(tag);
  if (!q) return;
  // The count is taken beforehand because each object goes back into the same queue; exactly one
  // full turn restores the order.
  for (size_t n = q->size(); n > 0; --n) {
    engine::Ref<engine::GameObject> go = q->front();
    q->pop_front();
    if (go->activeInHierarchy()) go->SetActive(false);
    q->push_back(go);
  }
}
