#pragma once
// Position, rotation and scale of a game object, relative to its parent.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"

namespace engine {

enum class Space { Self, World };

class Transform;
// Told when a transform's world pose may have changed: a change of its own local pose or
// parent, or of an ancestor's.
class TransformObserver {
 public:
  virtual void OnTransformMoved(Transform& moved) = 0;

 protected:
  ~TransformObserver() = default;
};

class Transform final : public Component {
 public:
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  // Degrees, each in [0, 360).
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(EulerToQuat(e)); }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(EulerToQuat(e)); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  // World scale (product of the scales up the chain; exact without skew).
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 forward() const { return rotation() * kForward; }

  // Rotates by Euler degrees about the local axes (Self) or the world axes (World).
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Translate(Vec3 delta, Space space = Space::Self);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

  Transform* parent() const { return parent_; }
  Transform* root();
  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children().size()); }
  Transform* GetChild(int i) const { return children().at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const {
    if (childHoles_) CompactChildren();
    return children_;
  }
  // Direct child by name, or nullptr.
  Transform* Find(const std::string& name) const;
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& other) const;

  // Bumped on every change of this transform's local pose (the world pose may also change
  // through a parent).
  uint64_t version() const { return version_; }
  // Where the version is stored (to prefetch it; reads nothing).
  const uint64_t* versionAddress() const { return &version_; }

  // The one observer of this transform's moves, or nullptr. The observer clears itself
  // before it goes.
  void SetObserver(TransformObserver* observer);
  TransformObserver* observer() const { return observer_; }

 private:
  friend class GameObject;
  friend class Scene;
  void Touch() {
    ++version_;
    if (observedBelow_ > 0) NotifyMoved();
  }
  void NotifyMoved();
  // Adds this subtree's observed count to every ancestor's (-1: takes it away).
  void CountInAncestors(int sign);
  // Children in order; a removal leaves a hole (constant time, so a parent's whole content
  // goes in linear time) that the next read closes.
  void AddChild(Transform& child);
  void RemoveChild(Transform& child);
  void CompactChildren() const;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  mutable std::vector<Transform*> children_;
  mutable bool childHoles_ = false;
  mutable int siblingSlot_ = -1;  // index in the parent's children_
  TransformObserver* observer_ = nullptr;
  // Observed transforms in this subtree, itself included: a move walks only the branches
  // that hold one.
  int observedBelow_ = 0;
  uint64_t version_ = 0;
};

}  // namespace engine
