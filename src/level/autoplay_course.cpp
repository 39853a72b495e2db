#include "level/autoplay_course.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/path/path.h"
#include "engine/tween/ease.h"
#include "gameplay/gate_kinds.h"

namespace topple::autoplay {

namespace gt = gameplay::templates;
using engine::Vec3;
using engine::tween::Ease;

namespace {

// Safety margins around the runner's trigger: a crossing counts as clear of a piece only
// with this much room, and a door as taken only with this much overlap.
constexpr float kSideMargin = 0.35f, kDepthMargin = 0.35f;
// How finely a crossing is sampled, and how finely departures are tried.
constexpr double kSampleStep = 1.0 / 240, kDepartStep = 1.0 / 60;
// Pieces closer than this along the path are crossed in one go: there is no room to stop
// between them.
constexpr float kMergeGap = 2.5f;
// Touches of two doors this close in time may reach the game in either order.
constexpr double kTouchOrderSlack = 0.05;

// A back-and-forth tween from 0 to `to`, `seconds` a leg, `u` seconds in.
float Yoyo(float to, float seconds, double u, Ease ease) {
  if (seconds <= 0 || u <= 0) return 0;
  const double legs = u / seconds;
  const double leg = std::floor(legs);
  const float t = static_cast<float>(legs - leg);
  const bool back = static_cast<long long>(leg) % 2 == 1;
  return to * engine::tween::Evaluate(ease, back ? 1 - t : t);
}

float ShortestTurn(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// The moves of a scripted block that play: only indices every list has.
size_t BlockMoves(const gt::BlockDesc& b) {
  return std::min({b.targetVectors.size(), b.durations.size(), b.eases.size()});
}

}  // namespace

int ApplyDoor(DoorsType type, int count, int stack) {
  const GateKind* kind = FindGateKind(type);
  return kind ? kind->apply(stack, count) : stack;
}

double Hazard::Period() const {
  switch (desc.kind) {
    case gt::ObstacleAt::Swing: return desc.swing.speed + desc.swing.returnSpeed;
    case gt::ObstacleAt::Slide: return 2.0 * desc.slide.speed;
    case gt::ObstacleAt::Block: {
      double p = 0;
      for (size_t i = 0; i < BlockMoves(desc.block); ++i) p += desc.block.durations[i];
      return p;
    }
  }
  return 0;
}

Box Hazard::BoxAt(double u) const {
  Box b;
  switch (desc.kind) {
    case gt::ObstacleAt::Swing: {
      const gt::SwingDesc& s = desc.swing;
      const double period = s.speed + s.returnSpeed;
      const double v = period > 0 ? std::fmod(std::max(0.0, u), period) : 0;
      float angle;
      if (v < s.speed)
        angle = s.firstPosition + ShortestTurn(s.firstPosition, s.lastPosition) *
                                      engine::tween::Evaluate(s.ease, static_cast<float>(v / s.speed));
      else
        angle = s.lastPosition + ShortestTurn(s.lastPosition, s.firstPosition) *
                                     engine::tween::Evaluate(s.returnEase,
                                                             static_cast<float>((v - s.speed) / s.returnSpeed));
      const float a = glm::radians(angle);
      const float c = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
      // The arm hangs from the pivot and turns about the track direction.
      b.centre = {desc.side + kSwingArm * std::sin(a), kSwingPivotHeight - kSwingArm * std::cos(a), 0};
      b.half = {kSwingHalf * (c + sn), kSwingHalf * (c + sn), kSwingHalf};
      break;
    }
    case gt::ObstacleAt::Slide: {
      const gt::SlideDesc& s = desc.slide;
      b.centre = {desc.side + Yoyo(s.xStartValue, s.speed, u, Ease::InOutSine), kSlideRestY, 0};
      // A spinning slider turns about the track direction: the box around it as it stands.
      const float a = s.isRail ? glm::radians(static_cast<float>(std::fmod(s.railRotSpeed * u, 360.0))) : 0;
      const float c = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
      b.half = {kSlideHalf.x * c + kSlideHalf.y * sn, kSlideHalf.x * sn + kSlideHalf.y * c, kSlideHalf.z};
      break;
    }
    case gt::ObstacleAt::Block: {
      const gt::BlockDesc& s = desc.block;
      Vec3 at{0, kBlockRestY, 0};
      const double period = Period();
      if (period > 0) {
        double v = std::fmod(std::max(0.0, u), period);
        // A loop's last frame still shows its end; the jump back comes on the next.
        if (v < 1e-6 && u > 0) v = period;
        for (size_t i = 0; i < BlockMoves(s); ++i) {
          const Vec3 from = at;
          at = s.targetVectors[i];
          if (v < s.durations[i]) {
            at = from + (at - from) * engine::tween::Evaluate(s.eases[i], static_cast<float>(v / s.durations[i]));
            break;
          }
          v -= s.durations[i];
        }
      }
      b.centre = at + Vec3{desc.side, 0, 0};
      // A spinning block turns about the vertical: the box around it as it stands.
      const float a = s.rotationY ? glm::radians(static_cast<float>(std::fmod(s.rotationSpeed * u, 360.0))) : 0;
      const float c = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
      b.half = {kBlockHalf.x * c + kBlockHalf.z * sn, kBlockHalf.y, kBlockHalf.x * sn + kBlockHalf.z * c};
      break;
    }
  }
  return b;
}

float GateRow::OffsetAt(double u) const { return Yoyo(swingX, swingSeconds, u, Ease::InOutSine); }

Course::Course(const gt::LevelDesc& level) {
  const engine::Path path(level.path, level.closed);
  length_ = path.length();
  finishAt_ = level.finishAt >= 0 ? level.finishAt : std::max(0.0f, length_ - 15);
  for (const gt::ObstacleAt& o : level.obstacles) {
    Hazard h;
    h.at = o.at;
    h.desc = o;
    float lo = 0, hi = 0;
    const float half = o.kind == gt::ObstacleAt::Swing ? kSwingHalf
                       : o.kind == gt::ObstacleAt::Slide ? kSlideHalf.z
                                                          : (o.block.rotationY ? std::hypot(kBlockHalf.x, kBlockHalf.z)
                                                                               : kBlockHalf.z);
    if (o.kind == gt::ObstacleAt::Block)
      for (size_t i = 0; i < BlockMoves(o.block); ++i) {
        lo = std::min(lo, o.block.targetVectors[i].z);
        hi = std::max(hi, o.block.targetVectors[i].z);
      }
    h.zLow = lo - half;
    h.zHigh = hi + half;
    hazards_.push_back(h);
  }
  for (const gt::GateRowDesc& g : level.gates) {
    GateRow r;
    r.at = g.at;
    r.panels = g.panels;
    r.swingX = g.swingX;
    r.swingSeconds = g.swingSeconds;
    r.colour = !g.panels.empty() && FindGateKind(g.panels.front().type) && FindGateKind(g.panels.front().type)->colour;
    gates_.push_back(r);
  }

  // Stretches: each piece's zone (where the runner's trigger may reach it), merged where
  // zones overlap or leave no room to stop between them. Colour rows change no count.
  struct Zone {
    float start, end;
    int hazard = -1, gate = -1;
    double period;
  };
  std::vector<Zone> zones;
  const float reach = kRunnerRadius + kDepthMargin;
  for (size_t i = 0; i < hazards_.size(); ++i)
    zones.push_back({hazards_[i].at + hazards_[i].zLow - reach, hazards_[i].at + hazards_[i].zHigh + reach,
                     static_cast<int>(i), -1, hazards_[i].Period()});
  for (size_t i = 0; i < gates_.size(); ++i)
    if (!gates_[i].colour)
      zones.push_back({gates_[i].at - kPanelHalfDepth - reach, gates_[i].at + kPanelHalfDepth + reach, -1,
                       static_cast<int>(i), gates_[i].Period()});
  std::sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) { return a.start < b.start; });
  for (const Zone& z : zones) {
    if (stretches_.empty() || z.start > stretches_.back().end + kMergeGap) {
      Stretch fresh;
      fresh.start = z.start;
      fresh.end = z.end;
      stretches_.push_back(fresh);
    }
    Stretch& s = stretches_.back();
    s.end = std::max(s.end, z.end);
    s.period = std::max(s.period, z.period);
    if (z.hazard >= 0) s.hazards.push_back(z.hazard);
    if (z.gate >= 0) s.gates.push_back(z.gate);
  }
}

