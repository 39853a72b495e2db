#include "gameplay/run_presenter.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/path/path_creator.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "gameplay/doors.h"
#include "gameplay/domino.h"
#include "gameplay/feedback_events.h"
#include "gameplay/finish_brain.h"
#include "gameplay/gate_kinds.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/prefab_holder.h"
#include "gameplay/screen_confetti.h"
#include "engine/physics/physics.h"
#include "shell/game_states.h"
#include "shell/player_options.h"
#include "shell/settings_access.h"
#include "ui/shell_scene_builder.h"
#include "shell/vortan_level_manager.h"

namespace tw = engine::tween;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using gameplay::FeedbackEvents;

namespace {

// The completed screen's results card (bonus, best, buttons), in every family.
constexpr const char* kResultsCard = "Results";

// The caption before the number of a widget's authored text ("LEVEL 1" -> "LEVEL "), so
// each family keeps its own wording and case.
std::string Prefix(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && (std::isdigit(static_cast<unsigned char>(text[end - 1])) || text[end - 1] == '/' ||
                     text[end - 1] == ' '))
    --end;
  return text.substr(0, end) + " ";
}

bool IsUpper(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::islower(c); });
}

std::string Cased(const std::string& text, bool upper) {
  if (!upper) return text;
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// Goes away `seconds` of game time after it appeared; tied to the object itself.
void Expire(GameObject& go, float seconds) {
  tw::Delay(go, seconds, [](GameObject& self) { self.scene().Destroy(&self); });
}

}  // namespace

float RunPresenter::Pick(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(effects_); }

void RunPresenter::Awake() {
  FeedbackEvents::On_GateTaken.Add(this, &RunPresenter::GateTaken);
  FeedbackEvents::On_ObstacleHit.Add(this, &RunPresenter::ObstacleHit);
}

bool RunPresenter::InState(State* state) {
  // Looked up once: the game manager lives as long as the scene.
  if (!gameManager_) gameManager_ = Ref<GameManager>(scene().FindObjectOfType<GameManager>());
  return state && gameManager_ && gameManager_->stateMachine().currentState() == state;
}

// The finish is only declared in the header: the connection is made and ended here.
RunPresenter::RunPresenter() : finishLink_(&FinishBrain::onDominoAddForce) {}
RunPresenter::~RunPresenter() = default;

void RunPresenter::OnDestroy() {
  FeedbackEvents::On_GateTaken.Remove(this, &RunPresenter::GateTaken);
  FeedbackEvents::On_ObstacleHit.Remove(this, &RunPresenter::ObstacleHit);
  finishLink_.Disconnect();
}

void RunPresenter::Tapped() { tapped_ = true; }

void RunPresenter::LateUpdate() {
  auto levels = VortanLevelManager::Instance();
  if (levels && levels->currentLevelObject.get() != level_.get()) NewLevel();
  // The finish of the current level changes with the level; follow it.
  finishLink_.Connect(FinishBrain::Instance().get(), this, &RunPresenter::Tapped);
  UpdateHud();
  UpdateScoreLabel();
  UpdateWave();
}

void RunPresenter::NewLevel() {
  auto levels = VortanLevelManager::Instance();
  level_ = levels ? levels->currentLevelObject : Ref<GameObject>();
  finishDistance_ = 0;
  lastToppled_ = -1;
  restSeconds_ = 0;
  lineDown_ = resultReady_ = tapped_ = stored_ = record_ = false;
  bestBefore_ = -1;
  starsShown_ = 0;
  result_ = {};
  labelBaseSize_ = 0;
  runSeconds_ = 0;
}

GameObject* RunPresenter::FindWidget(const char* name) {
  auto found = widgets_.try_emplace(name);
  WidgetSlot& slot = found.first->second;
  const uint64_t frame = engine::Time::frameCount();
  const bool lost = std::any_of(slot.all.begin(), slot.all.end(), [](const Ref<GameObject>& g) { return !g; });
  // A name no object has (another family's widget) is looked for again now and then.
  if (found.second || lost || (slot.all.empty() && frame - checkedFrame_ >= 60)) FindWidgets(frame);
  // The first shown one, as a lookup by name finds it.
  for (const Ref<GameObject>& g : slot.all)
    if (g->activeInHierarchy()) return g.get();
  return nullptr;
}

void RunPresenter::FindWidgets(uint64_t frame) {
  // One walk for every name asked for so far. The level's own objects (a long laid line among
  // them) are no widgets, so its subtree is passed over.
  checkedFrame_ = frame;
  for (auto& entry : widgets_) entry.second.all.clear();
  const GameObject* level = level_.get();
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (&g == level) return;
    if (auto it = widgets_.find(g.name()); it != widgets_.end()) it->second.all.emplace_back(&g);
    for (engine::Transform* c : g.transform().children()) walk(c->gameObject());
  };
  for (GameObject* r : scene().roots()) walk(*r);
}

void RunPresenter::UpdateHud() {
  engine::Scene& s = scene();
  if (auto* clock = Widget<engine::ui::Text>(s, shell_widgets::kTimer)) {
    // Runs while the level is played, from the first gameplay frame to the finish line.
    auto finish = FinishBrain::Instance();
    if (InState(GamePlayState::Instance) && !(finish && finish->isFinishTrigged)) runSeconds_ += engine::Time::deltaTime();
    const int tenths = static_cast<int>(runSeconds_ * 10);
    clock->text = std::to_string(tenths / 600) + ":" + (tenths / 10 % 60 < 10 ? "0" : "") +
                  std::to_string(tenths / 10 % 60) + "." + std::to_string(tenths % 10);
  }
  if (auto* label = Widget<engine::ui::Text>(s, shell_widgets::kLevelLabel))
    label->text = Prefix(label->text) + std::to_string(game_progress::CurrentLevelNumber());
  auto* fill = Widget<engine::ui::Image>(s, shell_widgets::kProgressFill);
  if (!fill) return;
  auto mover = PlayerMoveController::Instance();
  auto finish = FinishBrain::Instance();
  if (!mover || !finish) return;
  if (finish->isFinishTrigged) {
    fill->fillAmount = 1;
    return;
  }
  auto walker = mover->pathFollower;
  if (!walker) walker = Ref<PathWalker>(mover->gameObject().GetComponent<PathWalker>());
  if (!walker || !walker->path) return;
  if (finishDistance_ <= 0) finishDistance_ = walker->path->path().GetClosestDistanceAlongPath(finish->transform().position());
  if (finishDistance_ > 0) fill->fillAmount = std::clamp(walker->distanceTravelled / finishDistance_, 0.0f, 1.0f);
}

void RunPresenter::UpdateScoreLabel() {
  auto player = PlayerBase::Instance();
  auto stack = PlayerStackController::Instance;
  if (!player || !stack || !player->scoreText) return;
  engine::TextLabel& label = *player->scoreText;
  if (labelBaseSize_ <= 0) labelBaseSize_ = label.size;
  const FinishBrain* finish = finishLink_.owner();
  const bool finishing = finish && finish->isFinishTrigged;
  const bool any = !stack->activeDominos.empty() && stack->activeDominos.back() &&
                   stack->activeDominos.back()->gameObject().activeInHierarchy();
  label.gameObject().SetActive(any);
  if (!any) return;
  // Just over the top of the stack: the follow camera rises with the stack, so that stays
  // below the HUD's top row. The finish camera stands close and low, so there a tall stack
  // puts the label beside the pile instead of up under the pause button.
  const engine::Transform& body = player->transform();
  const float top = stack->activeDominos.back()->transform().position().y - body.position().y;
  constexpr float kFinishCap = 8.6f;
  const bool beside = finishing && top + 1.6f > kFinishCap;
  label.transform().SetLocalPosition(beside ? engine::Vec3{-1.8f, kFinishCap, -1.2f} : engine::Vec3{0, top + 1.2f, 0.5f});
}

void RunPresenter::UpdateWave() {
  auto stack = PlayerStackController::Instance;
  if (!tapped_) {
    // Before this level's tap the HUD's counter stays clear (the last level's count is over).
    if (auto* text = Widget<engine::ui::Text>(scene(), shell_widgets::kToppled)) text->color.a = 0;
    return;
  }
  if (!stack || stack->falseDominos.empty()) return;
  if (!resultReady_) ShowPending();
  const int toppled = stack->toppleWatch.Toppled();
  const int laid = static_cast<int>(stack->falseDominos.size());
  if (toppled != lastToppled_) {
    if (lastToppled_ >= 0 && toppled > lastToppled_) {
      auto& fell = FeedbackEvents::On_DominoToppled;
      if (fell) fell.Invoke(toppled, laid);
    }
    lastToppled_ = toppled;
    restSeconds_ = 0;
  } else {
    restSeconds_ += engine::Time::deltaTime();
  }
  if (auto* text = Widget<engine::ui::Text>(scene(), shell_widgets::kToppled)) {
    const bool upper = IsUpper(text->text);
    text->text = Cased("Toppled ", upper) + std::to_string(toppled) + " / " + std::to_string(laid);
    text->color.a = 1;  // the HUD's counter is clear until the wave starts
  }
  if (!lineDown_ && toppled == laid) {
    lineDown_ = true;
    // Every laid domino lies, the newest one too.
    if (!player_options::ReducedMotion()) Confetti();
  }
  if (!InState(LevelSuccessState::Instance)) return;
  // Stored the moment the level completes, so quitting on the completed screen loses nothing;
  // the card, stars and score arrive with the last domino down (or a tap, or a wave at rest).
  if (!stored_) {
    auto levels = VortanLevelManager::Instance();
    const int levelId = levels && levels->currentLevel ? levels->currentLevel->levelId : 0;
    bestBefore_ = shell::GetSettingsInt(game_progress::BestScoreKey(levelId), -1);
    stored_ = true;
    StoreResult(laid, toppled);
  }
  if (!resultReady_) {
    if (!lineDown_ && restSeconds_ <= 1.5f && !engine::Input::GetMouseButtonDown(0)) {
      HoldCard();
      return;
    }
    StoreResult(laid, toppled);
    resultReady_ = true;
    ShowResult();
    return;
  }
  // Shown early at a tap, the card keeps up with the wave that runs on.
  if (toppled != result_.toppled) {
    const int before = result_.stars(StarRuleHere());
    StoreResult(laid, toppled);
    ShowScore();
    if (result_.stars(StarRuleHere()) > before) LightStars(before, result_.stars(StarRuleHere()), 0);
  }
}

void RunPresenter::StoreResult(int laid, int toppled) {
  auto stack = PlayerStackController::Instance;
  result_.laid = laid;
  result_.toppled = toppled;
  result_.leftover = stack ? static_cast<int>(stack->activeDominos.size()) : 0;
  auto levels = VortanLevelManager::Instance();
  const int levelId = levels && levels->currentLevel ? levels->currentLevel->levelId : 0;
  record_ = game_progress::RecordBest(levelId, result_, StarRuleHere()) || record_;
}

game_progress::StarRule RunPresenter::StarRuleHere() const {
  auto levels = VortanLevelManager::Instance();
  return levels && levels->currentLevel ? levels->currentLevel->stars : game_progress::StarRule{};
}

void RunPresenter::HoldCard() {
  if (GameObject* card = FindWidget(kResultsCard)) card->SetActive(false);
}

// The results of an earlier level are not this one's: unlit stars and empty lines until the
// wave has come to rest.
void RunPresenter::ShowPending() {
  engine::Scene& s = scene();
  for (int i = 0; i < 3; ++i) {
    auto* star = Widget<engine::ui::Image>(s, (std::string(shell_widgets::kStar) + std::to_string(i)).c_str());
    if (!star) continue;
    if (!unlitKnown_[i]) {
      unlit_[i] = star->color;
      unlitKnown_[i] = true;
    }
    star->color = unlit_[i];
  }
  if (auto* bonus = Widget<engine::ui::Text>(s, shell_widgets::kBonus))
    bonus->text = Cased("Stack bonus ...", IsUpper(bonus->text));
  if (auto* best = Widget<engine::ui::Text>(s, shell_widgets::kBest)) best->text = "";
  if (auto* need = Widget<engine::ui::Text>(s, shell_widgets::kStarsNeed)) need->text = "";
}

void RunPresenter::ShowResult() {
  // The card slides in as it is switched on (its PanelIntro); the fanfare goes with it.
  for (const Ref<GameObject>& card : widgets_[kResultsCard].all)
    if (card) card->SetActive(true);
  if (auto& shown = FeedbackEvents::On_ResultShown) shown.Invoke(result_.stars(StarRuleHere()));
  ShowScore();
  LightStars(0, result_.stars(StarRuleHere()), 0.5f);
}

void RunPresenter::ShowScore() {
  engine::Scene& s = scene();
  // The family's case, from the bonus line (never empty).
  auto* bonus = Widget<engine::ui::Text>(s, shell_widgets::kBonus);
  const bool upper = !bonus || IsUpper(bonus->text);
  if (bonus) {
    bonus->text = Cased("Stack bonus +", upper) + std::to_string(result_.bonus()) + Cased("   Score ", upper) +
                  std::to_string(result_.score());
  }
  if (auto* best = Widget<engine::ui::Text>(s, shell_widgets::kBest)) {
    best->text = record_ ? Cased(bestBefore_ < 0 ? "First result for this level!" : "New best!", upper)
                         : Cased("Best ", upper) + std::to_string(bestBefore_);
  }
  if (auto* need = Widget<engine::ui::Text>(s, shell_widgets::kStarsNeed))
    need->text = Cased(game_progress::StarRuleText(StarRuleHere()), upper);
}

void RunPresenter::LightStars(int from, int to, float firstDelay) {
  // One by one, each with its sound; under reduced motion each fades in where it stands.
  engine::Scene& s = scene();
  for (int i = from; i < std::min(to, 3); ++i) {
    auto* star = Widget<engine::ui::Image>(s, (std::string(shell_widgets::kStar) + std::to_string(i)).c_str());
    if (!star) continue;
    starsShown_ = std::max(starsShown_, i + 1);
    const float delay = firstDelay + 0.35f * static_cast<float>(i - from);
    tw::Delay(*star, delay, [i](engine::ui::Image& lit) {
      lit.color = Color(1.0f, 0.82f, 0.1f, 1);
      if (auto& popped = FeedbackEvents::On_StarLit) popped.Invoke(i);
      engine::Transform& t = lit.transform();
      if (player_options::ReducedMotion()) {
        lit.color.a = 0;
        tw::Float(0, 1, 0.35f, [fading = Ref<engine::ui::Image>(&lit)](float a) {
          if (fading) fading->color.a = a;
        }, &lit);
        return;
      }
      t.SetLocalScale({0.2f, 0.2f, 1});
      tw::DOScale(t, Vec3{1, 1, 1}, 0.35f).SetEase(tw::Ease::OutBack);
    });
  }
}

