#pragma once
// --watch: the current level's file is compared, by content (size and hash), with the version
// playing, from the first frame and then twice a second of real time; a level that becomes
// current is compared with the version it was built from, so an edit made while another
// level played is loaded when it comes round. A change that loads replaces the level and
// restarts it in place (as the Restart button does; on the main menu the level is built
// again and the menu stays); one that does not load shows its error over the game and the
// last good version keeps running until the file is fixed.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"
#include "tools/autoplay.h"
#include "ui/shell_scene_builder.h"

namespace topple {

class LevelWatcher : public engine::Component {
 public:
  ShellScene shell;
  std::shared_ptr<LevelCatalog> catalog;
  // Real seconds between looks at the file.
  float interval = 0.5f;

  void Update() override;
  // Looks at the current level's file now; true when it reloaded the level.
  bool Check();
  // The error shown for the last edit that did not load ("" when the file is good).
  const std::string& error() const { return error_; }

 private:
  void ShowError(const std::string& text);
  int watched_ = 0;        // the level id last looked at
  FileVersion rejected_;   // the current level's last version that did not load
  double lastLook_ = -1;
  std::string error_;
  engine::Ref<engine::ui::Text> errorText_;
};

LevelWatcher& AddLevelWatcher(engine::Scene& scene, const ShellScene& shell, std::shared_ptr<LevelCatalog> catalog);

}  // namespace topple
