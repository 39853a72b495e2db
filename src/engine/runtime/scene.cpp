/*
 * Takes game objects from construction through waking, ticking, routines and deletion. Objects are
 * first built and linked, then Activate runs Awake and OnEnable down the tree, and enabling a
 * component enters it in the tick lists, the start queue and the listing by kind. Destroy requests
 * only queue; DestroyPending drains them and DestroyNow dismantles each object. Hooks can change
 * the scene while it is being walked, so walks use snapshots of Refs, or lists where a removal
 * leaves a null hole to be closed later. Objects, roots and components store their own slot
 * numbers, which must be updated whenever an entry moves.
 */
#include "engine/runtime/scene.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/runtime/callback.h"
#include "engine/runtime/log.h"
#include "engine/runtime/ordered_slots.h"
#include "engine/runtime/text.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {
// Live scenes in creation order; the newest is the current one. Scenes may end in any order.
std::vector<Scene*>& LiveScenes() {
  // Built on the first call, so a scene constructed during static initialization still finds it
  // ready.
  static std::vector<Scene*> scenes;
  return scenes;
}
}  // namespace

Scene::Scene() { LiveScenes().push_back(this); }

// A storage scene stays out of LiveScenes, so Current() cannot return it, and Activate refuses its
// objects, so nothing in it wakes.
Scene::Scene(bool storage) : storage_(storage) {}

Scene::~Scene() {
  // Tear down roots last-first so children and late objects go before their makers.
  std::vector<Ref<GameObject>> last;
  // Copied as Refs because DestroyNow takes roots off the list, and a hook may bring down a later
  // entry first.
  for (auto it = roots().rbegin(); it != roots().rend(); ++it) last.emplace_back(*it);
  for (auto& r : last)
    if (r) DestroyNow(*r);
  // The systems go after the objects because DestroyNow reports each object to them. The raw
  // pointers in systemOrder_ are dropped before their owners in systems_.
  systemOrder_.clear();
  systems_.clear();
  if (!storage_) std::erase(LiveScenes(), this);
}

// With A, B and C created in that order, C is current; if B ends nothing changes, and if C then
// ends, A is current. Null when no scene lives.
Scene* Scene::Current() { return LiveScenes().empty() ? nullptr : LiveScenes().back(); }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject& go = *objects_.back();
  // Keeps the rule that objects_[go.objectSlot_] is go, which DestroyNow relies on to find the
  // owning pointer without a search.
  go.objectSlot_ = objects_.size() - 1;
  if (parent) {
    go.transform_->parent_ = parent;
    parent->AddChild(*go.transform_);
  } else {
    AddRoot(go);
  }
  return go;
}

void Scene::Load(const std::function<void(Scene&)>& build) {
  Construct(build);
  WakeConstructed();
}

void Scene::Construct(const std::function<void(Scene&)>& build) {
  // Remembers the roots that already exist, so a scene built on top of a running one wakes only
  // its own additions.
  const std::unordered_set<GameObject*> before(roots().begin(), roots().end());
  {
    ConstructionScope scope(*this);
    build(*this);
  }
  for (GameObject* r : roots())
    if (!before.count(r)) constructed_.emplace_back(r);
}

void Scene::WakeConstructed() {
  // Everything built is woken in scene order, only after it all exists.
  std::vector<Ref<GameObject>> fresh = std::move(constructed_);
  constructed_.clear();
  for (auto& r : fresh)
    if (r) Activate(*r);
}

