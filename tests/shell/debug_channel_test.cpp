/*
 * Checks which debug messages reach the log and in what form. PrintDebug ties each type to its own
 * switch and prefix, and a master switch overrides them all; kChannels lists these pairings, so
 * the tests loop over the table instead of repeating the types.
 */
#include "shell/vortan_debug_manager.h"
#include "shell_test_support.h"

namespace {

struct ChannelCase {
  DebugType type;
  // A pointer to member, so one loop can set a different switch on the same manager for each row.
  bool VortanDebugManager::*switchField;
  const char* secondLine;
};

const ChannelCase kChannels[] = {
    {DebugType::UI, &VortanDebugManager::UIDebug, " <color=#008080ff>UI Log: </color> "},
    {DebugType::Input, &VortanDebugManager::InputDebug, " <color=#ff00ffff>Input Log: </color> "},
    {DebugType::State, &VortanDebugManager::StateDebug, " <color=#800000ff>Game State Log: </color> "},
    {DebugType::GameManager, &VortanDebugManager::GameManager, " <color=#00ff00ff>Game Manager Log: </color> "},
    {DebugType::SingletonManager, &VortanDebugManager::SingletonManager,
     " <color=#00ffffff>Singleton Manager Log: </color> "},
    {DebugType::AudioManager, &VortanDebugManager::AudioManager,
     " <color=#808000ff>AudioManager Manager Log: </color> "},
};

class DebugChannelTest : public ShellTest {
 protected:
  // This initialiser runs before SetUp, so scene_ must already be created by the base class
  // constructor.
  VortanDebugManager& debug = scene_->CreateGameObject("Debug").AddComponent<VortanDebugManager>();
  void PrintAll(const std::string& message) {
    for (const auto& c : kChannels) debug.PrintDebug(message, c.type);
  }
};

TEST_F(DebugChannelTest, EachSwitchLetsOnlyItsTypeThroughWithItsPrefix) {
  for (const auto& c : kChannels) {
    SCOPED_TRACE(c.secondLine);
    // All switches go off before the one under test goes on. PrintAll then sends six messages and
    // a single entry must come through, which shows that no switch opens another type.
    for (const auto& other : kChannels) debug.*(other.switchField) = false;
    debug.*(c.switchField) = true;
    ClearLog();
    PrintAll("PauseState entered");
    ASSERT_EQ(log().entries.size(), 1u);
    EXPECT_EQ(log().entries[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log().entries[0].text, std::string("<b>Kelvo SDK:</b>\n") + c.secondLine + "PauseState entered");
  }
}

TEST_F(DebugChannelTest, MasterSwitchSilencesEveryType) {
  for (const auto& c : kChannels) debug.*(c.switchField) = true;
  debug.DeactivateDebugs = true;
  PrintAll("x");
  EXPECT_TRUE(log().entries.empty());
  debug.DeactivateDebugs = false;  // read on every call
  PrintAll("x");
  EXPECT_EQ(log().entries.size(), 6u);
}

TEST_F(DebugChannelTest, EmptyMessageAndOutOfRangeType) {
  for (const auto& c : kChannels) debug.*(c.switchField) = true;
  // An empty message still prints its prefix, while the two out-of-range values print nothing,
  // which leaves one entry from three calls.
  debug.PrintDebug("", DebugType::State);
  debug.PrintDebug("lost", static_cast<DebugType>(6));
  debug.PrintDebug("lost", static_cast<DebugType>(-1));
  ASSERT_EQ(log().entries.size(), 1u);
  EXPECT_EQ(log().entries[0].text, "<b>Kelvo SDK:</b>\n <color=#800000ff>Game State Log: </color> ");
}

}  // namespace
