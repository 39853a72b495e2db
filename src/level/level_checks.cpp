/*
 * Turns a loaded level into warning texts and, separately, into the result of an ideal run, all by
 * arithmetic on its fields. LevelWarnings gathers arithmetic and colour rows into one list while
 * it tests their side doors, holds that list against the obstacles, and then sorts it to compare
 * neighbours. BesideReach decides whether a side door can be taken; the warnings and BestCaseRun
 * both rely on it, so they agree about which doors count.
 */
#include "level/level_checks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/path/path.h"
#include "engine/runtime/colour_vision.h"
#include "gameplay/gate_kinds.h"
#include "level/autoplay_course.h"
#include "level/level_desc.h"

namespace topple {

namespace {

using autoplay::kPanelHalfDepth;
using autoplay::kPanelInset;
using autoplay::kRunnerRadius;

// Room the runner needs around a door, as the bot's course counts it.
constexpr float kMargin = 0.35f;

std::string Num(float v) {
  std::ostringstream out;
  out << std::round(v * 100) / 100;
  return out.str();
}

const char* OpSign(GateOp op) { return GateKindOf(ToDoorsType(op)).plain; }

std::string DoorText(const GateSide& d) { return OpSign(d.op) + std::to_string(d.count); }

const char* ColorName(GateColor c) { return GateKindOf(ToDoorsType(c)).name; }

// The kind's function takes the stack first and the door's count second.
int Apply(const GateSide& d, int stack) { return GateKindOf(ToDoorsType(d.op)).apply(stack, d.count); }

// Along-the-path reach of an obstacle's trigger around its place, over its whole motion.
std::pair<float, float> ObstacleReach(const ObstacleDesc& o) {
  switch (o.kind) {
    case ObstacleKind::Swing: return {-autoplay::kSwingHalf, autoplay::kSwingHalf};
    case ObstacleKind::Slide: return {-autoplay::kSlideHalf.z, autoplay::kSlideHalf.z};
    case ObstacleKind::Block: {
      // A spinning block can turn its corner along the path, so it reaches hypot(2, 1), about
      // 2.24, where one that does not spin reaches 1.
      const float half = o.spin != 0 ? std::hypot(autoplay::kBlockHalf.x, autoplay::kBlockHalf.z)
                                     : autoplay::kBlockHalf.z;
      // Both ends start at 0 so that the block's own place counts too: moves with z 3 and -1 and
      // no spin give -2 to 4.
      float lo = 0, hi = 0;
      for (const engine::Vec3& m : o.moves) lo = std::min(lo, m.z), hi = std::max(hi, m.z);
      return {lo - half, hi + half};
    }
  }
  return {0, 0};
}

struct RowAt {
  float at;
  std::string pointer;
};

}  // namespace

// The door counts only if, at one and the same offset, it surely covers the runner and the middle
// door is surely clear. On a track 10 wide with side 1, x is 5: the side door needs an offset
// between -2.1 and -7.9, the middle door one beyond 3.85 either way. So swingX -5 passes, while -3
// fails although it brings the door within 2 units. A row without a second door keeps the default,
// reaches true.
DoorReach BesideReach(const GateRow& row, float trackWidth) {
  DoorReach r;
  if (!row.beside) return r;
  const float x = row.side * trackWidth * 0.5f;
  // The factors 0.45 and 0.5 are the panel widths that Panels in level_desc.cpp builds; change
  // them together.
  const float besideHalf = (trackWidth * 0.45f - kPanelInset) / 2;
  const float centreHalf = (trackWidth * 0.5f - kPanelInset) / 2;
  r.reaches = false;
  r.nearest = std::abs(x);
  // The row slides from 0 to swingX and back: try every offset it passes through.
  constexpr int kSteps = 200;
  for (int i = 0; i <= kSteps; ++i) {
    const float o = row.swingX * static_cast<float>(i) / kSteps;
    r.nearest = std::min(r.nearest, std::abs(x + o));
    // The margin is subtracted here and added in the next test, so a doubtful touch counts against
    // the door both times.
    const bool besideSure = std::abs(x + o) < besideHalf + kRunnerRadius - kMargin;
    const bool centreClear = std::abs(o) > centreHalf + kRunnerRadius + kMargin;
    r.reaches = r.reaches || (besideSure && centreClear);
  }
  return r;
}

namespace {

engine::Color ColourOf(const gameplay::templates::Palette& p, GateColor c) {
  switch (c) {
    case GateColor::Yellow: return p.yellow;
    case GateColor::Orange: return p.orange;
    case GateColor::Green: return p.green;
    case GateColor::Blue: return p.blue;
    case GateColor::Purple: return p.purple;
    case GateColor::Pink: return p.pink;
  }
  return p.stackDefault;
}

}  // namespace

std::vector<std::string> ColourRowWarnings(const LevelData& level, const gameplay::templates::Palette& palette) {
  using engine::colour::Vision;
  std::vector<std::string> out;
  for (size_t i = 0; i < level.colorGates.size(); ++i) {
    const ColorGateRow& c = level.colorGates[i];
    if (!c.beside || *c.beside == c.color) continue;
    for (Vision v : engine::colour::kAllVisions) {
      const float apart = engine::colour::Difference(ColourOf(palette, c.color), ColourOf(palette, *c.beside), v);
      const float least = v == Vision::Normal ? gameplay::templates::kColoursApart : gameplay::templates::kColoursApartDichromat;
      if (apart >= least) continue;
      out.push_back("/colorGates/" + std::to_string(i) + "/beside: the " + ColorName(c.color) + " and " +
                    ColorName(*c.beside) + " doors look alike" +
                    (v == Vision::Normal ? std::string() : std::string(" with ") + engine::colour::ToString(v)) +
                    " (CIEDE2000 " + Num(apart) + ", under " + Num(least) + "): choose two colours further apart");
      // One warning per row: the first vision that fails is named and the others are not tried.
      break;
    }
  }
  return out;
}

std::vector<std::string> LevelWarnings(const LevelData& level) {
  std::vector<std::string> out;
  std::vector<RowAt> rows;
  for (size_t i = 0; i < level.gates.size(); ++i) {
    const GateRow& g = level.gates[i];
    const std::string at = "/gates/" + std::to_string(i);
    // Added before the early continues below, so that the obstacle and spacing checks see every
    // row.
    rows.push_back({g.at, at});
    if (!g.beside) continue;
    const DoorReach reach = BesideReach(g, level.trackWidth);
    if (reach.reaches) continue;
    const std::string door = "the door beside (" + DoorText(*g.beside) + ") never reaches the centre line";
    if (g.swingX == 0) {
      // An offset of -side times half the track cancels the door's own place: with side 1 on a
      // track 10 wide, -5 puts it on the centre line.
      out.push_back(at + "/beside: " + door + ": the row stands still; slide it there (swingX " +
                    Num(-g.side * level.trackWidth * 0.5f) + ") or leave it out");
    } else {
      out.push_back(at + "/swingX: " + door + " alone: swingX " + Num(g.swingX) + " brings it to " +
                    Num(reach.nearest) + " units from it; " + Num(-g.side * level.trackWidth * 0.5f) +
                    " brings it onto it");
    }
  }
  for (size_t i = 0; i < level.colorGates.size(); ++i) {
    const ColorGateRow& c = level.colorGates[i];
    const std::string at = "/colorGates/" + std::to_string(i);
    rows.push_back({c.at, at});
    if (c.beside && *c.beside != c.color)
      out.push_back(at + "/beside: the " + std::string(ColorName(*c.beside)) +
                    " door beside never reaches the centre line (a colour row stands still); give \"beside\": \"" +
                    ColorName(c.color) + "\" to show one colour across");
  }
  for (const RowAt& r : rows)
    for (size_t i = 0; i < level.obstacles.size(); ++i) {
      const ObstacleDesc& o = level.obstacles[i];
      const auto [lo, hi] = ObstacleReach(o);
      // Half a panel's depth plus the runner's full width, 0.2 + 2.2 = 2.4. A swing at 100 reaches
      // 1.25 each way, so rows from about 96.35 to 103.65 are reported.
      const float room = kPanelHalfDepth + 2 * kRunnerRadius;
      if (r.at >= o.at + lo - room && r.at <= o.at + hi + room)
        out.push_back(r.pointer + "/at: the row at " + Num(r.at) + " stands on the obstacle at " + Num(o.at) +
                      " (/obstacles/" + std::to_string(i) + "): move one of them");
    }
  // The gap check compares neighbours only and so needs track order. Each row carries its pointer,
  // so messages still name its place in the file after the sort.
  std::stable_sort(rows.begin(), rows.end(), [](const RowAt& a, const RowAt& b) { return a.at < b.at; });
  for (size_t i = 1; i < rows.size(); ++i) {
    const float gap = rows[i].at - rows[i - 1].at;
    if (gap < kMinRowGap)
      out.push_back(rows[i].pointer + "/at: " + Num(gap) + " units after the row at " + Num(rows[i - 1].at) + " (" +
                    rows[i - 1].pointer + "): the two cannot be told apart at run speed; leave at least " +
                    Num(kMinRowGap));
  }
  for (std::string& w : ColourRowWarnings(level, gameplay::templates::DefaultPalette())) out.push_back(std::move(w));
  return out;
}

// Steps from one domino to the next instead of simulating time. With 2 dominoes, no rows and the
// finish at 20, the stack is 1 at 5 and 0 at 10, and the domino due at 15 cannot be laid, so
// runsOutAt is 10, not 15. Colour rows are not looked at.
BestCase BestCaseRun(const LevelData& level) {
  BestCase b;
  b.finishAt = level.finishAt.value_or(engine::Path(level.path, level.closed).length() - kDefaultFinishBeforeEnd);
  std::vector<const GateRow*> gates;
  for (const GateRow& g : level.gates) gates.push_back(&g);
  std::stable_sort(gates.begin(), gates.end(), [](auto* a, auto* c) { return a->at < c->at; });
  int stack = level.startDominoes;
  float emptySince = -1;  // where the stack last came to 0
  size_t next = 0;
  // Shares `next` between calls, so each row is applied once, in track order. A row exactly at `s`
  // acts before the domino due there is laid.
  auto gatesUpTo = [&](float s) {
    for (; next < gates.size() && gates[next]->at <= s; ++next) {
      const GateRow& g = *gates[next];
      int best = Apply(g.door, stack);
      if (g.beside && BesideReach(g, level.trackWidth).reaches) best = std::max(best, Apply(*g.beside, stack));
      // A door that refills an empty stack clears the mark; one that leaves it empty keeps the
      // earlier place, because the run ended there.
      if (best > 0 && stack == 0) emptySince = -1;
      stack = best;
      if (stack == 0 && emptySince < 0) emptySince = g.at;
    }
  };
  for (float s = autoplay::kLayEvery; s <= b.finishAt; s += autoplay::kLayEvery) {
    gatesUpTo(s);
    if (stack == 0) {
      b.runsOutAt = emptySince;
      return b;
    }
    if (--stack == 0) emptySince = s;
  }
  // Rows between the last domino and the finish still count. Arriving with 0 is a failure too,
  // even when no further domino was due.
  gatesUpTo(b.finishAt);
  if (stack == 0) b.runsOutAt = emptySince;
  b.leftAtFinish = stack;
  return b;
}

std::string BestCaseFailure(const LevelData& level) {
  const BestCase b = BestCaseRun(level);
  if (b.runsOutAt < 0) return "";
  return "best case: 0 left at " + Num(b.runsOutAt) + ", the finish is at " + Num(b.finishAt);
}

}  // namespace topple
