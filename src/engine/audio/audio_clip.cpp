/*
 * Decodes WAV and Ogg Vorbis data into interleaved 16-bit clips. TryLoad reads the file and picks
 * the decoder by extension, and both decoders finish in FromSamples. Load sits on top: it first
 * takes a clip left by Preload for the same path, then tries the file, and on failure logs the
 * reason and returns a silent clip instead of null.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/io/data_file.h"
#include "engine/runtime/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Only `s` is lowered, so the suffix must be given in lower case: "HIT.OGG" matches ".ogg".
bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

int16_t FromFloat(float f) {
  // NaN fails every comparison, so the clamp below would pass it on to an integer cast with no
  // defined result.
  if (!(f == f)) f = 0;  // NaN
  f = f < -1 ? -1 : (f > 1 ? 1 : f);
  // Both ends fit the type: 1 gives 32767 and -1 gives -32767. Fractions are cut toward zero.
  return static_cast<int16_t>(f * 32767.0f);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  auto c = std::shared_ptr<AudioClip>(new AudioClip());
  c->name_ = std::move(name);
  c->channels_ = channels;
  c->frequency_ = frequency;
  c->samples_ = std::move(samples);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, std::string error) {
  // One channel at 22050 with no samples makes frames() and length() come out as 0.
  auto c = FromSamples(std::move(name), 1, 22050, {});
  c->error_ = std::move(error);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::string& name, const std::vector<uint8_t>& bytes,
                                                    std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  const size_t n = bytes.size();
  const uint8_t* d = bytes.data();
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // At least 8 bytes must remain, enough for a chunk's four-letter id and its 32-bit size.
  while (pos + 8 <= n) {
    const uint8_t* chunk = d + pos;
    uint32_t size = U32(chunk + 4);
    size_t body = pos + 8;
    // Sizes are checked against the bytes left rather than by adding them to `body`, so a huge
    // size in the file cannot wrap the sum.
    size_t avail = n - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) return fail("truncated fmt chunk");
      format = U16(d + body);
      channels = U16(d + body + 2);
      rate = U32(d + body + 4);
      blockAlign = U16(d + body + 12);
      bits = U16(d + body + 14);
      // WAVE_FORMAT_EXTENSIBLE: the real format is the first two bytes of the sub-format GUID.
      if (format == 0xFFFE) {
        // The sub-format starts 24 bytes into the chunk body, so the 16 bytes checked above are
        // not enough here.
        if (size < 40 || avail < 40) return fail("truncated extensible fmt chunk");
        format = U16(d + body + 24);
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = d + body;
      // Writers that stream sometimes leave the size at 0 or too large: take what is there.
      dataSize = (size == 0 || size > avail) ? avail : size;
    }
    // A chunk claiming more than is left must be the last. Stopping here also keeps `pos` from
    // moving by a bogus size.
    if (size > avail) break;
    // Chunks are padded to an even length: a size of 5 advances the position by 6 after the
    // header.
    pos = body + size + (size & 1);
  }
  if (!format) return fail("no fmt chunk");
  if (!data) return fail("no data chunk");
  if (channels < 1 || channels > 2) return fail("unsupported channel count " + std::to_string(channels));
  if (rate < 1000 || rate > 384000) return fail("unsupported sample rate " + std::to_string(rate));
  const bool pcm = format == 1, flt = format == 3;
  if (!(pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(flt && bits == 32))
    return fail("unsupported sample format (format " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits)");
  const size_t bytesPerSample = static_cast<size_t>(bits / 8);
  // The loop below steps by sample size, so a header that disagrees is overruled. 16-bit stereo
  // gives 4, and a stored 0 can never reach the division.
  if (blockAlign != bytesPerSample * static_cast<size_t>(channels)) blockAlign = static_cast<uint16_t>(bytesPerSample * channels);
  // Whole frames only: 10 bytes of 16-bit stereo give 2 frames and the last 2 bytes are dropped,
  // so no read passes the end of the data.
  const size_t frames = dataSize / blockAlign;
  std::vector<int16_t> out(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* s = data + i * bytesPerSample;
    if (flt) {
      float f;
      uint32_t u = U32(s);
      std::memcpy(&f, &u, 4);
      out[i] = FromFloat(f);
    } else if (bits == 8) {
      // 8-bit WAV is unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      out[i] = static_cast<int16_t>((static_cast<int>(s[0]) - 128) << 8);
    } else if (bits == 16) {
      out[i] = static_cast<int16_t>(U16(s));
    } else if (bits == 24) {
      // Keeps the upper two of three little-endian bytes, sign included; the lowest byte is
      // dropped.
      out[i] = static_cast<int16_t>(s[1] | (s[2] << 8));
    } else {
      out[i] = static_cast<int16_t>(U16(s + 2));
    }
  }
  return FromSamples(name, channels, static_cast<int>(rate), std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::TryLoad(const std::string& path, std::string* error) {
  // A regular file only, read without blocking (a FIFO in the assets must not hang the start).
  std::string text, why;
  if (ReadDataFile(path, size_t(256) << 20, text, why) != DataFileStatus::Ok) {
    if (error) *error = why.empty() ? "cannot open file" : "cannot open file: " + why;
    return nullptr;
  }
  std::vector<uint8_t> bytes(text.begin(), text.end());
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  // The `dot > 0` test keeps a name such as ".ogg" from becoming empty. Only the last extension
  // goes: "step.1.ogg" gives "step.1".
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);

  if (EndsWith(path, ".ogg")) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &pcm);
    // The decoder returns a negative count on failure and may leave `pcm` null, which std::free
    // accepts.
    if (frames < 0 || !pcm || channels < 1 || channels > 2) {
      std::free(pcm);
      if (error) *error = "not a readable Ogg Vorbis file";
      return nullptr;
    }
    std::vector<int16_t> samples(pcm, pcm + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    // The buffer was allocated by the decoder with malloc and belongs to the caller; the samples
    // are already copied.
    std::free(pcm);
    return FromSamples(name, channels, rate, std::move(samples));
  }
  // Any other extension is tried as WAV, where the header decides.
  return FromWavBytes(name, bytes, error);
}

namespace {
std::map<std::string, AudioClipPtr>& Preloaded() {
  static std::map<std::string, AudioClipPtr> clips;
  return clips;
}
}  // namespace

void AudioClip::Preload(const std::string& path) {
  // The key is the exact path string, so Load must spell it the same way. Preloading a path again
  // replaces the earlier clip, and a failure leaves the map as it was.
  if (auto clip = TryLoad(path, nullptr)) Preloaded()[path] = std::move(clip);
}

void AudioClip::DropPreloaded() { Preloaded().clear(); }

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  if (auto it = Preloaded().find(path); it != Preloaded().end()) {
    // Moved out before the erase destroys the entry. Each preloaded clip is handed out once; a
    // second Load of the path reads the file again.
    AudioClipPtr clip = std::move(it->second);
    Preloaded().erase(it);
    return clip;
  }
  std::string error;
  if (auto clip = TryLoad(path, &error)) return clip;
  Log::Error("audio clip '" + path + "': " + error + "; using silence");
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  return Silent(name, error);
}

}  // namespace engine
