/*
 * Moves components between two lists per kind, the parked ones and the handed-out ones. Take draws
 * from the parked head, making a component first when that list is empty, and records it as
 * active; GiveBack finds it among the active ones and moves it to the parked tail. References go
 * stale when the scene destroys an object, so Take looks for ghosts before and after the handover,
 * and one sweep covers both pools.
 */
#include "core/pool_manager.h"

#include <algorithm>

#include "engine/runtime/scene.h"

namespace KelvoStandardUtils::Scripts::Core {

using engine::Component;
using engine::Log;
using engine::Ref;

bool PoolManager::IsGhost(const Ref<Component>& c) {
  // An object whose own destruction is already requested dies at the end of this frame;
  // handing it out would give the caller a component that vanishes under it.
  return !c || c->gameObject().destroyPending();
}

Component* PoolManager::Take(std::type_index kind, const engine::Template& prefab, Finder find,
                             const std::string& kindName) {
  if (!passivePool.ContainsKey(kind)) passivePool.Add(kind, {});
  // Testing the head is enough, as a ghost further back is met once it gets to the front. After
  // the sweep the head is live or the list is empty.
  if (!passivePool.At(kind).empty() && IsGhost(passivePool.At(kind).front())) CleanGhostsInPools();
  auto& passive = passivePool.At(kind);
  if (passive.empty()) {
    if (!prefab) {
      Log::Error("PoolManager.Instantiate(): the template of " + kindName + " is empty");
      return nullptr;
    }
    engine::GameObject* go = scene().Instantiate(prefab);
    Component* c = go ? find(*go) : nullptr;
    if (!c) {
      Log::Error("PoolManager.Instantiate(): template '" + prefab.name() + "' has no " + kindName + " component");
      // Without this, each failed call would leave one more unusable object in the scene.
      if (go) scene().Destroy(go);
      return nullptr;
    }
    passive.push_back(Ref<Component>(c));
  }
  Ref<Component> p = passive.front();
  if (!activePool.ContainsKey(kind)) activePool.Add(kind, {});
  passive.erase(passive.begin());
  if (!p->gameObject().activeSelf()) p->gameObject().SetActive(true);
  activePool.At(kind).push_back(p);
  SweepGrownActiveList(kind);
  return p.get();
}

void PoolManager::SweepGrownActiveList(std::type_index kind) {
  constexpr size_t kFirstCheck = 64;
  auto at = activeCheckAt_.try_emplace(kind, kFirstCheck).first;
  auto& active = activePool.At(kind);
  if (active.size() < at->second) return;
  if (std::any_of(active.begin(), active.end(), IsGhost)) CleanGhostsInPools();
  // The size is read again because the sweep may have shrunk the list: 64 live entries put the
  // next check at 128, while 40 ghosts among 64 leave 24 and the floor keeps it at 64.
  at->second = std::max(kFirstCheck, 2 * activePool.At(kind).size());
}

void PoolManager::GiveBack(std::type_index kind, Component* poolObject) {
  if (auto* active = activePool.Find(kind)) {
    // References to destroyed objects read as null too, so without the null test a null argument
    // could match one of them.
    auto it = std::find_if(active->begin(), active->end(),
                           [&](const Ref<Component>& c) { return poolObject && c.get() == poolObject; });
    if (it != active->end()) {
      active->erase(it);
      poolObject->gameObject().SetActive(false);
      passivePool[kind].push_back(Ref<Component>(poolObject));
      return;
    }
  }
  if (poolObject) scene().Destroy(&poolObject->gameObject());
  Log::Warning("PoolManager.Destroy(): pool not contains poolObject. poolObject directly destroyed!");
}

void PoolManager::CleanGhostsInPools() {
  Log::Info("PoolManager.CleanGhostsInPools: Cleaning pool STARTED!!");
  auto sweep = [](PoolDictionary& pool, const std::string& line) {
    for (auto& [kind, list] : pool) {
      // Ghosts are collected first because erasing inside the range loop would invalidate its
      // iterators.
      std::vector<Ref<Component>> ghosts;
      for (auto& c : list)
        if (IsGhost(c)) ghosts.push_back(c);
      for (auto& g : ghosts) {
        // Refs to destroyed objects compare equal to each other (both read empty), so this
        // removes one ghost per collected one, whichever it is.
        auto it = std::find_if(list.begin(), list.end(), [&](const Ref<Component>& c) {
          return IsGhost(c) && (c.get() == g.get());
        });
        if (it != list.end()) list.erase(it);
        Log::Info(line);
      }
      ghosts.clear();
    }
  };
  sweep(activePool, "PoolManager.CleanGhostsInPools: Cleaned in activePool");
  sweep(passivePool, "PoolManager.CleanGhostsInPools: Cleaned in passivePool");
  Log::Info("PoolManager.CleanGhostsInPools: Cleaning pool FINISHED!!");
}

}  // namespace KelvoStandardUtils::Scripts::Core
