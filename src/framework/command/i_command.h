#pragma once
// Commands: one piece of work, reported done (completed) or abandoned (cancelled) through
// events, never by returning from Execute.
#include <memory>

#include "engine/runtime/multicast.h"
#include "framework/event/i_event.h"
#include "framework/service_locator/i_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command {

namespace Interface {
class ICommand;
}

// Carries the command that completed or was cancelled. Removing a listener removes every entry
// with its identity.
class CommandEvent {
 public:
  using Handlers = engine::Multicast<Interface::ICommand*>;
  // Tied to `target`'s lifetime when it is an engine object (every command is).
  template <class C>
  void Add(C* target, void (C::*method)(Interface::ICommand*)) { handlers_.Add(target, method); }
  void Add(Handlers::Key key, Handlers::Entry handler) { handlers_.Add(key, std::move(handler)); }
  template <class C>
  void Remove(C* target, void (C::*method)(Interface::ICommand*)) { handlers_.RemoveAll(target, method); }
  void Remove(Handlers::Key key) { handlers_.RemoveAll(key); }
  void Invoke(Interface::ICommand* command) const { handlers_.Invoke(command); }
  size_t Count() const { return handlers_.Count(); }

 private:
  Handlers handlers_;
};

namespace Interface {

class ICommand {
 public:
  using InterfaceType = ICommand;
  virtual ~ICommand() = default;
  // `e` is the payload the command works on; may be empty.
  virtual void Execute(const Event::Interface::EventPtr& e) = 0;
  virtual void Complete() = 0;
  virtual void Cancel() = 0;
  virtual CommandEvent& OnCompleted() = 0;
  virtual void SetOnCompleted(std::shared_ptr<CommandEvent> event) = 0;
  virtual CommandEvent& OnCanceled() = 0;
  virtual void SetOnCanceled(std::shared_ptr<CommandEvent> event) = 0;
};

class ICommandService : public virtual ServiceLocator::Interface::IService {
 public:
  using InterfaceType = ICommandService;
};

}  // namespace Interface
}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command
