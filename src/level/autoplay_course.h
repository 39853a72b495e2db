#pragma once
// What the autoplay bot knows of a level before it runs it: where along the path each gate
// row and obstacle stands, how the moving ones move (the same tweens the level plays, as
// functions of the time since the level's motions started), and what a crossing does to the
// stack. The bot asks it when to leave a stop so that a stretch of the track is crossed
// without a hit and through the best door.
#include <optional>
#include <vector>

#include "engine/runtime/math.h"
#include "gameplay/doors.h"
#include "gameplay/templates/gameplay_templates.h"

namespace topple::autoplay {

// The runner as the level builds it: speed while held, and its capsule trigger.
inline constexpr float kRunSpeed = 20;
inline constexpr float kRunnerRadius = 1.1f;
inline constexpr float kRunnerHeight = 4.4f;
inline constexpr float kLayEvery = 5;

// Sizes of the pieces' triggers as the level templates build them (checked by the tests).
inline constexpr float kSwingPivotHeight = 11, kSwingArm = 8.5f, kSwingHalf = 1.25f;
inline constexpr engine::Vec3 kSlideHalf{1.5f, 1.5f, 0.75f};
inline constexpr engine::Vec3 kBlockHalf{2, 1.5f, 1};
inline constexpr float kBlockRestY = 1.5f, kSlideRestY = 1.5f;
inline constexpr float kPanelHalfDepth = 0.2f, kPanelInset = 0.2f;

// A box in the frame of a piece's place on the path: x to the right of the path, y up, z
// along the path from the piece's distance.
struct Box {
  engine::Vec3 centre{0, 0, 0};
  engine::Vec3 half{0, 0, 0};
};

// One obstacle: its pose on the path and its motion.
struct Hazard {
  float at = 0;
  gameplay::templates::ObstacleAt desc;
  // Where its trigger is `u` seconds after the motions started (a conservative box when it
  // spins).
  Box BoxAt(double u) const;
  // Longest time after which the motion repeats (0 for none).
  double Period() const;
  // The nearest and farthest z its box reaches over the motion.
  float zLow = 0, zHigh = 0;
};

// One gate row: its panels, their operations, and the sideways swing of the row.
struct GateRow {
  float at = 0;
  std::vector<gameplay::templates::GatePanel> panels;
  float swingX = 0, swingSeconds = 1;
  bool colour = false;
  float OffsetAt(double u) const;  // the row's sideways offset
  double Period() const { return swingX != 0 ? 2.0 * swingSeconds : 0; }
};

// Applies one door to a stack count, as the score operations do.
int ApplyDoor(DoorsType type, int count, int stack);

// A stretch of track holding pieces close enough together that the runner crosses them in
// one go: it stops before `start` or not at all.
struct Stretch {
  float start = 0, end = 0;
  std::vector<int> hazards, gates;  // indices into the course's lists
  double period = 0;                // longest motion period among them
};

// What crossing a stretch does, leaving `from` at a given time and holding all the way.
struct Crossing {
  int stack = 0;  // the stack after the stretch (conservative: the worse of what may happen)
  int hits = 0;   // obstacle hits that may happen
  float laidTo = 0;  // the distance up to which the dominoes laid on the way are counted
};

class Course {
 public:
  explicit Course(const gameplay::templates::LevelDesc& level);

  float length() const { return length_; }
  float finishAt() const { return finishAt_; }
  const std::vector<Hazard>& hazards() const { return hazards_; }
  const std::vector<GateRow>& gates() const { return gates_; }
  const std::vector<Stretch>& stretches() const { return stretches_; }
  // The first stretch that ends after distance `s`, or nullptr.
  const Stretch* Next(float s) const;

  // Runner at `from` leaving at time `depart` (seconds since the motions started) with
  // `stack` dominoes.
  Crossing Cross(const Stretch& stretch, float from, double depart, int stack) const;
  // The earliest departure at or after `earliest` that gives the best crossing, searched
  // over a few periods of the stretch's motion.
  struct Departure {
    double at = 0;
    Crossing crossing;
  };
  Departure Best(const Stretch& stretch, float from, double earliest, int stack) const;
  // Whether crossing `a` beats `b`: more dominoes after it, then fewer hits. Every door and
  // hit changes the stack monotonically and the runner may wait as long as it likes before
  // each stretch, so the best crossing of each stretch in turn makes the best run.
  static bool Better(const Crossing& a, const Crossing& b) {
    return a.stack > b.stack || (a.stack == b.stack && a.hits < b.hits);
  }

  // The game time a level of this course needs at most with waiting: the bot's time limit.
  double TimeLimit() const;

 private:
  float length_ = 0, finishAt_ = 0;
  std::vector<Hazard> hazards_;
  std::vector<GateRow> gates_;
  std::vector<Stretch> stretches_;
};

}  // namespace topple::autoplay