GameObject* Scene::Build(const Template& t, Transform* parent, bool worldPositionStays) {
  // Starts as a root even when a parent is given, so a failed build can be destroyed before it
  // ever touches the parent. A template named "Crate" yields "Crate(Clone)".
  GameObject* go = &CreateGameObject(t.name() + "(Clone)", nullptr);
  try {
    t.BuildInto(*go);
  } catch (...) {
    DestroyNow(*go);  // no half-built copy stays behind
    throw;
  }
  // The build leaves the template's own pose on the root; read it as local or as world.
  Transform& tr = *go->transform_;
  if (parent) {
    // Read before reparenting. With an unrotated, unscaled parent at (10,0,0) and a template pose
    // of (1,0,0), the copy ends at world (11,0,0); with worldPositionStays the setters below bring
    // it back to world (1,0,0).
    Vec3 p = tr.localPosition_;
    Quat q = tr.localRotation_;
    RemoveRoot(*go);
    tr.parent_ = parent;
    parent->AddChild(tr);
    // Matched by the -1 in DetachFromParent; both calls are made while parent_ is set.
    tr.CountInAncestors(1);
    if (worldPositionStays) {
      tr.SetPosition(p);
      tr.SetRotation(q);
    }
  }
  return go;
}

GameObject* Scene::Instantiate(const Template& t, Transform* parent, bool worldPositionStays) {
  if (!t) {
    Log::Error("Instantiate: the template reference is empty");
    return nullptr;
  }
  GameObject* go;
  {
    ConstructionScope scope(*this);
    go = Build(t, parent, worldPositionStays);
  }
  // The scope above has closed, so a depth of 0 means no outer construction is open. Inside a Load
  // the depth is still 1 here, and the copy is left for WakeConstructed.
  if (constructionDepth_ == 0) Activate(*go);
  return go;
}

GameObject* Scene::Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
  if (!t) {
    Log::Error("Instantiate: the template reference is empty");
    return nullptr;
  }
  GameObject* go;
  {
    // Placed before waking, so creation hooks see the final pose.
    ConstructionScope scope(*this);
    // The pose Build leaves does not matter, as both parts are overwritten next; they are set
    // after parenting so that they hold under the new parent.
    go = Build(t, parent, false);
    go->transform_->SetPosition(position);
    go->transform_->SetRotation(rotation);
  }
  if (constructionDepth_ == 0) Activate(*go);
  return go;
}

void Scene::Destroy(GameObject* go) {
  // The flag keeps an object from being queued twice.
  if (!go || go->destroyPending_) return;
  go->destroyPending_ = true;
  destroyQueue_.emplace_back(go);
}

void Scene::Destroy(Component* c) {
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: a Transform cannot be removed from its object; destroy the object instead");
    return;
  }
  // Duplicates may enter this queue; DestroyPending skips an entry whose Ref is empty or whose
  // component is already destroyed.
  destroyComponentQueue_.emplace_back(c);
}

// The survival mark is read on roots only: a marked child goes down with an unmarked root.
void Scene::UnloadAll() {
  std::vector<Ref<GameObject>> last;
  for (auto it = roots().rbegin(); it != roots().rend(); ++it) last.emplace_back(*it);
  for (auto& r : last)
    if (r && !r->dontDestroyOnLoad_) DestroyNow(*r);
}

// Depth first, an object before its children. An inactive object ends the search of its whole
// subtree.
GameObject* Scene::Find(const std::string& name) const {
  std::function<GameObject*(GameObject&)> walk = [&](GameObject& g) -> GameObject* {
    if (!g.activeInHierarchy()) return nullptr;
    if (g.name() == name) return &g;
    for (Transform* c : g.transform().children())
      if (auto* f = walk(c->gameObject())) return f;
    return nullptr;
  };
  for (GameObject* r : roots())
    if (auto* f = walk(*r)) return f;
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    if (g.tag() == tag) out.push_back(&g);
    for (Transform* c : g.transform().children()) walk(c->gameObject());
  };
  for (GameObject* r : roots()) walk(*r);
  return out;
}

// ---- lifecycle -------------------------------------------------------------------------

void Scene::CallHook(Component& c, void (Component::*hook)(), const char* name) {
  // Destruction waits for the end of the frame, so `c` outlives its hook.
  GuardedCall([&] { (c.*hook)(); }, [&] { return c.Describe(name); });
}

