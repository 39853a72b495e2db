/*
 * Turns audio into double samples, one vector per channel with full scale at 1, and computes
 * level, spectrum and offset figures from them. A signal comes from a WAV file or an engine clip,
 * may be sliced, scaled or high-passed into a new copy, and then goes to a measuring function.
 * Both loudness figures share one path: K-weight a copy, take mean squares, convert to decibels.
 * The filters keep no state between calls, so measurements can run in any order.
 */
#include "mix_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>

#include "engine/audio/audio_clip.h"

namespace mix {

namespace {

// Second-order filter whose coefficients are already divided by a0, so Run takes the leading
// denominator term as 1. Run works in place with its history in locals: each call starts from
// silence, and one filter can serve several channels.
struct Biquad {
  double b0, b1, b2, a1, a2;
  void Run(std::vector<double>& x) const {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
};

Biquad HighPassBiquad(double rate, double hz, double q) {
  const double w = 2 * std::numbers::pi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  // The numerator terms sum to zero, so a constant offset decays to nothing in the output.
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// The two stages of the K-weighting at any rate (the standard's 48 kHz coefficients,
// derived back to their analogue prototypes).
std::vector<Biquad> KWeighting(double rate) {
  const double pi = std::numbers::pi;
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(pi * f0 / rate);
  const double vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  // The shelf must be built before f0, q, k and a0 are reassigned below for the second stage.
  const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                     2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(pi * f0 / rate);
  a0 = 1 + k / q + k * k;
  // The numerator is left undivided by a0, matching the standard's 1, -2, 1; dividing it would
  // shift the readings.
  const Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  return {shelf, highPass};
}

std::vector<std::vector<double>> Weighted(const Signal& s) {
  std::vector<std::vector<double>> out = s.channels;
  for (auto& ch : out)
    for (const Biquad& b : KWeighting(s.rate)) b.Run(ch);
  return out;
}

// Takes power, not amplitude: a sum of 1 gives -0.691, and zero gives -inf. Callers may therefore
// compare a silent block with a gate directly.
double Lufs(double meanSquareSum) {
  return meanSquareSum > 0 ? -0.691 + 10 * std::log10(meanSquareSum) : -std::numeric_limits<double>::infinity();
}

// Sum over channels of the mean square of [from, to).
double BlockPower(const std::vector<std::vector<double>>& w, size_t from, size_t to) {
  // An empty range counts as silence and avoids dividing by zero.
  if (to <= from) return 0;
  double sum = 0;
  for (const auto& ch : w) {
    double e = 0;
    for (size_t i = from; i < to; ++i) e += ch[i] * ch[i];
    // Channels are added, not averaged, so the same sound in two channels reads 3.01 dB louder
    // than in one.
    sum += e / static_cast<double>(to - from);
  }
  return sum;
}

double Energy(const Signal& s) {
  double e = 0;
  for (const auto& ch : s.channels)
    for (double v : ch) e += v * v;
  return e;
}

// Reads little-endian from the top byte down: bytes 34 12 give 0x1234.
uint32_t Le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

Signal Signal::Slice(double from, double to) const {
  Signal out;
  out.rate = rate;
  const auto clampFrame = [&](double t) {
    return std::min(frames(), static_cast<size_t>(std::max(0.0, std::round(t * rate))));
  };
  // A reversed range becomes empty channels rather than a negative length, and the channel count
  // is kept.
  const size_t a = clampFrame(from), b = std::max(a, clampFrame(to));
  for (const auto& ch : channels) out.channels.emplace_back(ch.begin() + static_cast<long>(a), ch.begin() + static_cast<long>(b));
  return out;
}

Signal Signal::Scaled(double gain) const {
  Signal out = *this;
  for (auto& ch : out.channels)
    for (double& v : ch) v *= gain;
  return out;
}

bool ReadWav(const std::string& path, Signal& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened leaves no bytes and is also rejected here.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = path + ": not a WAV file";
    return false;
  }
  int format = 0, channels = 0, bits = 0;
  out = Signal{};
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const unsigned char* chunk = bytes.data() + at;
    const size_t size = Le(chunk + 4, 4);
    const unsigned char* body = chunk + 8;
    // A chunk that claims more bytes than remain ends the walk, so the samples below are read
    // within the buffer.
    if (at + 8 + size > bytes.size()) break;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = static_cast<int>(Le(body, 2));
      channels = static_cast<int>(Le(body + 2, 2));
      out.rate = static_cast<int>(Le(body + 4, 4));
      bits = static_cast<int>(Le(body + 14, 2));
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The format fields stay zero until a fmt chunk is seen, so a data chunk that comes first is
      // refused.
      const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
      if (!(pcm16 || float32) || channels < 1 || out.rate <= 0) {
        error = path + ": fmt: only 16-bit PCM or 32-bit float is read";
        return false;
      }
      // Integer division drops a partial last frame: 10 bytes of 16-bit stereo give 10 / 4 = 2
      // frames.
      const size_t width = static_cast<size_t>(bits / 8), frames = size / (width * static_cast<size_t>(channels));
      out.channels.assign(static_cast<size_t>(channels), std::vector<double>(frames));
      for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < static_cast<size_t>(channels); ++c) {
          const unsigned char* p = body + (f * static_cast<size_t>(channels) + c) * width;
          if (pcm16) {
            // The cast restores the sign: 0x8000 becomes -32768 and then -1.0.
            out.channels[c][f] = static_cast<int16_t>(Le(p, 2)) / 32768.0;
          } else {
            const uint32_t u = Le(p, 4);
            float v;
            std::memcpy(&v, &u, 4);
            out.channels[c][f] = v;
          }
        }
      return true;
    }
    // RIFF chunks are padded to even length, and the pad byte is not in the size: a 5-byte body
    // advances 14 bytes.
    at += 8 + size + (size & 1);
  }
  error = path + ": no data chunk";
  return false;
}

