#pragma once
// Commands and their two composites. Ownership runs one way, so nothing forms a cycle: a
// composite keeps the commands it was given; the work a command leaves running (a delay, a
// deferred action) holds KeepUntilReported(), which keeps that command and every composite
// waiting on it alive until it reports. A composite nobody holds thus finishes when its pending
// command reports, and one whose commands can no longer report goes away with its last holder.
// Completion handlers are tied to their composite's lifetime, so a composite on the stack
// that goes out of scope is never called back.
#include <memory>
#include <string>
#include <vector>

#include "framework/command/i_command.h"
#include "framework/event/event_layer.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command {

// The game clock as trace lines write it: the seconds as a single-precision number in plain
// decimal digits, never with an exponent ("100000", "0.75", "0.0000001"), with as few
// fractional digits as read back as the same number.
std::string ClockText(double seconds);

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
  // For work that completes this command later: keeps this command (when shared) and the
  // composites waiting on it, and theirs, alive while the work holds it.
  std::shared_ptr<void> KeepUntilReported();
  // A composite starts or stops waiting on `command`'s completion (commands not derived from
  // BaseCommand keep whatever they need themselves).
  void WaitOn(Interface::ICommand& command);
  void StopWaitingOn(Interface::ICommand& command);

 private:
  void CollectHolds(std::vector<std::shared_ptr<BaseCommand>>& out);

  std::shared_ptr<CommandEvent> onCompleted_ = std::make_shared<CommandEvent>();
  std::shared_ptr<CommandEvent> onCanceled_ = std::make_shared<CommandEvent>();
  std::vector<std::weak_ptr<BaseCommand>> waiting_;  // shared composites listening to this command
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