void Scene::Activate(GameObject& go) {
  // An inactive object keeps awoken_ unset on its components, so they get their Awake when it is
  // activated later.
  if (!go.activeInHierarchy() || storage_) return;
  Ref<GameObject> self(&go);
  std::vector<Ref<Component>> comps;
  // Snapshot, since a hook may add components and reallocate the vector. Index 0 is skipped, here
  // and in Deactivate.
  for (size_t i = 1; i < go.components_.size(); ++i) comps.emplace_back(go.components_[i].get());
  for (auto& c : comps) {
    if (!c || c->destroyed_ || !self || !go.activeInHierarchy()) continue;
    if (!c->awoken_) {
      // Set before the hook, so an Activate reached from inside Awake does not run it a second
      // time. Awake does not depend on enabled_; only the enabling below does.
      c->awoken_ = true;
      CallHook(*c, &Component::Awake, "Awake");
    }
    if (c && c->enabled_ && self && go.activeInHierarchy()) EnableComponent(*c);
  }
  if (!self || !go.activeInHierarchy()) return;
  std::vector<Ref<GameObject>> kids;
  // Children are collected after this object's hooks, so those the hooks added are included. The
  // loop then passes over any that a sibling's hook moved to another parent.
  for (Transform* t : go.transform().children()) kids.emplace_back(&t->gameObject());
  for (auto& k : kids)
    if (k && k->transform().parent() == &go.transform()) Activate(*k);
}

void Scene::Deactivate(GameObject& go) {
  std::vector<Ref<GameObject>> kids;
  for (Transform* t : go.transform().children()) kids.emplace_back(&t->gameObject());
  for (size_t i = 1; i < go.components_.size(); ++i) {
    Ref<Component> c(go.components_[i].get());
    DisableComponent(*c);
  }
  // Runs after the OnDisable hooks, so it also catches routines they started while the object
  // still counted as active, as it does when called from DestroyNow.
  StopRoutinesOf(go);
  for (auto& k : kids)
    if (k) Deactivate(*k);
}

void Scene::EnableComponent(Component& c) {
  if (c.live_ || c.destroyed_) return;
  // Set first so that a nested enable returns at once. OnEnable comes last, so a hook that
  // disables its own component finds every registration in place to undo.
  c.live_ = true;
  // Each bit of ticks_ selects one tick list: a value of 5 (binary 101) registers the component in
  // lists 0 and 2.
  for (int i = 0; i < 3; ++i)
    if (c.ticks_ & (1 << i)) Register(c, i);
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
  }
  List(c);
  CallHook(c, &Component::OnEnable, "OnEnable");
}

void Scene::DisableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  for (int i = 0; i < 3; ++i) Unregister(c, i);
  // Already off the lists when OnDisable runs, so a Listed() query made in that hook no longer
  // returns it. A pending start entry stays queued and RunStarts drops it.
  Unlist(c);
  CallHook(c, &Component::OnDisable, "OnDisable");
}

void Scene::List(Component& c) {
  const void* kind = c.ListedKind();
  if (!kind || c.listedSlot_ >= 0) return;
  std::vector<Component*>& live = listed_[kind].live;
  c.listedSlot_ = static_cast<int>(live.size());
  live.push_back(&c);
  c.listedKind_ = kind;
}

void Scene::Unlist(Component& c) {
  if (c.listedSlot_ < 0) return;
  // Uses the kind recorded by List, so the entry is cleared in the list it was put in without
  // asking the component again.
  ListedKind& k = listed_[c.listedKind_];
  k.live[static_cast<size_t>(c.listedSlot_)] = nullptr;
  k.holes = true;
  c.listedSlot_ = -1;
}

const std::vector<Component*>& Scene::Listed(const void* kind) const {
  // A kind not seen before gets an empty entry here, so the returned reference is valid in that
  // case too.
  ListedKind& k = listed_[kind];
  if (k.holes) {
    detail::CloseHoles(k.live, [](Component& c) -> int& { return c.listedSlot_; });
    k.holes = false;
  }
  return k.live;
}

