#include "framework/command/base_command.h"

#include <algorithm>

#include "engine/core/text.h"
#include "engine/core/time.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command {

using Event::Interface::EventPtr;

namespace {
// A composite listens with a handler that holds it, so a composite nobody else keeps still
// finishes once its commands report (the hold ends when the handler is removed).
template <class Composite>
CommandEvent::Handlers::Handler HoldingHandler(Composite* self, std::shared_ptr<BaseCommand> hold,
                                               void (Composite::*method)(Interface::ICommand*)) {
  return [self, hold, method](Interface::ICommand* c) { (self->*method)(c); };
}
}  // namespace

void BaseCommand::Trace(const char* text) {
  LogTrace(engine::text::ShortName(typeid(*this)) + text + engine::text::Float(static_cast<float>(engine::Time::time())) +
           "ms)");
}

void BaseCommand::Execute(const EventPtr& e) {
  auto keep = SelfOrEmpty();
  Trace(" Execute (Time:");
  OnExecute(e);
}

void BaseCommand::Complete() {
  // A composite may drop its last handle on this command while the raise runs.
  auto keep = SelfOrEmpty();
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
  auto key = CommandEvent::Handlers::KeyOf(this, &CommandChain::OnSubCommandCompleted);
  command->OnCompleted().Add(key, HoldingHandler(this, SelfOrEmpty(), &CommandChain::OnSubCommandCompleted));
  _stack.push_back({std::move(command), std::move(e)});
}

void CommandChain::OnExecute(const EventPtr&) { Next(); }

void CommandChain::Next() {
  if (_stack.empty()) {
    Complete();
    return;
  }
  CommandEventPair front = _stack.front();  // the command may leave _stack while it runs
  front.command->Execute(front.e);
}

void CommandChain::OnSubCommandCompleted(Interface::ICommand* command) {
  auto keep = SelfOrEmpty();  // removing the handler below drops its hold on the chain
  command->OnCompleted().Remove(CommandEvent::Handlers::KeyOf(this, &CommandChain::OnSubCommandCompleted));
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
    auto front = _stack.front().command;
    front->Cancel();
  }
  BaseCommand::Cancel();
}

// ---- CommandGroup ---------------------------------------------------------------------

void CommandGroup::Add(std::shared_ptr<Interface::ICommand> command, EventPtr e) {
  auto key = CommandEvent::Handlers::KeyOf(this, &CommandGroup::OnSubCommandCompleted);
  command->OnCompleted().Add(key, HoldingHandler(this, SelfOrEmpty(), &CommandGroup::OnSubCommandCompleted));
  _stack.push_back({std::move(command), std::move(e)});
}

void CommandGroup::OnExecute(const EventPtr&) {
  // By index: a command may add to the group while it starts.
  for (size_t i = 0; i < _stack.size(); ++i) {
    CommandEventPair pair = _stack[i];
    pair.command->Execute(pair.e);
  }
}

void CommandGroup::OnSubCommandCompleted(Interface::ICommand* command) {
  auto keep = SelfOrEmpty();
  command->OnCompleted().Remove(CommandEvent::Handlers::KeyOf(this, &CommandGroup::OnSubCommandCompleted));
  ++_completedCount;
  if (_completedCount == static_cast<int>(_stack.size())) Complete();
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Command
