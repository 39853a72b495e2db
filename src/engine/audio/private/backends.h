#pragma once
// Internal: the two audio backends behind AudioDevice.
#include <memory>

#include "engine/audio/audio_device.h"

namespace engine::audio_detail {

std::unique_ptr<AudioBackend> MakeNullBackend();
// Opens the default OpenAL device; null (with `error` set) when none opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string* error);
// OpenAL Soft's mixer on a loopback device: nothing is heard; every Update renders that
// many seconds of the mix into a recording. Null (with `error` set) when unavailable.
std::unique_ptr<AudioBackend> MakeOpenALRecorder(int rate, std::string* error);

// Pitch the backends accept; both clamp the same way so the null twin reports what a real
// device would play.
inline float ClampPitch(float p) { return p != p ? 1 : (p < 0.05f ? 0.05f : (p > 4 ? 4 : p)); }
inline float ClampGain(float g) { return g != g ? 0 : (g < 0 ? 0 : g); }

}  // namespace engine::audio_detail
