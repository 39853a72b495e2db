#pragma once
// The scene's deferred-action service: placed in the scene by scene data, found through
// AsyncService::Instance(). Gameplay code waits game time with it (dominoes, gates).
#include "core/async_service_base.h"
#include "core/singleton.h"

namespace KelvoStandardUtils::Scripts::Core {

class AsyncService final : public AsyncServiceBase<Singleton<AsyncService>> {};

}  // namespace KelvoStandardUtils::Scripts::Core
