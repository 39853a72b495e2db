/*
 * Starts the program's services and hands them out. LoadMain puts the locator on a scene object;
 * its Awake pairs each service class of the catalogue with one interface, creates those not marked
 * lazy and schedules the boot class. Later requests arrive through GetServiceOf, which returns the
 * running service or has InitService create it first. Both maps are keyed by interface type, so a
 * service is found by its registered interface and not by its class.
 */
#include "framework/service_locator/service_locator.h"

#include <stdexcept>

#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/text.h"
#include "framework/async/i_async_service.h"
#include "framework/service_locator/service_layer.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator {

engine::Ref<ServiceLocator> ServiceLocator::Instance;
namespace {
const bool kInstanceReset = engine::OnResetStatics([] { ServiceLocator::Instance.reset(); });
}  // namespace

Interface::ServiceRef<void> GetServiceFromLocator(const std::type_info& type, bool isInterface) {
  return ServiceLocator::Instance->GetServiceOf(type, isInterface);
}

ServiceLocator::ServiceLocator() : ServiceLocator(ProgramCatalogue()) {}
ServiceLocator::ServiceLocator(ClassCatalogue catalogue) : catalogue_(std::move(catalogue)) {}

ServiceLocator::~ServiceLocator() {
  // Handles to the plain-object services read empty before the services are freed, newest
  // first so that none outlives a service it was created after.
  ownedLife_->alive = false;
  while (!owned_.empty()) owned_.pop_back();
}

bool ServiceLocator::IsRunning(const std::type_info& serviceInterface) const {
  auto it = _runningServices.find(std::type_index(serviceInterface));
  return it != _runningServices.end() && it->second;
}

// The size of the map would count too many: an entry whose host is gone stays there until
// InitService replaces it.
size_t ServiceLocator::RunningCount() const {
  size_t n = 0;
  for (auto& [type, running] : _runningServices) n += running ? 1 : 0;
  return n;
}

void ServiceLocator::Awake() {
  (void)kInstanceReset;
  // Set before any service is created, because a service that logs or requests another one while
  // starting reaches the locator through Instance.
  Instance = engine::Ref<ServiceLocator>(this);
  MapServices();
  InitNotLazyServices();
  stage_ = Stage::ServicesRunning;
  // The boot class is built by a wait routine, so never inside this step: at the earliest in
  // the first frame, after the first scene has loaded.
  GetService<Async::Interface::IAsyncService>().WaitForSecond(*this, 0, [](ServiceLocator& self) { self.BootGame(); });
}

// Registrations point into catalogue_, so that vector must not change once this has run.
void ServiceLocator::MapServices() {
  _allServices.clear();
  allIndex_.clear();
  for (const ClassInfo& c : catalogue_) {
    if (!c.service) continue;
    const InterfaceInfo* selected = nullptr;
    int count = 0;
    // IService itself does not count, as it does not extend itself: a class listing ISwerveService
    // and IService gets count 1. Listing two interfaces that both extend IService gives 2 and
    // throws, even if one extends the other.
    for (const InterfaceInfo& i : c.interfaces)
      if (i.Extends("IService")) {
        selected = &i;
        ++count;
      }
    if (count == 0) throw std::runtime_error("ServiceLocator: " + c.shortName + " have to derived from IService.");
    if (count > 1) throw std::runtime_error("ServiceLocator: " + c.shortName + " have to contains IService only once.");
    std::type_index key(*selected->type);
    if (allIndex_.count(key))
      throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                  engine::text::QualifiedName(*selected->type));
    // The index is the position the next push_back fills, so this has to come first.
    allIndex_.emplace(key, _allServices.size());
    _allServices.push_back({selected->type, &c, selected});
  }
}

void ServiceLocator::InitNotLazyServices() {
  // Services start in registration order, except that one requested early by another is already
  // running when its turn comes, and InitService then returns at once.
  for (size_t i = 0; i < _allServices.size(); ++i) {
    const Registration& r = _allServices[i];
    if (r.implementation->service && !r.implementation->service->IsLazy) InitService(*r.serviceInterface);
  }
}

