#pragma once
// A small loudness meter for the mix tests: K-weighted loudness and gated integrated
// loudness as ITU-R BS.1770-4 defines them, true peak by 4x oversampling, the share of
// energy above a frequency, DC offset and the dominant pitch of a stretch.
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace mix {

// Channel-major float samples (each channel a vector of the same length).
struct Signal {
  int rate = 0;
  std::vector<std::vector<double>> channels;
  size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
  double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
  // Frames [from, to) in seconds (clamped), every channel.
  Signal Slice(double from, double to) const;
  Signal Scaled(double gain) const;
};

// Reads a 16-bit PCM or 32-bit float WAV; false with `error` naming the file and the fault.
bool ReadWav(const std::string& path, Signal& out, std::string& error);
// A clip's samples as the engine decoded them.
Signal FromClip(const engine::AudioClip& clip);

// A 4th-order Butterworth high-pass at `hz` on every channel.
Signal HighPass(const Signal& s, double hz);

// Loudness in LUFS of the whole signal, ungated (for short stretches such as a sound's
// first 100 ms); -inf for silence.
double Loudness(const Signal& s);
// Integrated loudness in LUFS: 400 ms blocks, 75% overlap, -70 LUFS absolute and -10 LU
// relative gates.
double IntegratedLoudness(const Signal& s);
// True peak in dBTP: the largest magnitude over every channel, oversampled 4x.
double TruePeakDb(const Signal& s);
// Energy above `hz` (a 4th-order high-pass) over the whole energy, 0..1.
double EnergyShareAbove(const Signal& s, double hz);
// The largest channel mean, in full-scale units.
double DcOffset(const Signal& s);
// The strongest frequency (Hz) in [lo, hi] of the first channel.
double DominantPitch(const Signal& s, double lo, double hi);

}  // namespace mix
