// The scenes of the page view, the pull-to-refresh and load-more lists and the adaptive grid rows,
// packed from sample/demos and driven by injected clicks, touches and typing: each starts clean,
// does its demo's work and goes back to the menu, logging no error.

#include <string>

#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_pull_tips.h"
#include "src/samples/scroll/list_view_demo12.h"
#include "src/samples/scroll/list_view_demo16.h"
#include "src/samples/scroll/list_view_demo_pull.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "tests/src/samples/scroll/demo_scene_fixture.h"

namespace shell::testing {
namespace {

// The lookups here return pointers into the loaded scene, so a test uses them only until Back()
// has opened the menu.
class PagePullGridScenes : public DemoSceneTest {
 public:
  RecycledListView* List() { return engine::GameObject::FindObjectOfType<RecycledListView>(); }
  void Back() {
    // The scene changes in the frames after the click and not during it, so the active scene is
    // read only after two steps. Tests call this before ExpectNoErrors, so that errors logged on
    // the way out count too.
    Click(kDemoBackButtonCentre);
    Step(2);
    EXPECT_EQ(ActiveScene(), std::string(demo_names::kMenuScene));
  }
  // Steps until the predicate holds, at most `limit` frames.
  template <class F>
  void StepUntil(F done, int limit = 600) {
    // The predicate is tested before each frame, so nothing runs if it holds already. Running out
    // of frames fails nothing by itself: callers check the awaited state afterwards.
    for (int i = 0; i < limit && !done(); ++i) Step();
  }
};

TEST_F(PagePullGridScenes, PageViewJumpsByDotAndSwipes) {
  Load("DemoListPage");
  Step(10);
  RecycledListView* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->NearestItemIndex, 0);
  Click("Dot3");
  StepUntil([&] { return list->SnapInfo.Status == ListSnapStatus::Finished; });
  EXPECT_EQ(list->NearestItemIndex, 3);
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo12>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Dots.size(), 5u);
  // The selection is exclusive: dot 3 is lit and 0, 1, 2 and 4 are dark. The size is asserted
  // first because the loop indexes five dots.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->Dots[static_cast<size_t>(i)].Selected->activeSelf(), i == 3) << i;
  // A quick swipe to the left moves on one page.
  const engine::Vector2 centre = Centre(List()->gameObject());
  Drag(centre, {-150, 0}, 3);
  StepUntil([&] { return list->SnapInfo.Status == ListSnapStatus::Finished; });
  EXPECT_EQ(list->NearestItemIndex, 4);
  Back();
  ExpectNoErrors();
}

TEST_F(PagePullGridScenes, PullToRefreshAndLoadMore) {
  Load("DemoListPullRefresh");
  Step(10);
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo14>();
  ASSERT_NE(panel, nullptr);
  const engine::Vector2 centre = Centre(List()->gameObject());
  // Down far enough for the rubber band to pass the header's height.
  Drag(centre + engine::Vector2(0, 150), {0, -400}, 10);
  EXPECT_EQ(panel->HeaderState, demo_pull::kLoading);
  // Loading has to end by itself, without further input, within 200 frames.
  StepUntil([&] { return panel->HeaderState == demo_pull::kIdle; }, 200);
  EXPECT_EQ(panel->HeaderState, demo_pull::kIdle);

  TypeInto(std::string(demo_names::kJumpInput), "9999");
  Click(std::string(demo_names::kJumpButton));
  Step(5);
  RecycledListView* list = List();
  // The header holds row 0, so record n is on row n + 1 and a jump to record 9999 shows row 10000.
  ASSERT_NE(list->FindVisibleItem(10000), nullptr);
  Drag(centre, {0, 400}, 10);
  EXPECT_EQ(panel->FooterState, demo_pull::kLoading);
  StepUntil([&] { return panel->FooterState == demo_pull::kIdle; }, 200);
  EXPECT_EQ(DemoDataSource::Instance()->Count(), 10020);
  // The 10020 records are framed by a header row and a footer row, which makes 10022.
  EXPECT_EQ(list->ItemCount(), 10022);
  Back();
  ExpectNoErrors();
}

TEST_F(PagePullGridScenes, LoadMoreList) {
  Load("ListViewDemo13");
  Step(10);
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo13>();
  ASSERT_NE(panel, nullptr);
  TypeInto(std::string(demo_names::kJumpInput), "9999");
  Click(std::string(demo_names::kJumpButton));
  Step(5);
  Drag(Centre(List()->gameObject()), {0, 400}, 10);
  EXPECT_EQ(panel->FooterState, demo_pull::kLoading);
  StepUntil([&] { return panel->FooterState == demo_pull::kIdle; }, 200);
  // This list has a footer but no header, so 10020 records make 10021 rows.
  EXPECT_EQ(List()->ItemCount(), 10021);
  Back();
  ExpectNoErrors();
}

TEST_F(PagePullGridScenes, RefreshListWithCountControls) {
  Load("ListViewDemo15");
  Step(10);
  TypeInto(std::string(demo_names::kCountInput), "0");
  Click(std::string(demo_names::kSetCountButton));
  Step(3);
  // The header row stays when there are no records, so a count of 0 leaves one row. Adding 12 then
  // gives 13.
  EXPECT_EQ(List()->ItemCount(), 1);
  TypeInto(std::string(demo_names::kAddInput), "12");
  Click(std::string(demo_names::kAddButton));
  Step(3);
  EXPECT_EQ(List()->ItemCount(), 13);
  Back();
  ExpectNoErrors();
}

TEST_F(PagePullGridScenes, AdaptiveRowsFollowTheResizeHandle) {
  Load("DemoGridAdaptiveRows");
  Step(10);
  auto* panel = engine::GameObject::FindObjectOfType<ListViewDemo16>();
  ASSERT_NE(panel, nullptr);
  const int before = panel->ItemsPerRow;
  EXPECT_EQ(before, static_cast<int>(List()->ViewWidth() / 200));
  // Rows are rounded up so that a partly filled last row is counted: with 3 items per row, 10000
  // records need 10002 / 3 = 3334 rows, the last holding one item.
  EXPECT_EQ(List()->ItemCount(), (10000 + before - 1) / before);
  // The grip strip on the frame's right: drag it 220 to the right.
  engine::Vector3 c[4];
  RectOf(List()->transform()->parent()->gameObject())->GetWorldCorners(c);
  // c[0] and c[2] are opposite corners of the frame, so the drag starts 12 inside its right edge
  // at half height. The 220 is more than one item's 200, so at least one more item fits in a row,
  // whatever width was left over before.
  Drag({c[2].x - 12, (c[0].y + c[2].y) / 2}, {220, 0}, 10);
  Step(3);
  EXPECT_EQ(panel->ItemsPerRow, static_cast<int>(List()->ViewWidth() / 200));
  EXPECT_GT(panel->ItemsPerRow, before);
  EXPECT_EQ(List()->ItemCount(), (10000 + panel->ItemsPerRow - 1) / panel->ItemsPerRow);
  TypeInto(std::string(demo_names::kJumpInput), "7000");
  Click(std::string(demo_names::kJumpButton));
  Step(3);
  // The input takes a record index, while the list is indexed by rows: with 4 items per row,
  // record 7000 is on row 1750.
  EXPECT_NE(List()->FindVisibleItem(7000 / panel->ItemsPerRow), nullptr);
  Back();
  ExpectNoErrors();
}

}  // namespace
}  // namespace shell::testing
