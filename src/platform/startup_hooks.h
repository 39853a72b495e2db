#pragma once
// Scene components that start the outside services at launch; scene data places them.
#include "engine/runtime/component.h"

// Starts the social-network SDK and records an app activation with it.
class Vemo_Initialize final : public engine::Component {
 public:
  void Awake() override;
  // Completion of the SDK's initialisation: activates only if it succeeded (a failure is silent).
  void InitCallback();

 private:
  static void ActivateIfInitialized();
};

// Starts the analytics SDK at its first tick, once every component of the scene exists.
class Quillo_Initialize final : public engine::Component {
 public:
  void Start() override;
};
