#pragma once
// Scene data for the gameplay, in code: the domino template, gate rows, obstacles, the
// finish, the runner character with its stack and camera rig, the level's services, and a
// level assembled from a path and what stands along it. The game builds its levels with
// these; the tests build the same objects.
#include <string>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/template.h"
#include "engine/tween/ease.h"
#include "gameplay/doors.h"

class FinishBrain;
class PlayerStackController;
class CameraBrain;
class PrefabHolder;
namespace KelvoStandardUtils::Scripts::Core {
class PoolManager;
class AsyncService;
}  // namespace KelvoStandardUtils::Scripts::Core

namespace gameplay::templates {

// A place on the track: world position and heading (yaw, degrees).
struct Pose {
  engine::Vec3 position{0, 0, 0};
  float yaw = 0;
};

// How far apart (CIEDE2000) any two door colours are, to normal vision and as each of the
// dichromacies sees them.
inline constexpr float kColoursApart = 20;
inline constexpr float kColoursApartDichromat = 12;

// Colours of the stack and the colour gates.
struct Palette {
  engine::Color stackDefault{0.96f, 0.96f, 0.93f, 1};
  // Any two at least 20 CIEDE2000 apart, and at least 12 as each of the three dichromacies
  // sees them (engine::colour): orange darker and redder than yellow, green bluer and blue
  // lighter than purple, so no pair collapses.
  engine::Color yellow{0.97f, 0.84f, 0.15f, 1};
  engine::Color orange{1.00f, 0.43f, 0.10f, 1};
  engine::Color green{0.27f, 0.79f, 0.46f, 1};
  engine::Color blue{0.21f, 0.57f, 0.97f, 1};
  engine::Color purple{0.54f, 0.23f, 0.82f, 1};
  engine::Color pink{1.00f, 0.54f, 0.74f, 1};
  // Panels of the arithmetic gates: adding and multiplying look good, the others bad.
  engine::Color goodPanel{0.12f, 0.50f, 1.0f, 0.72f};
  engine::Color badPanel{0.95f, 0.16f, 0.16f, 0.72f};
  // Obstacles: a warning red banded with white.
  engine::Color danger{0.90f, 0.10f, 0.10f, 1};
  engine::Color dangerBand{0.98f, 0.98f, 0.98f, 1};
};
const Palette& DefaultPalette();

// The domino: a Domino with the physics' domino body (kinematic, no gravity until the
// finish) and a box renderer. Stacked dominoes lie on their side, so the template is turned
// a quarter about Z and shrunk; a laid domino takes its laid scale and stands up.
engine::Template DominoTemplate();

// The level's shared services, built once in the shell scene: the typed pool, the deferred-
// action service and the holder of the domino template and stack colour. Also puts the
// scene's physics under the settings the domino chain was tuned with.
struct Services {
  engine::Ref<KelvoStandardUtils::Scripts::Core::PoolManager> pool;
  engine::Ref<KelvoStandardUtils::Scripts::Core::AsyncService> async;
  engine::Ref<PrefabHolder> prefabs;
};
Services AddGameplayServices(engine::Scene& scene, const engine::Template& domino,
                             engine::Color defaultColor = DefaultPalette().stackDefault);

// One panel of a gate row, `x` units to the right of the track's centre line.
struct GatePanel {
  DoorsType type = DoorsType::Add;
  int count = 1;
  float x = 0;
  float width = 5;
};
// A row of gate panels across the track. Arithmetic rows fade out as a group (DoorDestroy);
// a row of colour panels keeps its object and loses its panels and trigger (DoorDestroyColor).
// With swingX not 0 the row slides to that local x and back (DoorMov).
engine::GameObject& BuildGateRow(engine::Transform& parent, Pose pose, const std::vector<GatePanel>& panels,
                                 float swingX = 0, float swingSeconds = 1, const Palette& palette = DefaultPalette());

// Obstacles; every collider is a trigger tagged "Obstacle".
struct SwingDesc {
  int firstPosition = -45, lastPosition = 45;
  float speed = 1, returnSpeed = 1;
  engine::tween::Ease ease = engine::tween::Ease::InOutSine, returnEase = engine::tween::Ease::InOutSine;
};
// A pendulum hung over the track swinging across it (Obstacle).
engine::GameObject& BuildSwingObstacle(engine::Transform& parent, Pose pose, const SwingDesc& desc = {});
struct SlideDesc {
  float xStartValue = 3, speed = 1;
  bool isRail = false, isRailMove = false;
  float railRotSpeed = 90, railMoveTime = 1;
};
// A block sliding across the track, optionally spinning (RightLeftObs).
engine::GameObject& BuildSlideObstacle(engine::Transform& parent, Pose pose, const SlideDesc& desc = {});
struct BlockDesc {
  std::vector<engine::Vec3> targetVectors;
  std::vector<float> durations;
  std::vector<engine::tween::Ease> eases;
  bool rotationY = false;
  float rotationSpeed = 0;
  bool clearAfterTouch = false;  // ObstacleClear: gone 2 s after the touch
};
// A block that moves through local positions and sinks when touched (StableObstacle).
engine::GameObject& BuildBlockObstacle(engine::Transform& parent, Pose pose, const BlockDesc& desc = {});

// The finish line: a trigger across the track (FinishBrain), its hint, and the two camera
// anchors (looking back along the line from behind the finish, and high above `lineMiddle`).
engine::GameObject& BuildFinish(engine::Transform& parent, Pose pose, engine::Ref<engine::GameObject> player,
                                engine::Vec3 lineMiddle, float width = 12);

// The runner: a procedural character posed by its clips, its path walker and controllers,
// the stack on its back, the score label, the hit burst and the follow camera rig (with the
// shaker on the camera under it). `lineParent` receives the laid dominoes.
struct PlayerParts {
  engine::GameObject* root = nullptr;
  PlayerStackController* stack = nullptr;
  CameraBrain* cameraBrain = nullptr;
  engine::GameObject* camera = nullptr;
};
PlayerParts BuildPlayer(engine::Transform& parent, const engine::Template& domino, int startDominoes,
                        engine::Transform& lineParent);

// A level along a path: the track ribbon and ground, the path, the player at its start,
// gates and obstacles placed by distance, and the finish.
struct GateRowDesc {
  float at = 0;
  std::vector<GatePanel> panels;
  float swingX = 0, swingSeconds = 1;
};
struct ObstacleAt {
  float at = 0;
  float side = 0;
  enum Kind { Swing, Slide, Block } kind = Swing;
  SwingDesc swing;
  SlideDesc slide;
  BlockDesc block;
};
// A hint for a first-time player, standing over the track just before the piece at `at`.
struct HintAt {
  float at = 0;
  std::string text;
};
struct LevelDesc {
  std::string name = "Level";
  std::vector<engine::Vec3> path;  // control points of the centre line
  bool closed = false;
  float trackWidth = 10;
  int startDominoes = 10;
  std::vector<GateRowDesc> gates;
  std::vector<ObstacleAt> obstacles;
  float finishAt = -1;  // distance of the finish; below 0: 15 units before the end
  // Shown while the level is a Tutorial one not yet completed (TutorialHints).
  std::vector<HintAt> hints;
};
engine::Template LevelTemplate(const LevelDesc& desc, const engine::Template& domino);

// The small test level: a straight 160-unit path along +z, 20 dominoes at the start, a gate
// row at 30 ("+20" on the centre line, "-5" beside it), a block across the track at 75 and
// the finish at 120.
LevelDesc TestLevelDesc();

}  // namespace gameplay::templates
