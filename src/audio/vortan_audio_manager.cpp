/*
 * Plays the game's named sounds and sets the levels of the sound and music mixers. The wake step
 * gives each sound its own source; the start step then plays the flagged sounds and sends the
 * master levels to the mixers, so it has to come second. The two switches write a mixer parameter,
 * a flag and the stored settings together. Bus levels and the music ducking work on mixer groups
 * instead, and both end in ApplyBus, which multiplies them for the music.
 */
#include "audio/vortan_audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/game_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "shell/player_prefs.h"
#include "shell/shell_part.h"
#include "shell/ui_input_manager.h"

namespace {
// The prefs manager's wake hands the stored switches and volumes to the audio manager.
void ApplyStoredAudio(const PlayerData& data) {
  // Only the members change here. The mixers get the two levels in StartVortanAudioManager, so
  // this has to run before that step to count at the start.
  if (auto audio = VortanAudioManager::Instance()) {
    audio->isAudioPlaying = data.isAudioPlaying();
    audio->audioMasterVolume = data.audioMasterVolume();
    audio->isMusicPlaying = data.isMusicPlaying();
    audio->musicMasterVolume = data.musicMasterVolume();
  }
}
// The comma expression registers the function while this file's statics are initialised and yields
// true for the constant, which nothing reads.
[[maybe_unused]] const bool audioPrefsRegistered = (shell::RegisterAudioPrefsSink(&ApplyStoredAudio), true);
}  // namespace

// A null source clears the kept reference, after which Play, Stop, Mute and UnMute do nothing.
void Sound::SetSource(engine::AudioSource* audioSource) {
  source = engine::Ref<engine::AudioSource>(audioSource);
  if (!audioSource) return;
  audioSource->clip = clip;
  audioSource->pitch = pitch;
  audioSource->volume = volume;
  audioSource->playOnAwake = PlayOnAwake;
  audioSource->loop = Loop;
  audioSource->outputAudioMixerGroup = audioMixerGroup;
}

void Sound::SetClip(engine::AudioClipPtr newClip) {
  clip = std::move(newClip);
  engine::AudioSource* s = source.get();
  if (!s) return;
  s->clip = clip;
  if (PlayOnAwake && s->isActiveAndEnabled()) s->Play();
}

void Sound::Play() {
  if (source) source->Play();
}
void Sound::Stop() {
  if (source) source->Stop();
}
void Sound::Mute() {
  if (source) source->mute = true;
}
void Sound::UnMute() {
  if (source) source->mute = false;
}

void VortanAudioManager::AwakeVortanAudioManager() {
  UIInputManager::On_SoundToggle.Add<&VortanAudioManager::AudioToggle>(this);
  UIInputManager::On_MusicToggle.Add<&VortanAudioManager::MusicToggle>(this);
  for (size_t i = 0; i < sounds.size(); ++i) {
    Sound& sound = sounds[i];
    engine::GameObject& holder = scene().CreateGameObject("Sound" + std::to_string(i) + "-" + sound.clipName);
    holder.transform().SetParent(&transform(), true);
    // The source is configured before anything can start it, so only the start step plays.
    auto& source = holder.AddComponent<engine::AudioSource>();
    sound.SetSource(&source);
  }
}

void VortanAudioManager::StartVortanAudioManager() {
  StartPlayOnAwakeAudios();
  // The flags are not consulted here, only the levels. They agree for a sound switched off because
  // StopAudios hands false and 0 to the prefs manager together.
  SetParameter(audioMixer, "audioMixer", "myMasterVol", audioMasterVolume);
  SetParameter(musicMixer, "musicMixer", "myMusicVol", musicMasterVolume);
}

void VortanAudioManager::StartPlayOnAwakeAudios() {
  // By name, as the start step always did: with a repeated name the first sound plays.
  for (size_t i = 0; i < sounds.size(); ++i)
    if (sounds[i].PlayOnAwake) PlayAudio(sounds[i].clipName);
}

void VortanAudioManager::SetParameter(const engine::AudioMixerPtr& mixer, const char* field, const char* name,
                                      float value) {
  if (!mixer) {
    engine::Log::Error(std::string("VortanAudioManager: ") + field + " is not set; \"" + name + "\" is not applied");
    return;
  }
  mixer->SetFloat(name, value);  // a mixer without the parameter simply does not change
}

