#pragma once
// Particle bursts: coloured particles with gravity that fade out. The colour comes from the
// particle renderer's material.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/scene/material.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  // Listed by the scene while live, so a frame finds them without walking the tree.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
  struct Particle {
    Vec3 position, velocity;
    float age, lifetime;
  };
  // Emits a burst of `burstCount` particles.
  void Play();
  void Stop();  // stops emitting and clears the live particles
  bool isPlaying() const { return !particles_.empty(); }
  bool playOnAwake = false;
  int burstCount = 24;
  float startSpeed = 6;
  float lifetime = 0.8f;
  float gravity = 9.81f;
  float particleSize = 0.3f;
  Material& material() { return material_; }  // the particle renderer's material
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void Update() override;  // scaled-time simulation

 private:
  Material material_;
  std::vector<Particle> particles_;
};

}  // namespace engine