Signal FromClip(const engine::AudioClip& clip) {
  Signal out;
  if (clip.channels() < 1) return out;
  out.rate = clip.frequency();
  const auto ch = static_cast<size_t>(clip.channels());
  const auto& samples = clip.samples();
  out.channels.assign(ch, std::vector<double>(samples.size() / ch));
  // Samples are interleaved: in stereo, index 5 goes to channel 1, frame 2.
  for (size_t i = 0; i < samples.size(); ++i) out.channels[i % ch][i / ch] = samples[i] / 32768.0;
  return out;
}

Signal HighPass(const Signal& s, double hz) {
  Signal out = s;
  // These two Q values make the cascade a Butterworth response, 3 dB down at hz; neither stage has
  // that shape alone.
  const Biquad one = HighPassBiquad(s.rate, hz, 0.5411961), two = HighPassBiquad(s.rate, hz, 1.3065630);
  for (auto& ch : out.channels) {
    one.Run(ch);
    two.Run(ch);
  }
  return out;
}

double Loudness(const Signal& s) { return Lufs(BlockPower(Weighted(s), 0, s.frames())); }

double IntegratedLoudness(const Signal& s) {
  const auto w = Weighted(s);
  // At 48 kHz a block is 19200 frames and the step 4800. A tail too short for a block is not
  // measured, so a signal under 0.4 s reads -inf.
  const size_t block = static_cast<size_t>(0.4 * s.rate), step = block / 4;
  std::vector<double> powers;
  for (size_t at = 0; block > 0 && at + block <= s.frames(); at += step) powers.push_back(BlockPower(w, at, at + block));
  auto gatedMean = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double p : powers)
      if (Lufs(p) > gate) {
        sum += p;
        ++n;
      }
    return n ? sum / n : 0.0;
  };
  // The first pass only sets the gate. With half the blocks at -23 and half at -63, all pass -70
  // and average about -26, so the gate is -36 and the second pass keeps the -23 blocks. If nothing
  // passes, relative is -inf and the maximum falls back to -70.
  const double relative = Lufs(gatedMean(-70)) - 10;
  return Lufs(gatedMean(std::max(-70.0, relative)));
}

double TruePeakDb(const Signal& s) {
  // Windowed-sinc interpolation at the three in-between phases.
  constexpr int kHalf = 16, kTaps = 2 * kHalf;
  double coef[3][kTaps];
  for (int k = 1; k <= 3; ++k)
    for (int i = 0; i < kTaps; ++i) {
      // Distance in samples from tap i to the point k/4 past the current sample. For k = 2, taps
      // 15 and 16 lie at 0.5 and -0.5 and weigh the same, about 0.635.
      const double d = k / 4.0 + (kHalf - 1) - i;
      const double x = std::numbers::pi * d;
      coef[k - 1][i] = (d == 0 ? 1 : std::sin(x) / x) * 0.5 * (1 + std::cos(std::numbers::pi * d / kHalf));
    }
  double peak = 0;
  for (const auto& ch : s.channels)
    for (double v : ch) peak = std::max(peak, std::abs(v));
  // Between two samples both under half the sample peak, band-limited audio does not rise
  // to the peak: only the stretches near it are oversampled.
  const double near = peak / 2;
  for (const auto& ch : s.channels) {
    const long n = static_cast<long>(ch.size());
    for (long i = 0; i + 1 < n; ++i) {
      if (std::abs(ch[static_cast<size_t>(i)]) < near && std::abs(ch[static_cast<size_t>(i + 1)]) < near) continue;
      for (int k = 0; k < 3; ++k) {
        double y = 0;
        for (int t = 0; t < kTaps; ++t) {
          // The taps reach from 15 samples back to 16 ahead; those outside the channel count as
          // silence.
          const long m = i - (kHalf - 1) + t;
          if (m >= 0 && m < n) y += coef[k][t] * ch[static_cast<size_t>(m)];
        }
        peak = std::max(peak, std::abs(y));
      }
    }
  }
  return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

double EnergyShareAbove(const Signal& s, double hz) {
  const double all = Energy(s);
  return all > 0 ? Energy(HighPass(s, hz)) / all : 0;
}

double DcOffset(const Signal& s) {
  double worst = 0;
  for (const auto& ch : s.channels) {
    double sum = 0;
    for (double v : ch) sum += v;
    // The sign is dropped per channel, so offsets of 0.02 and -0.03 give 0.03 instead of
    // cancelling.
    if (!ch.empty()) worst = std::max(worst, std::abs(sum / static_cast<double>(ch.size())));
  }
  return worst;
}

double DominantPitch(const Signal& s, double lo, double hi) {
  if (s.channels.empty() || s.frames() < 2) return 0;
  const std::vector<double>& x = s.channels[0];
  const size_t n = x.size();
  // Starting below zero lets the first candidate win even in silence, which then returns lo.
  double best = 0, bestPower = -1;
  // Steps of a sixth of a semitone, a Hann window over the stretch.
  for (double f = lo; f <= hi; f *= std::pow(2.0, 1.0 / 72)) {
    const double w = 2 * std::numbers::pi * f / s.rate;
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
      re += x[i] * hann * std::cos(w * static_cast<double>(i));
      im += x[i] * hann * std::sin(w * static_cast<double>(i));
    }
    // Summing both squares makes the strength independent of the tone's phase.
    if (re * re + im * im > bestPower) {
      bestPower = re * re + im * im;
      best = f;
    }
  }
  return best;
}

}  // namespace mix
