#pragma once
// Device haptics. The local implementation has no vibration motor to drive, so it writes
// the pattern to the log; tests install RecordingHaptics.
#include <memory>
#include <vector>

namespace platform {

enum class HapticPattern { MediumImpact, Failure };

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void MediumImpact() = 0;
  virtual void Failure() = 0;

  // The implementation in use: LocalHaptics until another is installed; installing null, or
  // engine::ResetEngineStatics, puts a fresh local one back.
  static Haptics& Current();
  static void Install(std::shared_ptr<Haptics> haptics);
};

// Logs "Haptics: medium impact" / "Haptics: failure" at information level.
class LocalHaptics : public Haptics {
 public:
  void MediumImpact() override;
  void Failure() override;
};

class RecordingHaptics : public Haptics {
 public:
  void MediumImpact() override { played.push_back(HapticPattern::MediumImpact); }
  void Failure() override { played.push_back(HapticPattern::Failure); }
  std::vector<HapticPattern> played;  // in play order
};

}  // namespace platform
