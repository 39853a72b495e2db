/*
 * Runs commands and tells their listeners when they finish. A composite's Add hooks a handler to
 * the child's completion and records the composite in the child's waiting_ list. Execute starts
 * the children, and each child's Complete comes back through OnSubCommandCompleted, which moves
 * the composite on. The waiting_ links are weak; KeepUntilReported turns them into strong handles
 * for pending work.
 */
#include "framework/command/base_command.h"

#include <algorithm>

#include "engine/runtime/text.h"
#include "engine/runtime/time.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command {

using Event::Interface::EventPtr;

// The holds are a snapshot: a composite that starts waiting after this call is not in it.
std::shared_ptr<void> BaseCommand::KeepUntilReported() {
  auto holds = std::make_shared<std::vector<std::shared_ptr<BaseCommand>>>();
  CollectHolds(*holds);
  return holds;
}

// Climbs from this command to the composites above it. A command on the stack adds no handle for
// itself, yet its waiters are still climbed.
void BaseCommand::CollectHolds(std::vector<std::shared_ptr<BaseCommand>>& out) {
  auto self = SelfOrEmpty();
  if (self) {
    for (auto& held : out)
      if (held == self) return;  // a composite reached twice (or nested in itself)
    out.push_back(self);
  }
  for (auto& w : waiting_)
    if (auto composite = w.lock()) composite->CollectHolds(out);
}

void BaseCommand::WaitOn(Interface::ICommand& command) {
  auto* base = dynamic_cast<BaseCommand*>(&command);
  std::weak_ptr<BaseCommand> self = weak_from_this();
  // A composite not yet owned by a shared_ptr, as inside its own constructor, has no handle to
  // record.
  if (base && !self.expired()) base->waiting_.push_back(self);
}

void BaseCommand::StopWaitingOn(Interface::ICommand& command) {
  auto* base = dynamic_cast<BaseCommand*>(&command);
  if (!base) return;
  auto& list = base->waiting_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->lock().get() == this) {
      list.erase(it);
      break;
    }
  std::erase_if(list, [](const std::weak_ptr<BaseCommand>& w) { return w.expired(); });
}

std::string ClockText(double seconds) { return engine::text::FixedFloat(static_cast<float>(seconds)); }

void BaseCommand::Trace(const char* text) {
  LogTrace(engine::text::ShortName(typeid(*this)) + text + ClockText(engine::Time::time()) + "ms)");
}

void BaseCommand::Execute(const EventPtr& e) {
  auto keep = SelfOrEmpty();
  Trace(" Execute (Time:");
  OnExecute(e);
}

void BaseCommand::Complete() {
  // A composite may drop its last handle on this command while the raise runs.
  auto keep = SelfOrEmpty();
  // Holding the event lets a handler call SetOnCompleted without destroying the event being
  // raised.
  auto event = onCompleted_;
  Trace(" Complete at (Time:");
  event->Invoke(this);
}

void BaseCommand::Cancel() {
  auto keep = SelfOrEmpty();
  auto event = onCanceled_;
  Trace(" Cancel (Time:");
  event->Invoke(this);
}

// ---- CommandChain ---------------------------------------------------------------------

void CommandChain::Add(std::shared_ptr<Interface::ICommand> command, EventPtr e) {
  // Tied to this chain's lifetime: a chain on the stack that is gone is not called back.
  command->OnCompleted().Add(this, &CommandChain::OnSubCommandCompleted);
  WaitOn(*command);
  _stack.push_back({std::move(command), std::move(e)});
}

void CommandChain::OnExecute(const EventPtr&) { Next(); }

void CommandChain::Next() {
  // An empty chain completes at once, and so does a finished one that is executed again.
  if (_stack.empty()) {
    Complete();
    return;
  }
  CommandEventPair front = _stack.front();  // the command may leave _stack while it runs
  // A command that completes inside Execute re-enters Next before this call returns, so a run of
  // such commands nests deeper with each one.
  front.command->Execute(front.e);
}

void CommandChain::OnSubCommandCompleted(Interface::ICommand* command) {
  auto keep = SelfOrEmpty();
  command->OnCompleted().Remove(this, &CommandChain::OnSubCommandCompleted);
  StopWaitingOn(*command);
  // Every entry of the command goes: A, B, A becomes B when A completes. The handles last until
  // after Next, so no command is destroyed while _stack is being edited.
  std::vector<CommandEventPair> removed;
  for (auto it = _stack.begin(); it != _stack.end();) {
    if (it->command.get() == command) {
      removed.push_back(std::move(*it));
      it = _stack.erase(it);
    } else {
      ++it;
    }
  }
  Next();
}

void CommandChain::Cancel() {
  if (!_stack.empty()) {
    // The copy keeps the command alive if a cancel handler makes it leave _stack.
    auto front = _stack.front().command;
    front->Cancel();
  }
  BaseCommand::Cancel();
}

// ---- CommandGroup ---------------------------------------------------------------------

void CommandGroup::Add(std::shared_ptr<Interface::ICommand> command, EventPtr e) {
  command->OnCompleted().Add(this, &CommandGroup::OnSubCommandCompleted);
  WaitOn(*command);
  _stack.push_back({std::move(command), std::move(e)});
}

void CommandGroup::OnExecute(const EventPtr&) {
  // By index: a command may add to the group while it starts.
  for (size_t i = 0; i < _stack.size(); ++i) {
    // Copied because an Add during Execute may reallocate _stack.
    CommandEventPair pair = _stack[i];
    pair.command->Execute(pair.e);
  }
}

void CommandGroup::OnSubCommandCompleted(Interface::ICommand* command) {
  auto keep = SelfOrEmpty();
  command->OnCompleted().Remove(this, &CommandGroup::OnSubCommandCompleted);
  StopWaitingOn(*command);
  ++_completedCount;
  // Finished commands stay in _stack, so its size is the target: with three added, one that
  // completes inside Execute makes 1 of 3 and the group goes on.
  if (_completedCount == static_cast<int>(_stack.size())) Complete();
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command
