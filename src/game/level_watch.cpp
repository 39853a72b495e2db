/*
 * Polls the current level's file for a new modification time and, when the changed file loads,
 * puts it into the level manager and the catalogue and restarts the level. Update paces the
 * polling and Check does one look, comparing with the time last seen, which starts afresh when the
 * current level changes. A file that fails to load leaves the playing version in place, and
 * ShowError puts the reason on a card built the first time it is needed.
 */
#include "game/level_watch.h"

#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/ui/rect_transform.h"
#include "game/game_scene.h"
#include "gameplay/prefab_holder.h"
#include "gameplay/templates/gameplay_templates.h"

namespace topple {

namespace {

// An unreadable file gives the default time instead of throwing, so a vanished file counts as one
// change, not one at every look.
std::filesystem::file_time_type ModifiedAt(const std::string& file) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(file, ec);
  return ec ? std::filesystem::file_time_type{} : t;
}

}  // namespace

LevelWatcher& AddLevelWatcher(engine::Scene& scene, const ShellScene& shell, std::shared_ptr<LevelCatalog> catalog) {
  auto& w = scene.CreateGameObject("LevelWatcher").AddComponent<LevelWatcher>();
  w.shell = shell;
  w.catalog = std::move(catalog);
  return w;
}

void LevelWatcher::ShowError(const std::string& text) {
  error_ = text;
  // The card is built once and then reused. Without a canvas the message is kept in error_ alone.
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
    // The text's parent is the card, so the background goes with the words.
    errorText_->transform().parent()->gameObject().SetActive(!text.empty());
  }
}

void LevelWatcher::Update() {
  const double now = engine::Time::unscaledTime();
  // A negative lastLook_ means no look so far, and that call checks at once.
  if (lastLook_ >= 0 && now - lastLook_ < interval) return;
  lastLook_ = now;
  Check();
}

bool LevelWatcher::Check() {
  if (!catalog || !shell.levelManager || !shell.levelManager->currentLevel) return false;
  const int id = shell.levelManager->currentLevel->levelId;
  // Level ids count from 1 and the vectors from 0: id 3 is levels[2].
  if (id < 1 || id > static_cast<int>(catalog->levels.size())) return false;
  const std::string file = catalog->levels[id - 1].file;
  const auto modified = ModifiedAt(file);
  if (id != watched_) {
    // A new current level: its file as it is now is the version playing.
    watched_ = id;
    seen_ = modified;
    ShowError("");
    return false;
  }
  if (modified == seen_) return false;
  // Noted before loading, so a broken file is reported once and not again until it is saved again.
  seen_ = modified;
  LevelLoadResult loaded = LoadLevelFile(file);
  if (!loaded.level) {
    engine::Log::Error(loaded.error + " (still playing the last good version)");
    ShowError(loaded.error);
    return false;
  }
  PrefabHolder* prefabs = PrefabHolder::Instance().get();
  if (!prefabs) return false;
  shell.levelManager->levels[id - 1]->levelPrefab =
      gameplay::templates::LevelTemplate(ToLevelDesc(*loaded.level), prefabs->dominoPrefab);
  shell.levelManager->levels[id - 1]->standIn.clear();  // a fixed file plays again
  shell.levelManager->levels[id - 1]->levelType = loaded.level->type;
  shell.levelManager->levels[id - 1]->stars = loaded.level->stars;
  // This move empties `loaded`, so it has to follow the lines that read its level.
  catalog->levels[id - 1] = std::move(loaded);
  ShowError("");
  engine::Log::Info(file + ": reloaded, restarting the level");
  // Comes last, so the restart finds the manager's entry already replaced.
  if (shell.input) shell.input->RestartLevelButton();
  return true;
}

}  // namespace topple