bool Scene::SceneOrderBefore(const GameObject& a, const GameObject& b) const {
  // Each object's path from its root: the root's place, then its place among its siblings.
  auto path = [this](const GameObject& go) {
    std::vector<size_t> p;
    const Transform* t = &go.transform();
    for (; t->parent(); t = t->parent()) {
      const auto& kids = t->parent()->children();
      p.push_back(static_cast<size_t>(std::find(kids.begin(), kids.end(), t) - kids.begin()));
    }
    const auto& rs = roots();
    p.push_back(static_cast<size_t>(std::find(rs.begin(), rs.end(), &t->gameObject()) - rs.begin()));
    std::reverse(p.begin(), p.end());
    return p;
  };
  // Compared element by element, a shorter prefix first: [1,5] < [2] < [2,0], so a parent precedes
  // its children. An object is not before itself, which makes this usable as a sort predicate.
  return path(a) < path(b);
}

void Scene::Register(Component& c, int list) {
  if (c.tickSlot_[list] >= 0) return;
  c.tickSlot_[list] = static_cast<int>(ticks_[list].size());
  ticks_[list].push_back(&c);
}

void Scene::Unregister(Component& c, int list) {
  int slot = c.tickSlot_[list];
  if (slot < 0) return;
  // Nulling instead of erasing keeps the indexes of a running RunTickList pass valid; the flag
  // asks that pass to close the gap at its end.
  ticks_[list][static_cast<size_t>(slot)] = nullptr;
  c.tickSlot_[list] = -1;
  tickCompact_[list] = true;
}

void Scene::RunTickList(int list, void (Component::*hook)(), const char* name) {
  auto& v = ticks_[list];
  // Components registered during the pass wait for the next one.
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = v[i];
    // Null means unregistered, possibly earlier in this pass. A live component whose Start has not
    // run yet is skipped.
    if (c && c->started_) CallHook(*c, hook, name);
  }
  if (tickCompact_[list]) {
    tickCompact_[list] = false;
    size_t w = 0;
    // Closes holes in order and renumbers: [A, null, C] becomes [A, C] with C's slot going from 2
    // to 1. It covers the full size, so entries added during the pass are kept.
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i]) continue;
      v[i]->tickSlot_[list] = static_cast<int>(w);
      v[w++] = v[i];
    }
    v.resize(w);
  }
}

void Scene::RunStarts() {
  // Starts may enable more components; they start in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // A copy, not a reference, because Start may enable components and reallocate the queue.
    Ref<Component> c = startQueue_[i];
    if (!c) continue;
    // Cleared before the checks, so a component dropped here for being disabled is queued again
    // when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    CallHook(*c, &Component::Start, "Start");
  }
  startQueue_.clear();
}

// ---- routines --------------------------------------------------------------------------

namespace {
std::string RoutineDescription(const Component* owner, const LifeToken& ownerToken, const char* what) {
  // The token is tested first because `owner` may point at a deleted component by the time an
  // error is described.
  if (!ownerToken.alive) return std::string("a routine ") + what + " of a destroyed component";
  return std::string("a routine ") + what + " of " + owner->TypeName() + " on '" + owner->gameObject().name() + "'";
}
}  // namespace

RoutineId Scene::StartRoutine(Component& owner, std::unique_ptr<Routine> r) {
  if (!owner.gameObject().activeInHierarchy() || owner.destroyed_) {
    Log::Error("StartRoutine: '" + owner.gameObject().name() + "' is inactive; the routine was not started");
    // Ids count up from 1, so 0 stands for "not started".
    return 0;
  }
  RoutineId id = nextRoutineId_++;
  // The first step runs now; the slot joins the list only if the routine waits for more.
  (resumingRoutines_ ? newRoutines_ : routines_)
      .push_back({id, &owner, owner.lifeToken(), nullptr, Wait::Done(), Time::frameCount(), 0, true, false});
  RunStep(resumingRoutines_ ? newRoutines_ : routines_, (resumingRoutines_ ? newRoutines_ : routines_).size() - 1,
          std::move(r));
  // Returned even if the routine finished in its first step; its emptied slot is removed at the
  // end of a later ResumeRoutines.
  return id;
}

void Scene::RunStep(std::vector<RoutineSlot>& list, size_t index, std::unique_ptr<Routine> running) {
  // The routine is held here while its step runs, so a step that stops its own routine
  // (directly or by disabling its object) never destroys the code that is running.
  list[index].running = true;
  list[index].stopped = false;
  Component* owner = list[index].owner;
  const LifeToken* ownerToken = list[index].ownerToken.get();  // the slot holds it through the step
  Wait next;
  const bool ok = GuardedCall([&] { next = running->Step(); }, [&] { return RoutineDescription(owner, *ownerToken, "step"); });
  // Looked up again by index after the step, since the step ran arbitrary code.
  RoutineSlot& slot = list[index];  // the list does not grow during a step (new ones queue aside)
  slot.running = false;
  bool ownerLive = slot.ownerToken->alive && !owner->destroyed_ && owner->gameObject().activeInHierarchy();
  // Any of these ends the routine: a step that threw, a stop requested while it ran, an owner gone
  // or inactive, or a result of Done. `running` then destroys it on return, after its step has
  // finished.
  if (!ok || slot.stopped || !ownerLive || next.kind == Wait::Kind::Done) {
    slot.routine.reset();
    return;
  }
  slot.routine = std::move(running);
  slot.wait = std::move(next);
  slot.startedFrame = Time::frameCount();
  slot.waited = 0;
}

void Scene::StopSlot(RoutineSlot& s) {
  // While a step runs, the slot's own pointer is empty and RunStep holds the routine, so only a
  // flag can tell it to stop.
  if (s.running)
    s.stopped = true;
  else
    s.routine.reset();
}

void Scene::StopRoutine(RoutineId id) {
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& s : *list)
      if (s.id == id) StopSlot(s);
}

void Scene::StopRoutinesOf(Component& c) {
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& s : *list)
      if (s.owner == &c) StopSlot(s);
}

void Scene::StopRoutinesOf(GameObject& go) {
  // The token is checked before the owner is dereferenced; the overload for a component only
  // compares addresses and needs no such check.
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& s : *list)
      if (s.ownerToken->alive && &s.owner->gameObject() == &go) StopSlot(s);
}

void Scene::ResumeRoutines() {
  // Sends routines started during this pass to newRoutines_, so routines_ does not reallocate
  // under the reference `s`.
  resumingRoutines_ = true;
  const float dt = Time::deltaTime();
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = routines_[i];
    if (!s.routine || !s.ownerToken->alive) {
      s.routine.reset();
      continue;
    }
    if (s.startedFrame == Time::frameCount()) continue;  // never resume in the frame it waited
    bool ready = false;
    switch (s.wait.kind) {
      case Wait::Kind::NextFrame: ready = true; break;
      case Wait::Kind::Seconds:
        // Counting begins the frame after the wait was set. Seconds(0.05) at 0.02 per frame
        // reaches 0.02, 0.04, 0.06 and resumes on the third; overshoot is not carried over.
        s.waited += dt;
        ready = s.waited >= s.wait.seconds;
        break;
      case Wait::Kind::Until: {
        // A condition that throws, or whose object is gone, ends its routine.
        const Callback<bool()>& condition = s.wait.condition;
        const bool ok = (!condition.owned() || condition.alive()) &&
                        GuardedCall([&] { ready = condition && condition(); },
                                    [&] { return RoutineDescription(s.owner, *s.ownerToken, "condition"); });
        if (!ok) {
          s.routine.reset();
          ready = false;
        }
        break;
      }
      case Wait::Kind::Done: s.routine.reset(); break;
    }
    // Tested again because a condition may have stopped its own routine, which empties the slot.
    if (ready && routines_[i].routine) RunStep(routines_, i, std::move(routines_[i].routine));
  }
  resumingRoutines_ = false;
  // Stopped and finished routines leave empty slots during the pass, so indexes hold; they are
  // removed only now.
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.routine; });
  for (auto& s : newRoutines_)
    if (s.routine) routines_.push_back(std::move(s));
  newRoutines_.clear();
}

