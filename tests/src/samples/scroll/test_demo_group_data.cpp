/*
 * Checks the generated groups of records and, apart from them, the model that maps a flat row
 * number to a group and to its header or one of its children. The model is compared with a plain
 * list of rows built from the expected shape, before and after random changes. Lookups come in
 * random order because the model remembers its last hit, which must not affect the answer. The
 * random engine has a fixed seed, so a failing round comes back on the next run.
 */
#include <random>
#include <set>

#include "src/samples/scroll/demo_group_data.h"
#include "tests/src/samples/scroll/demo_fixture.h"

namespace shell::testing {
namespace {

class DemoGroupDataTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    MakeTable(Names(30));
  }
  DemoGroupData* MakeData(int groups = 20, int items = 30) {
    engine::GameObject* go = engine::GameObject::Create("GroupData");
    // The object is inactive while the component is added, so that it wakes only at
    // SetActive(true) below. On an active object it would generate its groups before the two
    // counts are set.
    go->SetActive(false);
    auto* data = go->AddComponent<DemoGroupData>();
    data->GroupCount = groups;
    data->ItemsPerGroup = items;
    go->SetActive(true);
    return data;
  }
};

TEST_F(DemoGroupDataTest, GeneratesGroupsOfRandomItemsOnWake) {
  DemoGroupData* data = MakeData();
  ASSERT_EQ(data->CollectionCount(), 20);
  EXPECT_EQ(data->TotalItemCount(), 600);
  EXPECT_EQ(DemoGroupData::Instance(), data);
  std::set<std::string> icons;
  // Only the first 24 of the 30 sprite names are allowed, so an icon from beyond them fails.
  for (const auto& n : Names(24)) icons.insert(n);
  for (int g = 0; g < 20; ++g) {
    DemoItemCollection* c = data->GetCollection(g);
    ASSERT_EQ(c->Count(), 30);
    EXPECT_EQ(c->Name, "Item" + std::to_string(g));
    EXPECT_TRUE(icons.count(c->IconName)) << c->IconName;
    for (int j = 0; j < 30; ++j) {
      const DemoItemRecord* r = data->GetItem(g, j);
      ASSERT_NE(r, nullptr);
      // Item names count from 1 while indexes count from 0: item 0 of group 3 is "Item3-1".
      EXPECT_EQ(r->Name, "Item" + std::to_string(g) + "-" + std::to_string(j + 1));
      EXPECT_EQ(r->Description, "About " + r->Name);
      EXPECT_TRUE(icons.count(r->IconName)) << r->IconName;
      EXPECT_GE(r->StarCount, 0);
      EXPECT_LE(r->StarCount, 5);
      EXPECT_GE(r->Number, 20);
      EXPECT_LE(r->Number, 998);
      // Records in groups get no running id; all of them stay at 0.
      EXPECT_EQ(r->Id, 0);
      EXPECT_FALSE(r->IsChecked || r->IsExpanded);
    }
  }
  // One step outside each end, for the group as well as for the item.
  for (auto [g, j] : {std::pair{-1, 0}, {20, 0}, {0, -1}, {0, 30}}) EXPECT_EQ(data->GetItem(g, j), nullptr) << g << "," << j;
  EXPECT_EQ(data->GetCollection(-1), nullptr);
  EXPECT_EQ(data->GetCollection(20), nullptr);
  EXPECT_EQ(data->GetCollection(0)->GetItem(-1), nullptr);

  // Regenerating starts from scratch with the current counts.
  data->InsertItem(0, 0);
  data->GroupCount = 3;
  data->ItemsPerGroup = 0;
  data->Regenerate();
  EXPECT_EQ(data->CollectionCount(), 3);
  EXPECT_EQ(data->TotalItemCount(), 0);
  // A negative group count is treated like zero and leaves no groups.
  for (int groups : {0, -4}) {
    data->GroupCount = groups;
    data->Regenerate();
    EXPECT_EQ(data->CollectionCount(), 0);
    EXPECT_EQ(data->TotalItemCount(), 0);
  }
}

TEST_F(DemoGroupDataTest, InstanceSearchesAgainOnceItsComponentIsGone) {
  EXPECT_EQ(DemoGroupData::Instance(), nullptr);
  DemoGroupData* first = MakeData(2, 2);
  EXPECT_EQ(DemoGroupData::Instance(), first);
  // Destroyed at once, so that the instance found above is gone when the next one is asked for.
  engine::Object::DestroyImmediate(first->gameObject());
  DemoGroupData* second = MakeData(3, 1);
  EXPECT_EQ(DemoGroupData::Instance(), second);
}

