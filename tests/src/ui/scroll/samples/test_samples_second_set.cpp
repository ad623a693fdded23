// The second set of scroll-list samples (07 to 12), each in its scene, driven by injected
// touches and keys: in-place refresh, images downloaded from a local server as cells show up,
// two lists over one selectable data set, the slot machine, and cells sized to their text.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/engine/assets/texture2d.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "tests/src/ui/scroll/samples/sample_scene_fixture.h"

namespace shell::testing {
namespace {

std::string TextOf(RecycledCell* cell) {
  auto* t = cell ? cell->GetComponentInChildren<engine::Text>() : nullptr;
  return t ? t->text() : std::string("<none>");
}


TEST_F(SampleSceneTest, Sample07RefreshesShownCellsInPlaceOnR) {
  Load("ScrollSample07");
  Step(2);
  RecycledScrollRect* list = ListOf("List");
  ASSERT_EQ(list->CellCount(), 1000);
  EXPECT_EQ(ShownData(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));  // 30, 100, 30, ... in 500
  const std::vector<RecycledCell*> before = Shown(list);
  // A frame runs between press and release so that the sample can see the key down, and another
  // after the release so that the next R is a new press.
  engine::InputInjection::KeyDown(engine::KeyCode::R);
  Step();
  engine::InputInjection::KeyUp(engine::KeyCode::R);
  Step();
  EXPECT_EQ(Shown(list), before);  // the same cells, no refill
  // The edit reaches data indices 0 to 5 only; 6 and 7 are on screen too and must keep their
  // loaded text.
  const char* expected[] = {"Edited first item", "Edited item", "Edited item", "Edited item",
                            "Edited item",       "Edited sixth item", "Item 6", "Item 7"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TextOf(before[static_cast<size_t>(i)]), expected[i]) << i;

  // With three items the edit stops at the third.
  Tap(Find("Small Data"));
  ASSERT_EQ(list->CellCount(), 3);
  engine::InputInjection::KeyDown(engine::KeyCode::R);
  Step();
  engine::InputInjection::KeyUp(engine::KeyCode::R);
  Step();
  EXPECT_EQ(TextOf(ShownCellOf<RecycledCell>(list, 0)), "Edited first item");
  EXPECT_EQ(TextOf(ShownCellOf<RecycledCell>(list, 2)), "Edited item");
  Tap(Find("Large Data"));
  EXPECT_EQ(list->CellCount(), 1000);
  // Loading a set again replaces the edited records, so item 0 has its original text back.
  EXPECT_EQ(TextOf(ShownCellOf<RecycledCell>(list, 0)), "Item 0");
  EXPECT_EQ(Problems(), 0) << Dump();
}

TEST_F(SampleSceneTest, Sample11LoadsEitherDataSetFromItsButtons) {
  Load("ScrollSample11");
  Step(2);
  RecycledScrollRect* list = ListOf("List");
  // Both rows run on the same list, so the second also checks that the cells of the three fruit
  // items give way to the new set.
  struct {
    const char* button;
    int count;
    std::vector<std::string> texts;
  } rows[] = {{"Small Data", 3, {"Apple", "Banana", "Cherry"}}, {"Large Data", 1000, {"Item 0", "Item 1", "Item 2"}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.button);
    Tap(Find(r.button));
    ASSERT_EQ(list->CellCount(), r.count);
    for (int i = 0; i < 3; ++i) {
      RecycledCell* cell = ShownCellOf<ScrollListSampleCell15>(list, i);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(TextOf(cell), r.texts[static_cast<size_t>(i)]);
      EXPECT_EQ(cell->gameObject()->name(), "Cell " + std::to_string(i));
      // Sizes go by data index: even items are 30 high and odd ones 100, so items 0, 1 and 2
      // measure 30, 100 and 30.
      EXPECT_NEAR(static_cast<engine::RectTransform*>(cell->transform())->rect().height, i % 2 ? 100 : 30, 0.01);
    }
  }
  EXPECT_EQ(Problems(), 0) << Dump();
}

// Images over HTTP on loopback: every image is 200 x 200; some can be held back until released,
// some fail.
class ImageServer {
 public:
  // Binds first and listens on its own thread, then waits until the server runs. When the
  // constructor returns, the port in format() is known and requests are answered.
  ImageServer() {
    engine::Texture2D* t = engine::Texture2D::Create(200, 200);
    png_ = t->EncodeToPNG();
    // The texture is needed only for its encoded bytes, which every successful answer shares.
    engine::Object::DestroyImmediate(t, true);
    // Runs on the server's worker threads, so it touches the shared sets and counts only under the
    // mutex.
    server_.Get(R"(/img/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      int n = std::stoi(req.matches[1]);
      std::unique_lock lock(mutex_);
      // Counted before the wait, so a request that is being held back already shows in Requests().
      requests_[n]++;
      // Waiting gives up the mutex, so other images are served and the test can call Release()
      // meanwhile. The condition is checked again on each wake-up, so releasing one number leaves
      // other held ones waiting.
      cv_.wait(lock, [&] { return !held_.count(n) || stopping_; });
      // Looked up after the wait, with the mutex held again, so a number that is both held and
      // failing answers 404 only once it is released.
      if (failing_.count(n)) {
        res.status = 404;
        return;
      }
      res.set_content(png_, "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The order matters: held handlers must be told to finish before the join, because the listening
  // thread does not end while a handler is still waiting.
  ~ImageServer() {
    {
      // Set under the mutex so that a handler between checking its condition and going to sleep
      // cannot miss the wake-up.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string format() const { return "http://127.0.0.1:" + std::to_string(port_) + "/img/{0}.png"; }
  void Hold(int n) {
    std::lock_guard lock(mutex_);
    held_.insert(n);
  }
  void Release(int n) {
    {
      std::lock_guard lock(mutex_);
      held_.erase(n);
    }
    cv_.notify_all();
  }
  void Fail(int n) {
    std::lock_guard lock(mutex_);
    failing_.insert(n);
  }
  // A number never asked for gives 0; the lookup adds an entry to the map, so this needs the lock
  // and cannot be const.
  int Requests(int n) {
    std::lock_guard lock(mutex_);
    return requests_[n];
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string png_;
  // Guards the two sets, the counts and the stopping flag. The image bytes need no lock: they are
  // written before the thread starts and only read afterwards.
  std::mutex mutex_;
  std::condition_variable cv_;
  std::set<int> held_, failing_;
  std::map<int, int> requests_;
  bool stopping_ = false;
};

// Adds a local image server and ways to wait for downloads, which finish in real time and not
// after a known number of frames.
class Sample08Test : public SampleSceneTest {
 protected:
  // The image file a cell shows ("" for the placeholder or none).
  static std::string ShownFile(ScrollListSampleCell12* cell) {
    engine::Sprite* s = cell->image->sprite();
    if (!s || s == cell->placeholder.get() || !s->texture()) return "";
    // The texture's name is compared as a file name, such as "0.png" for data index 0.
    return s->texture()->name();
  }
  // Steps frames until `done` holds, or returns false after `seconds` of real time. The condition
  // is tested before each step, so one that already holds costs no frame. The short sleep gives
  // the server thread time to answer.
  bool StepUntil(const std::function<bool()>& done, int seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Each shown cell must show the file of its current data index: index 3 needs "3.png". The cell
  // of `except` must show no image of its own; the default -1 matches no item. With no cells shown
  // the result is true.
  bool AllShownCellsShowTheirImage(RecycledScrollRect* list, int except = -1) {
    for (RecycledCell* c : Shown(list)) {
      auto* cell = static_cast<ScrollListSampleCell12*>(c);
      const std::string want = c->dataIndex == except ? "" : std::to_string(c->dataIndex) + ".png";
      if (ShownFile(cell) != want) return false;
    }
    return true;
  }
  // Built before SetUp and destroyed after TearDown, so it can answer during the whole life of the
  // test's scene.
  ImageServer server;
};

TEST_F(Sample08Test, ACellReusedBeforeItsDownloadEndsKeepsItsNewImage) {
  // Set before the scene loads, so the very first requests for 1 and 4 already meet these rules.
  server.Hold(1);
  server.Fail(4);
  Load("ScrollSample08");
  engine::GameObject::FindObjectOfType<ScrollListSample08>()->urlFormat = server.format();
  Step(2);
  RecycledScrollRect* list = ListOf("List");
  ASSERT_EQ(list->CellCount(), 13);
  ASSERT_EQ(ShownData(list), (std::vector<int>{0, 1}));
  auto* heldCell = ShownCellOf<ScrollListSampleCell12>(list, 1);
  // Image 0 arriving shows that downloads work while 1 is held, so the placeholder checked next is
  // due to the hold and not to a slow server.
  ASSERT_TRUE(StepUntil([&] { return ShownFile(ShownCellOf<ScrollListSampleCell12>(list, 0)) == "0.png"; }));
  EXPECT_EQ(ShownFile(heldCell), "");  // still loading: the placeholder
  EXPECT_EQ(heldCell->image->sprite(), heldCell->placeholder.get());

  // Cells 0 and 1 leave; their objects come back for other items while 1 is still on its way.
  list->SetScrollPosition(790);
  Step();
  ASSERT_EQ(ShownData(list), (std::vector<int>{3, 4, 5}));
  ASSERT_TRUE(StepUntil([&] { return AllShownCellsShowTheirImage(list, 4); }));
  server.Release(1);
  // The late answer needs real time to arrive and frames to be handled, hence steps on both sides
  // of the sleep. If it were applied to the reused object, a cell for 3, 4 or 5 would show "1.png"
  // and the next check would fail.
  Step(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Step(30);
  EXPECT_TRUE(AllShownCellsShowTheirImage(list, 4));
  // The failed image leaves its cell on the placeholder, with a warning.
  auto* failed = ShownCellOf<ScrollListSampleCell12>(list, 4);
  EXPECT_EQ(failed->image->sprite(), failed->placeholder.get());
  EXPECT_EQ(Count(engine::LogType::Warning, "image download failed"), 1) << Dump();
  EXPECT_EQ(Count(engine::LogType::Error), 0) << Dump();
  // A cell that shows again loads again.
  list->SetScrollPosition(0);
  Step();
  ASSERT_TRUE(StepUntil([&] { return AllShownCellsShowTheirImage(list); }));
  EXPECT_GE(server.Requests(0), 2);
  // One request from the first showing, counted although it was held, and one from the return to
  // the top.
  EXPECT_EQ(server.Requests(1), 2);
}

TEST_F(SampleSceneTest, Sample09SelectionFollowsTheRecordInBothLists) {
  Load("ScrollSample09");
  Step(2);
  auto* sample = engine::GameObject::FindObjectOfType<ScrollListSample09>();
  RecycledScrollRect* first = ListOf("First List");
  RecycledScrollRect* second = ListOf("Second List");
  ASSERT_EQ(first->CellCount(), 9);
  EXPECT_EQ(sample->detailText->text(), "Select a hero");
  EXPECT_FALSE(sample->detailImage->gameObject()->activeSelf());
  // A cell that is not shown gives a fully transparent colour instead of a null access.
  auto colourOf = [](RecycledScrollRect* l, int i) {
    auto* c = ShownCellOf<ScrollListSampleCell13>(l, i);
    return c ? c->image->color() : engine::Color(0, 0, 0, 0);
  };
  // Kept to compare object identity after each tap: the same pointers in the same order mean that
  // the first list was not refilled.
  const std::vector<RecycledCell*> firstCells = Shown(first);
  struct {
    RecycledScrollRect* list;
    // The taps switch between the lists, so a selection made in one must clear the other's. The
    // last tap hits record 0, already selected through the first list, and must leave it selected
    // instead of toggling it off.
    int dataIndex;
  } taps[] = {{second, 1}, {first, 0}, {second, 0}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.dataIndex);
    auto* cell = ShownCellOf<ScrollListSampleCell13>(t.list, t.dataIndex);
    ASSERT_NE(cell, nullptr);
    Tap(cell->button->gameObject());
    // Exactly one of the nine records may be selected, so this also catches an old selection that
    // was not cleared.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sample->items()[i]->Selected(), i == t.dataIndex) << i;
    // Both lists' cells of the record follow it, without a refill of either list.
    auto* anyCell = ShownCellOf<ScrollListSampleCell13>(first, 0);
    // Both lists are compared with the colours of one cell of the first list, so they must use the
    // same pair.
    for (RecycledScrollRect* l : {first, second})
      for (int i : ShownData(l))
        EXPECT_EQ(colourOf(l, i), i == t.dataIndex ? anyCell->selectedColor : anyCell->normalColor) << i;
    EXPECT_EQ(Shown(first), firstCells);
    EXPECT_EQ(sample->detailText->text(), "Hero");
    EXPECT_TRUE(sample->detailImage->gameObject()->activeSelf());
    EXPECT_NE(sample->detailImage->sprite(), nullptr);
  }
  // Detailed cells show the description and, for a number of 0, the dash.
  auto* detailed = ShownCellOf<ScrollListSampleCell13>(first, 0);
  EXPECT_EQ(detailed->descriptionLabel->text(), "A hero of the sample list.");
  EXPECT_EQ(detailed->numberLabels[0]->text(), "123");
  EXPECT_EQ(detailed->numberLabels[2]->text(), "-");
  // The toggles switch looping and the masks of both lists.
  Tap(Find("Loop Toggle"));
  EXPECT_TRUE(first->Loop());
  EXPECT_TRUE(second->Loop());
  Tap(Find("Mask Toggle"));
  EXPECT_FALSE(first->GetComponent<engine::Mask>()->enabled());
  EXPECT_FALSE(second->GetComponent<engine::Mask>()->enabled());
  Step(2);
  EXPECT_EQ(Problems(), 0) << Dump();
}

// Starts each test with a loaded machine of three reels that is ready to spin.
class SlotMachineTest : public SampleSceneTest {
 protected:
  void SetUp() override {
    SampleSceneTest::SetUp();
    Load("ScrollSample10");
    Step(3);
    machine = engine::GameObject::FindObjectOfType<SampleSlotMachine>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `machine`
    // without checking it.
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(machine->reels().size(), 3u);
    ASSERT_EQ(machine->SlotState(), SampleSlotMachine::kPlaying);
  }
  // Every reel shows only `symbol` (its one data item is data index 0).
  void OneSymbolReels() {
    // With a single sprite every reel can only stop on data index 0, which makes the outcome of a
    // spin known in advance.
    for (const auto& reel : machine->reels()) reel->SetSprites({machine->symbolSprites[0]});
    Step();
  }
  // Returns whether the spin ended. The limit of 1200 frames turns a reel that never stops into a
  // failed test instead of an endless loop.
  bool SpinToTheEnd() {
    Tap(Find("Spin"));
    for (int i = 0; i < 1200 && machine->spinning(); ++i) Step();
    return !machine->spinning();
  }
  SampleSlotMachine* machine = nullptr;
};

// Writes results straight into the machine and evaluates them without a spin. Matching symbols
// alone do not decide a win: {4, 4, 4} and {4, 0, 0} pay nothing, while {2, 0, 3} pays 3.
TEST_F(SlotMachineTest, EvaluateTable) {
  struct {
    int a, b, c, win;
  } rows[] = {{4, 4, 4, 0},   {0, 0, 2, 3},   {1, 1, 1, 1000}, {3, 3, 3, 150}, {2, 2, 2, 70},
              {0, 0, 0, 40},  {5, 5, 5, 20},  {2, 3, 1, 0},    {4, 0, 0, 0},   {2, 0, 3, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b) + " " + std::to_string(r.c));
    // Read anew for each row because Evaluate() adds its win to the credits, so they grow from row
    // to row.
    const int credits = machine->Credits();
    machine->results() = {r.a, r.b, r.c};
    EXPECT_EQ(machine->Evaluate(), r.win);
    EXPECT_EQ(machine->Credits(), credits + r.win);
  }
  // Fewer than three reels win nothing.
  machine->results() = {0, 0};
  EXPECT_EQ(machine->Evaluate(), 0);
  EXPECT_EQ(Count(engine::LogType::Warning, "three reels"), 1);
}

TEST_F(SlotMachineTest, ASpinStopsEveryReelOnACellAndPays) {
  EXPECT_EQ(machine->Credits(), 10);
  Tap(Find("Spin"));
  // The stake of one credit is taken when the spin starts, not when it ends: 10 becomes 9 while
  // the reels still turn.
  EXPECT_EQ(machine->Credits(), 9);
  EXPECT_TRUE(machine->spinning());
  EXPECT_FALSE(machine->spinButton->interactable());
  for (const auto& reel : machine->reels()) EXPECT_NE(reel->scroller->LinearVelocity(), 0);
  for (int i = 0; i < 1200 && machine->spinning(); ++i) Step();
  ASSERT_FALSE(machine->spinning());
  EXPECT_TRUE(machine->spinButton->interactable());
  for (size_t i = 0; i < 3; ++i) {
    RecycledScrollRect* s = machine->reels()[i]->scroller.get();
    // The position is compared only after the reel has come to rest.
    Settle(s);
    // At rest with a symbol in the middle of the reel.
    const int middle = s->GetCellIndexAt(s->ScrollPosition() + s->ViewportSize() / 2);
    // The middle of the viewport must lie 75 past the start of the cell found there, within half a
    // unit; a reel resting between two symbols fails.
    EXPECT_NEAR(s->ScrollPosition() + s->ViewportSize() / 2,
                s->GetCellPosition(middle, RecycledScrollRect::CellEdge::Start) + 75, 0.5);
  }
  // The symbols are not fixed in this test, so a win may have been added to the 9 credits left
  // after the stake.
  EXPECT_GE(machine->Credits(), 9);
  EXPECT_EQ(machine->SlotState(), SampleSlotMachine::kPlaying);
  EXPECT_EQ(Problems(), 0) << Dump();
}

TEST_F(SlotMachineTest, AWinningLastSpinKeepsTheGameGoing) {
  OneSymbolReels();  // A, A, A wins 40
  // The stake takes the last credit and the win is paid afterwards: 1 - 1 + 40 = 40. The end of
  // the game must be decided after the payout, or this spin would end it at 0.
  machine->SetCredits(1);
  ASSERT_TRUE(SpinToTheEnd());
  EXPECT_EQ(machine->results(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(machine->Credits(), 40);
  EXPECT_EQ(machine->SlotState(), SampleSlotMachine::kPlaying);
  EXPECT_TRUE(machine->spinButton->gameObject()->activeSelf());
  EXPECT_TRUE(machine->playingPanel->activeSelf());
  // The popup grows with the win.
  EXPECT_EQ(machine->winPopup->label->text(), "+40");
  Step(3);
  EXPECT_GT(machine->winPopup->transform()->localScale().x, 0);
}

TEST_F(SlotMachineTest, ALosingLastSpinEndsTheGameAndARestartPlaysAgain) {
  OneSymbolReels();
  // Data index 0 now counts as the losing symbol, so the same three results that would pay 40 pay
  // nothing and the credits end at 1 - 1 = 0.
  machine->symbolX = 0;  // every reel stops on X: no win
  machine->SetCredits(1);
  ASSERT_TRUE(SpinToTheEnd());
  EXPECT_EQ(machine->Credits(), 0);
  EXPECT_EQ(machine->SlotState(), SampleSlotMachine::kGameOver);
  EXPECT_FALSE(machine->playingPanel->activeSelf());
  EXPECT_TRUE(machine->gameOverPanel->activeSelf());
  Tap(Find("Restart"));
  EXPECT_EQ(machine->SlotState(), SampleSlotMachine::kPlaying);
  EXPECT_EQ(machine->Credits(), 10);
  EXPECT_TRUE(machine->spinButton->interactable());
  ASSERT_TRUE(SpinToTheEnd());
  // The reels and the losing symbol set above survive the restart, so this spin loses as well: 10
  // - 1 = 9.
  EXPECT_EQ(machine->Credits(), 9);
}

TEST_F(SlotMachineTest, ASecondReportOfAReelInOneSpinIsIgnored) {
  Tap(Find("Spin"));
  RecycledScrollRect* reel = machine->reels()[0]->scroller.get();
  // Reports the same reel twice with no frame in between, with 2 and then 3 as its result. The
  // first must stand and count once, so the spin goes on waiting for the other two reels.
  machine->OnReelSnapped(reel, 0, 2, nullptr);
  machine->OnReelSnapped(reel, 0, 3, nullptr);
  EXPECT_EQ(machine->stoppedCount(), 1);
  EXPECT_EQ(machine->results()[0], 2);
  EXPECT_TRUE(machine->spinning());
}

TEST_F(SampleSceneTest, Sample12SizesCellsToTheirTextAndShowsAnAddedItemAtTheEnd) {
  Load("ScrollSample12");
  Step(3);
  auto* sample = engine::GameObject::FindObjectOfType<ScrollListSample12>();
  RecycledScrollRect* list = ListOf("List");
  ASSERT_EQ(list->CellCount(), 77);
  // Compares three heights for each shown cell: its laid-out label plus padding, the size kept in
  // its record and its own rect. A label 20 high, for example, needs 36 in both other places.
  auto checkCells = [&] {
    std::set<float> heights;
    for (RecycledCell* c : Shown(list)) {
      auto* cell = static_cast<ScrollListSampleCell16*>(c);
      const float text = cell->labelRect->rect().height;
      const float expected = text + 16;  // padding top and bottom 8
      EXPECT_GT(text, 0);
      EXPECT_FLOAT_EQ(sample->items()[c->dataIndex]->cellSize, expected) << c->dataIndex;
      EXPECT_NEAR(static_cast<engine::RectTransform*>(c->transform())->rect().height, expected, 0.01) << c->dataIndex;
      heights.insert(expected);
    }
    // Without two different heights on screen, a list with one fixed cell size could pass the
    // checks above.
    EXPECT_GT(heights.size(), 1u);  // texts of one and of two lines
  };
  checkCells();
  Tap(Find("Add"));
  Step(2);
  ASSERT_EQ(list->CellCount(), 78);
  // Indices start at 0, so the item added to 77 existing ones gets index 77, which its text
  // repeats.
  EXPECT_EQ(sample->items()[77]->text, "77 added at the end");
  EXPECT_EQ(list->LastShownDataIndex(), 77);
  EXPECT_NEAR(list->ScrollPosition(), list->ScrollSize(), 0.5);  // the last cell's end at the viewport's end
  // Run again because the new cell must have been measured too, and the list now shows other items
  // than at the first check.
  checkCells();
  EXPECT_EQ(Problems(), 0) << Dump();
}

}  // namespace
}  // namespace shell::testing
