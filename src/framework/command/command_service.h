#pragma once
#include <optional>

#include "framework/command/i_command.h"
#include "framework/service_locator/base_service.h"
#include "framework/service_locator/class_catalogue.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command::Service {

// Binds every catalogued class marked with BindEventAttribute to its bus event: each fire makes
// a new instance and executes it with the payload.
class CommandService final : public ServiceLocator::BaseService, public virtual Interface::ICommandService {
 public:
  // Reads the running locator's catalogue (the program's when there is no locator).
  CommandService() = default;
  explicit CommandService(ServiceLocator::ClassCatalogue catalogue) : catalogue_(std::move(catalogue)) {}

  void Initialize() override;

 private:
  std::optional<ServiceLocator::ClassCatalogue> catalogue_;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command::Service