// ---- destruction -----------------------------------------------------------------------

void Scene::DestroyPending() {
  // Destroying may queue more destruction (OnDestroy hooks); drain until empty.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // The queues are moved out before running hooks, so requests made by OnDestroy land in a fresh
    // queue for the next round.
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& c : comps) {
      if (!c || c->destroyed_) continue;
      Component* raw = c.get();
      // Must precede setting destroyed_, so OnDisable runs before OnDestroy. A component that
      // never woke gets no OnDestroy.
      DisableComponent(*raw);
      StopRoutinesOf(*raw);
      raw->destroyed_ = true;
      if (raw->awoken_) CallHook(*raw, &Component::OnDestroy, "OnDestroy");
      auto& list = raw->gameObject().components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == raw; });
      // Erasing the owning pointer deletes the component, so `raw` is not used past this point.
      if (it != list.end()) list.erase(it);
    }
    auto gos = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& g : gos)
      if (g) DestroyNow(*g);
  }
}

void Scene::DestroyNow(GameObject& go) {
  Ref<GameObject> self(&go);
  // Disable, then destroy, children first.
  Deactivate(go);
  std::vector<Ref<GameObject>> kids;
  for (Transform* t : go.transform().children()) kids.emplace_back(&t->gameObject());
  for (auto& k : kids)
    if (k) DestroyNow(*k);
  // Hooks below may have destroyed this object already, for instance through UnloadAll.
  if (!self) return;
  for (auto& c : go.components_) {
    if (c->destroyed_) continue;
    // Set before the hook, so OnDestroy cannot enable the component again: EnableComponent refuses
    // it.
    c->destroyed_ = true;
    if (c->awoken_ && c.get() != go.transform_) CallHook(*c, &Component::OnDestroy, "OnDestroy");
  }
  if (!self) return;
  // Systems are told while the object still has its components and its place in the tree.
  ForEachSystem([&](SceneSystem& s) { s.OnObjectDestroyed(go); });
  DetachFromParent(go);
  // The tick lists hold raw pointers. An earlier OnDestroy may have enabled a component whose turn
  // had not come, so each is taken off again before deletion.
  for (auto& c : go.components_)
    for (int i = 0; i < 3; ++i) Unregister(*c, i);
  // Swap with the last object: constant time, so a frame's destruction is linear.
  const size_t slot = go.objectSlot_;
  // Taken out first so that objects_ is consistent while destructors run. Destroying B in [A, B,
  // C, D] moves D into slot 1 and leaves [A, D, C]; the last object needs no move.
  std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
  if (slot + 1 != objects_.size()) {
    objects_[slot] = std::move(objects_.back());
    objects_[slot]->objectSlot_ = slot;
  }
  objects_.pop_back();
  owned.reset();  // components and transform die with it; their Refs read empty
}

void Scene::DetachFromParent(GameObject& go) {
  Transform& t = go.transform();
  if (t.parent_) {
    t.CountInAncestors(-1);
    t.parent_->RemoveChild(t);
    t.parent_ = nullptr;
  } else {
    RemoveRoot(go);
  }
}

void Scene::AddRoot(GameObject& go) {
  if (go.rootSlot_ >= 0) return;
  go.rootSlot_ = static_cast<int>(roots_.size());
  roots_.push_back(&go);
}

void Scene::RemoveRoot(GameObject& go) {
  if (go.rootSlot_ < 0) return;
  // A hole keeps the other roots' rootSlot_ values right until CompactRoots renumbers them on the
  // next roots() call.
  roots_[static_cast<size_t>(go.rootSlot_)] = nullptr;
  go.rootSlot_ = -1;
  rootHoles_ = true;
}

void Scene::CompactRoots() const {
  detail::CloseHoles(roots_, [](GameObject& r) -> int& { return r.rootSlot_; });
  rootHoles_ = false;
}

}  // namespace engine
