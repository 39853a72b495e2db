#pragma once
// The social-network SDK the game starts at launch. The local implementation has no network:
// Initialize succeeds at once and calls the completion callback inside the call (on the
// main thread, as the real SDK does later); activations are only counted.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Starts the SDK; `onInitialized` runs once it has finished trying (successfully or not).
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  // Records an app activation.
  virtual void ActivateApp() = 0;

  // The implementation in use: LocalSocialSdk until another is installed; installing null,
  // or engine::ResetEngineStatics, puts a fresh local one back.
  static SocialSdk& Current();
  static void Install(std::shared_ptr<SocialSdk> sdk);
};

class LocalSocialSdk : public SocialSdk {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized) override;
  void ActivateApp() override { ++activations_; }
  int activations() const { return activations_; }

 private:
  bool initialized_ = false;
  int activations_ = 0;
};

// Records every call. By default an initialisation succeeds and completes inside the call;
// with `completeImmediately` false the callback waits for Complete(), and with
// `initializeSucceeds` false the SDK stays uninitialised (the callback still runs).
class RecordingSocialSdk : public SocialSdk {
 public:
  bool IsInitialized() const override;
  void Initialize(std::function<void()> onInitialized) override;
  void ActivateApp() override;
  // Finishes a pending initialisation and runs its callback.
  void Complete();

  bool initializeSucceeds = true;
  bool completeImmediately = true;
  bool initialized = false;
  int initializeCalls = 0;
  int activations = 0;
  // "IsInitialized", "Initialize", "ActivateApp", "Complete", in call order.
  mutable std::vector<std::string> calls;

 private:
  std::function<void()> pending_;
};

}  // namespace platform
