#pragma once
// The physics service in one include.
#include "engine/physics/bounds.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
