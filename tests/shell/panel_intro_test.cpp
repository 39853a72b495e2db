// Screens that arrive a moment after their state: the failed screen leaves the runner's fall
// in view for about a second, the completed screen leaves the line in view under no dim.
#include "engine/io/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"

namespace {
class PanelArrival : public ShellTest, public testing::WithParamInterface<UI_TYPE> {};

engine::Vec2 At(engine::Scene& s, const char* name) {
  return s.Find(name)->GetComponent<engine::ui::RectTransform>()->anchoredPosition;
}
}  // namespace

TEST_P(PanelArrival, TheFailedScreenWaitsForTheFallAndTheCompletedOneDimsNothing) {
  engine::Settings::SetCurrent(std::make_shared<engine::MemorySettingsStore>());
  ShellSceneOptions options;
  options.family = GetParam();
  ShellScene s = BuildShellScene(*scene_, options);
  scene_->RunFrames(1);
  ASSERT_TRUE(s.Tap(shell_buttons::kPlay));
  const engine::Vec2 rest = [&] {
    s.levelManager->Fail();
    scene_->RunFrames(120);
    return At(*scene_, "Body");
  }();
  ASSERT_TRUE(s.Tap(shell_buttons::kRestartLevel));
  s.levelManager->Fail();
  scene_->RunFrames(30);  // half a second: the content is still on its way
  EXPECT_GT(glm::distance(At(*scene_, "Body"), rest), 200.0f);
  EXPECT_LT(scene_->Find("Dim")->GetComponent<engine::ui::Image>()->color.a, 0.3f);  // still fading in
  scene_->RunFrames(42);  // 1.2 s: all there
  EXPECT_LT(glm::distance(At(*scene_, "Body"), rest), 1.0f);

  ASSERT_TRUE(s.Tap(shell_buttons::kRestartLevel));
  s.levelManager->Success();
  scene_->RunFrames(90);
  // Nothing of the completed screen covers the whole view.
  engine::GameObject& completed = scene_->Find("Banner")->transform().parent()->gameObject();
  const engine::ui::Rect screen = engine::ui::RectTransform::ScreenRectOf(completed);
  for (engine::ui::Image* img : completed.GetComponentsInChildren<engine::ui::Image>()) {
    const engine::ui::Rect r = img->screenRect();
    EXPECT_LT(r.width() * r.height(), 0.4f * screen.width() * screen.height()) << img->gameObject().name();
  }
}

INSTANTIATE_TEST_SUITE_P(Families, PanelArrival, testing::ValuesIn([] {
                           std::vector<UI_TYPE> types;
                           for (const PanelFamily& f : PanelFamilies()) types.push_back(f.type);
                           return types;
                         }()));
