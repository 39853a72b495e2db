#include "platform/startup_hooks.h"

#include "platform/analytics_sdk.h"
#include "platform/social_sdk.h"

void Vemo_Initialize::Awake() {
  platform::SocialSdk& sdk = platform::SocialSdk::Current();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // The answer needs nothing of this component, so it holds no pointer to it: an SDK that
  // answers after the component is gone still gets its activation.
  sdk.Initialize([] { ActivateIfInitialized(); });
}

void Vemo_Initialize::InitCallback() { ActivateIfInitialized(); }

void Vemo_Initialize::ActivateIfInitialized() {
  platform::SocialSdk& sdk = platform::SocialSdk::Current();
  if (sdk.IsInitialized()) sdk.ActivateApp();
}

void Quillo_Initialize::Start() { platform::AnalyticsSdk::Current().Initialize(); }