void ServiceLocator::InitService(const std::type_info& serviceType) {
  const std::type_index key(serviceType);
  auto running = _runningServices.find(key);
  if (running != _runningServices.end()) {
    if (running->second) return;
    // The dead entry has to go, since emplace below leaves an existing key untouched and would
    // drop the new service.
    _runningServices.erase(running);  // its host object is gone
  }
  auto found = allIndex_.find(key);
  if (found == allIndex_.end())
    throw std::runtime_error("There is no registered service as " + engine::text::ShortName(serviceType) +
                             ". Please make sure using " +
                             engine::text::QualifiedName<Attribute::ServiceAttribute>() +
                             " on your service OR implement some interface which derived from IService");
  const Registration reg = _allServices[found->second];
  const ClassInfo& impl = *reg.implementation;
  if (!impl.create) throw std::logic_error("ServiceLocator: " + impl.shortName + " cannot be created (abstract)");

  // The service is not registered until it has been constructed, so its constructor must not
  // request its own interface: that would start another creation.
  CreatedObject made;
  if (impl.isSceneComponent) {
    engine::GameObject& host = scene().CreateGameObject(impl.shortName);
    made = impl.create(&host);
    host.DontDestroyOnLoad();
  } else {
    made = impl.create(nullptr);
    // Appended after construction, so a plain service requested by this one's constructor sits
    // earlier in the list and is freed later. All plain services share one life token, while scene
    // components bring their own.
    owned_.push_back(made.owner);
    made.life = ownedLife_;
  }
  // The pointer must be the address of the interface part, not of IService, because ServiceRef::As
  // later casts the void pointer straight back to the interface type.
  void* view = made.service ? reg.viewAs->fromService(made.service) : nullptr;
  if (!view)
    throw std::logic_error("ServiceLocator: the catalogue says " + impl.shortName + " implements " +
                           reg.viewAs->shortName + ", but it does not");
  // Registered before Initialize, so a request made inside Initialize (even for this service)
  // finds it running.
  Running entry(view, made.life);
  _runningServices.emplace(key, entry);
  made.service->Initialize();
}

Interface::ServiceRef<void> ServiceLocator::GetServiceOf(const std::type_info& type, bool isInterface) {
  // The flag comes from IsInterface<T> at the call, so asking for LoggerService instead of
  // ILoggerService throws even while the logger runs.
  if (!isInterface)
    throw std::runtime_error("ServiceLocator: GetService<T>() T have to be interface. " +
                             engine::text::ShortName(type) + " is NOT interface");
  const std::type_index key(type);
  auto it = _runningServices.find(key);
  if (it == _runningServices.end() || !it->second) {
    InitService(type);
    // Looked up again because InitService may have erased the old entry and has added a new one.
    // If the host was destroyed during Initialize, the handle reads empty and GetService throws
    // MissingReference.
    it = _runningServices.find(key);
  }
  return it->second;
}

// Checks the whole catalogue before creating anything, so a missing or doubled boot mark throws
// with no boot object built.
void ServiceLocator::BootGame() {
  const ClassInfo* boot = nullptr;
  int count = 0;
  for (const ClassInfo& c : catalogue_)
    if (c.bootGame) {
      boot = &c;
      ++count;
    }
  if (count == 0) throw std::runtime_error("ServiceLocator: Add BootGameAttribute!");
  if (count > 1) throw std::runtime_error("ServiceLocator: Add BootGameAttribute once!");
  if (!boot->create) throw std::logic_error("ServiceLocator: " + boot->shortName + " cannot be created (abstract)");
  // Whatever the boot class does, it does in its constructor; nothing keeps it.
  engine::GameObject* host = boot->isSceneComponent ? &scene().CreateGameObject(boot->shortName) : nullptr;
  (void)boot->create(host);
  // Reached only when the boot constructor has returned without throwing.
  stage_ = Stage::Booted;
}

std::vector<std::string> ServiceLocator::RegisteredInterfaces() const {
  std::vector<std::string> out;
  for (auto& r : _allServices) out.push_back(engine::text::ShortName(*r.serviceInterface));
  return out;
}

void InitServiceLocator::LoadMain() { LoadMain(ProgramCatalogue()); }

// The locator takes over its own copy of the catalogue, so the caller's table need not outlive
// this call.
void InitServiceLocator::LoadMain(ClassCatalogue catalogue) {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) throw std::logic_error("InitServiceLocator.LoadMain: there is no scene to create the locator in");
  engine::GameObject& go = scene->CreateGameObject("ServiceLocator");
  go.AddComponent<ServiceLocator>(std::move(catalogue));
  go.DontDestroyOnLoad();
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator
