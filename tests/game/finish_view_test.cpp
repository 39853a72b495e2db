// What the camera shows at the end of every shipped level: the runner on every frame of the
// move to the finish anchor, the wave up close from the tap to the results, and the whole
// laid line under the completed screen, each domino of it drawn clearly apart from the track
// it lies on.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "game/game_run.h"
#include "level/level_file.h"
#include "game_test_support.h"
#include "gameplay/domino.h"
#include "gameplay/domino_body.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/run_presenter.h"
#include "shell/game_states.h"

namespace {

// Normalised device coordinates of a world point seen by the scene's camera (z < -1 or w <= 0:
// behind the camera).
glm::vec4 Project(engine::Vec3 p) {
  engine::Camera* camera = engine::Scene::Current()->FindObjectOfType<engine::Camera>();
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  glm::vec4 clip = engine::render::CameraViewProjection(*camera, aspect) * glm::vec4(p, 1);
  return clip.w > 0 ? clip / clip.w : glm::vec4(9, 9, 9, 1);
}

// Inside the screen, shrunk by `margin` of its half-size.
bool OnScreen(engine::Vec3 p, float margin = 0) {
  const glm::vec4 n = Project(p);
  return std::abs(n.x) <= 1 - margin && std::abs(n.y) <= 1 - margin && n.z >= -1 && n.z <= 1;
}

bool InState(State* s) {
  auto* gm = engine::Scene::Current()->FindObjectOfType<GameManager>();
  return gm && gm->stateMachine().currentState() == s;
}

// The frame as the windowed game draws it (its fog included), at the game window's size.
struct Frame {
  static constexpr int kW = 540, kH = 960;
  std::vector<uint8_t> rgba;
  int at(glm::vec4 ndc, int channel) const {
    const int x = std::clamp(static_cast<int>((ndc.x + 1) / 2 * kW), 0, kW - 1);
    const int y = std::clamp(static_cast<int>((1 - ndc.y) / 2 * kH), 0, kH - 1);  // top row first
    return rgba[static_cast<size_t>((y * kW + x) * 4 + channel)];
  }
};

class ShippedLevel : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::render::WindowOptions options;
    options.visible = false;
    options.width = Frame::kW;
    options.height = Frame::kH;
    window_ = engine::render::Window::Open(options);
    if (window_) renderer_ = std::make_unique<engine::render::Renderer>(topple::GameRenderSettings());
  }
  // False without a display.
  bool Draw(engine::Scene& scene, Frame& frame) {
    if (!renderer_) return false;
    renderer_->Render(scene, Frame::kW, Frame::kH);
    int w = 0, h = 0;
    return renderer_->ReadPixels(frame.rgba, w, h) && w == Frame::kW && h == Frame::kH;
  }

 private:
  std::unique_ptr<engine::render::Window> window_;
  std::unique_ptr<engine::render::Renderer> renderer_;
};

}  // namespace

