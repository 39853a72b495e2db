// The program's class catalogue: the framework's classes in declaration order, each with the
// marks it declares itself and every interface it implements (with what each extends).
#include "framework/async/async_service.h"
#include "framework/command/base_command.h"
#include "framework/command/command_service.h"
#include "framework/event/event_dispatcher_service.h"
#include "framework/example/examples.h"
#include "framework/log/logger_service.h"
#include "framework/other/swerve_service.h"
#include "framework/service_locator/class_catalogue.h"
#include "framework/service_locator/service_locator.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator {

namespace {
using Interface::IService;
using Interface::IServiceLayer;
using Event::Interface::IEventLayer;
using Event::Interface::IEventDispatcherService;
using Event::Interface::IEvent;
using Command::Interface::ICommand;
using Command::Interface::ICommandService;
using Log::ILoggerService;
using Async::Interface::IAsyncService;
using Other::ISwerveService;
namespace Ex = ::KelvoStandardUtils::NeloFramework::Scripts::Example;
namespace Ot = ::KelvoStandardUtils::NeloFramework::Scripts::Other;

// The interface lists are written by hand, and the locator relies on them to find what a service
// is requested as. A class marked Service needs exactly one interface that names IService among
// its bases, such as Iface<ISwerveService, IService>(). The bare Iface<IService>() beside it has
// no bases listed, so it is not counted as a second one.
ClassCatalogue Build() {
  // Interfaces every mono/plain layer implements.
  const auto layer = Iface<IServiceLayer>();
  // These shared descriptions are copied into every entry that lists them, so the entries do not
  // depend on the locals after Build returns.
  const auto eventLayer = Iface<IEventLayer>();
  const auto command = Iface<ICommand>();
  // Entry order matters: services are registered and eagerly started in this order, unless an
  // earlier service requests a later one first. Exactly one entry may carry BootGame, because the
  // locator throws on none or on two.
  return {
      Class<Ot::SwerveService>().Service(false).Implements(
          {Iface<ISwerveService, IService>(), Iface<IService>(), eventLayer, layer}),
      Class<Ot::PlayerMediator>().Implements({eventLayer, layer}),
      Class<Ot::SwerveEvent>().Implements({Iface<IEvent>()}),
      Class<Log::LoggerService>().Service(false).Implements({Iface<ILoggerService, IService>(), Iface<IService>()}),
      Class<Event::Service::EventDispatcherService>().Service(false).Implements(
          {Iface<IEventDispatcherService, IService, IEventLayer>(), Iface<IService>(), eventLayer}),
      Class<Command::Service::CommandService>().Service(false).Implements(
          {Iface<ICommandService, IService>(), Iface<IService>(), eventLayer, layer}),
      Class<Command::CommandChain>().Implements({command, eventLayer, layer}),
      Class<Command::CommandGroup>().Implements({command, eventLayer, layer}),
      Class<Async::Service::AsyncService>().Service(false).Implements(
          {Iface<IAsyncService, IService>(), Iface<IService>(), eventLayer, layer}),
      Class<Ex::A_ExampleCommand>().Implements({command, eventLayer, layer}),
      Class<Ex::B_ExampleCommand>().Implements({command, eventLayer, layer}),
      Class<Ex::C_ExampleCommand>().Implements({command, eventLayer, layer}),
      Class<Ex::BindExampleCommand>().BindEvent("BindExample").Implements({command, eventLayer, layer}),
      Class<Ex::ExampleEvent>().Implements({Iface<IEvent>()}),
      Class<Ex::TestMediator>().Implements({eventLayer, layer}),
      Class<Ex::GameBoot>().BootGame(),
  };
}
}  // namespace

const ClassCatalogue& ProgramCatalogue() {
  // Built on the first call and shared afterwards. The locator takes its catalogue by value, so it
  // works on its own copy and keeps no pointers into this one.
  static const ClassCatalogue catalogue = Build();
  return catalogue;
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator
