/*
 * Holds the storage for the feedback events and empties their listener lists whenever the engine
 * resets its statics.
 */
#include "gameplay/feedback_events.h"

#include "engine/runtime/statics.h"

namespace gameplay {

engine::OwnedEvent<DoorBase, DoorBase&, const std::string&> FeedbackEvents::On_GateTaken;
engine::OwnedEvent<PlayerBase, int, engine::Vec3> FeedbackEvents::On_ObstacleHit;
engine::OwnedEvent<PlayerStackController, engine::Vec3> FeedbackEvents::On_DominoLaid;
engine::OwnedEvent<RunPresenter, int, int> FeedbackEvents::On_DominoToppled;
engine::OwnedEvent<RunPresenter, int> FeedbackEvents::On_ResultShown;
engine::OwnedEvent<RunPresenter, int> FeedbackEvents::On_StarLit;

namespace {
// Initialising this constant registers the callback. An event added above needs its own Clear
// here, or its listeners outlive the reset.
const bool kReset = engine::OnResetStatics([] {
  FeedbackEvents::On_GateTaken.Clear();
  FeedbackEvents::On_ObstacleHit.Clear();
  FeedbackEvents::On_DominoLaid.Clear();
  FeedbackEvents::On_DominoToppled.Clear();
  FeedbackEvents::On_ResultShown.Clear();
  FeedbackEvents::On_StarLit.Clear();
});
}  // namespace

}  // namespace gameplay
