#pragma once
// The whole game built in a test: fresh statics, an in-memory settings store that starts
// at a chosen level, the shipped levels and assets, and a player's finger.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/runtime/random.h"
#include "engine/io/settings_store.h"
#include "game/game_scene.h"
#include "ui/localisation.h"

struct GameWorld {
  // `levels`: level slots to play in place of the shipped files.
  explicit GameWorld(UI_TYPE family = UI_TYPE::Runner, int level = 1,
                     const std::function<void(topple::GameSettings&)>& adjust = {},
                     std::optional<std::vector<topple::LevelLoadResult>> levels = {}) {
    engine::ResetEngineStatics();
    auto store = std::make_shared<engine::MemorySettingsStore>();
    store->SetInt("level", level);
    engine::Settings::SetCurrent(store);
    engine::Random::Seed(7);
    // Read before `adjust`, which may choose a language.
    localisation::LoadCatalogues(src + "/assets/locales");
    scene = std::make_unique<engine::Scene>();
    topple::GameSceneOptions options{src + "/levels", src + "/assets", {}};
    options.settings.family = family;
    if (adjust) adjust(options.settings);
    options.levels = std::move(levels);
    shell = topple::BuildGameScene(*scene, options);
    scene->RunFrames(1);
  }
  ~GameWorld() {
    scene.reset();
    engine::ResetEngineStatics();
  }
  void Down() { engine::Input::Push({engine::PointerEvent::Action::Down, HoldPoint()}); }
  void Up() { engine::Input::Push({engine::PointerEvent::Action::Up, HoldPoint()}); }
  static engine::Vec2 HoldPoint() { return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.35f}; }

  std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  engine::ScopedLogCapture log;
  std::unique_ptr<engine::Scene> scene;
  ShellScene shell;
};

// The shipped languages, English first, their catalogues read as the game reads them.
inline const std::vector<localisation::Language>& ShippedLanguages() {
  localisation::LoadCatalogues(std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets/locales");
  return localisation::Languages();
}
// The shipped language of `code` ("tr").
inline localisation::Language ShippedLanguage(const std::string& code) {
  for (localisation::Language l : ShippedLanguages())
    if (localisation::Code(l) == code) return l;
  ADD_FAILURE() << "no catalogue for " << code;
  return localisation::Language::English;
}