const Stretch* Course::Next(float s) const {
  for (const Stretch& st : stretches_)
    if (st.end > s) return &st;
  return nullptr;
}

namespace {

// What may happen on a stretch: a hit, or a row's doors (when each door may first be
// touched, and whether it surely is).
struct Event {
  double t;
  int hazard = -1, gate = -1;
  std::vector<double> touch;  // per panel: first time it may be touched, or -1
  std::vector<bool> sure;
};

// The runner's motion from `from` at `depart`, straight on at run speed.
struct Run {
  float from;
  double depart;
  double TimeAt(float s) const { return depart + std::max(0.0f, s - from) / kRunSpeed; }
  float DistanceAt(double t) const { return from + static_cast<float>((t - depart) * kRunSpeed); }
};

// The first moment the runner may meet the hazard, if it does.
std::optional<double> HitTime(const Hazard& h, const Run& run) {
  const float reach = kRunnerRadius + kDepthMargin;
  const double t1 = run.TimeAt(h.at + h.zHigh + reach);
  for (double t = run.TimeAt(h.at + h.zLow - reach); t <= t1; t += kSampleStep) {
    const Box b = h.BoxAt(t);
    const float dz = run.DistanceAt(t) - h.at - b.centre.z;
    if (std::abs(dz) < b.half.z + reach && std::abs(b.centre.x) < b.half.x + kRunnerRadius + kSideMargin &&
        b.centre.y - b.half.y < kRunnerHeight + kSideMargin && b.centre.y + b.half.y > -kSideMargin)
      return t;
  }
  return std::nullopt;
}

// When the runner may touch each of the row's doors and which it surely touches; e.t stays
// huge when it touches none.
Event RowEvent(const GateRow& g, int index, const Run& run) {
  Event e{1e300, -1, index, std::vector<double>(g.panels.size(), -1), std::vector<bool>(g.panels.size(), false)};
  const double t1 = run.TimeAt(g.at + kPanelHalfDepth + kRunnerRadius + kDepthMargin);
  for (double t = run.TimeAt(g.at - kPanelHalfDepth - kRunnerRadius - kDepthMargin); t <= t1; t += kSampleStep) {
    const float dz = std::abs(run.DistanceAt(t) - g.at);
    const float off = g.OffsetAt(t);
    for (size_t p = 0; p < g.panels.size(); ++p) {
      const float dx = std::abs(g.panels[p].x + off);
      const float halfWidth = (g.panels[p].width - kPanelInset) / 2;
      if (e.touch[p] < 0 && dz < kPanelHalfDepth + kRunnerRadius + kDepthMargin &&
          dx < halfWidth + kRunnerRadius + kSideMargin) {
        e.touch[p] = t;
        e.t = std::min(e.t, t);
      }
      if (dz < kPanelHalfDepth + kRunnerRadius - kDepthMargin && dx < halfWidth + kRunnerRadius - kSideMargin)
        e.sure[p] = true;
    }
  }
  return e;
}

// The smallest stack the row's doors can leave, over every order the physics may report
// touches that come close together, counting the doors that may be touched (or only those
// that surely are).
int WorstThrough(const GateRow& row, const Event& e, int stack, bool onlySure) {
  const auto& panels = row.panels;
  std::vector<size_t> doors;
  for (size_t p = 0; p < panels.size(); ++p)
    if (e.touch[p] >= 0 && (!onlySure || e.sure[p])) doors.push_back(p);
  auto before = [&](size_t a, size_t b) { return e.touch[a] < e.touch[b] || (e.touch[a] == e.touch[b] && a < b); };
  std::sort(doors.begin(), doors.end(), before);
  int result = INT_MAX;
  std::vector<size_t> order = doors;
  do {
    bool possible = true;
    for (size_t a = 0; a < order.size(); ++a)
      for (size_t b = a + 1; b < order.size(); ++b)
        possible = possible && e.touch[order[a]] <= e.touch[order[b]] + kTouchOrderSlack;
    if (!possible) continue;
    int n = stack;
    for (size_t p : order) n = ApplyDoor(panels[p].type, panels[p].count, n);
    result = std::min(result, n);
  } while (std::next_permutation(order.begin(), order.end(), before));
  return result == INT_MAX ? stack : result;
}

}  // namespace

Crossing Course::Cross(const Stretch& stretch, float from, double depart, int stack) const {
  const Run run{from, depart};
  std::vector<Event> events;
  for (int i : stretch.hazards)
    if (const std::optional<double> t = HitTime(hazards_[i], run)) events.push_back({*t, i, -1, {}, {}});
  for (int i : stretch.gates)
    if (Event e = RowEvent(gates_[i], i, run); e.t < 1e299) events.push_back(std::move(e));
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });

  Crossing c{stack, 0, from};
  float laidTo = from;  // dominoes laid on the way count against the stack before each piece
  for (const Event& e : events) {
    const float s = run.DistanceAt(e.t);
    const int lays = std::max(0, static_cast<int>((s - laidTo) / kLayEvery));
    laidTo += static_cast<float>(lays) * kLayEvery;
    c.stack -= lays;
    if (c.stack <= 0) break;
    if (e.hazard >= 0) {
      c.hits++;
      c.stack -= 10;
    } else {
      // The worse of the doors that may be touched and those that surely are.
      const GateRow& row = gates_[e.gate];
      c.stack = std::min(WorstThrough(row, e, c.stack, false), WorstThrough(row, e, c.stack, true));
    }
    if (c.stack <= 0) break;
  }
  c.stack = std::max(c.stack, 0);
  c.laidTo = laidTo;
  return c;
}

Course::Departure Course::Best(const Stretch& stretch, float from, double earliest, int stack) const {
  Departure best{earliest, Cross(stretch, from, earliest, stack)};
  if (stretch.period <= 0) return best;
  const double horizon = std::clamp(3 * stretch.period + 1, 1.0, 30.0);
  for (double t = earliest + kDepartStep; t <= earliest + horizon; t += kDepartStep) {
    const Crossing c = Cross(stretch, from, t, stack);
    if (Better(c, best.crossing)) best = {t, c};
  }
  return best;
}

double Course::TimeLimit() const {
  double waits = 0;
  for (const Stretch& s : stretches_) waits += std::clamp(3 * s.period + 1, 1.0, 30.0) + 1;
  const double laid = length_ / kLayEvery;
  // Running twice over, every wait, then the turn, the chain (0.1 s a domino) and its rest.
  return 20 + 2 * length_ / kRunSpeed + waits + 0.15 * laid + 20;
}

}  // namespace topple::autoplay
