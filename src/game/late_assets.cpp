#include "game/late_assets.h"

#include "audio/vortan_audio_manager.h"
#include "engine/audio/audio.h"
#include "engine/io/late_files.h"
#include "engine/runtime/input.h"
#include "engine/runtime/log.h"

namespace topple {

namespace lf = engine::late_files;

LateAssets::LateAssets(std::vector<SoundFile> sounds) : sounds_(std::move(sounds)) {}

void LateAssets::Frame(engine::render::Font& regular, engine::render::Font& bold) {
  switch (stage_) {
    case Stage::Waiting:
      if (lf::Current() == lf::State::Coming) return;
      if (lf::Current() == lf::State::Failed) {
        engine::Log::Warning("the music, the sounds and the full fonts did not arrive (" + lf::FailReason() +
                             "): playing silent, with the first font's characters");
        stage_ = Stage::Done;
        return;
      }
      stage_ = Stage::Fonts;
      return;
    case Stage::Fonts:
      regular.Reload(engine::render::Font::kDefaultPath);
      bold.Reload(engine::render::Font::kBoldPath);
      stage_ = Stage::Sounds;
      return;
    case Stage::Sounds:
      if (!NextSound()) {
        engine::Log::Info("late files: the full fonts and " + std::to_string(soundsIn_) + " sounds are in");
        stage_ = Stage::Done;
      }
      return;
    case Stage::Done:
      return;
  }
}

// Loads the next sound still silent for want of its file; false when none is left.
bool LateAssets::NextSound() {
  VortanAudioManager* audio = VortanAudioManager::Instance().get();
  if (!audio) return false;
  for (; nextSound_ < sounds_.size(); ++nextSound_) {
    Sound* sound = audio->FindSound(sounds_[nextSound_].name);
    // A stand-in is silent without an error; a file that failed to load keeps its error.
    if (!sound || !sound->clip || sound->clip->frames() > 0 || !sound->clip->loaded()) continue;
    sound->SetClip(engine::AudioClip::Load(sounds_[nextSound_].file));
    ++soundsIn_;
    ++nextSound_;
    return true;
  }
  return false;
}

void OpenAudioAtFirstPress::Update() {
  using engine::Input;
  if (!Input::PointerPressed() && !Input::PointerReleased() && !Input::GetMouseButtonDown() && !Input::AnyActionDown())
    return;
  engine::AudioDevice::Open();  // a looping sound goes on on it (AudioSource)
  SetEnabled(false);
}

}  // namespace topple
