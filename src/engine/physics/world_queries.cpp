// Trigger overlaps: found after each step, raised to the components of both objects.
#include "world_impl.h"

#include "engine/runtime/callback.h"
#include "engine/runtime/game_object.h"

namespace engine {

using namespace detail;

// Turns contacts between triggers and other colliders into one OnTriggerEnter round per newly
// overlapping pair. FindEntries walks the pairs of each trigger, maps the touching object to a
// slot through SlotOf, gathers pairs with AddOverlap, and returns those whose key was not in
// `overlaps` after the previous call. Dispatch takes that list and has Raise tell each side about
// the other. The list holds raw slot pointers, so it must be dispatched while those slots still
// exist.
ColliderSlot* PhysicsWorld::Impl::SlotOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kKindCollider) return static_cast<ColliderSlot*>(o->getUserPointer());
  if (o->getUserIndex() != kKindBody) return nullptr;
  auto* b = static_cast<BodySlot*>(o->getUserPointer());
  if (b->parts.empty()) return nullptr;
  // A child index outside the parts, such as -1, falls back to the first part.
  if (b->parts.size() > 1 && childIndex >= 0 && childIndex < static_cast<int>(b->parts.size()))
    return b->parts[static_cast<size_t>(childIndex)];
  return b->parts[0];
}

void PhysicsWorld::Impl::AddOverlap(ColliderSlot* trigger, ColliderSlot* other) {
  if (other == trigger) return;
  if (!trigger->owner && !other->owner) return;
  if (trigger->owner && trigger->owner == other->owner) return;  // a body never meets itself
  // Ordering the ids makes the key symmetric: 7 meeting 3 and 3 meeting 7 both give (3 << 32) | 7,
  // so two triggers that find each other count once.
  uint32_t lo = std::min(trigger->id, other->id), hi = std::max(trigger->id, other->id);
  current.push_back({(static_cast<uint64_t>(lo) << 32) | hi, trigger, other});
}

// Overlaps are read from the contact manifolds of each trigger's pairs: a point with
// negative distance means the volumes truly intersect (boxes merely touching do not count).
std::vector<PhysicsWorld::Impl::Overlap> PhysicsWorld::Impl::FindEntries() {
  current.clear();
  btOverlappingPairCache* cache = world.getPairCache();
  for (ColliderSlot* t : triggers) {
    auto* ghost = static_cast<btPairCachingGhostObject*>(t->object.get());
    btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      // The ghost's own cache only lists the pairs; the algorithm holding their manifolds hangs on
      // the world's pair.
      btBroadphasePair* pair = cache->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
      if (!pair || !pair->m_algorithm) continue;
      // getAllContactManifolds appends, so the last pair's manifolds must go first.
      manifolds.resize(0);
      pair->m_algorithm->getAllContactManifolds(manifolds);
      for (int m = 0; m < manifolds.size(); ++m) {
        btPersistentManifold* mf = manifolds[m];
        // The ghost can be either body of a manifold, and the other side's child index follows
        // from which.
        bool ghostFirst = mf->getBody0() == ghost;
        const btCollisionObject* other = ghostFirst ? mf->getBody1() : mf->getBody0();
        for (int p = 0; p < mf->getNumContacts(); ++p) {
          const btManifoldPoint& pt = mf->getContactPoint(p);
          if (pt.getDistance() >= 0) continue;
          if (ColliderSlot* o = SlotOf(other, ghostFirst ? pt.m_index1 : pt.m_index0)) AddOverlap(t, o);
          break;
        }
      }
    }
  }
  // Puts duplicates side by side for unique and gives the merge below its ascending keys.
  std::stable_sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end(), [](const Overlap& a, const Overlap& b) { return a.key == b.key; }),
                current.end());
  std::vector<Overlap> entries;
  currentKeys.clear();
  // Merge of two sorted key lists: with 3, 8 before and 3, 5, 8 now, only 5 is an entry. A pair
  // that parted drops out and can enter again.
  auto prev = overlaps.begin();
  for (const Overlap& o : current) {
    currentKeys.push_back(o.key);
    while (prev != overlaps.end() && *prev < o.key) ++prev;
    if (prev == overlaps.end() || *prev != o.key) entries.push_back(o);
  }
  overlaps.swap(currentKeys);
  return entries;
}

void PhysicsWorld::Impl::Raise(Collider& receiver, Collider& other) {
  Ref<Collider> otherRef(&other);
  // Collected before any call, since a handler may change the component lists being walked.
  std::vector<Ref<Component>> targets;
  GameObject& go = receiver.gameObject();
  for (size_t i = 1; i < go.components().size(); ++i) targets.emplace_back(go.components()[i].get());
  // The rigid body's object hears about its colliders' contacts too.
  if (Rigidbody* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != &go) {
    const auto& comps = rb->gameObject().components();
    for (size_t i = 1; i < comps.size(); ++i) targets.emplace_back(comps[i].get());
  }
  for (Ref<Component>& ref : targets) {
    Component* c = ref.get();
    Collider* o = otherRef.get();
    if (!o) return;
    // Tested just before each call, so a component that an earlier handler disabled or destroyed
    // is passed over.
    if (!c || !c->isActiveAndEnabled()) continue;
    GuardedCall([&] { c->OnTriggerEnter(*o); }, [&] { return c->Describe("OnTriggerEnter"); });
  }
}

void PhysicsWorld::Impl::Dispatch(const std::vector<Overlap>& entries) {
  if (entries.empty()) return;
  struct Event {
    Ref<Collider> trigger, other;
  };
  // References are taken for all entries before the first handler runs; after that the slots may
  // be gone.
  std::vector<Event> events;
  events.reserve(entries.size());
  for (const Overlap& o : entries) events.push_back({Ref<Collider>(o.trigger->collider), Ref<Collider>(o.other->collider)});
  // A handler may switch off, move or destroy anything; a collider that left the world
  // since the step raises nothing more.
  auto live = [](const Ref<Collider>& r) { return r && r->slot_ != nullptr; };
  for (Event& e : events) {
    if (!live(e.trigger) || !live(e.other)) continue;
    Raise(*e.trigger, *e.other);
    // The first Raise may have removed either collider.
    if (!live(e.trigger) || !live(e.other)) continue;
    Raise(*e.other, *e.trigger);
  }
}

}  // namespace engine
