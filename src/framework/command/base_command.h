#pragma once
// Commands and their two composites. Commands are shared objects: a composite keeps the
// commands it runs, and a command that finishes later keeps itself alive until it does.
#include <memory>
#include <string>
#include <vector>

#include "framework/command/i_command.h"
#include "framework/event/event_layer.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command {

class BaseCommand : public Event::EventLayer,
                    public virtual Interface::ICommand,
                    public std::enable_shared_from_this<BaseCommand> {
 public:
  // Trace line, then the work.
  void Execute(const Event::Interface::EventPtr& e) override;
  // Trace line, then OnCompleted with this command. No state: twice raises twice.
  void Complete() override;
  // Trace line, then OnCanceled with this command.
  void Cancel() override;

  CommandEvent& OnCompleted() override { return *onCompleted_; }
  void SetOnCompleted(std::shared_ptr<CommandEvent> event) override { onCompleted_ = std::move(event); }
  CommandEvent& OnCanceled() override { return *onCanceled_; }
  void SetOnCanceled(std::shared_ptr<CommandEvent> event) override { onCanceled_ = std::move(event); }

 protected:
  BaseCommand() = default;
  virtual void OnExecute(const Event::Interface::EventPtr& e) = 0;
  // "<short name><text>(Time:<game clock>ms)"
  void Trace(const char* text);
  // A strong handle to this command when something shares it (empty for a command on the stack).
  std::shared_ptr<BaseCommand> SelfOrEmpty() { return weak_from_this().lock(); }

 private:
  std::shared_ptr<CommandEvent> onCompleted_ = std::make_shared<CommandEvent>();
  std::shared_ptr<CommandEvent> onCanceled_ = std::make_shared<CommandEvent>();
};

// Runs its commands one after another, each when the previous one completed.
class CommandChain : public BaseCommand {
 public:
  struct CommandEventPair {
    std::shared_ptr<Interface::ICommand> command;
    Event::Interface::EventPtr e;
  };

  // Appends `command` (to run with payload `e`) and listens to its completion. Adding while the
  // chain runs extends it.
  void Add(std::shared_ptr<Interface::ICommand> command, Event::Interface::EventPtr e = nullptr);
  // Cancels the front command (if any), then raises the chain's OnCanceled. The chain keeps
  // listening: if that command completes after all, the chain goes on.
  void Cancel() override;
  const std::vector<CommandEventPair>& pending() const { return _stack; }

 protected:
  void OnExecute(const Event::Interface::EventPtr& e) override;

 private:
  void Next();
  void OnSubCommandCompleted(Interface::ICommand* command);
  std::vector<CommandEventPair> _stack;
};

// Starts all its commands at once and completes when every one has completed.
class CommandGroup : public BaseCommand {
 public:
  struct CommandEventPair {
    std::shared_ptr<Interface::ICommand> command;
    Event::Interface::EventPtr e;
  };

  void Add(std::shared_ptr<Interface::ICommand> command, Event::Interface::EventPtr e = nullptr);
  int completedCount() const { return _completedCount; }
  size_t size() const { return _stack.size(); }

 protected:
  void OnExecute(const Event::Interface::EventPtr& e) override;

 private:
  void OnSubCommandCompleted(Interface::ICommand* command);
  std::vector<CommandEventPair> _stack;
  int _completedCount = 0;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command
