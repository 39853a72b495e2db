#pragma once
// The usual bases of services: BaseService for plain objects, BaseMonoService for scene
// components.
#include "framework/event/event_layer.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator {

class BaseService : public Event::EventLayer {
 protected:
  BaseService() = default;
};

class BaseMonoService : public Event::MonoEventLayer {
 protected:
  BaseMonoService() = default;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator
