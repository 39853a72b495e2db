#include "framework/example/examples.h"

#include <memory>

#include "framework/async/real_time_delay.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Example {

using Fw::Event::Interface::EventListener;
using Fw::Event::Interface::EventPtr;

namespace {
// Completes `self` after a real-time delay. The delay holds the command, so a command nobody
// else keeps still reports; a command on the stack must outlive its delay.
void CompleteLater(Fw::Command::BaseCommand& self, std::shared_ptr<Fw::Command::BaseCommand> hold, int ms,
                   const char* warning) {
  auto* raw = &self;
  Fw::Async::RealTimeDelay::Start(self.GetService<Fw::Async::Interface::IAsyncService>(), ms,
                                  [raw, hold, warning] {
                                    raw->LogWarning(warning);
                                    raw->Complete();
                                  });
}
}  // namespace

void A_ExampleCommand::OnExecute(const EventPtr&) {
  LogWarning("A_ExampleCommand OnExecute");
  Fire("BindExample", std::make_shared<ExampleEvent>());
  Complete();
}

void B_ExampleCommand::OnExecute(const EventPtr&) { CompleteLater(*this, SelfOrEmpty(), 2000, "ExampleCommand2 OnExecute"); }

void C_ExampleCommand::OnExecute(const EventPtr&) { CompleteLater(*this, SelfOrEmpty(), 1000, "ExampleCommand3 OnExecute"); }

void BindExampleCommand::OnExecute(const EventPtr& e) {
  if (auto example = std::dynamic_pointer_cast<ExampleEvent>(e))
    LogWarning("BindExampleCommand OnExecute " + example->Message);
}

void TestMediator::OnEnable() { Subscribe("BindExample", EventListener::Of(this, &TestMediator::OnProcess)); }

void TestMediator::OnDisable() { Unsubscribe("BindExample", EventListener::Of(this, &TestMediator::OnProcess)); }

void TestMediator::OnProcess(const EventPtr&) { LogWarning("TestMediator.OnProcess"); }

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Example
