#pragma once
// Bases through which framework code logs and asks for services: ServiceLayer for plain
// objects, MonoServiceLayer for scene components. The logger is fetched on the first log call
// and kept (as a handle that reads empty once the logger's object is gone, and is then fetched
// again); services are not cached.
#include <string>
#include <typeinfo>

#include "engine/runtime/component.h"
#include "framework/log/i_logger_service.h"
#include "framework/service_locator/i_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator {

// Asks the running locator (engine::MissingReference when there is none yet).
Interface::ServiceRef<void> GetServiceFromLocator(const std::type_info& type, bool isInterface);

// The logging and service calls, written once over the object kind the layer sits on.
template <class Host>
class ServiceLayerOn : public Host, public virtual Interface::IServiceLayer {
 public:
  void LogTrace(const std::string& msg) { GetLogger().LogTrace(msg); }
  void Log(const std::string& msg) { GetLogger().Log(msg); }
  void LogWarning(const std::string& msg) { GetLogger().LogWarning(msg); }
  void LogError(const std::string& msg) { GetLogger().LogError(msg); }
  using Interface::IServiceLayer::GetService;
  Interface::ServiceRef<void> GetServiceOf(const std::type_info& type, bool isInterface) override {
    return GetServiceFromLocator(type, isInterface);
  }

 protected:
  ServiceLayerOn() = default;

 private:
  Core::Log::ILoggerService& GetLogger() {
    if (!_logger) _logger = GetServiceRef<Core::Log::ILoggerService>();
    return *_logger.get();
  }
  Interface::ServiceRef<Core::Log::ILoggerService> _logger;
};

// Plain layers carry a lifetime too, so what they subscribe can be tied to them.
struct PlainObject : engine::Object {};

class ServiceLayer : public ServiceLayerOn<PlainObject> {
 protected:
  ServiceLayer() = default;
};

class MonoServiceLayer : public ServiceLayerOn<engine::Component> {
 protected:
  MonoServiceLayer() = default;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator
