/*
 * Runs the game as a small state machine driven by the buttons and by the reels' snapped events.
 * Spin takes one credit, resets the per-spin fields and starts the reels; each reel's first snap
 * then adds an entry to results_, and the last one triggers Evaluate, which pays through
 * SetCredits and the popup. The fields stopped_, reported_ and spinning_ describe one spin and
 * must be reset together. Start has to run before the first Update, which opens the game on the
 * reels that Start collected.
 */
#include "src/ui/scroll/samples/sample_slot_machine.h"

#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "src/ui/scroll/samples/sample_helpers.h"
#include "src/ui/scroll/samples/sample_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(SampleSlotMachine, "SampleSlotMachine", engine::MonoBehaviour) {
  t.Field("minSpinSpeed", &SampleSlotMachine::minSpinSpeed)
      .Field("maxSpinSpeed", &SampleSlotMachine::maxSpinSpeed)
      .Field("symbolA", &SampleSlotMachine::symbolA)
      .Field("symbolJ", &SampleSlotMachine::symbolJ)
      .Field("symbolB", &SampleSlotMachine::symbolB)
      .Field("symbolC", &SampleSlotMachine::symbolC)
      .Field("symbolX", &SampleSlotMachine::symbolX)
      .Field("symbolSprites", &SampleSlotMachine::symbolSprites)
      .Field("spinButton", &SampleSlotMachine::spinButton)
      .Field("restartButton", &SampleSlotMachine::restartButton)
      .Field("creditsText", &SampleSlotMachine::creditsText)
      .Field("startingCredits", &SampleSlotMachine::startingCredits)
      .Field("playingPanel", &SampleSlotMachine::playingPanel)
      .Field("gameOverPanel", &SampleSlotMachine::gameOverPanel)
      .Field("winPopup", &SampleSlotMachine::winPopup);
}

SampleSlotMachine::~SampleSlotMachine() = default;

void SampleSlotMachine::Start() {
  state_ = kStart;
  reels_.clear();
  for (ScrollListSample10* reel : GetComponentsInChildren<ScrollListSample10>(true)) reels_.emplace_back(reel);
  results_.assign(reels_.size(), 0);
  for (const auto& reel : reels_) {
    if (RecycledScrollRect* s = reel->scroller.get()) {
      // Earlier listeners go first, so running Start again does not register the handler twice.
      s->snapped.RemoveAllListeners();
      s->snapped.AddListener([this](RecycledScrollRect* sc, int cellIndex, int dataIndex, RecycledCell* cell) {
        OnReelSnapped(sc, cellIndex, dataIndex, cell);
      });
    }
  }
  for (const auto& reel : reels_) reel->SetSprites(symbolSprites);
  samples::OnClick(spinButton.get(), [this] { Spin(); });
  samples::OnClick(restartButton.get(), [this] { RestartGame(); });
}

void SampleSlotMachine::Update() {
  // kStart lasts until the first Update; later games begin through RestartGame.
  if (state_ == kStart) SetSlotState(kPlaying);
}

void SampleSlotMachine::SetSlotState(int state) {
  state_ = state;
  if (state == kPlaying) {
    for (const auto& reel : reels_)
      if (reel && reel->scroller) reel->scroller->snapEnabled = true;
    stopped_ = 0;
    spinning_ = false;
    reported_.clear();
    SetCredits(startingCredits);
    if (engine::Button* b = spinButton.get()) b->setInteractable(true);
    if (engine::GameObject* p = playingPanel.get()) p->SetActive(true);
    if (engine::GameObject* p = gameOverPanel.get()) p->SetActive(false);
  } else if (state == kGameOver) {
    if (engine::GameObject* p = playingPanel.get()) p->SetActive(false);
    if (engine::GameObject* p = gameOverPanel.get()) p->SetActive(true);
  }
}

// Negative values count as 0. The spin button's object is active only while credits are left, so
// paying the last credit hides it until a win or a restart brings it back.
void SampleSlotMachine::SetCredits(int value) {
  credits_ = value < 0 ? 0 : value;
  samples::SetText(creditsText.get(), sample_names::kCreditsFormat + std::to_string(credits_));
  if (engine::Button* b = spinButton.get()) b->gameObject()->SetActive(credits_ > 0);
}

void SampleSlotMachine::Spin() {
  if (state_ != kPlaying || spinning_ || credits_ <= 0) return;
  stopped_ = 0;
  reported_.clear();
  spinning_ = true;
  SetCredits(credits_ - 1);
  if (engine::Button* b = spinButton.get()) b->setInteractable(false);
  for (const auto& reel : reels_) {
    if (!reel) continue;
    float v = engine::Random::Range(minSpinSpeed, maxSpinSpeed);
    // Speed and direction are drawn separately, so reels may turn opposite ways: a draw of 0.7
    // keeps v, a draw of 0.3 negates it.
    reel->SetSpinVelocity(engine::Random::Range(0.0f, 1.0f) > 0.5f ? v : -v);
  }
}

void SampleSlotMachine::RestartGame() { SetSlotState(kPlaying); }

void SampleSlotMachine::OnReelSnapped(RecycledScrollRect* scroller, int, int dataIndex, RecycledCell*) {
  // After a restart in mid-spin spinning_ is false, so reels that are still running down no longer
  // count.
  if (state_ != kPlaying || !spinning_) return;
  if (!reported_.insert(scroller).second) return;  // this reel already stopped in this spin
  if (stopped_ >= static_cast<int>(results_.size())) return;
  // Results are stored in the order the reels stop, not in reel order. The win rules do not depend
  // on that order, but with more than three reels the first three to stop decide the win.
  results_[static_cast<size_t>(stopped_)] = dataIndex;
  ++stopped_;
  if (stopped_ < static_cast<int>(reels_.size())) return;
  spinning_ = false;
  // Pays before the credit check below: a spin on the last credit leaves 0, three A then pay 40,
  // and the game goes on with 40.
  Evaluate();
  if (engine::Button* b = spinButton.get()) b->setInteractable(true);
  // The game ends only once the last spin was evaluated and left no credits.
  if (credits_ == 0) SetSlotState(kGameOver);
}

int SampleSlotMachine::Evaluate() {
  stopped_ = 0;
  if (results_.size() < 3) {
    engine::Debug::LogWarning(sample_names::kTooFewReels);
    return 0;
  }
  const int a = results_[0], b = results_[1], c = results_[2];
  int win = 0;
  // X is tested first so that three X pay nothing instead of the 20 for other equal symbols.
  if (a == symbolX || b == symbolX || c == symbolX) {
    win = 0;
  } else if (a == b && b == c) {
    if (a == symbolJ)
      win = 1000;
    else if (a == symbolC)
      win = 150;
    else if (a == symbolB)
      win = 70;
    else if (a == symbolA)
      win = 40;
    else
      win = 20;
  } else if (a == symbolA || b == symbolA || c == symbolA) {
    // Reached only without an X and without three equal symbols; the number of A does not matter,
    // so A A B pays 3 just as A B C does.
    win = 3;
  }
  if (win > 0) {
    SetCredits(credits_ + win);
    if (SampleScaleAnimator* popup = winPopup.get()) popup->Show(win);
  }
  return win;
}

}  // namespace shell
