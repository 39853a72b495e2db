#include "engine/runtime/template.h"

#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/scene.h"

namespace engine {

struct Template::Data {
  std::string name;
  Build build;
  GameObject* sample = nullptr;
  uint64_t generation = 0;
};

namespace {
// Samples live in a scene of their own that is never current, never ticked and where
// nothing is ever active in hierarchy, so no hook of a sample ever runs.
struct SampleStore {
  std::unique_ptr<Scene> scene;
  uint64_t generation = 1;
};
SampleStore& Store() {
  static SampleStore s;
  return s;
}
}  // namespace

Template::Template(std::string name, Build build) : data_(std::make_shared<Data>()) {
  data_->name = std::move(name);
  data_->build = std::move(build);
}

const std::string& Template::name() const {
  static const std::string empty;
  return data_ ? data_->name : empty;
}

GameObject& Template::sample() const {
  if (!data_) throw MissingReference("Template.sample: the template reference is empty");
  auto& store = Store();
  if (!data_->sample || data_->generation != store.generation) {
    if (!store.scene) store.scene.reset(new Scene(true));
    Scene& scene = *store.scene;
    GameObject& root = scene.CreateGameObject(data_->name);
    try {
      Scene::ConstructionScope scope(scene);
      data_->build(root);
    } catch (...) {
      scene.DestroyNow(root);  // no half-built sample stays behind; the next read builds again
      throw;
    }
    data_->sample = &root;
    data_->generation = store.generation;
  }
  return *data_->sample;
}

void Template::BuildInto(GameObject& root) const {
  if (!data_) throw MissingReference("Template: the template reference is empty");
  data_->build(root);
}

void ClearTemplateSamples() {
  auto& store = Store();
  store.scene.reset();
  ++store.generation;
}

}  // namespace engine
