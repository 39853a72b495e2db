#pragma once
#include "framework/event/i_event.h"
#include "framework/service_locator/i_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Interface {

// The bus: string-keyed events delivered synchronously in subscription order.
class IEventDispatcherService : public virtual ServiceLocator::Interface::IService, public virtual IEventLayer {
 public:
  using InterfaceType = IEventDispatcherService;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Interface
