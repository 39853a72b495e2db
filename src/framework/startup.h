#pragma once
// The engine-level "before the first scene loads" hook of the framework.

namespace KelvoStandardUtils::NeloFramework {

// Runs InitServiceLocator::LoadMain once per run (later calls do nothing until the engine's
// statics are reset) in the current scene, before the first scene's objects are built. An
// error is written to the engine log as an error and the run goes on.
void BeforeFirstSceneLoad();

}  // namespace KelvoStandardUtils::NeloFramework
