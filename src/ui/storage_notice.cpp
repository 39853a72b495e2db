#include "ui/storage_notice.h"

#include <algorithm>

#include "engine/io/persistent_storage.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/localisation.h"

namespace {
// The banner's place and looks in the 1080x1920 reference canvas: the width of a button
// row, clear of the bottom edge, type at the size of the game's body text.
constexpr float kWidth = 960, kHeight = 280, kFromBottom = 90;
constexpr float kTextSize = 52, kInset = 32;
const engine::Color kBack(0.063f, 0.078f, 0.094f, 0.92f);
}  // namespace

void StorageNotice::Awake() {
  if (!lost) lost = engine::PersistentStorageLost;
  // Its own canvas over the panels (under the screen fade); it never takes a tap.
  engine::GameObject& canvasGo = scene().CreateGameObject("NoticeCanvas", &transform());
  canvasGo.AddComponent<engine::ui::Canvas>().sortingOrder = 900;
  engine::GameObject& bannerGo = scene().CreateGameObject("StorageNoticeBanner", &canvasGo.transform());
  bannerGo.AddComponent<engine::ui::RectTransform>().Place({0.5f, 0}, {0, kFromBottom}, {kWidth, kHeight});
  auto& back = bannerGo.AddComponent<engine::ui::Image>();
  back.shape = engine::ui::ImageShape::RoundedRectangle;
  back.color = kBack;
  back.raycastTarget = false;
  engine::GameObject& textGo = scene().CreateGameObject("StorageNoticeText", &bannerGo.transform());
  textGo.AddComponent<engine::ui::RectTransform>().Fill(kInset);
  auto& text = textGo.AddComponent<engine::ui::Text>();
  text.text = kText;
  text.fontSize = kTextSize;
  text.color = engine::Color::White();
  bannerGo.SetActive(false);
  banner_ = engine::Ref<engine::GameObject>(&bannerGo);
  back_ = engine::Ref<engine::ui::Image>(&back);
  text_ = engine::Ref<engine::ui::Text>(&text);
}

bool StorageNotice::showing() const { return banner_ && banner_->activeSelf(); }

void StorageNotice::Update() {
  if (!banner_ || !back_ || !text_) return;
  if (shownFor_ < 0) {
    if (!lost()) return;
    shownFor_ = 0;
    // In the player's language from its first frame (the Localiser follows a change later).
    localisation::Translate(kText, localisation::Current(), said_);
    text_->text = said_;
    banner_->SetActive(true);
    engine::AnnounceStorageNotice(said_);
  }
  if (!banner_->activeSelf()) return;
  shownFor_ += engine::Time::unscaledDeltaTime();
  const float left = seconds - shownFor_;
  const float alpha = std::clamp(left / fadeSeconds, 0.0f, 1.0f);
  back_->color.a = kBack.a * alpha;
  text_->color.a = alpha;
  if (left <= 0) banner_->SetActive(false);
}