TEST_P(ShippedLevel, TheFinishShowsTheRunnerThroughTheMoveAndTheWholeLineAtTheEnd) {
  GameWorld w(UI_TYPE::Runner, GetParam());
  engine::Screen::SetSize(Frame::kW, Frame::kH);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  // A level's timing is not what this is about: the stack is topped up so the runner always
  // reaches the finish.
  ASSERT_TRUE(w.scene->RunUntil([] {
    if (PlayerStackController::Instance->activeDominos.size() < 40) PlayerBase::Instance()->AddScore(40);
    return FinishBrain::Instance() && FinishBrain::Instance()->isFinishTrigged;
  }, 60 * 120))
      << "failed: " << InState(LevelFailedState::Instance) << " stack " << PlayerStackController::Instance->activeDominos.size()
      << " at " << PlayerMoveController::Instance()->transform().position().z;
  w.Up();
  // From the finish contact to the tap: the camera's move to the finish anchor and the turn.
  engine::Transform& runner = PlayerMoveController::Instance()->transform();
  int frames = 0;
  const auto& line = PlayerStackController::Instance->falseDominos;
  ASSERT_GT(line.size(), 10u);
  const size_t least = std::min<size_t>(line.size(), 8);
  auto seenOf = [&line] {
    return static_cast<size_t>(
        std::count_if(line.begin(), line.end(), [](const auto& d) { return OnScreen(d->transform().position()); }));
  };
  while (!FinishBrain::Instance()->waitingForTap() || frames < 40) {
    w.scene->RunFrames(1);
    ++frames;
    for (float up : {0.5f, 2.5f, 4.5f})
      ASSERT_TRUE(OnScreen(runner.position() + engine::Vec3{0, up, 0}, 0.02f)) << "frame " << frames << " height " << up;
    // The line lies behind the follow camera; once the finish camera has turned round (its
    // move takes 0.5 s of game time) the line is in view too.
    if (frames > 20) {
      ASSERT_GE(seenOf(), least) << "frame " << frames << " after the contact shows " << seenOf();
    }
    ASSERT_LT(frames, 200);
  }
  w.Down();
  w.scene->RunFrames(1);
  w.Up();
  // From the tap until the results card is out, every frame shows the runner or the wave's
  // front (the newest domino still standing), and at least eight of the line's dominoes
  // (all of a shorter line).
  auto* presenter = w.scene->FindObjectOfType<RunPresenter>();
  int front = static_cast<int>(line.size()) - 1;
  for (frames = 0; !presenter->cardShown(); ++frames) {
    ASSERT_LT(frames, 60 * 60) << "no results card";
    w.scene->RunFrames(1);
    while (front >= 0 && line[static_cast<size_t>(front)]->isDropt()) --front;
    const bool runner = OnScreen(PlayerMoveController::Instance()->transform().position() + engine::Vec3{0, 2.5f, 0});
    const bool wave = front >= 0 && OnScreen(line[static_cast<size_t>(front)]->transform().position());
    ASSERT_TRUE(runner || wave || front < 0) << "frame " << frames << " after the tap, front at domino " << front;
    const size_t seen = seenOf();
    ASSERT_GE(seen, least) << "frame " << frames << " after the tap shows " << seen << " of " << line.size();
  }
  // The camera rises over the whole line once it is down.
  w.scene->RunFrames(60 * 2);
  for (size_t i = 0; i < line.size(); ++i)
    EXPECT_TRUE(OnScreen(line[i]->transform().position(), 0.05f)) << "domino " << i << " of " << line.size();
  // The track, its kerb and the grass lie 0.01 apart: a 24-bit depth buffer must resolve that
  // at the line's distance, or the high shot sees them flicker through one another.
  const engine::Camera* camera = engine::Scene::Current()->FindObjectOfType<engine::Camera>();
  float farthest = 0;
  for (const auto& d : line)
    farthest = std::max(farthest, glm::distance(camera->transform().position(), d->transform().position()));
  const float depthStep = farthest * farthest / (camera->nearClipPlane * 16777216.0f);
  EXPECT_LT(depthStep, 0.005f) << "near plane " << camera->nearClipPlane << " for a line " << farthest << " away";

  // Each fallen domino, whatever its colour, changes the pixel at its middle clearly: drawn
  // again without the line, the track there looks different. Catches a domino left faded, one
  // lost in fog, and a colour the lit track is indistinguishable from.
  ASSERT_TRUE(w.scene->RunUntil([&line] {
    return std::all_of(line.begin(), line.end(), [](const engine::Ref<Domino>& d) { return d->isDropt(); });
  }, 60 * 30));
  w.scene->RunFrames(60 * 3);  // the last ones come to rest and the confetti over them is gone
  Frame with, without;
  if (!Draw(*w.scene, with)) return;  // no display
  std::vector<engine::MeshRenderer*> meshes;
  for (const auto& d : line) meshes.push_back(d->gameObject().GetComponent<engine::MeshRenderer>());
  for (auto* m : meshes) m->SetEnabled(false);
  ASSERT_TRUE(Draw(*w.scene, without));
  for (auto* m : meshes) m->SetEnabled(true);
  for (size_t i = 0; i < line.size(); ++i) {
    // Its middle and the middles of its halves: an obstacle's pole may lie across one of them.
    int apart = 0;
    for (float along : {0.25f, 0.5f, 0.75f}) {
      const glm::vec4 ndc = Project(line[i]->transform().TransformPoint(gameplay::kDominoCenter * (2 * along)));
      for (int c = 0; c < 3; ++c) apart = std::max(apart, std::abs(with.at(ndc, c) - without.at(ndc, c)));
    }
    EXPECT_GE(apart, 40) << "domino " << i << " of " << line.size() << " at z " << line[i]->transform().position().z;
  }
}

namespace {
int ShippedLevels() {
  int n = 0;
  if (const char* src = std::getenv("TOPPLE_SOURCE_DIR"))
    for (const auto& f : std::filesystem::directory_iterator(std::string(src) + "/levels"))
      n += f.path().extension() == ".json";
  return n;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, testing::Range(1, ShippedLevels() + 1));
