/*
 * Tests how the service locator maps classes to interfaces, creates and initialises services, and
 * boots the game. Most tests build a small catalogue with With, pass it to LoadMain and compare
 * the journal, a global that the sample classes write to, with the expected order of events.
 * LocatorTest clears the journal in SetUp, and a test that loads several locators has to renew
 * scene and statics in between. Errors at start-up are looked for in the engine log, while a
 * refused request throws to its caller. The last test runs the program's own start-up instead of a
 * hand-made catalogue.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "framework/async/async_service.h"
#include "framework/framework_fixture.h"
#include "framework/startup.h"
#include "framework/log/i_logger_service.h"
#include "framework/event/i_event_dispatcher_service.h"
#include "framework/command/i_command.h"
#include "framework/other/swerve_service.h"

namespace {

namespace SL = KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator;
namespace Async = KelvoStandardUtils::NeloFramework::Scripts::Core::Async;
using SL::Class;
using SL::ClassCatalogue;
using SL::Iface;
using SL::InitServiceLocator;
using SL::Interface::IService;
using Locator = SL::ServiceLocator;

// Small service interfaces and classes for hand-made catalogues.
class IAlpha : public virtual IService {
 public:
  using InterfaceType = IAlpha;
};
class IBeta : public virtual IService {
 public:
  using InterfaceType = IBeta;
};
class IGamma : public virtual IAlpha {  // a service interface extending another
 public:
  using InterfaceType = IGamma;
};

std::vector<std::string> journal;  // constructions and initialisations, in order

class Alpha : public virtual IAlpha {
 public:
  Alpha() { journal.push_back("Alpha()"); }
  void Initialize() override { journal.push_back("Alpha.Initialize"); }
};
class AlphaChild : public Alpha {};  // inherits Alpha's mark in C# terms: must not count
class LazyBeta : public virtual IBeta {
 public:
  LazyBeta() { journal.push_back("LazyBeta()"); }
  void Initialize() override { journal.push_back("LazyBeta.Initialize"); }
};
// Writes nothing on construction, so its start shows as a single entry. The host's name in that
// entry shows that the component already sits on its object when Initialize runs.
class SceneAlpha : public engine::Component, public virtual IAlpha {
 public:
  void Initialize() override { journal.push_back("SceneAlpha.Initialize on " + gameObject().name()); }
};
class SelfAsker : public virtual IAlpha {
 public:
  // Defined further down, like those of MutualA and MutualB, because the body calls L(), which is
  // declared after these classes.
  void Initialize() override;
  IAlpha* received = nullptr;
};
class MutualA : public virtual IAlpha {
 public:
  void Initialize() override;
};
class MutualB : public virtual IBeta {
 public:
  void Initialize() override;
};
// Has no interface beyond IService itself, which leaves the locator no key to register it under.
class OnlyIService : public virtual IService {
 public:
  void Initialize() override {}
};
// Offers two possible keys; the locator refuses such a class instead of picking one.
class TwoServices : public virtual IAlpha, public virtual IBeta {
 public:
  void Initialize() override {}
};
class Gamma : public virtual IGamma {
 public:
  void Initialize() override {}
};
class Failing : public virtual IBeta {
 public:
  // Throws here and not in a constructor, so the instance already exists, and is counted as
  // running, when the error occurs.
  void Initialize() override { throw std::runtime_error("Failing.Initialize broke"); }
};
class Boot {
 public:
  Boot() { journal.push_back("Boot()"); }
};
class Boot2 {};

// Requests go through the layer interface; the fixture's locator() gives the concrete class for
// stage and counts. Instance is dereferenced unchecked, so a locator must have been loaded.
SL::Interface::IServiceLayer& L() { return *SL::ServiceLocator::Instance; }

void SelfAsker::Initialize() { received = &L().GetService<IAlpha>(); }
// When IAlpha starts first, the journal nests: A asks, B asks, B gets A although A is still
// initialising, then A gets B. This needs the instance to be recorded before its Initialize is
// called; recording it afterwards would make the two requests recurse without end.
void MutualA::Initialize() {
  journal.push_back("MutualA asks IBeta");
  L().GetService<IBeta>();
  journal.push_back("MutualA got IBeta");
}
void MutualB::Initialize() {
  journal.push_back("MutualB asks IAlpha");
  L().GetService<IAlpha>();
  journal.push_back("MutualB got IAlpha");
}

// Every locator defers its boot through the framework's deferred-action service.
SL::ClassInfo AsyncEntry() {
  // The interface list is written by hand because C++ cannot enumerate a class's bases at run
  // time. Iface names an interface followed by those it extends, and IService needs an entry of
  // its own.
  return Class<Async::Service::AsyncService>().Service(false).Implements(
      {Iface<Async::Interface::IAsyncService, IService>(), Iface<IService>()});
}
// Describes each interface in Is as extending IService directly. One that extends another service
// interface, such as IGamma, needs its entry spelled out, as the failure table does for Gamma.
template <class T, class... Is>
SL::ClassInfo ServiceEntry(bool lazy = false) {
  return Class<T>().Service(lazy).Implements({Iface<Is, IService>()..., Iface<IService>()});
}
// The async entry comes first, so IAsyncService leads the registered names and adds one to the
// running count: a catalogue with Alpha alone runs two services. Pass false for `boot` to get a
// catalogue without a boot class.
ClassCatalogue With(std::vector<SL::ClassInfo> entries, bool boot = true) {
  ClassCatalogue c = {AsyncEntry()};
  for (auto& e : entries) c.push_back(e);
  if (boot) c.push_back(Class<Boot>().BootGame());
  return c;
}

class LocatorTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    journal.clear();
  }
};

TEST_F(LocatorTest, EagerServicesRunAtOnceLazyOnFirstRequestEachOnce) {
  InitServiceLocator::LoadMain(With({ServiceEntry<Alpha, IAlpha>(), ServiceEntry<LazyBeta, IBeta>(true)}));
  // LazyBeta is registered by now but not built; its two lines appear with the first request
  // below, and the second request adds none.
  EXPECT_EQ(journal, (std::vector<std::string>{"Alpha()", "Alpha.Initialize"}));
  IAlpha& a = L().GetService<IAlpha>();
  IBeta& b1 = L().GetService<IBeta>();
  IBeta& b2 = L().GetService<IBeta>();
  EXPECT_EQ(&a, &L().GetService<IAlpha>());
  EXPECT_EQ(&b1, &b2);
  EXPECT_NE(dynamic_cast<LazyBeta*>(&b1), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"Alpha()", "Alpha.Initialize", "LazyBeta()", "LazyBeta.Initialize"}));
}

TEST_F(LocatorTest, SceneComponentServiceGetsItsOwnSurvivingObject) {
  InitServiceLocator::LoadMain(With({ServiceEntry<SceneAlpha, IAlpha>()}));
  EXPECT_EQ(journal, (std::vector<std::string>{"SceneAlpha.Initialize on SceneAlpha"}));
  auto* host = scene_->Find("SceneAlpha");
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->survivesSceneChange());
  EXPECT_TRUE(scene_->Find("ServiceLocator")->survivesSceneChange());
  // Stands for a scene change. `host` is used again afterwards, which is valid only because its
  // object survives this.
  scene_->UnloadAll();
  // The cast moves the component pointer to its IAlpha base, so that both sides name the same
  // subobject.
  EXPECT_EQ(&L().GetService<IAlpha>(), static_cast<IAlpha*>(host->GetComponent<SceneAlpha>()));
}

// Nothing in the game destroys a service's object, but a test or a scene teardown may: the
// entry then reads as not running, a kept handle reads empty, and the next request creates the
// service again instead of handing out the freed one.
TEST_F(LocatorTest, AServiceWhoseObjectIsDestroyedIsCreatedAgainOnRequest) {
  InitServiceLocator::LoadMain(With({}));
  using Async::Interface::IAsyncService;
  auto kept = L().GetServiceRef<IAsyncService>();
  ASSERT_TRUE(kept);
  scene_->Destroy(scene_->Find("AsyncService"));
  Frame();
  EXPECT_FALSE(kept);
  EXPECT_FALSE(locator().IsRunning(typeid(IAsyncService)));
  bool ran = false;
  // The request creates the new service, and the action then needs a frame to run, which shows
  // that the scene really updates the new instance.
  L().GetService<IAsyncService>().ExecuteInUpdate([&] { ran = true; });
  Frame();
  EXPECT_TRUE(ran);
  ASSERT_NE(scene_->Find("AsyncService"), nullptr);
  EXPECT_TRUE(scene_->Find("AsyncService")->survivesSceneChange());
  // The new instance takes over the old entry, so the count is one and not two.
  EXPECT_EQ(locator().RunningCount(), 1u);
}

TEST_F(LocatorTest, InitializeMayAskForItselfAndForEachOther) {
  InitServiceLocator::LoadMain(With({ServiceEntry<SelfAsker, IAlpha>()}));
  auto& self = dynamic_cast<SelfAsker&>(L().GetService<IAlpha>());
  EXPECT_EQ(self.received, &self);

  // A second locator needs a new scene and new statics. The journal is not cleared here and need
  // not be: SelfAsker writes nothing to it, and no frame has run that could boot the game.
  scene_.reset();
  engine::ResetEngineStatics();
  scene_ = std::make_unique<engine::Scene>();
  InitServiceLocator::LoadMain(With({ServiceEntry<MutualA, IAlpha>(), ServiceEntry<MutualB, IBeta>()}));
  EXPECT_EQ(journal, (std::vector<std::string>{"MutualA asks IBeta", "MutualB asks IAlpha", "MutualB got IAlpha",
                                               "MutualA got IBeta"}));
  EXPECT_EQ(locator().RunningCount(), 3u);  // async, alpha, beta
}

TEST_F(LocatorTest, ClassesOnlyCountWithTheirOwnMark) {
  // AlphaChild implements IAlpha through Alpha but carries no mark of its own.
  InitServiceLocator::LoadMain(With({Class<AlphaChild>().Implements({Iface<IAlpha, IService>(), Iface<IService>()}),
                                     ServiceEntry<Alpha, IAlpha>()}));
  // AlphaChild stands first in the catalogue, so if it counted it would take the IAlpha key and
  // turn Alpha into a duplicate.
  EXPECT_EQ(locator().RegisteredInterfaces(), (std::vector<std::string>{"IAsyncService", "IAlpha"}));
  // Both classes are an Alpha, so only a cast to the child tells which one was created.
  EXPECT_EQ(dynamic_cast<AlphaChild*>(&L().GetService<IAlpha>()), nullptr);
}

TEST_F(LocatorTest, RequestRefusals) {
  InitServiceLocator::LoadMain(With({}));
  try {
    L().GetService<IBeta>();
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "There is no registered service as IBeta. Please make sure using "
                 "KelvoStandardUtils.NeloFramework.Scripts.Core.ServiceLocator.Attribute.ServiceAttribute on your "
                 "service OR implement some interface which derived from IService");
  }
  try {
    // Alpha is not registered here either, so this message also shows that the interface check
    // comes before the lookup.
    L().GetService<Alpha>();
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "ServiceLocator: GetService<T>() T have to be interface. Alpha is NOT interface");
  }
}

// Each faulty catalogue: the error at start, what was registered and what runs afterwards.
TEST_F(LocatorTest, MappingAndCreationFailures) {
  // A mapping error leaves nothing running, though entries mapped before the faulty one stay
  // registered: services are created only once the whole catalogue is mapped. In the last row
  // mapping succeeds with four names and creation stops at Failing, so async, Alpha and Failing
  // itself make three.
  const struct {
    const char* name;
    ClassCatalogue catalogue;
    std::string error;
    std::vector<std::string> registered;
    size_t running;
  } cases[] = {
      {"only IService", With({ServiceEntry<Alpha, IAlpha>(), Class<OnlyIService>().Service(false).Implements({Iface<IService>()})}),
       "ServiceLocator: OnlyIService have to derived from IService.", {"IAsyncService", "IAlpha"}, 0},
      {"two service interfaces",
       With({Class<TwoServices>().Service(false).Implements({Iface<IAlpha, IService>(), Iface<IBeta, IService>(), Iface<IService>()})}),
       "ServiceLocator: TwoServices have to contains IService only once.", {"IAsyncService"}, 0},
      {"service interface extending another",
       With({Class<Gamma>().Service(false).Implements({Iface<IGamma, IAlpha, IService>(), Iface<IAlpha, IService>(), Iface<IService>()})}),
       "ServiceLocator: Gamma have to contains IService only once.", {"IAsyncService"}, 0},
      {"duplicate interface", With({ServiceEntry<Alpha, IAlpha>(), ServiceEntry<SceneAlpha, IAlpha>()}),
       "An item with the same key has already been added", {"IAsyncService", "IAlpha"}, 0},
      {"failing Initialize",
       With({ServiceEntry<Alpha, IAlpha>(), ServiceEntry<Failing, IBeta>(), ServiceEntry<SceneAlpha, IGamma>()}),
       "Failing.Initialize broke", {"IAsyncService", "IAlpha", "IBeta", "IGamma"}, 3},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Repeats the fixture's cycle by hand, giving each row a new scene, new statics and an empty
    // journal. The log capture is a member that SetUp does not renew, so it is cleared separately.
    TearDown();
    SetUp();
    log_->Clear();
    InitServiceLocator::LoadMain(c.catalogue);
    EXPECT_TRUE(ErrorLogged(c.error)) << ::testing::PrintToString(log_->Texts());
    EXPECT_EQ(locator().RegisteredInterfaces(), c.registered);
    EXPECT_EQ(locator().RunningCount(), c.running);
    Frames(3);  // the boot was never scheduled
    EXPECT_EQ(locator().stage(), Locator::Stage::Created);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Boot()"), 0);
  }
  // Runs after the loop and so sees the scene of the last row only.
  EXPECT_FALSE(scene_->Find("SceneAlpha"));  // the eager service after the failing one was never created
}

TEST_F(LocatorTest, BootIsDeferredToALaterFrameAndNeedsExactlyOneClass) {
  InitServiceLocator::LoadMain(With({ServiceEntry<Alpha, IAlpha>()}));
  EXPECT_EQ(journal, (std::vector<std::string>{"Alpha()", "Alpha.Initialize"}));
  EXPECT_EQ(locator().stage(), Locator::Stage::ServicesRunning);
  Frame();
  // The extra frames show that the boot does not repeat: the journal must still hold one Boot().
  Frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"Alpha()", "Alpha.Initialize", "Boot()"}));
  EXPECT_EQ(locator().stage(), Locator::Stage::Booted);

  const struct {
    bool withBoot;
    bool second;
    const char* error;
  } failing[] = {{false, false, "ServiceLocator: Add BootGameAttribute!"},
                 {true, true, "ServiceLocator: Add BootGameAttribute once!"}};
  for (auto& f : failing) {
    TearDown();
    SetUp();
    log_->Clear();
    ClassCatalogue c = With({ServiceEntry<Alpha, IAlpha>()}, f.withBoot);
    // Together with the Boot that With adds, this makes two marked classes; the other row has
    // none.
    if (f.second) c.push_back(Class<Boot2>().BootGame());
    InitServiceLocator::LoadMain(c);
    // Boot classes are counted only when the deferred action runs, so the error is absent here and
    // appears one frame later. The services stay up and the stage does not advance.
    EXPECT_FALSE(ErrorLogged(f.error));
    Frame();
    EXPECT_TRUE(ErrorLogged(f.error)) << f.error;
    EXPECT_EQ(locator().stage(), Locator::Stage::ServicesRunning);
    EXPECT_EQ(locator().RunningCount(), 2u);
  }
}

// The program's own start-up: the five services in declaration order, before the first
// scene's objects are built; the boot on a later frame.
class CountsAtConstruction : public engine::Component {
 public:
  // Keeps the count in a static because the object is built inside the Load callback. Without a
  // locator it records 0, so services that started too late fail the comparison instead of
  // crashing here.
  CountsAtConstruction() { runningAtConstruction = Locator::Instance ? Locator::Instance->RunningCount() : 0; }
  static inline size_t runningAtConstruction = 0;
};

TEST_F(LocatorTest, ProgramStartUp) {
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();  // once per run
  scene_->Load([](engine::Scene& s) { s.CreateGameObject("First").AddComponent<CountsAtConstruction>(); });
  EXPECT_EQ(CountsAtConstruction::runningAtConstruction, 5u);
  // A second start-up call that loaded again would show as two locators.
  EXPECT_EQ(scene_->FindObjectsOfType<Locator>().size(), 1u);
  EXPECT_EQ(locator().RegisteredInterfaces(),
            (std::vector<std::string>{"ISwerveService", "ILoggerService", "IEventDispatcherService", "ICommandService",
                                      "IAsyncService"}));
  for (const char* name : {"ServiceLocator", "SwerveService", "LoggerService", "AsyncService"}) {
    ASSERT_NE(scene_->Find(name), nullptr) << name;
    EXPECT_TRUE(scene_->Find(name)->survivesSceneChange()) << name;
  }
  EXPECT_EQ(locator().stage(), Locator::Stage::ServicesRunning);
  Frame();
  EXPECT_EQ(locator().stage(), Locator::Stage::Booted);
  EXPECT_TRUE(log_->Texts(engine::LogLevel::Error).empty()) << ::testing::PrintToString(log_->Texts());
  namespace Other = KelvoStandardUtils::NeloFramework::Scripts::Other;
  auto& swerve = L().GetService<Other::ISwerveService>();
  EXPECT_EQ(&swerve, &L().GetService<Other::ISwerveService>());
  EXPECT_EQ(&L().GetService<Async::Interface::IAsyncService>(), &L().GetService<Async::Interface::IAsyncService>());
}

}  // namespace
