#pragma once
// How hard a level is for a person, and how a level set's difficulty runs: what `topple
// validate --curve` prints. A person is modelled by simple plans: hold, stop a fixed margin
// short of every obstacle and sliding row, wait a fixed time, go on. The share of such plans
// that finish a level says how forgiving it is; along the set it should fall steadily.
#include <string>
#include <vector>

#include "level/autoplay_course.h"
#include "level/level_file.h"

namespace topple {

// One simple plan: stop `margin` units short of each obstacle or sliding row, wait `wait`
// seconds there, then run through it.
struct HumanPlan {
  float margin = 0;
  double wait = 0;
};
// The family the curve is measured with: every margin with every wait.
const std::vector<HumanPlan>& HumanPlans();

// Whether the plan finishes the level, played on the bot's model of the course (the worse
// door where two may be touched, a hit wherever one may happen).
bool PlanCompletes(const autoplay::Course& course, int startDominoes, const HumanPlan& plan);
// The share of HumanPlans() that finish it, 0 to 1.
double PlanShare(const LevelData& level);

// The longest stretch of track with nothing on it (no row, no obstacle) between the start,
// the pieces and the finish, in seconds at run speed.
double LongestIdleSeconds(const autoplay::Course& course);

// Whether a set's shares rise in difficulty: at least 90% of the plans finish the first
// level, at most 20% the last, and no level is easier than the one before by more than 10
// points. `why` says so in words either way.
struct CurveVerdict {
  bool rising = false;
  std::string why;
};
CurveVerdict JudgeCurve(const std::vector<double>& shares);

}  // namespace topple
