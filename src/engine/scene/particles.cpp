/*
 * Emits bursts and moves the particles by scaled time. Play appends to those still live, so bursts
 * can overlap; Update ages them and erases the expired ones, and the system counts as playing
 * until none is left.
 */
#include "engine/scene/particles.h"

#include <algorithm>

#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"

namespace engine {

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  const Vec3 origin = transform().position();
  const int n = std::max(burstCount, 0);
  particles_.reserve(particles_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Mostly outward and upward, so a burst reads as a splash rather than a cloud.
    Vec3 dir = Random::InsideUnitSphere();
    // Folds the lower half upward and adds a lift, so y is at least 0.35 before normalising.
    dir.y = std::abs(dir.y) + 0.35f;
    float len = glm::length(dir);
    dir = len > 1e-5f ? dir / len : kUp;
    float speed = startSpeed * Random::Range(0.55f, 1.0f);
    float life = lifetime * Random::Range(0.7f, 1.0f);
    particles_.push_back({origin, dir * speed, 0.0f, life});
  }
}

void ParticleSystem::Stop() { particles_.clear(); }

void ParticleSystem::Update() {
  const float dt = Time::deltaTime();
  if (dt <= 0 || particles_.empty()) return;
  for (Particle& p : particles_) {
    // Velocity changes before position, so this step already moves at the new speed.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

}  // namespace engine
