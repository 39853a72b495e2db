#pragma once
// Mixers route sources through groups; each group scales the gain of what it carries (and
// of its child groups). Exposed parameters drive a group's level by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_; }
  // This group's own linear gain (1 = unchanged, 0 = silent).
  float volume() const { return volume_; }
  void SetVolume(float linear) { volume_ = (linear > 0) ? linear : 0; }
  // Product of the gains from this group up to the mixer's master group.
  float effectiveGain() const;
  AudioMixer& mixer() const { return *mixer_; }

 private:
  friend class AudioMixer;
  AudioMixerGroup(AudioMixer& m, std::string name, AudioMixerGroup* parent)
      : name_(std::move(name)), mixer_(&m), parent_(parent) {}
  std::string name_;
  AudioMixer* mixer_;
  AudioMixerGroup* parent_;
  float volume_ = 1;
};

// How an exposed parameter's value becomes a group gain.
enum class MixerParameterUnit {
  Linear,   // the value is the gain: 0 silences, 1 is full level (values below 0 read as 0)
  Decibels  // the value is in dB: 0 is full level, -80 or less silences
};

// Create mixers with std::make_shared; sources keep their groups alive through it.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  explicit AudioMixer(std::string name);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& name() const { return name_; }
  // The root group ("Master").
  AudioMixerGroup& master() { return *groups_.front(); }
  // Adds a group under `parent` (the master group when null). Group names are unique.
  AudioMixerGroup& AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
  AudioMixerGroup* FindGroup(const std::string& name) const;
  // A shared handle to one of this mixer's groups (keeps the mixer alive).
  std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup& group);

  // Exposes `name` as a parameter driving `group`'s volume, starting at `initial`.
  void ExposeParameter(const std::string& name, AudioMixerGroup& group,
                       MixerParameterUnit unit = MixerParameterUnit::Linear, float initial = 1);
  // Sets an exposed parameter; false (and no change) when no parameter has that name.
  bool SetFloat(const std::string& name, float value);
  // Reads an exposed parameter; false when no parameter has that name.
  bool GetFloat(const std::string& name, float& value) const;
  bool HasParameter(const std::string& name) const { return params_.count(name) > 0; }

  // The gain a value of the unit stands for.
  static float ToGain(MixerParameterUnit unit, float value);

 private:
  struct Param {
    AudioMixerGroup* group;
    MixerParameterUnit unit;
    float value;
  };
  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, Param> params_;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace engine
