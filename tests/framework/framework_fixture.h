/*
 * Gives a test an engine with reset statics, a new scene, helpers that step it frame by frame and
 * a search through the captured error log.
 */
#pragma once
// A fresh engine and scene per test, with the engine log captured.
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/engine.h"
#include "framework/async/real_time_delay.h"
#include "framework/service_locator/service_locator.h"

class FrameworkTest : public ::testing::Test {
 protected:
  using Locator = KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::ServiceLocator;

  void SetUp() override {
    engine::ResetEngineStatics();
    scene_ = std::make_unique<engine::Scene>();
  }
  void TearDown() override {
    // The scene is destroyed before the statics are reset, so its objects go while the engine
    // state they used is still there.
    scene_.reset();
    engine::ResetEngineStatics();
  }
  void Frame(float dt = 1.0f / 60.0f) { scene_->Step(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Dereferences the static instance, so a locator must have been set up first.
  Locator& locator() { return *Locator::Instance; }
  bool ErrorLogged(const std::string& fragment) {
    for (auto& t : log_->Texts(engine::LogLevel::Error))
      if (t.find(fragment) != std::string::npos) return true;
    return false;
  }

  engine::ScopedLogCapture log_;
  std::unique_ptr<engine::Scene> scene_;
};
