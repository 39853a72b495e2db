/*
 * Stores the local pose and derives the world pose by walking up the parents on each call, with
 * nothing cached. World-space setters convert into the parent's space, store the result and call
 * Touch, which bumps the version and uses the observedBelow_ counts to reach observers in the
 * subtree. Re-parenting has to keep those counts, the scene's root list and the active state in
 * step. Removed children leave null slots until children() compacts them.
 */
#include "engine/runtime/transform.h"

#include <algorithm>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ordered_slots.h"
#include "engine/runtime/scene.h"

namespace engine {

namespace {
// Equals translate * rotate * scale: scaling the rotation's columns makes the scale apply before
// the rotation.
Mat4 Trs(Vec3 p, Quat q, Vec3 s) {
  Mat4 m = glm::mat4_cast(q);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1);
  return m;
}
}  // namespace

Vec3 Transform::position() const {
  return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1)) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat q) {
  // Solves parent * local = q for local; normalising keeps rounding error from building up over
  // repeated updates.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  Touch();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  Touch();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Rotate(Vec3 e, Space space) {
  // Multiplying this on the right turns about the object's own axes, on the left about the
  // world's.
  Quat r = EulerToQuat(e);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

void Transform::Translate(Vec3 d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = Trs(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }

Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  for (Transform* a = p; a; a = a->parent_)
    if (a == this) return;  // would create a cycle
  // The world pose is derived through parent_, so it has to be read before the parent changes.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = gameObject().activeInHierarchy();
  gameObject().scene().DetachFromParent(gameObject());
  parent_ = p;
  if (p) {
    p->AddChild(*this);
    // Walks up from parent_, so it has to follow the assignment above.
    CountInAncestors(1);
  } else {
    gameObject().scene().AddRoot(gameObject());
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    // Divides per axis: a world scale of 6 under a parent scale of 2 gives a local 3. A zero
    // parent axis cannot be divided out, so the world value is stored as it is. This writes the
    // field directly; the Touch below reports it.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  Touch();
  bool nowActive = gameObject().activeInHierarchy();
  if (wasActive != nowActive) {
    if (nowActive)
      gameObject().scene().Activate(gameObject());
    else
      gameObject().scene().Deactivate(gameObject());
  }
}

void Transform::SetObserver(TransformObserver* observer) {
  // 1 when an observer is first set, -1 when it is cleared and 0 when one replaces another, so the
  // counts up the chain track presence, not identity.
  const int delta = (observer ? 1 : 0) - (observer_ ? 1 : 0);
  observer_ = observer;
  for (Transform* t = this; t; t = t->parent_) t->observedBelow_ += delta;
}

void Transform::NotifyMoved() {
  if (observer_) observer_->OnTransformMoved(*this);
  for (Transform* c : children_)  // holes left by removals read as null
    if (c && c->observedBelow_ > 0) c->NotifyMoved();
}

void Transform::CountInAncestors(int sign) {
  if (observedBelow_ == 0) return;
  for (Transform* a = parent_; a; a = a->parent_) a->observedBelow_ += sign * observedBelow_;
}

Transform* Transform::Find(const std::string& name) const {
  for (Transform* c : children())
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    parent_->children();  // closes holes, so the slot is the index
    return siblingSlot_;
  }
  gameObject().scene().roots();  // closes holes, so the slot is the index
  return gameObject().rootSlot_;
}

void Transform::AddChild(Transform& child) {
  child.siblingSlot_ = static_cast<int>(children_.size());
  children_.push_back(&child);
}

void Transform::RemoveChild(Transform& child) {
  const int slot = child.siblingSlot_;
  // Ignores a child whose recorded slot does not hold it. Nulling the slot instead of erasing it
  // keeps the siblings' slots valid.
  if (slot < 0 || slot >= static_cast<int>(children_.size()) || children_[static_cast<size_t>(slot)] != &child) return;
  children_[static_cast<size_t>(slot)] = nullptr;
  child.siblingSlot_ = -1;
  childHoles_ = true;
}

void Transform::CompactChildren() const {
  detail::CloseHoles(children_, [](Transform& c) -> int& { return c.siblingSlot_; });
  childHoles_ = false;
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace engine
