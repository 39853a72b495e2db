/*
 * A_ExampleCommand does its work at once: it fires "BindExample" on the bus, whose listeners run
 * inside that Fire call, and only then completes. B_ExampleCommand and C_ExampleCommand share a
 * helper that completes them from a delay callback instead. BindExampleCommand and TestMediator
 * are the receiving side of the event.
 */
#include "framework/example/examples.h"

#include <memory>

#include "engine/runtime/ref.h"
#include "framework/async/real_time_delay.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Example {

using Fw::Event::Interface::EventListener;
using Fw::Event::Interface::EventPtr;

namespace {
// Completes `self` after a real-time delay. The delay holds `keep`, so a command nobody else
// keeps still reports; one on the stack that is gone by then is skipped.
void CompleteLater(Fw::Command::BaseCommand& self, std::shared_ptr<void> keep, int ms, const char* warning) {
  engine::Ref<Fw::Command::BaseCommand> command(&self);
  Fw::Async::RealTimeDelay::Start(self.GetService<Fw::Async::Interface::IAsyncService>(), ms,
                                  [command, keep, warning] {
                                    if (!command) return;
                                    // Logged when the delay ends, not when Execute runs, although
                                    // the texts passed in say "OnExecute".
                                    command->LogWarning(warning);
                                    command->Complete();
                                  });
}
}  // namespace

void A_ExampleCommand::OnExecute(const EventPtr&) {
  LogWarning("A_ExampleCommand OnExecute");
  Fire("BindExample", std::make_shared<ExampleEvent>());
  Complete();
}

void B_ExampleCommand::OnExecute(const EventPtr&) { CompleteLater(*this, KeepUntilReported(), 2000, "ExampleCommand2 OnExecute"); }

void C_ExampleCommand::OnExecute(const EventPtr&) { CompleteLater(*this, KeepUntilReported(), 1000, "ExampleCommand3 OnExecute"); }

void BindExampleCommand::OnExecute(const EventPtr& e) {
  // The cast gives null for a null event or one of another type, so nothing is logged then.
  if (auto example = std::dynamic_pointer_cast<ExampleEvent>(e))
    LogWarning("BindExampleCommand OnExecute " + example->Message);
}

void TestMediator::OnEnable() { Subscribe("BindExample", EventListener::Of(this, &TestMediator::OnProcess)); }

// Uses the same event name, object and method as OnEnable; change the two together.
void TestMediator::OnDisable() { Unsubscribe("BindExample", EventListener::Of(this, &TestMediator::OnProcess)); }

void TestMediator::OnProcess(const EventPtr&) { LogWarning("TestMediator.OnProcess"); }

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Example
