/*
 * Measures difficulty by playing a fixed family of simple plans over the bot's course model.
 * PlanShare builds the course from the level, runs each plan through PlanCompletes and returns the
 * part that finishes. JudgeCurve then works on such shares alone, in level order.
 * LongestIdleSeconds is separate and needs only the course.
 */
#include "level/level_curve.h"

#include <algorithm>
#include <cmath>

#include "level/level_desc.h"

namespace topple {

namespace {

using autoplay::kLayEvery;
using autoplay::kRunSpeed;

// A stretch a person has to think about: an obstacle, or a row whose doors slide.
bool Decision(const autoplay::Course& course, const autoplay::Stretch& s) {
  if (!s.hazards.empty()) return true;
  return std::any_of(s.gates.begin(), s.gates.end(), [&](int g) { return course.gates()[g].swingX != 0; });
}

std::string Percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

}  // namespace

const std::vector<HumanPlan>& HumanPlans() {
  static const std::vector<HumanPlan> plans = [] {
    std::vector<HumanPlan> out;
    for (float margin : {2.0f, 5.0f, 8.0f, 12.0f, 16.0f})
      for (double wait : {0.3, 0.6, 0.9, 1.2, 1.5, 1.8}) out.push_back({margin, wait});
    return out;
  }();
  return plans;
}

bool PlanCompletes(const autoplay::Course& course, int startDominoes, const HumanPlan& plan) {
  int stack = startDominoes;
  float at = 0, laidTo = 0;
  double t = 0;  // seconds since the level's motions started: the player presses at once
  // Runs on to `to`, laying a domino every 5 units; false when one is due on an empty stack.
  auto runTo = [&](float to) {
    // A stop that lies behind the runner changes nothing: after a stretch ending at 100, one
    // starting at 105 with margin 8 asks for 97, so the plan waits at 100.
    if (to <= at) return true;
    t += (to - at) / kRunSpeed;
    at = to;
    const int lays = static_cast<int>((at - laidTo) / kLayEvery);
    // Moves on by whole steps only, which keeps the remainder: at 12 two are laid and laidTo is
    // 10, so the next is due at 15.
    laidTo += static_cast<float>(lays) * kLayEvery;
    stack -= lays;
    return stack >= 0;
  };
  for (const autoplay::Stretch& s : course.stretches()) {
    if (s.start >= course.finishAt()) break;
    const bool decide = Decision(course, s);
    if (!runTo(decide ? s.start - plan.margin : s.start)) return false;
    if (decide) t += plan.wait;
    const autoplay::Crossing c = course.Cross(s, at, t, stack);
    if (c.stack <= 0) return false;
    stack = c.stack;
    // Cross has already taken its dominoes off the stack; without this runTo would lay them again.
    laidTo = std::max(laidTo, c.laidTo);
    t += (s.end - at) / kRunSpeed;
    at = s.end;
  }
  return runTo(course.finishAt()) && stack > 0;
}

double PlanShare(const LevelData& level) {
  const autoplay::Course course(ToLevelDesc(level));
  const auto& plans = HumanPlans();
  const auto done = std::count_if(plans.begin(), plans.end(),
                                  [&](const HumanPlan& p) { return PlanCompletes(course, level.startDominoes, p); });
  return static_cast<double>(done) / static_cast<double>(plans.size());
}

double LongestIdleSeconds(const autoplay::Course& course) {
  std::vector<float> marks{0, course.finishAt()};
  for (const auto& g : course.gates()) marks.push_back(g.at);
  for (const auto& h : course.hazards()) marks.push_back(h.at);
  std::sort(marks.begin(), marks.end());
  float longest = 0;
  // The finish is itself a mark, so the last gap counts and pieces beyond it do not. Marks at 0,
  // 60 and 90 with the finish at 150 give 60 units, or 3 seconds.
  for (size_t i = 1; i < marks.size() && marks[i] <= course.finishAt(); ++i)
    longest = std::max(longest, marks[i] - marks[i - 1]);
  return longest / kRunSpeed;
}

CurveVerdict JudgeCurve(const std::vector<double>& shares) {
  CurveVerdict v;
  if (shares.size() < 2) {
    v.why = "a curve needs at least two levels";
    return v;
  }
  std::string problems;
  auto note = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  if (shares.front() < 0.9) note("the first level's share is " + Percent(shares.front()) + ", at least 90% wanted");
  if (shares.back() > 0.2) note("the last level's share is " + Percent(shares.back()) + ", at most 20% wanted");
  // Compares neighbours only, so a slow climb within 10 points a step passes. The 1e-9 keeps a
  // rise of exactly 10 points from failing through rounding.
  for (size_t i = 1; i < shares.size(); ++i)
    if (shares[i] > shares[i - 1] + 0.1 + 1e-9)
      note("level " + std::to_string(i + 1) + " (" + Percent(shares[i]) + ") is easier than level " +
           std::to_string(i) + " (" + Percent(shares[i - 1]) + ")");
  v.rising = problems.empty();
  v.why = v.rising ? "rising: " + Percent(shares.front()) + " of the plans finish the first level, " +
                         Percent(shares.back()) + " the last"
                   : "not rising: " + problems;
  return v;
}

}  // namespace topple
