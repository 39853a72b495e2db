#pragma once
#include "framework/event/event_layer.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::View {

// Base of scene components that react to bus events (subscribe when enabled, unsubscribe when
// disabled).
class BaseMediator : public Event::MonoEventLayer {};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::View
