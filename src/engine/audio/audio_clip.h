#pragma once
// Sound data: 16-bit PCM, mono or stereo, shared and immutable once loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Loads a WAV (PCM 8/16/24/32-bit, float 32, mono or stereo) or an OGG Vorbis file.
  // Never fails: a missing or corrupt file logs one error naming the file and the reason
  // and gives a silent clip (length 0, loadError() set).
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // Decodes `path` ahead of its Load (a start spread over several frames decodes a clip a
  // step): the next Load of the same path takes this clip instead of reading the file. A
  // file that does not load is left for Load to report.
  static void Preload(const std::string& path);
  // Forgets the clips preloaded and never taken.
  static void DropPreloaded();
  // Same, but reports the problem in `error` instead of the log (null on failure).
  static std::shared_ptr<AudioClip> TryLoad(const std::string& path, std::string* error);
  // Decodes WAV bytes held in memory; `name` appears in errors.
  static std::shared_ptr<AudioClip> FromWavBytes(const std::string& name, const std::vector<uint8_t>& bytes,
                                                 std::string* error);
  // A clip from interleaved samples.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                std::vector<int16_t> samples);
  // A silent clip of length 0 (what a failed load gives).
  static std::shared_ptr<AudioClip> Silent(std::string name, std::string error = {});

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // sample frames per second
  int64_t frames() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
  float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / frequency_ : 0; }  // seconds
  const std::vector<int16_t>& samples() const { return samples_; }  // interleaved
  // Empty when the clip loaded; otherwise why it did not.
  const std::string& loadError() const { return error_; }
  bool loaded() const { return error_.empty(); }

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1;
  int frequency_ = 22050;
  std::vector<int16_t> samples_;
  std::string error_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
