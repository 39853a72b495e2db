#pragma once
// Position, rotation and scale of a game object, relative to its parent.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Space { Self, World };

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
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or nullptr.
  Transform* Find(const std::string& name) const;
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& other) const;

  // Bumped on every change of this transform's local pose (the world pose may also change
  // through a parent). Physics uses it to tell code moves from its own writes.
  uint64_t version() const { return version_; }
  // Where the version is stored (to prefetch it; reads nothing).
  const uint64_t* versionAddress() const { return &version_; }

 private:
  friend class GameObject;
  friend class Scene;
  void Touch() { ++version_; }
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
};

}  // namespace engine
