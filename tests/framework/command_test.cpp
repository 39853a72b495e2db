/*
 * Checks how commands, chains and groups run, complete, cancel, trace and get freed, and how
 * commands are bound to events. Test commands and the handlers set by Watch write to one shared
 * journal, so a single comparison shows the order of runs and completions. Chains and groups learn
 * of progress through their commands' completion events, which is why the later tests look closely
 * at who keeps whom alive.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/async/i_async_service.h"
#include "framework/command/base_command.h"
#include "framework/command/command_service.h"
#include "framework/event/event_dispatcher_service.h"
#include "framework/example/examples.h"
#include "framework/framework_fixture.h"
#include "framework/log/i_logger_service.h"

namespace {

namespace Fw = KelvoStandardUtils::NeloFramework::Scripts::Core;
namespace Ex = KelvoStandardUtils::NeloFramework::Scripts::Example;
namespace SL = Fw::ServiceLocator;
using Fw::Command::BaseCommand;
using Fw::Command::CommandChain;
using Fw::Command::CommandGroup;
using Fw::Command::Interface::ICommand;
using Fw::Event::Interface::EventPtr;

// Shared by the tests and by the handlers that Watch installs. SetUp empties it, and a test that
// loops over cases has to clear it itself.
std::vector<std::string> journal;

// Completes when the test says so; `immediate` ones complete inside Execute.
class Step : public BaseCommand {
 public:
  explicit Step(std::string name, bool immediate = false) : name_(std::move(name)), immediate_(immediate) {}
  void OnExecute(const EventPtr&) override {
    journal.push_back(name_ + " runs");
    if (immediate_) Complete();
  }
  // Writes its line before calling the base, so the command's own entry comes ahead of whatever
  // the cancel event sets off.
  void Cancel() override {
    journal.push_back(name_ + " cancelled");
    BaseCommand::Cancel();
  }

 private:
  std::string name_;
  bool immediate_;
};

class Commands : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    journal.clear();
    SL::InitServiceLocator::LoadMain();
  }
  template <class C>
  void Watch(C& c, const std::string& name) {
    // The two handlers use different key numbers, 1 and 2, for the same owner. They capture a copy
    // of the name and no pointer to the command, so watching does not keep it alive.
    c.OnCompleted().Add(engine::Multicast<ICommand*>::Key{&c, {1}}, [name](ICommand*) { journal.push_back(name + " completed"); });
    c.OnCanceled().Add(engine::Multicast<ICommand*>::Key{&c, {2}}, [name](ICommand*) { journal.push_back(name + " canceled"); });
  }
  std::vector<std::string> Traces() {
    std::vector<std::string> out;
    auto& h = locator().GetService<Fw::Log::ILoggerService>().LogHistories();
    // The history holds the newest entry first; walking it backwards gives the lines in the order
    // they were written.
    for (auto it = h.rbegin(); it != h.rend(); ++it) out.push_back(it->msg);
    return out;
  }
};

// A chain finds nothing left to run and completes. A group completes when one of its commands
// reports, and with none there is no report, so its trace has no Complete line.
TEST_F(Commands, EmptyChainCompletesAtOnceEmptyGroupNever) {
  auto chain = std::make_shared<CommandChain>();
  auto group = std::make_shared<CommandGroup>();
  Watch(*chain, "chain");
  Watch(*group, "group");
  chain->Execute(nullptr);
  group->Execute(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"chain completed"}));
  EXPECT_EQ(Traces(), (std::vector<std::string>{"CommandChain Execute (Time:0ms)", "CommandChain Complete at (Time:0ms)",
                                                "CommandGroup Execute (Time:0ms)"}));
}

TEST_F(Commands, TraceLinesCarryTheGameClock) {
  // A step of 1/16 s is exact in binary, so twelve of them add up to 0.75 with no rounding in the
  // text.
  scene_->RunFrames(12, 0.0625f);  // exactly 0.75 s
  auto s = std::make_shared<Step>("s");
  s->Execute(nullptr);
  s->Cancel();
  s->Complete();
  EXPECT_EQ(Traces(), (std::vector<std::string>{"Step Execute (Time:0.75ms)", "Step Cancel (Time:0.75ms)",
                                                "Step Complete at (Time:0.75ms)"}));
  // 0.0625 times 1599988 is 99999.25, which with the 0.75 already on the clock makes exactly
  // 100000.
  engine::Time::SetTimeScale(1599988);  // one frame of 0.0625 s brings the clock to 100000 s
  Frame(0.0625f);
  s->Execute(nullptr);
  EXPECT_EQ(Traces().back(), "Step Execute (Time:100000ms)");
}

// The value is narrowed to a float and written with the fewest digits that read back as that
// float, but without an exponent. So 1/60 ends in 68, and 16777217 becomes its even neighbour.
TEST(CommandClock, PlainDigitsForEveryValueTheClockReaches) {
  const struct {
    double seconds;
    const char* text;
  } rows[] = {
      {0, "0"},
      {0.75, "0.75"},
      {1.0 / 60, "0.016666668"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {100000, "100000"},        // the shortest round-trip form reads 1e+05
      {123456.7, "123456.7"},
      {86400.25, "86400.25"},
      {16777217, "16777216"},     // beyond 2^24 the float keeps even seconds only
      {1e10, "10000000000"},
      {3.4028234663852886e38, "340282346638528859811704183484516925440"},
  };
  for (auto& row : rows) EXPECT_EQ(Fw::Command::ClockText(row.seconds), row.text) << row.seconds;
}

// Each command completes inside its own Execute, which starts the next one from within that call.
// The chain has therefore emptied itself by the time the outer Execute returns.
TEST_F(Commands, ChainOfImmediateCommandsRunsNestedBeforeExecuteReturns) {
  auto chain = std::make_shared<CommandChain>();
  Watch(*chain, "chain");
  for (const char* n : {"a", "b", "c"}) chain->Add(std::make_shared<Step>(n, true));
  chain->Execute(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"a runs", "b runs", "c runs", "chain completed"}));
  EXPECT_TRUE(chain->pending().empty());
}

TEST_F(Commands, ChainWaitsForEachCompletionAndCountsItOnce) {
  auto chain = std::make_shared<CommandChain>();
  Watch(*chain, "chain");
  auto a = std::make_shared<Step>("a");
  auto b = std::make_shared<Step>("b");
  chain->Add(a);
  chain->Add(b);
  chain->Execute(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"a runs"}));
  a->Complete();
  // If this second report counted, it would be taken for b's and the chain would complete too
  // early.
  a->Complete();  // the chain stopped listening at the first
  EXPECT_EQ(journal, (std::vector<std::string>{"a runs", "b runs"}));
  b->Complete();
  EXPECT_EQ(journal, (std::vector<std::string>{"a runs", "b runs", "chain completed"}));
}

TEST_F(Commands, CancelledChainCancelsItsFrontAndGoesOnIfItCompletesAnyway) {
  auto chain = std::make_shared<CommandChain>();
  Watch(*chain, "chain");
  auto a = std::make_shared<Step>("a");
  chain->Add(a);
  chain->Add(std::make_shared<Step>("b", true));
  chain->Execute(nullptr);
  // Cancel goes to the front command alone, so b gets no cancelled entry. The queue is kept, and a
  // late completion of a still moves the chain on.
  chain->Cancel();
  EXPECT_EQ(journal, (std::vector<std::string>{"a runs", "a cancelled", "chain canceled"}));
  a->Complete();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a runs", "a cancelled", "chain canceled", "b runs", "chain completed"}));
}

TEST_F(Commands, GroupStartsAllAndCompletesOnceWhenEveryOneHas) {
  auto group = std::make_shared<CommandGroup>();
  Watch(*group, "group");
  auto later = std::make_shared<Step>("later");
  // This one completes while the group is still starting the others. The group must measure
  // against its full size, 2, and not against those started so far, or it would complete before
  // later runs.
  group->Add(std::make_shared<Step>("now", true));
  group->Add(later);
  group->Execute(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"now runs", "later runs"}));
  group->Cancel();  // only the group's own event
  EXPECT_EQ(journal, (std::vector<std::string>{"now runs", "later runs", "group canceled"}));
  later->Complete();
  // A repeated completion is not counted again, so the total stays at 2 and the group completes
  // once.
  later->Complete();
  EXPECT_EQ(journal, (std::vector<std::string>{"now runs", "later runs", "group canceled", "group completed"}));
  EXPECT_EQ(group->completedCount(), 2);
}

// Completes at the next frame through the framework's deferred actions, which hold it (and
// whatever waits on it) until then.
class NextFrame : public Step {
 public:
  using Step::Step;
  void OnExecute(const EventPtr& e) override {
    Step::OnExecute(e);
    // The lambda uses a bare this, and keep is what makes it valid: it holds the command until the
    // action has run, even if the test has let go of everything.
    GetService<Fw::Async::Interface::IAsyncService>().ExecuteInUpdate(
        [this, keep = KeepUntilReported()] { Complete(); });
  }
};

TEST_F(Commands, CompositeNobodyKeepsFinishesWhenItsPendingCommandReports) {
  // Both kinds give the same journal for different reasons. The chain starts b after a reports in
  // the next frame; the group starts b at once and then waits for a.
  for (bool chain : {true, false}) {
    SCOPED_TRACE(chain ? "chain" : "group");
    journal.clear();
    std::weak_ptr<BaseCommand> gone;
    {
      std::shared_ptr<BaseCommand> composite;
      if (chain) {
        auto c = std::make_shared<CommandChain>();
        c->Add(std::make_shared<NextFrame>("a"));
        c->Add(std::make_shared<Step>("b", true));
        composite = c;
      } else {
        auto g = std::make_shared<CommandGroup>();
        g->Add(std::make_shared<NextFrame>("a"));
        g->Add(std::make_shared<Step>("b", true));
        composite = g;
      }
      Watch(*composite, "composite");
      composite->Execute(nullptr);
      // The inner scope ends next and drops the test's last strong pointer, so from there on only
      // the pending action can keep the composite alive.
      gone = composite;
    }
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a runs", "b runs", "composite completed"}));
    // Nothing holds it once it has finished (the async service keeps its last batch until the
    // next tick with work).
    locator().GetService<Fw::Async::Interface::IAsyncService>().ExecuteInUpdate([] {});
    Frame();
    EXPECT_TRUE(gone.expired());
  }
}

// Composites whose commands can no longer report (nothing holds them but the composite) are
// freed with their last holder: no ownership cycle through the completion handlers.
TEST_F(Commands, CompositesThatCanNoLongerFinishGoWithTheirLastHolder) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<BaseCommand>()> make;
  } cases[] = {
      {"cancelled chain",
       [] {
         auto c = std::make_shared<CommandChain>();
         c->Add(std::make_shared<Step>("a"));
         c->Add(std::make_shared<Step>("b"));
         c->Execute(nullptr);
         c->Cancel();
         return c;
       }},
      {"group holding a bound command",
       [] {
         auto g = std::make_shared<CommandGroup>();
         g->Add(std::make_shared<Ex::BindExampleCommand>());
         g->Add(std::make_shared<Step>("now", true));
         g->Execute(nullptr);
         return g;
       }},
      {"chain never executed",
       [] {
         auto c = std::make_shared<CommandChain>();
         c->Add(std::make_shared<Step>("a"));
         return c;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<BaseCommand> held = c.make();
    std::weak_ptr<BaseCommand> watch = held;
    // The test's last strong pointer goes here. A completion handler that owned its composite
    // would close a loop, composite to command and back, and the weak pointer would not expire.
    held.reset();
    EXPECT_TRUE(watch.expired());
  }
}

// A composite or a delayed command that is not shared lives exactly as long as its scope: a
// command completing after that scope does not call back into it.
TEST_F(Commands, CompositesOnTheStackAreNotCalledBackAfterTheirScope) {
  // The same command serves both composites, so its one completion would reach either of them if a
  // handler had outlived its scope.
  auto a = std::make_shared<Step>("a");
  auto b = std::make_shared<Step>("b", true);
  {
    CommandChain chain;
    Watch(chain, "chain");
    chain.Add(a);
    chain.Add(b);
    chain.Execute(nullptr);
  }
  {
    CommandGroup group;
    Watch(group, "group");
    group.Add(a);
    group.Execute(nullptr);
  }
  a->Complete();
  // Two runs, one per composite, and nothing more: b is not started and neither composite
  // completes.
  EXPECT_EQ(journal, (std::vector<std::string>{"a runs", "a runs"}));
}

TEST_F(Commands, BoundCommandIsAFreshInstancePerFire) {
  auto& bus = locator().GetService<Fw::Event::Interface::IEventDispatcherService>();
  auto e1 = std::make_shared<Ex::ExampleEvent>();
  auto e2 = std::make_shared<Ex::ExampleEvent>();
  e2->Message = "second";
  bus.Fire("BindExample", e1);
  bus.Fire("BindExample", e2);
  // Each event's own text arrives once and in order, so the second fire does not reuse the first
  // event.
  EXPECT_EQ(log_->Texts(engine::LogLevel::Warning),
            (std::vector<std::string>{"BindExampleCommand OnExecute My name is ExampleEvent",
                                      "BindExampleCommand OnExecute second"}));
  const auto traces = Traces();
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "BindExampleCommand Execute (Time:0ms)"), 2);
}

class NotACommand {};

TEST_F(Commands, BindingRefusesAClassThatIsNotACommand) {
  // Entries are bound in catalogue order, and the bad one stands between two good ones to show
  // where binding stops.
  SL::ClassCatalogue c = {
      SL::Class<Ex::BindExampleCommand>().BindEvent("Early").Implements({SL::Iface<ICommand>()}),
      SL::Class<NotACommand>().BindEvent("Broken"),
      SL::Class<Ex::BindExampleCommand>().BindEvent("Late").Implements({SL::Iface<ICommand>()}),
  };
  Fw::Command::Service::CommandService service(c);
  try {
    service.Initialize();
    // Reached only if Initialize does not throw, which would otherwise let the test pass without
    // checking the message.
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "ServiceLocator: NotACommand have to implement ICommand.");
  }
  auto& bus = dynamic_cast<Fw::Event::Service::EventDispatcherService&>(
      locator().GetService<Fw::Event::Interface::IEventDispatcherService>());
  // There is no rollback: the binding made before the throw stays, and the entry after it is not
  // reached.
  EXPECT_EQ(bus.ListenerCount("Early"), 1u);
  EXPECT_FALSE(bus.HasGroup("Late"));
}

}  // namespace
