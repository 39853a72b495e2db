#pragma once
// Device haptics. In the browser the local implementation drives the phone's motor through
// navigator.vibrate; elsewhere there is none to drive, so it writes the pattern to the log.
// Tests install RecordingHaptics.
#include <memory>
#include <vector>

namespace platform {

enum class HapticPattern { MediumImpact, Failure, Gate, ToppleBurst };

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void MediumImpact() = 0;
  virtual void Failure() = 0;
  // A door taken, and a burst of the finish wave: lighter taps.
  virtual void Gate() {}
  virtual void ToppleBurst() {}

  // The implementation in use: LocalHaptics until another is installed; installing null, or
  // engine::ResetEngineStatics, puts a fresh local one back.
  static Haptics& Current();
  static void Install(std::shared_ptr<Haptics> haptics);
};

// In the browser: navigator.vibrate with a pattern each (40 ms; 80-60-160 ms; 15 ms; 25 ms).
// Elsewhere: logs "Haptics: medium impact", "Haptics: failure", "Haptics: gate" or
// "Haptics: topple burst" at information level.
class LocalHaptics : public Haptics {
 public:
  void MediumImpact() override;
  void Failure() override;
  void Gate() override;
  void ToppleBurst() override;
};

class RecordingHaptics : public Haptics {
 public:
  void MediumImpact() override { played.push_back(HapticPattern::MediumImpact); }
  void Failure() override { played.push_back(HapticPattern::Failure); }
  void Gate() override { played.push_back(HapticPattern::Gate); }
  void ToppleBurst() override { played.push_back(HapticPattern::ToppleBurst); }
  std::vector<HapticPattern> played;  // in play order
};

}  // namespace platform
