#pragma once
// Object templates (prefabs): a factory that builds a fresh object tree, plus a lazily
// built, inactive sample that code may read without putting anything in the scene.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

class Template {
 public:
  // Fills `root` (already named after the template) with components and children.
  using Build = std::function<void(GameObject& root)>;

  Template() = default;  // an empty template reference
  Template(std::string name, Build build);

  explicit operator bool() const { return static_cast<bool>(data_); }
  bool operator==(const Template& o) const { return data_ == o.data_; }
  const std::string& name() const;
  // The inactive sample, built on first use; it lives outside every scene.
  GameObject& sample() const;
  // Builds a copy into `root` (used by Scene::Instantiate).
  void BuildInto(GameObject& root) const;

 private:
  struct Data;
  std::shared_ptr<Data> data_;
};

// Drops every template sample (part of ResetEngineStatics).
void ClearTemplateSamples();

}  // namespace engine