void RunPresenter::GateTaken(DoorBase& door, const std::string& label) {
  engine::Transform& panel = door.transform();
  // A white flash over the panel taken (none under reduced motion).
  auto* mesh = player_options::ReducedMotion() ? nullptr : door.gameObject().GetComponent<engine::MeshRenderer>();
  if (mesh) {
    GameObject& flash = scene().CreateGameObject("GateFlash");
    flash.transform().SetPosition(panel.position());
    flash.transform().SetRotation(panel.rotation());
    auto& r = flash.AddComponent<engine::MeshRenderer>();
    r.mesh = mesh->mesh;
    r.size = mesh->size * 1.06f;
    r.offset = mesh->offset;
    r.material().color = Color(1, 1, 1, 0.85f);
    tw::DOFade(r, 0, 0.35f);
    Expire(flash, 0.4f);
  }
  const GateKind* kind = FindGateKind(door.doorsType);
  const bool good = kind && kind->helps;
  const bool colour = kind && kind->colour;
  auto player = PlayerBase::Instance();
  const Vec3 at = player ? player->transform().position() : panel.position();
  Floating(label, FloatingPoint(at), colour ? floating_text::kColour : good ? floating_text::kGood : floating_text::kBad);
  // A pop on the counter (none under reduced motion).
  if (player && player->scoreText && !player_options::ReducedMotion()) {
    engine::TextLabel& text = *player->scoreText;
    const float base = labelBaseSize_ > 0 ? labelBaseSize_ : text.size;
    Ref<engine::TextLabel> ref(&text);
    tw::Float(base * 1.6f, base, 0.35f, [ref](float v) {
      if (ref) ref->size = v;
    }, &text).SetEase(tw::Ease::OutBack);
  }
}

void RunPresenter::ObstacleHit(int knocked, Vec3 at) {
  Floating("-" + std::to_string(knocked), FloatingPoint(at), floating_text::kBad);
  // The dominoes knocked off fly away instead of vanishing.
  Color colour(0.96f, 0.96f, 0.93f, 1);
  if (auto holder = PrefabHolder::Instance()) colour = holder->activeColor;
  for (int i = 0; i < std::min(knocked, 10); ++i) {
    GameObject& piece = scene().CreateGameObject("KnockedDomino");
    const Vec3 from = at + Vec3{0, 4.5f + 0.5f * static_cast<float>(i), 1.5f};
    piece.transform().SetPosition(from);
    auto& r = piece.AddComponent<engine::MeshRenderer>();
    r.mesh = engine::MeshKind::RoundedBox;
    r.size = {2.0f, 0.45f, 0.9f};
    r.material().color = colour;
    const float side = Pick(0, 1) < 0.5f ? -1.0f : 1.0f;
    const Vec3 to = from + Vec3{side * Pick(5.0f, 9.0f), Pick(2.0f, 5.0f),
                                Pick(-3.0f, 3.0f)};
    tw::DOMove(piece.transform(), to, 0.7f).SetEase(tw::Ease::OutQuad);
    tw::DORotate(piece.transform(), {Pick(-200.0f, 200.0f), 90, Pick(-300.0f, 300.0f)},
                 0.7f);
    tw::DOFade(r, 0, 0.7f).SetEase(tw::Ease::InQuad);
    Expire(piece, 0.75f);
  }
}

Vec3 RunPresenter::FloatingPoint(Vec3 fallback) const {
  // Beside the top of the stack, clear of the score label over it.
  auto player = PlayerBase::Instance();
  auto stack = PlayerStackController::Instance;
  if (!player || !stack || stack->activeDominos.empty() || !stack->activeDominos.back()) return fallback + Vec3{0, 6, 0};
  const Vec3 top = stack->activeDominos.back()->transform().position();
  return top + player->transform().right() * 2.0f - Vec3{0, 1.5f, 0};
}

void RunPresenter::Floating(const std::string& text, Vec3 at, Color color) {
  GameObject& go = scene().CreateGameObject("FloatingText");
  go.transform().SetPosition(at);
  auto& label = go.AddComponent<engine::TextLabel>();
  label.text = text;
  label.size = 1.8f;
  label.color = color;
  tw::DOMoveY(go.transform(), at.y + 4, 0.9f).SetEase(tw::Ease::OutCubic);
  tw::DOFade(label, 0, 0.9f).SetEase(tw::Ease::InQuad);
  Expire(go, 0.95f);
}

void RunPresenter::Confetti() {
  GameObject& go = scene().CreateGameObject("ScreenConfetti");
  go.AddComponent<ScreenConfetti>().seed = static_cast<uint32_t>(effects_());
}
