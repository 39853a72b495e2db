#include "gameplay/topple_watch.h"

#include <utility>

#include "engine/physics/physics.h"
#include "gameplay/domino.h"

namespace {
uint32_t lines = 0;  // never reused, so a domino left over from another line is told apart
}

void ToppleWatch::Clear(const engine::PhysicsWorld* world) {
  world_ = world;
  line_ = ++lines;
  watched_.clear();
  tipped_.clear();
  toppled_ = 0;
  lookedAt_ = UINT64_MAX;
}

uint64_t ToppleWatch::Steps() const { return world_ ? world_->stepCount() : 0; }

void ToppleWatch::Lay(Domino& d) {
  d.line_ = line_;
  d.counted_ = false;
  d.watched_ = false;
  d.HearWake();
  Watch(d);
}

void ToppleWatch::Watch(Domino& d) {
  if (d.line_ != line_ || d.line_ == 0) return;
  d.watchedAt_ = Steps();
  if (d.watched_) return;
  d.watched_ = true;
  watched_.emplace_back(&d);
  lookedAt_ = UINT64_MAX;  // a newcomer is looked at on the next ask
}

// A body that rests after a step it was watched through moves no more until it wakes; one
// just watched may still be waiting for the step that switches it to the physics.
bool ToppleWatch::Resting(const Domino& d) const {
  if (d.watchedAt_ >= Steps() && world_) return false;
  const engine::Rigidbody* body = d.rigid.get();
  return !body || !body->isActiveAndEnabled() || body->isKinematic() || body->IsSleeping();
}

void ToppleWatch::Look() {
  const uint64_t now = Steps();
  if (world_ && now == lookedAt_) return;
  lookedAt_ = now;
  size_t kept = 0;
  for (size_t i = 0; i < watched_.size(); ++i) {
    Domino* d = watched_[i].get();
    if (!d) continue;
    const bool tipped = d->TippedNow();
    if (tipped != d->counted_) {
      d->counted_ = tipped;
      toppled_ += tipped ? 1 : -1;
      if (tipped) tipped_.push_back(watched_[i]);
    }
    if (Resting(*d)) {
      d->watched_ = false;
      continue;
    }
    if (kept != i) watched_[kept] = std::move(watched_[i]);
    ++kept;
  }
  watched_.resize(kept);
}

int ToppleWatch::Toppled() {
  Look();
  return toppled_;
}

void ToppleWatch::TickTipped() {
  Look();
  size_t kept = 0;
  for (size_t i = 0; i < tipped_.size(); ++i) {
    Domino* d = tipped_[i].get();
    if (!d || !d->counted_) continue;  // stood up again: back here if it tips again
    d->GameUpdate();
    if (d->freezeRequested_ || (d->listen && d->isFirst)) continue;
    if (kept != i) tipped_[kept] = std::move(tipped_[i]);
    ++kept;
  }
  tipped_.resize(kept);
}