// Switching on goes to the full level 1, whatever audioMasterVolume holds. Without a prefs manager
// the switch still works but is not stored.
void VortanAudioManager::PlayAudios() {
  SetParameter(audioMixer, "audioMixer", "myMasterVol", 1);
  isAudioPlaying = true;
  if (auto prefs = PlayerPrefsManager::Instance()) prefs->SaveAudioPlayerPrefs(true, 1);
}
void VortanAudioManager::StopAudios() {
  SetParameter(audioMixer, "audioMixer", "myMasterVol", 0);
  isAudioPlaying = false;
  if (auto prefs = PlayerPrefsManager::Instance()) prefs->SaveAudioPlayerPrefs(false, 0);
}
void VortanAudioManager::PlayMusics() {
  SetParameter(musicMixer, "musicMixer", "myMusicVol", 1);
  isMusicPlaying = true;
  if (auto prefs = PlayerPrefsManager::Instance()) prefs->SaveMusicPlayerPrefs(true, 1);
}
void VortanAudioManager::StopMusics() {
  SetParameter(musicMixer, "musicMixer", "myMusicVol", 0);
  isMusicPlaying = false;
  if (auto prefs = PlayerPrefsManager::Instance()) prefs->SaveMusicPlayerPrefs(false, 0);
}

void VortanAudioManager::AudioToggle() {
  if (isAudioPlaying)
    StopAudios();
  else
    PlayAudios();
}
void VortanAudioManager::MusicToggle() {
  if (isMusicPlaying)
    StopMusics();
  else
    PlayMusics();
}

// The pointer goes into the sounds vector, so adding or removing sounds can leave it dangling.
Sound* VortanAudioManager::Find(const std::string& audioName) {
  for (Sound& s : sounds)
    if (s.clipName == audioName) return &s;
  return nullptr;
}
void VortanAudioManager::PlayAudio(const std::string& audioName) {
  if (Sound* s = Find(audioName)) s->Play();
}
void VortanAudioManager::StopAudio(const std::string& audioName) {
  if (Sound* s = Find(audioName)) s->Stop();
}
void VortanAudioManager::MuteAudio(const std::string& audioName) {
  if (Sound* s = Find(audioName)) s->Mute();
}
void VortanAudioManager::UnMuteAudio(const std::string& audioName) {
  if (Sound* s = Find(audioName)) s->UnMute();
}

const char* VortanAudioManager::BusGroupName(AudioBus bus) {
  switch (bus) {
    case AudioBus::Music: return "MusicBus";
    case AudioBus::Effects: return "EffectsBus";
    case AudioBus::Ticks: return "TicksBus";
  }
  return "";
}

// Effects and Ticks share audioMixer. Without a mixer the result is null, and ApplyBus then
// changes nothing.
engine::AudioMixerGroup* VortanAudioManager::BusGroup(AudioBus bus) const {
  const engine::AudioMixerPtr& mixer = bus == AudioBus::Music ? musicMixer : audioMixer;
  return mixer ? mixer->FindGroup(BusGroupName(bus)) : nullptr;
}

void VortanAudioManager::SetBusVolume(AudioBus bus, float linear) {
  // Only NaN differs from itself; it becomes 0 here because clamp would let it through. 1.7 is
  // stored as 1.
  busVolume_[static_cast<int>(bus)] = std::clamp(linear != linear ? 0.0f : linear, 0.0f, 1.0f);
  ApplyBus(bus);
}

float VortanAudioManager::BusVolume(AudioBus bus) const { return busVolume_[static_cast<int>(bus)]; }

// A music level of 0.5 at the full duck of -10 dB gives about 0.5 * 0.316 = 0.158.
void VortanAudioManager::ApplyBus(AudioBus bus) {
  if (engine::AudioMixerGroup* group = BusGroup(bus))
    group->SetVolume(BusVolume(bus) * (bus == AudioBus::Music ? musicDuckGain() : 1.0f));
}

float VortanAudioManager::musicDuckGain() const { return std::pow(10.0f, duckDb_ / 20); }

// A reason is held once however often it is asked for, so one release drops it. Only the list
// changes here; Update moves the level.
void VortanAudioManager::DuckMusic(bool on, const std::string& reason) {
  auto it = std::find(duckReasons_.begin(), duckReasons_.end(), reason);
  if (on && it == duckReasons_.end()) duckReasons_.push_back(reason);
  if (!on && it != duckReasons_.end()) duckReasons_.erase(it);
}

void VortanAudioManager::Update() {
  // Real seconds: the pause stops game time, and the glide must still run.
  const float target = musicDucked() ? kDuckDecibels : 0;
  // Exact comparison works because the min and max below land on the target itself.
  if (duckDb_ == target) return;
  const float dt = engine::Time::unscaledDeltaTime();
  // With frames of 0.016 s a duck steps 3.2 dB at a time: -3.2, -6.4, -9.6, then -10. The way back
  // takes 0.64 dB a frame.
  duckDb_ = duckDb_ < target ? std::min(target, duckDb_ + kDuckUpDbPerSecond * dt)
                             : std::max(target, duckDb_ - kDuckDownDbPerSecond * dt);
  ApplyBus(AudioBus::Music);
}
