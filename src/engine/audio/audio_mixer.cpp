/*
 * Builds a tree of gain groups under one master and turns named parameter values into group
 * volumes. SetFloat writes the group's volume at once, while effectiveGain multiplies up the tree
 * each time it is asked, so no cached product can go stale.
 */
#include "engine/audio/audio_mixer.h"

#include <cassert>
#include <cmath>

namespace engine {

float AudioMixerGroup::effectiveGain() const {
  float g = 1;
  // The master ends the walk with its null parent. A group at 0.5 under a master at 0.8 gives 0.4.
  for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= p->volume_;
  return g;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "Master", nullptr)));
}

AudioMixerGroup& AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
  assert(!FindGroup(name) && "mixer group names are unique");
  assert((!parent || &parent->mixer() == this) && "the parent group belongs to another mixer");
  // Groups are held by pointer so their addresses survive growth of the vector; children and
  // parameters keep raw pointers to them.
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, name, parent ? parent : &master())));
  return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name() == name) return g.get();
  return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Share(AudioMixerGroup& group) {
  assert(&group.mixer() == this);
  // The handle points at the group but shares the mixer's reference count. shared_from_this throws
  // if no shared_ptr owns the mixer.
  return std::shared_ptr<AudioMixerGroup>(shared_from_this(), &group);
}

float AudioMixer::ToGain(MixerParameterUnit unit, float value) {
  // A garbage value must not blow up the output: NaN is silence, and the boost is capped
  // at +20 dB (10x).
  if (std::isnan(value)) return 0;
  if (unit == MixerParameterUnit::Linear) return value < 0 ? 0 : (value > 10 ? 10 : value);
  if (value <= -80) return 0;
  // Amplitude decibels: -20 gives 0.1, 0 gives 1 and 20 gives 10.
  return std::pow(10.0f, (value > 20 ? 20 : value) / 20.0f);
}

void AudioMixer::ExposeParameter(const std::string& name, AudioMixerGroup& group, MixerParameterUnit unit,
                                 float initial) {
  assert(&group.mixer() == this);
  params_[name] = Param{&group, unit, initial};
  group.SetVolume(ToGain(unit, initial));
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  // The raw value is kept, so GetFloat returns 30 dB even though the gain stops at 10.
  it->second.value = value;
  it->second.group->SetVolume(ToGain(it->second.unit, value));
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  value = it->second.value;
  return true;
}

}  // namespace engine
