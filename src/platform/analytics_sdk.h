#pragma once
// The analytics SDK the game starts at launch. The local implementation only remembers
// that it was started.
#include <memory>

namespace platform {

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  virtual void Initialize() = 0;

  // The implementation in use: LocalAnalyticsSdk until another is installed; installing
  // null, or engine::ResetEngineStatics, puts a fresh local one back.
  static AnalyticsSdk& Current();
  static void Install(std::shared_ptr<AnalyticsSdk> sdk);
};

class LocalAnalyticsSdk : public AnalyticsSdk {
 public:
  void Initialize() override { initialized_ = true; }
  bool initialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

class RecordingAnalyticsSdk : public AnalyticsSdk {
 public:
  void Initialize() override { ++initializeCalls; }
  int initializeCalls = 0;
};

}  // namespace platform
