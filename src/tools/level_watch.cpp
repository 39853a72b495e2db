/*
 * Polls the current level's file and swaps a changed version that loads into the running game.
 * Update limits how often Check runs. Check compares the version it reads with the one in the
 * catalogue, then either remembers it as rejected and shows the error, or writes the level into
 * the level manager and the catalogue and restarts it. ShowError keeps one text for all errors,
 * built when first needed.
 */
#include "tools/level_watch.h"

#include "engine/runtime/text.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/ui/rect_transform.h"
#include "level/level_desc.h"
#include "gameplay/prefab_holder.h"
#include "gameplay/templates/gameplay_templates.h"
#include "shell/game_states.h"

namespace topple {

LevelWatcher& AddLevelWatcher(engine::Scene& scene, const ShellScene& shell, std::shared_ptr<LevelCatalog> catalog) {
  auto& w = scene.CreateGameObject("LevelWatcher").AddComponent<LevelWatcher>();
  w.shell = shell;
  w.catalog = std::move(catalog);
  return w;
}

void LevelWatcher::ShowError(const std::string& text) {
  error_ = text;
  // Built once, for the first error; without a canvas only error_ is set, so error() still
  // answers.
  if (!errorText_ && shell.canvas && !text.empty()) {
    // A dark card low on the screen, clear of the panels' buttons, with the error on it.
    engine::GameObject& go = scene().CreateGameObject("LevelFileError", &shell.canvas->transform());
    go.AddComponent<engine::ui::RectTransform>().Place({0.5f, 0}, {0, 240}, {1040, 300});
    auto& card = go.AddComponent<engine::ui::Image>();
    card.shape = engine::ui::ImageShape::RoundedRectangle;
    card.color = engine::Color(0.08f, 0.08f, 0.1f, 0.85f);
    card.raycastTarget = false;
    engine::GameObject& line = scene().CreateGameObject("Text", &go.transform());
    line.AddComponent<engine::ui::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {980, 260});
    auto& t = line.AddComponent<engine::ui::Text>();
    t.fontSize = 40;
    t.color = engine::Color(1, 0.35f, 0.3f, 1);
    t.fontStyle = engine::ui::FontStyle::Bold;
    errorText_ = engine::Ref<engine::ui::Text>(&t);
  }
  if (errorText_) {
    errorText_->text = text.empty() ? "" : text + " (still playing the last good version)";
    // The text is a child of the card, so switching the parent hides both.
    errorText_->transform().parent()->gameObject().SetActive(!text.empty());
  }
}

void LevelWatcher::Update() {
  const double now = engine::Time::unscaledTime();
  // lastLook_ starts at -1, so the first frame looks at once; after a look at 10.0 s, 10.3 is
  // skipped and 10.5 runs.
  if (lastLook_ >= 0 && now - lastLook_ < interval) return;
  lastLook_ = now;
  Check();
}

bool LevelWatcher::Check() {
  if (!catalog || !shell.levelManager || !shell.levelManager->currentLevel) return false;
  const int id = shell.levelManager->currentLevel->levelId;
  // Ids count from 1 and the list from 0: with three levels, id 3 reads entry 2, and 0 and 4 are
  // turned away.
  if (id < 1 || id > static_cast<int>(catalog->levels.size())) return false;
  const std::string file = catalog->levels[id - 1].file;
  if (id != watched_) {
    // A rejection belongs to one level's file, so another level starts with none and with the old
    // error hidden.
    watched_ = id;
    rejected_ = FileVersion{};
    ShowError("");
  }
  std::string bytes;
  LevelLoadResult loaded = LoadLevelFile(file, bytes);
  // A file gone for a moment (an editor saving through a rename) is not an edit.
  if (!loaded.version.read || loaded.version == catalog->levels[id - 1].version || loaded.version == rejected_)
    return false;
  if (!loaded.level) {
    // Remembering the bad version reports it once instead of at each look.
    rejected_ = loaded.version;
    engine::Log::Error(loaded.error + " (still playing the last good version)");
    ShowError(loaded.error);
    return false;
  }
  PrefabHolder* prefabs = PrefabHolder::Instance().get();
  // Nothing has been changed yet, so a later look tries the same edit again.
  if (!prefabs) return false;
  shell.levelManager->levels[id - 1]->levelPrefab =
      gameplay::templates::LevelTemplate(ToLevelDesc(*loaded.level), prefabs->dominoPrefab);
  shell.levelManager->levels[id - 1]->standIn.clear();  // a fixed file plays again
  shell.levelManager->levels[id - 1]->levelType = loaded.level->type;
  shell.levelManager->levels[id - 1]->stars = loaded.level->stars;
  // Moved last, since the lines above read from it. The stored version is what the next looks
  // compare with, so this edit is not loaded twice.
  catalog->levels[id - 1] = std::move(loaded);
  rejected_ = FileVersion{};
  ShowError("");
  engine::Log::Info(engine::text::Printable(file) + ": reloaded, restarting the level");
  // On the main menu the level is only built again; elsewhere it restarts where the player is.
  if (shell.gameManager && shell.gameManager->stateMachine().currentState() == MainMenuState::Instance)
    shell.levelManager->RestartLevel();
  else if (shell.input)
    shell.input->RestartLevelButton();
  return true;
}

}  // namespace topple
