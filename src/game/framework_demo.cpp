/*
 * Runs example commands in a headless scene and formats what happened as text. RunFrameworkDemo
 * replaces the log sinks with one that gathers entries into the result, executes a single command,
 * then times a chain and a group, and finally resets the clock and sinks. FrameworkDemoReport
 * works from that result alone.
 */
#include "game/framework_demo.h"

#include <cstdio>
#include <memory>

#include "engine/runtime/engine.h"
#include "framework/async/real_time_delay.h"
#include "framework/command/base_command.h"
#include "framework/example/examples.h"
#include "framework/startup.h"

namespace topple {

namespace {

namespace Fw = KelvoStandardUtils::NeloFramework::Scripts::Core;
namespace Ex = KelvoStandardUtils::NeloFramework::Scripts::Example;

// Keeps warnings with their times, counts errors and echoes them to stderr, and drops other
// levels. It holds only a reference, so the result must outlive it.
class DemoSink : public engine::LogSink {
 public:
  explicit DemoSink(FrameworkDemoResult& r) : result_(r) {}
  void Write(const engine::LogEntry& e) override {
    if (e.level == engine::LogLevel::Warning) result_.warnings.push_back({e.time, e.text});
    if (e.level == engine::LogLevel::Error) {
      ++result_.errors;
      std::fprintf(stderr, "error: %s\n", e.text.c_str());
    }
  }

 private:
  FrameworkDemoResult& result_;
};

// Runs `composite` of A, B, C to completion; returns the game times it started and completed at.
template <class Composite>
void RunComposite(engine::Scene& scene, double& started, double& completed) {
  auto composite = std::make_shared<Composite>();
  composite->Add(std::make_shared<Ex::A_ExampleCommand>());
  composite->Add(std::make_shared<Ex::B_ExampleCommand>());
  composite->Add(std::make_shared<Ex::C_ExampleCommand>());
  bool done = false;
  // Subscribed before Execute, so a completion raised inside that call is still caught. The
  // address of `done` serves as the key.
  composite->OnCompleted().Add(engine::Multicast<Fw::Command::Interface::ICommand*>::Key{&done, {}},
                               [&](Fw::Command::Interface::ICommand*) {
                                 done = true;
                                 completed = engine::Time::time();
                               });
  started = engine::Time::time();
  composite->Execute(nullptr);
  // If completion never arrives, `completed` keeps the caller's -1, which the report reads as
  // unfinished.
  scene.RunUntil([&] { return done; }, 60 * 10);
}

}  // namespace

FrameworkDemoResult RunFrameworkDemo() {
  FrameworkDemoResult result;
  auto sink = std::make_shared<DemoSink>(result);
  engine::Log::ClearSinks();
  engine::Log::AddSink(sink);
  Fw::Async::RealTimeDelay::SetClock([] { return engine::Time::unscaledTime(); });
  {
    // The inner scope destroys the scene before the clock and sinks are reset, so entries logged
    // during teardown still reach the DemoSink.
    engine::Scene scene;
    KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
    scene.Load([](engine::Scene& s) { s.CreateGameObject("TestMediator").AddComponent<Ex::TestMediator>(); });
    scene.RunFrames(1);  // the deferred boot

    // No times are recorded for this one; only its log entries can show in the result.
    std::make_shared<Ex::A_ExampleCommand>()->Execute(nullptr);
    RunComposite<Fw::Command::CommandChain>(scene, result.chainStarted, result.chainCompleted);
    RunComposite<Fw::Command::CommandGroup>(scene, result.groupStarted, result.groupCompleted);
  }
  Fw::Async::RealTimeDelay::SetClock(nullptr);
  // The sink refers to the local `result`, so it has to leave the log before this function
  // returns.
  engine::Log::ResetSinks();
  return result;
}

std::string FrameworkDemoReport(const FrameworkDemoResult& r) {
  std::string out = "Framework demo: A_ExampleCommand, then a CommandChain and a CommandGroup of A, B and C\n";
  char buf[256];
  for (auto& w : r.warnings) {
    std::snprintf(buf, sizeof buf, "  %7.3f s  %s\n", w.gameTime, w.text.c_str());
    out += buf;
  }
  auto span = [&](const char* name, double from, double to) {
    // A negative end marks a run that never completed; otherwise 1.000 to 3.500 prints "after
    // 2.500 s".
    if (to < 0) std::snprintf(buf, sizeof buf, "%s started at %.3f s and did not complete\n", name, from);
    else std::snprintf(buf, sizeof buf, "%s started at %.3f s, completed at %.3f s (after %.3f s)\n", name, from, to, to - from);
    out += buf;
  };
  span("CommandChain", r.chainStarted, r.chainCompleted);
  span("CommandGroup", r.groupStarted, r.groupCompleted);
  return out;
}

}  // namespace topple
