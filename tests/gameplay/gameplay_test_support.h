#pragma once
// A gameplay world for tests: fresh engine statics, the real shell built with one level
// from the gameplay templates, the gameplay services, recording haptics and analytics, and
// helpers to press, hold and release the pointer and to run game time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "gameplay/templates/gameplay_templates.h"
#include "platform/haptics.h"
#include "platform/level_analytics.h"
#include "ui/shell_scene_builder.h"

class Domino;
class PlayerStackController;
class PlayerBase;
class PlayerMoveController;
class PathWalker;
class FinishBrain;
class CameraBrain;
class CameraShake;

class GameplayWorld {
 public:
  // `levels` copies of the level make the shell's level list.
  explicit GameplayWorld(const gameplay::templates::LevelDesc& desc = gameplay::templates::TestLevelDesc(),
                         int levels = 1);
  ~GameplayWorld();

  engine::Scene& scene() { return *scene_; }
  ShellScene& shell() { return shell_; }
  engine::CaptureSink& log() { return *log_; }

  // The play button (enters the gameplay state).
  void Play();
  // Pointer down / up, applied at the next frame's input stage.
  void Press();
  void Release();
  // Runs frames of 1/60 s until `seconds` of unscaled time passed.
  void Run(float seconds);
  // Runs until `done` holds, at most `maxSeconds` of unscaled time; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds);

  PlayerStackController& stack();
  PlayerBase& player();
  PlayerMoveController& mover();
  PathWalker* walker();
  FinishBrain& finish();
  CameraBrain& cameraBrain();
  CameraShake& cameraShake();
  int stackCount();
  int laidCount();
  // Every domino under the level, switched on or off.
  std::vector<Domino*> AllDominoes();

  // Haptic patterns and level reports since construction.
  std::shared_ptr<platform::RecordingHaptics> haptics;
  std::shared_ptr<platform::RecordingLevelAnalytics> analytics;
  int FailReports() const;
  int CompleteReports() const;

 private:
  engine::ScopedLogCapture log_;
  std::unique_ptr<engine::Scene> scene_;
  ShellScene shell_;
};

// A level with just a short straight path and the player: for the stack, score and camera
// cases that need no gate or obstacle.
gameplay::templates::LevelDesc PlainLevel(int startDominoes, float length = 200);
