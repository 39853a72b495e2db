#pragma once
// The outside world the game reports to, in one include.
#include "platform/analytics_sdk.h"
#include "platform/haptics.h"
#include "platform/level_analytics.h"
#include "platform/social_sdk.h"
