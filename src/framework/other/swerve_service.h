#pragma once
// Horizontal drag input as a framework service, and a mediator that follows it.
#include <string>

#include "engine/runtime/math.h"
#include "framework/event/i_event.h"
#include "framework/service_locator/base_service.h"
#include "framework/service_locator/i_service.h"
#include "framework/view/base_mediator.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Other {

namespace Fw = ::KelvoStandardUtils::NeloFramework::Scripts::Core;

struct GameEvents {
  static inline const std::string ON_SWERVE = "ON_SWERVE";
};

// Payload of "ON_SWERVE": the new local position of the swerve service's object.
class SwerveEvent : public Fw::Event::Interface::IEvent {
 public:
  SwerveEvent() = default;
  explicit SwerveEvent(engine::Vec3 value) : Value(value) {}
  engine::Vec3 Value{0, 0, 0};
};

class ISwerveService : public virtual Fw::ServiceLocator::Interface::IService {
 public:
  using InterfaceType = ISwerveService;
  virtual float LastPosition() = 0;
};

class SwerveService final : public Fw::ServiceLocator::BaseMonoService, public virtual ISwerveService {
 public:
  bool canSwerve = false;
  float lastPosition = 0;  // pointer x at the previous frame; exactly 0 means unset
  float swerveSpeed = 0;   // world units per (pixel x second)
  float clampX = 0;        // local x stays within +-clampX

  void Initialize() override {}
  float LastPosition() override { return lastPosition; }
  void Update() override { Swerve(); }
  // One frame of the drag; fires "ON_SWERVE" on every held frame.
  void Swerve();
};

class PlayerMediator final : public Fw::View::BaseMediator {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnSwerve(const Fw::Event::Interface::EventPtr& e);
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Other
