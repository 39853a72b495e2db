#pragma once
// What the stack tells the two that drive it: the runner shows the new count, and the finish
// plays the failure when the stack runs out. The runner (PlayerBase) and the finish
// (FinishBrain) include the stack; the stack includes only this, and each of them fills in
// its part where it is defined, so the includes point one way. A part left empty (its
// component is not linked, so none can exist) does nothing.
namespace gameplay::stack_outcomes {

// The runner's lookup and CurrentScore(count).
inline void (*showCount)(int count) = nullptr;
// The finish's lookup and FailFinsh().
inline void (*failFinish)() = nullptr;

}  // namespace gameplay::stack_outcomes
