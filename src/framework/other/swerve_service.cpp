/*
 * Turns horizontal pointer movement with button 0 held into a clamped local x and announces the
 * resulting position as ON_SWERVE. While enabled, PlayerMediator listens for that event and places
 * its own object at the position it carries.
 */
#include "framework/other/swerve_service.h"

#include <memory>

#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/text.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Other {

using Fw::Event::Interface::EventListener;
using Fw::Event::Interface::EventPtr;

void SwerveService::Swerve() {
  if (!canSwerve) return;
  const float x = engine::Input::mousePosition().x;
  // A new press starts from the current x, so its first delta is 0 instead of a jump from where
  // the last drag ended.
  if (engine::Input::GetMouseButtonDown(0)) lastPosition = x;
  if (!engine::Input::GetMouseButton(0)) return;
  if (lastPosition == 0) lastPosition = x;
  // Moving from 100 to 110 at speed 2 in a 0.02 s frame gives 10 * 2 * 0.02 = 0.4.
  const float delta = (x - lastPosition) * swerveSpeed * engine::Time::deltaTime();
  engine::Vec3 p = transform().localPosition();
  float nx = p.x + delta;
  // Lower bound first, then upper: well defined whatever scene data puts in clampX.
  if (nx < -clampX) nx = -clampX;
  else if (nx > clampX) nx = clampX;
  p.x = nx;
  transform().SetLocalPosition(p);
  // Stored before Fire, so a listener that asks for LastPosition during the event gets this
  // frame's x.
  lastPosition = x;
  Fire(GameEvents::ON_SWERVE, std::make_shared<SwerveEvent>(p));
}

void PlayerMediator::OnEnable() { Subscribe(GameEvents::ON_SWERVE, EventListener::Of(this, &PlayerMediator::OnSwerve)); }

void PlayerMediator::OnDisable() {
  Unsubscribe(GameEvents::ON_SWERVE, EventListener::Of(this, &PlayerMediator::OnSwerve));
}

void PlayerMediator::OnSwerve(const EventPtr& e) {
  auto swerve = std::dynamic_pointer_cast<SwerveEvent>(e);
  if (!swerve) return;
  transform().SetPosition(swerve->Value);
  engine::Log::Info(engine::text::Float(GetService<ISwerveService>().LastPosition()));
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Other
