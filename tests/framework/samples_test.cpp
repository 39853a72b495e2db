/*
 * Runs the example commands and the example mediator in a booted framework and reads their
 * behaviour from the warnings they log. Delays follow now_, which the fixture owns, while frames
 * come from the scene; Tick advances both, so seconds of delay pass without real waiting.
 * Composites report their end through OnCompleted, which lets a test compare elapsed time as well
 * as log order.
 */
#include <memory>
#include <string>
#include <vector>

#include "framework/async/real_time_delay.h"
#include "framework/command/base_command.h"
#include "framework/example/examples.h"
#include "framework/framework_fixture.h"

namespace {

namespace Fw = KelvoStandardUtils::NeloFramework::Scripts::Core;
namespace Ex = KelvoStandardUtils::NeloFramework::Scripts::Example;
using Fw::Command::BaseCommand;
using Fw::Command::Interface::ICommand;

// The delays run on a clock the test moves: one sixtieth of a second per frame.
class Samples : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The lambda reads now_ through `this`, so it is valid only while this fixture lives. It is
    // installed before the services and the mediator exist, ahead of anything that could start a
    // delay.
    Fw::Async::RealTimeDelay::SetClock([this] { return now_; });
    Fw::ServiceLocator::InitServiceLocator::LoadMain();
    mediator_ = &scene_->CreateGameObject("Mediator").AddComponent<Ex::TestMediator>();
    Frame();  // boot
  }
  void Tick() {
    // The clock moves before the frame, so a delay due at the new time can already end in it.
    now_ += 1.0 / 60.0;
    Frame();
  }
  std::vector<std::string> Warnings() { return log_->Texts(engine::LogLevel::Warning); }

  // A start away from zero exposes code that takes the absolute reading for elapsed time.
  double now_ = 100;
  Ex::TestMediator* mediator_ = nullptr;
};

TEST_F(Samples, ChainAndGroupOfTheThreeCommands) {
  const std::string A = "A_ExampleCommand OnExecute";
  const std::string Bind = "BindExampleCommand OnExecute My name is ExampleEvent";
  const std::string Mediator = "TestMediator.OnProcess";
  // The figures fit waits of 2 s in the second command and 1 s in the third: one after the other
  // they take 3 s, side by side 2 s with the third reporting first. At time scale 0 the chain must
  // still take 3 s, since delays do not follow game time.
  const struct {
    bool chain;
    float timeScale;
    double seconds;
    std::vector<std::string> warnings;
  } cases[] = {
      {true, 1, 3.0, {A, Bind, Mediator, "ExampleCommand2 OnExecute", "ExampleCommand3 OnExecute"}},
      {false, 1, 2.0, {A, Bind, Mediator, "ExampleCommand3 OnExecute", "ExampleCommand2 OnExecute"}},
      {true, 0, 3.0, {A, Bind, Mediator, "ExampleCommand2 OnExecute", "ExampleCommand3 OnExecute"}},  // paused
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.chain ? "chain" : "group") + " at time scale " + std::to_string(c.timeScale));
    log_->Clear();
    engine::Time::SetTimeScale(c.timeScale);
    std::shared_ptr<BaseCommand> composite;
    // Captures composite by reference because it is still null here; the static casts hold since
    // the same flag picks the class created below.
    auto add = [&](auto cmd) {
      if (c.chain) std::static_pointer_cast<Fw::Command::CommandChain>(composite)->Add(cmd);
      else std::static_pointer_cast<Fw::Command::CommandGroup>(composite)->Add(cmd);
    };
    if (c.chain) composite = std::make_shared<Fw::Command::CommandChain>();
    else composite = std::make_shared<Fw::Command::CommandGroup>();
    add(std::make_shared<Ex::A_ExampleCommand>());
    add(std::make_shared<Ex::B_ExampleCommand>());
    add(std::make_shared<Ex::C_ExampleCommand>());
    double completedAfter = -1;
    const double start = now_;
    const double gameStart = engine::Time::time();
    composite->OnCompleted().Add(engine::Multicast<ICommand*>::Key{this, {}},
                                 [&](ICommand*) { completedAfter = now_ - start; });
    composite->Execute(nullptr);
    // 400 ticks are about 6.7 s, more than twice the longest case, so a composite that hangs fails
    // the check below instead of looping forever.
    for (int i = 0; i < 400 && completedAfter < 0; ++i) Tick();
    EXPECT_NEAR(completedAfter, c.seconds, 0.1);
    EXPECT_EQ(Warnings(), c.warnings);
    if (c.timeScale == 0) {
      EXPECT_EQ(engine::Time::time(), gameStart);
    }
  }
}

TEST_F(Samples, OtherPayloadsAndADisabledMediator) {
  struct Other : Fw::Event::Interface::IEvent {};
  auto& bus = locator().GetService<Fw::Event::Interface::IEventDispatcherService>();
  bus.Fire("BindExample", std::make_shared<Other>());
  // The bound command listens to the same name, as the last check shows, but stays silent for a
  // payload of another type.
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"TestMediator.OnProcess"}));
  mediator_->SetEnabled(false);
  log_->Clear();
  bus.Fire("BindExample", std::make_shared<Ex::ExampleEvent>());
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"BindExampleCommand OnExecute My name is ExampleEvent"}));
}

TEST_F(Samples, ErrorAfterADelayGoesToTheEngineLog) {
  class Throws : public BaseCommand {
    void OnExecute(const Fw::Event::Interface::EventPtr&) override {
      Fw::Async::RealTimeDelay::Start(GetService<Fw::Async::Interface::IAsyncService>(), 500,
                                      [] { throw std::runtime_error("late failure"); });
    }
  };
  auto t = std::make_shared<Throws>();
  // The exception is raised in a later frame, after Execute has returned, so the caller cannot
  // catch it and the log is the place to look.
  EXPECT_NO_THROW(t->Execute(nullptr));
  for (int i = 0; i < 40; ++i) Tick();
  EXPECT_TRUE(ErrorLogged("late failure"));
}

TEST_F(Samples, ADelayedCommandGoneBeforeItsDelayEndsIsSkipped) {
  {
    // The inner block ends the command's life before the first tick, with its delay still pending.
    // No warnings afterwards means the callback never ran on the dead object.
    Ex::B_ExampleCommand onTheStack;
    onTheStack.Execute(nullptr);
  }
  for (int i = 0; i < 180; ++i) Tick();  // 3 s
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(log_->Texts(engine::LogLevel::Error).empty()) << ::testing::PrintToString(log_->Texts());
}

}  // namespace