// The inserted record lands at the index clamped to the group and is named by that position.
TEST_F(DemoGroupDataTest, InsertItemClampsAndNamesByThePosition) {
  DemoGroupData* data = MakeData(3, 4);
  struct Case {
    int index, position;
  };
  // Each insertion adds to the group, which starts with 4 items. By the time 99 is tried there are
  // 8, so it is clamped to 8, the end; the 7 that follows lies within the 9 items and is used as
  // it is.
  const Case cases[] = {{-5, 0}, {0, 0}, {2, 2}, {5, 5}, {99, 8}, {7, 7}};
  int count = 4;
  for (const Case& c : cases) {
    data->InsertItem(1, c.index);
    ++count;
    ASSERT_EQ(data->GetCollection(1)->Count(), count);
    const DemoItemRecord* r = data->GetItem(1, c.position);
    EXPECT_EQ(r->Name, "New1_" + std::to_string(c.position)) << "index " << c.index;
    EXPECT_EQ(r->Description, "About " + r->Name);
    EXPECT_GE(r->Number, 20);
  }
  // The original items keep their order around the insertions.
  std::vector<std::string> originals;
  // rfind with position 0 matches only at the start of the name, which picks out the generated
  // items and skips those named "New1_".
  for (const auto& r : data->GetCollection(1)->Items)
    if (r->Name.rfind("Item1-", 0) == 0) originals.push_back(r->Name);
  EXPECT_EQ(originals, (std::vector<std::string>{"Item1-1", "Item1-2", "Item1-3", "Item1-4"}));
  for (int g : {-1, 3}) data->InsertItem(g, 0);
  // The two groups that do not exist took nothing, so the total is 4 + 10 + 4 = 18.
  EXPECT_EQ(data->TotalItemCount(), 4 + count + 4);
}

// The rows of a model computed the plain way: entry of every row, in order.
std::vector<int> LinearRows(const std::vector<std::pair<int, bool>>& shape) {
  // Each pair holds the child count and whether the group is expanded. A group always adds its
  // header row, and its children only when expanded: {2, true}, {3, false} gives 0, 0, 0, 1.
  std::vector<int> rows;
  for (size_t g = 0; g < shape.size(); ++g) {
    rows.push_back(static_cast<int>(g));
    if (shape[g].second)
      for (int k = 0; k < shape[g].first; ++k) rows.push_back(static_cast<int>(g));
  }
  return rows;
}

// The shape must describe the model at the time of the call. The random engine is passed by
// reference, so each call goes on with its sequence and probes in a different order.
void ExpectSameAsLinear(DemoItemList& model, const std::vector<std::pair<int, bool>>& shape, std::mt19937& rng) {
  const std::vector<int> rows = LinearRows(shape);
  const int total = static_cast<int>(rows.size());
  ASSERT_EQ(model.TotalRowCount(), shape.empty() ? 0 : total);
  // Rows in random order, so that the last hit is sometimes right and sometimes not.
  std::vector<int> probe;
  // Goes two rows past both ends, so the null answers are covered too, even for a model without
  // groups.
  for (int r = -2; r <= total + 2; ++r) probe.push_back(r);
  std::shuffle(probe.begin(), probe.end(), rng);
  for (int r : probe) {
    DemoGroupEntry* e = model.FindGroupByRow(r);
    if (r < 0 || r >= total) {
      EXPECT_EQ(e, nullptr) << "row " << r << " of " << total;
      continue;
    }
    ASSERT_NE(e, nullptr) << "row " << r;
    const int g = rows[static_cast<size_t>(r)];
    EXPECT_EQ(e->GroupIndex, g) << "row " << r;
    // A group's rows lie together, so its header is the row where the group index differs from the
    // row before; row 0 is always a header.
    const bool header = r == 0 || rows[static_cast<size_t>(r - 1)] != g;
    EXPECT_EQ(e->IsChildRow(r), !header) << "row " << r;
    if (!header) {
      // Walks back to the first row of the group. In 0, 0, 0, 1 row 2 has its header at row 0,
      // which makes it child 2 - 0 - 1 = 1.
      int headerRow = r;
      while (headerRow > 0 && rows[static_cast<size_t>(headerRow - 1)] == g) --headerRow;
      EXPECT_EQ(e->ChildIndexOfRow(r), r - headerRow - 1) << "row " << r;
    }
  }
}

TEST(DemoItemListTest, FindGroupByRowAgreesWithALinearScan) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; ++round) {
    const int groups = std::uniform_int_distribution<int>(0, 12)(rng);
    std::vector<std::pair<int, bool>> shape;
    DemoItemList model;
    for (int g = 0; g < groups; ++g) {
      // Empty groups and collapsed groups are frequent.
      int children = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 0 : std::uniform_int_distribution<int>(1, 6)(rng);
      // Expanded in two cases out of three.
      bool expanded = std::uniform_int_distribution<int>(0, 2)(rng) != 0;
      shape.emplace_back(children, expanded);
      model.AddGroup(children, expanded);
    }
    // Puts the round into any failure message from the helper, which cannot know it.
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSameAsLinear(model, shape, rng);
    // Change the shape after lookups: the ranges and the last hit follow.
    for (int step = 0; step < 3 && groups > 0; ++step) {
      int g = std::uniform_int_distribution<int>(0, groups - 1)(rng);
      // Each change goes to the model and to the shape alike; if they drifted apart, the
      // comparison below would fail for no fault of the model.
      switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
        case 0:
          model.ToggleExpanded(g);
          shape[static_cast<size_t>(g)].second = !shape[static_cast<size_t>(g)].second;
          break;
        case 1: {
          bool on = std::uniform_int_distribution<int>(0, 1)(rng) != 0;
          model.SetExpanded(g, on);
          shape[static_cast<size_t>(g)].second = on;
          break;
        }
        default: {
          int n = std::uniform_int_distribution<int>(0, 5)(rng);
          model.SetChildCount(g, n);
          shape[static_cast<size_t>(g)].first = n;
        }
      }
      ExpectSameAsLinear(model, shape, rng);
    }
  }
}

TEST(DemoItemListTest, RowCountsOfTheDefaultShapeAndAfterToggles) {
  DemoItemList model;
  EXPECT_EQ(model.TotalRowCount(), 0);
  EXPECT_EQ(model.FindGroupByRow(0), nullptr);
  for (int g = 0; g < 20; ++g) model.AddGroup(30, true);
  // 20 groups of one header and 30 children: 20 * 31 = 620.
  EXPECT_EQ(model.TotalRowCount(), 620);
  // Group 0 takes rows 0 to 30, so row 31 is the header of group 1 and row 32 its first child.
  EXPECT_EQ(model.FindGroupByRow(31)->GroupIndex, 1);
  EXPECT_FALSE(model.FindGroupByRow(31)->IsChildRow(31));
  EXPECT_EQ(model.FindGroupByRow(32)->ChildIndexOfRow(32), 0);
  EXPECT_EQ(model.FindGroupByRow(619)->GroupIndex, 19);
  EXPECT_EQ(model.FindGroupByRow(620), nullptr);

  model.ToggleExpanded(0);
  // Only the 30 children of group 0 disappear; its header stays at row 0 and group 1 moves up to
  // row 1.
  EXPECT_EQ(model.TotalRowCount(), 590);
  EXPECT_FALSE(model.IsExpanded(0));
  EXPECT_EQ(model.FindGroupByRow(1)->GroupIndex, 1);
  model.ToggleExpanded(0);
  EXPECT_EQ(model.TotalRowCount(), 620);

  for (int g = 0; g < 20; ++g) model.SetExpanded(g, false);
  EXPECT_EQ(model.TotalRowCount(), 20);
  // With everything collapsed, row and group numbers are the same.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(model.FindGroupByRow(k)->GroupIndex, k);
  EXPECT_EQ(model.FindGroupByRow(20), nullptr);

  // A childless group is only its header, expanded or not.
  model.SetExpanded(4, true);
  model.SetChildCount(4, 0);
  EXPECT_EQ(model.TotalRowCount(), 20);
  model.SetChildCount(4, 31);
  // Group 4 stayed expanded while it had no children, so its new ones count at once: 20 headers +
  // 31 children = 51.
  EXPECT_EQ(model.TotalRowCount(), 51);

  // Out-of-range groups change nothing.
  for (int g : {-1, 20}) {
    model.ToggleExpanded(g);
    model.SetExpanded(g, true);
    model.SetChildCount(g, 9);
    // An unknown group counts as collapsed, even right after a call to expand it.
    EXPECT_FALSE(model.IsExpanded(g));
    EXPECT_EQ(model.GetGroup(g), nullptr);
  }
  EXPECT_EQ(model.TotalRowCount(), 51);
  model.Clear();
  EXPECT_EQ(model.GroupCount(), 0);
  EXPECT_EQ(model.TotalRowCount(), 0);
  // The lookups above left a last hit behind; after Clear it must not be returned.
  EXPECT_EQ(model.FindGroupByRow(0), nullptr);
}

}  // namespace
}  // namespace shell::testing
