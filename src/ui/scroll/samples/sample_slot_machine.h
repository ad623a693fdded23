#pragma once
// SampleSlotMachine: reels (every ScrollListSample10 among its children) that spin at random
// speeds and snap; when every reel has stopped the first three results are evaluated:
//   any X: nothing; three equal: J 1000, C 150, B 70, A 40, any other 20; else any A: 3.
// A win adds to the credits and shows the popup. The game ends (state 2) when the credits are 0
// once a spin has been evaluated, so a winning last spin keeps the game going; a restart gives
// the starting credits and a spin button that works. Fewer than three reels win nothing (with a
// warning); a second report from a reel in the same spin, or a report outside a spin, is ignored.

#include <set>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "src/ui/scroll/samples/sample_scale_animator.h"
#include "src/ui/scroll/samples/scroll_list_sample10.h"

namespace shell {

class SampleSlotMachine : public engine::MonoBehaviour {
 public:
  ~SampleSlotMachine() override;
  enum State : int { kStart = 0, kPlaying = 1, kGameOver = 2 };

  // Inspector.
  float minSpinSpeed = 1000, maxSpinSpeed = 3000;
  int symbolA = 0, symbolJ = 1, symbolB = 2, symbolC = 3, symbolX = 4;
  std::vector<engine::Ref<engine::Sprite>> symbolSprites;
  engine::Ref<engine::Button> spinButton, restartButton;
  engine::Ref<engine::Text> creditsText;
  int startingCredits = 10;
  engine::Ref<engine::GameObject> playingPanel, gameOverPanel;
  engine::Ref<SampleScaleAnimator> winPopup;

  int Credits() const { return credits_; }
  void SetCredits(int value);
  int SlotState() const { return state_; }
  void SetSlotState(int state);

  void Start() override;
  void Update() override;
  // The buttons.
  void Spin();
  void RestartGame();
  // A reel stopped on a data index.
  void OnReelSnapped(RecycledScrollRect* scroller, int cellIndex, int dataIndex, RecycledCell* cell);
  // The win of the first three results (and its effects); 0 for none.
  int Evaluate();

  const std::vector<engine::Ref<ScrollListSample10>>& reels() const { return reels_; }
  std::vector<int>& results() { return results_; }
  int stoppedCount() const { return stopped_; }
  bool spinning() const { return spinning_; }

 private:
  std::vector<engine::Ref<ScrollListSample10>> reels_;
  std::vector<int> results_;
  std::set<const RecycledScrollRect*> reported_;
  int credits_ = 0;
  int state_ = kStart;
  int stopped_ = 0;
  bool spinning_ = false;
};

}  // namespace shell
