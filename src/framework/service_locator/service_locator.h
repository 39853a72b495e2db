#pragma once
// The locator: finds the catalogue's service classes, pairs each with its service interface,
// creates the eager ones and, one deferred step later, constructs the boot class.
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "framework/service_locator/class_catalogue.h"
#include "framework/service_locator/i_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator {

class ServiceLocator final : public engine::Component, public virtual Interface::IServiceLayer {
 public:
  enum class Stage { Created, ServicesRunning, Booted };

  // The one locator; set by its creation step and never cleared within a run.
  static engine::Ref<ServiceLocator> Instance;

  ServiceLocator();  // reads the program's catalogue
  explicit ServiceLocator(ClassCatalogue catalogue);
  ~ServiceLocator() override;

  // Creation step: map, create the eager services, defer the boot.
  void Awake() override;

  using Interface::IServiceLayer::GetService;
  // A service whose host object was destroyed counts as not running: it is created again.
  Interface::ServiceRef<void> GetServiceOf(const std::type_info& type, bool isInterface) override;

  const ClassCatalogue& catalogue() const { return catalogue_; }
  Stage stage() const { return stage_; }
  // Registered service interfaces in registration order (short names), and how many services run.
  std::vector<std::string> RegisteredInterfaces() const;
  bool IsRunning(const std::type_info& serviceInterface) const;
  size_t RunningCount() const;

 private:
  struct Registration {
    const std::type_info* serviceInterface;
    const ClassInfo* implementation;
    const InterfaceInfo* viewAs;  // the selected interface (casts a service to it)
  };
  // The service seen as its interface, tied to its host's lifetime.
  using Running = Interface::ServiceRef<void>;

  void MapServices();
  void InitNotLazyServices();
  void InitService(const std::type_info& serviceType);
  void BootGame();

  ClassCatalogue catalogue_;
  // Both keep insertion order (the registration order) beside a hashed lookup.
  std::vector<Registration> _allServices;
  std::unordered_map<std::type_index, size_t> allIndex_;
  std::unordered_map<std::type_index, Running> _runningServices;
  std::vector<std::shared_ptr<void>> owned_;  // plain-object services live as long as the locator
  // The lifetime of the plain-object services: ends before they are freed.
  std::shared_ptr<engine::LifeToken> ownedLife_ = std::make_shared<engine::LifeToken>();
  Stage stage_ = Stage::Created;
};

// Carries the start-up hook; never instantiated by the program.
class InitServiceLocator final : public engine::Component {
 public:
  // Creates the "ServiceLocator" object (surviving scene loads) in the current scene. Called once
  // by the engine before the first scene loads.
  static void LoadMain();
  // The same with a catalogue of the caller's (tests).
  static void LoadMain(ClassCatalogue catalogue);
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator
