/*
 * Drives a fresh scene frame by frame and records which deferred actions ran, how often and in
 * what order, so that every service given as a Host is held to the same behaviour. Cases queue
 * work through svc() and look at the component's object, last batch and pending queues through
 * impl(). Most expectations come in pairs: one right after queuing or after too few frames, and
 * one after the frame that should run the action.
 */
#pragma once
// Behaviour cases shared by both deferred-action services (the scene's and the framework's).
// A Host provides Build(scene), Ops() (the service as its users reach it) and Impl() (the
// concrete component).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/engine.h"

template <class Host>
class DeferredActions : public ::testing::Test {
 protected:
  // The statics are reset before the scene exists, so the host is built on a clean engine state.
  void SetUp() override {
    engine::ResetEngineStatics();
    scene_ = std::make_unique<engine::Scene>();
    host_.Build(*scene_);
  }
  // The scene goes first, while the engine state its components may use is still in place. svc()
  // and impl() are not to be used after this.
  void TearDown() override {
    scene_.reset();
    engine::ResetEngineStatics();
  }
  auto& svc() { return host_.Ops(); }
  auto& impl() { return host_.Impl(); }
  void Frame(float dt = 1.0f / 60.0f) { scene_->Step(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  engine::ScopedLogCapture log_;
  std::unique_ptr<engine::Scene> scene_;
  Host host_;
};

TYPED_TEST_SUITE_P(DeferredActions);

// Even a wait that is already over must not run inside the call itself; the extra frames show that
// it does not repeat.
TYPED_TEST_P(DeferredActions, WaitOfZeroOrLessRunsOnceOnALaterFrame) {
  for (float seconds : {0.0f, -1.0f}) {
    int runs = 0;
    this->svc().WaitForSecond(seconds, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << seconds;
    this->Frame();
    EXPECT_EQ(runs, 1) << seconds;
    this->Frames(3);
    EXPECT_EQ(runs, 1) << seconds;
  }
}

// At scale 2 a frame adds 1/30 s of game time. The checks stand at 25 and 31 frames because frame
// 30 falls on 1 s itself, where rounding would decide.
TYPED_TEST_P(DeferredActions, WaitCountsScaledGameTime) {
  int runs = 0;
  engine::Time::SetTimeScale(0);
  this->svc().WaitForSecond(1, [&] { ++runs; });
  this->Frames(120);  // two real seconds at a standstill
  EXPECT_EQ(runs, 0);
  engine::Time::SetTimeScale(2);
  this->Frames(25);  // 0.83 s of game time
  EXPECT_EQ(runs, 0);
  this->Frames(6);  // past 1 s of game time, in about half a real second
  EXPECT_EQ(runs, 1);
}

// Switching the object off drops the wait for good instead of pausing it. Each run of 30 frames is
// half a second, well past the 0.1 s asked for, so a paused wait would show up after the object is
// on again.
TYPED_TEST_P(DeferredActions, WaitIsDroppedWithItsObject) {
  int runs = 0;
  this->svc().WaitForSecond(0.1f, [&] { ++runs; });
  this->impl().gameObject().SetActive(false);
  this->Frames(30);
  this->impl().gameObject().SetActive(true);
  this->Frames(30);
  EXPECT_EQ(runs, 0);
}

// A wait tied to an owner hands the owner to its action and does not run once it is gone.
TYPED_TEST_P(DeferredActions, WaitTiedToAnOwnerRunsOnlyWhileItLives) {
  engine::GameObject& kept = this->scene_->CreateGameObject("kept");
  engine::GameObject& gone = this->scene_->CreateGameObject("gone");
  std::vector<std::string> ran;
  for (engine::GameObject* owner : {&kept, &gone})
    this->svc().WaitForSecond(*owner, 0.1f, [&](engine::GameObject& o) { ran.push_back(o.name()); });
  // Destroyed before any frame passes, so the wait is still pending when its owner goes.
  this->scene_->Destroy(&gone);
  this->Frames(30);
  EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}

// The running batch is closed to new actions. Otherwise an action that queues itself again would
// keep its tick from ever ending.
TYPED_TEST_P(DeferredActions, ActionQueuedDuringABatchWaitsForTheNextTick) {
  std::vector<std::string> trace;
  this->svc().ExecuteInUpdate([&] {
    trace.push_back("a");
    this->svc().ExecuteInUpdate([&] { trace.push_back("b"); });
  });
  this->Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
  this->Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
}

TYPED_TEST_P(DeferredActions, EachTickRunsItsQueueInOrderOnce) {
  std::vector<std::string> trace;
  // `s` is captured by value, since the loop variable is gone by the time the action runs.
  for (const char* s : {"1", "2", "3"}) this->svc().ExecuteInLateUpdate([&trace, s] { trace.push_back(std::string("late") + s); });
  this->svc().ExecuteInUpdate([&] { trace.push_back("update"); });
  this->svc().ExecuteInFixedUpdate([&] { trace.push_back("fixed"); });
  this->Frame(0.05f);  // two fixed steps: the fixed action runs in the first only
  // The actions were queued late, update, fixed; the trace shows that the frame's phases set the
  // order between queues, and queuing order counts only within one.
  EXPECT_EQ(trace, (std::vector<std::string>{"fixed", "update", "late1", "late2", "late3"}));
  this->Frames(3);
  EXPECT_EQ(trace.size(), 5u);
}

// The batch is the record of the last actions run, not a list of waiting ones. An empty tick
// leaves it alone, and the next tick with work replaces it, here from two entries to one.
TYPED_TEST_P(DeferredActions, IdleTickLeavesTheLastBatch) {
  this->svc().ExecuteInUpdate([] {});
  this->svc().ExecuteInUpdate([] {});
  this->Frame();
  EXPECT_EQ(this->impl().UpdateBatch().size(), 2u);
  EXPECT_TRUE(this->impl().NothingPendingForUpdate());
  this->Frames(2);
  EXPECT_EQ(this->impl().UpdateBatch().size(), 2u);
  this->svc().ExecuteInUpdate([] {});
  this->Frame();
  EXPECT_EQ(this->impl().UpdateBatch().size(), 1u);
}

// A throwing action takes the rest of its batch with it, but the error stays inside the frame and
// the service goes on working.
TYPED_TEST_P(DeferredActions, ErrorEndsTheBatchAndReachesTheLog) {
  std::vector<std::string> trace;
  this->svc().ExecuteInUpdate([&] { trace.push_back("before"); });
  this->svc().ExecuteInUpdate([] { throw std::runtime_error("boom in a batch"); });
  this->svc().ExecuteInUpdate([&] { trace.push_back("after"); });
  this->Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"before"}));
  EXPECT_TRUE(this->log_->Contains("boom in a batch"));
  EXPECT_FALSE(this->log_->Texts(engine::LogLevel::Error).empty());
  // A frame with nothing newly queued: "after" would run here if it had been postponed rather than
  // dropped.
  this->Frame();
  this->svc().ExecuteInUpdate([&] { trace.push_back("next"); });
  this->Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "next"}));
}

// The routine gets its step number, starting at 0. NextFrame brings it back one frame later with
// 1, and Done ends it.
TYPED_TEST_P(DeferredActions, CoroutineStartsAtTheNextTick) {
  std::vector<int> steps;
  this->svc().ExecuteCoroutine(std::make_unique<engine::StepRoutine>([&](int step) {
    steps.push_back(step);
    return step == 0 ? engine::Wait::NextFrame() : engine::Wait::Done();
  }));
  EXPECT_TRUE(steps.empty());
  this->Frame();
  EXPECT_EQ(steps, (std::vector<int>{0}));
  this->Frame();
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
}

// The error is thrown at the call, while the faulty caller is still on the stack, not later in a
// tick.
TYPED_TEST_P(DeferredActions, MissingActionIsRefusedWithItsOwnText) {
  auto& s = this->svc();
  const struct {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { s.WaitForSecond(1, nullptr); }, "AsyncService.WaitForSecond() action is null"},
      {[&] { s.ExecuteInUpdate(nullptr); }, "AsyncService.ExecuteInUpdate() action is null"},
      {[&] { s.ExecuteInLateUpdate(nullptr); }, "AsyncService.ExecuteInLateUpdate() action is null"},
      {[&] { s.ExecuteInFixedUpdate(nullptr); }, "AsyncService.ExecuteInFixedUpdate() action is null"},
  };
  for (auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // A refused action must not leave an empty entry behind for a tick to call.
  EXPECT_TRUE(this->impl().NothingPendingForUpdate());
  EXPECT_TRUE(this->impl().NothingPendingForLateUpdate());
  EXPECT_TRUE(this->impl().NothingPendingForFixedUpdate());
}

// Producers on several threads while the main thread keeps ticking: nothing lost, nothing run
// twice, each producer's actions in its own order, all on the main thread.
TYPED_TEST_P(DeferredActions, QueuesAcceptActionsFromOtherThreads) {
  constexpr int kThreads = 4, kPerThread = 500;
  const std::thread::id mainThread = std::this_thread::get_id();
  // Needs no lock: the actions fill it and ran() reads it on the main thread. The counter beside
  // it is atomic because it counts the very runs that happen elsewhere.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain{0};
  std::vector<std::thread> producers;
  auto& s = this->svc();
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        auto record = [&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          seen[t].push_back(i);
        };
        // Spreads each producer's numbers over the three queues: 0, 3, 6 go to update, 1, 4, 7 to
        // late update, 2, 5, 8 to fixed update.
        switch (i % 3) {
          case 0: s.ExecuteInUpdate(record); break;
          case 1: s.ExecuteInLateUpdate(record); break;
          default: s.ExecuteInFixedUpdate(record); break;
        }
      }
    });
  // Tick while they produce, then until everything ran.
  auto ran = [&] {
    int total = 0;
    for (auto& v : seen) total += static_cast<int>(v.size());
    return total;
  };
  // The frame limit turns a lost action into a failed size check instead of an endless loop.
  for (int frame = 0; frame < 20000 && ran() < kThreads * kPerThread; ++frame) this->Frame(0.03f);
  for (auto& p : producers) p.join();
  // With all producers joined, these frames run whatever is left and give a repeated action the
  // chance to show as a size above 500.
  this->Frames(2);
  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
    // Within one tick kind the producer's order holds.
    for (int kind = 0; kind < 3; ++kind) {
      // Starts below the first number, 0. The strict comparison then catches a repeat as well as a
      // swap.
      int last = -1;
      for (int v : seen[t])
        if (v % 3 == kind) {
          EXPECT_GT(v, last);
          last = v;
        }
    }
  }
}

// A new case has to be named here too, or GoogleTest stops with an error about the unlisted test.
REGISTER_TYPED_TEST_SUITE_P(DeferredActions, WaitOfZeroOrLessRunsOnceOnALaterFrame, WaitCountsScaledGameTime,
                            WaitIsDroppedWithItsObject, WaitTiedToAnOwnerRunsOnlyWhileItLives,
                            ActionQueuedDuringABatchWaitsForTheNextTick,
                            EachTickRunsItsQueueInOrderOnce, IdleTickLeavesTheLastBatch,
                            ErrorEndsTheBatchAndReachesTheLog, CoroutineStartsAtTheNextTick,
                            MissingActionIsRefusedWithItsOwnText, QueuesAcceptActionsFromOtherThreads);
