#pragma once
// What the browser brings after the first frame, filled in as it comes: the fonts' fuller
// copies (the second language's letters), then the sounds, a clip a frame so no frame
// holds the page up. Nothing waits for it: until it comes the game plays silent and draws
// the first font's characters, and if it never comes one warning says so. The audio device
// can wait too, for the player's first touch (a browser starts sound only after one).
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/runtime/component.h"
#include "game/game_scene.h"

namespace topple {

class LateAssets {
 public:
  // `sounds`: every sound of the scene and its file; those still silent when the files are
  // in are loaded then.
  explicit LateAssets(std::vector<SoundFile> sounds);

  // Once a frame, after the scene's first, with the fonts the game draws with (regular and
  // bold): at most one piece of work.
  void Frame(engine::render::Font& regular, engine::render::Font& bold);
  // Everything that was to come has come (or will not).
  bool done() const { return stage_ == Stage::Done; }

 private:
  enum class Stage { Waiting, Fonts, Sounds, Done };
  bool NextSound();
  std::vector<SoundFile> sounds_;
  size_t nextSound_ = 0;
  int soundsIn_ = 0;
  Stage stage_ = Stage::Waiting;
};

// Opens the audio device at the first press, tap or key of the scene (seen in a tick, where
// input is applied), then switches itself off.
class OpenAudioAtFirstPress : public engine::Component {
 public:
  void Update() override;
};

}  // namespace topple
