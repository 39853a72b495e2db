#include "framework/command/command_service.h"

#include <stdexcept>

#include "engine/runtime/scene.h"
#include "framework/service_locator/service_locator.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command::Service {

namespace SL = ServiceLocator;
using Event::Interface::EventListener;
using Event::Interface::EventPtr;

void CommandService::Initialize() {
  const SL::ClassCatalogue* catalogue = catalogue_ ? &*catalogue_ : nullptr;
  if (!catalogue) {
    auto locator = SL::ServiceLocator::Instance;
    catalogue = locator ? &locator.get()->catalogue() : &SL::ProgramCatalogue();
  }
  for (const SL::ClassInfo& c : *catalogue) {
    if (!c.bindEvent) continue;
    if (!c.Implements(typeid(Interface::ICommand)))
      throw std::runtime_error("ServiceLocator: " + c.shortName + " have to implement ICommand.");
    if (!c.create) throw std::logic_error("ServiceLocator: " + c.shortName + " cannot be created (abstract)");
    const std::string& eventName = c.bindEvent->EventName;
    // The catalogue entry is the listener's identity; the factory is copied into the handler so
    // the binding does not depend on where the catalogue lives.
    auto create = c.create;
    const bool component = c.isSceneComponent;
    const std::string name = c.shortName;
    Subscribe(eventName, EventListener::Of(&c, [create, component, name](const EventPtr& e) {
                engine::GameObject* host = nullptr;
                if (component) host = &engine::Scene::Current()->CreateGameObject(name);
                SL::CreatedObject made = create(host);
                // Nothing keeps the instance: a command that finishes later holds itself.
                made.command->Execute(e);
              }));
  }
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command::Service
