#pragma once
// Sample classes showing the framework's parts working together.
#include <string>

#include "framework/command/base_command.h"
#include "framework/event/i_event.h"
#include "framework/view/base_mediator.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Example {

namespace Fw = ::KelvoStandardUtils::NeloFramework::Scripts::Core;

// Warns, fires "BindExample" with a new ExampleEvent and completes, all inside Execute.
class A_ExampleCommand final : public Fw::Command::BaseCommand {
 protected:
  void OnExecute(const Fw::Event::Interface::EventPtr& e) override;
};

// Completes 2000 ms of real time after Execute (on the main thread).
class B_ExampleCommand final : public Fw::Command::BaseCommand {
 protected:
  void OnExecute(const Fw::Event::Interface::EventPtr& e) override;
};

// Completes 1000 ms of real time after Execute (on the main thread).
class C_ExampleCommand final : public Fw::Command::BaseCommand {
 protected:
  void OnExecute(const Fw::Event::Interface::EventPtr& e) override;
};

// Bound to "BindExample"; warns with the event's message. Never completes.
class BindExampleCommand final : public Fw::Command::BaseCommand {
 protected:
  void OnExecute(const Fw::Event::Interface::EventPtr& e) override;
};

class ExampleEvent final : public Fw::Event::Interface::IEvent {
 public:
  std::string Message = "My name is ExampleEvent";
};

// Warns on every "BindExample" while enabled.
class TestMediator final : public Fw::View::BaseMediator {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnProcess(const Fw::Event::Interface::EventPtr& e);
};

// The boot class; constructing it is the whole boot.
class GameBoot final {
 public:
  GameBoot() = default;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Example
