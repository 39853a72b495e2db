#pragma once
// The contract every panel keeps, and the three family bases. A panel is visible exactly
// while its scene object is active.
#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"

class IVortanPanel {
 public:
  virtual ~IVortanPanel() = default;
  virtual void ShowPanel() = 0;
  virtual void HidePanel() = 0;
  virtual void VortamOnUpdate() = 0;  // every frame, shown or hidden
};

// The three bases behave alike; only the order of their virtual slots differs.
class RunnerPanel : public engine::Component, public IVortanPanel {
 public:
  // One-time wake-up by the UI manager; the default switches the panel off.
  virtual void VortanPanelAwake() { gameObject().SetActive(false); }
  void HidePanel() override { gameObject().SetActive(false); }
  void ShowPanel() override { gameObject().SetActive(true); }
  void VortamOnUpdate() override {}
};

class RacePanel : public engine::Component, public IVortanPanel {
 public:
  void VortamOnUpdate() override {}
  virtual void VortanPanelAwake() { gameObject().SetActive(false); }
  void HidePanel() override { gameObject().SetActive(false); }
  void ShowPanel() override { gameObject().SetActive(true); }
};

class CasualPanel : public engine::Component, public IVortanPanel {
 public:
  void HidePanel() override { gameObject().SetActive(false); }
  void VortamOnUpdate() override {}
  virtual void VortanPanelAwake() { gameObject().SetActive(false); }
  void ShowPanel() override { gameObject().SetActive(true); }
};
