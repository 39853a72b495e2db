#pragma once
// How fast the moving hazards go: the obstacles' swings, slides, spins and scripted moves and
// the gate rows that slide across the track. The player's assist option slows them all to
// kAssistPace; without it they move exactly as authored. Each hazard takes the pace as the
// level's play starts (the bot's course model reads the same pace, so it plays what is on
// screen).
#include "gameplay/templates/gameplay_templates.h"

namespace gameplay {

// The assist's pace: every hazard at 60% of its authored speed.
inline constexpr float kAssistPace = 0.6f;

// The pace the player's options ask for now: 1, or kAssistPace with the assist on.
float HazardPace();

// `desc` with its hazards at `pace` (1: unchanged): every duration divided by it, every turn
// rate multiplied by it. Distances, sides and what a gate does stay as they are.
templates::LevelDesc Paced(const templates::LevelDesc& desc, float pace);

}  // namespace gameplay
