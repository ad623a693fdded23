/*
 * Checks the record source and the chat source directly, with no list or grid attached. Time moves
 * only through Step, so the one-second delay of a request is followed in quarters. SetUp makes the
 * sprite table before the source, because the records take their icon names from that table when
 * they are generated. The edits work on the live records, so the tests can hold pointers and ids
 * across them.
 */
#include <stdexcept>

#include "src/samples/scroll/demo_chat_data_source.h"
#include "src/samples/scroll/demo_data_source.h"
#include "tests/src/samples/scroll/demo_fixture.h"

namespace shell::testing {
namespace {

class DemoDataSourceTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Thirty sprites, more than the 24 that records may use, so that an icon from the remaining
    // six would be caught.
    MakeTable(Names(30));
    source = engine::GameObject::Create("Data")->AddComponent<DemoDataSource>();
  }
  DemoDataSource* source = nullptr;
};

TEST_F(DemoDataSourceTest, FreshSourceHoldsTenThousandPlainRecords) {
  ASSERT_EQ(source->Count(), 10000);
  EXPECT_EQ(DemoDataSource::Instance(), source);
  // ASSERT rather than EXPECT in this loop: the first bad record ends the test instead of
  // reporting up to 10000 failures.
  for (int i = 0; i < source->Count(); ++i) {
    const DemoItemRecord* r = source->GetItemByIndex(i);
    ASSERT_EQ(r->Id, i);
    ASSERT_FALSE(r->IsChecked || r->IsExpanded);
    ASSERT_GE(r->Number, 20);
    // The upper bounds are exclusive: numbers run from 20 to 998 and stars from 0 to 5.
    ASSERT_LT(r->Number, 999);
    ASSERT_GE(r->StarCount, 0);
    ASSERT_LT(r->StarCount, 6);
    // Icons come from the first 24 sprites only.
    ASSERT_LT(std::stoi(r->IconName.substr(4)), 24) << r->IconName;
  }
  EXPECT_EQ(source->GetItemByIndex(7)->Name, std::string(demo_names::kItemNamePrefix) + "7");
  EXPECT_EQ(source->GetItemByIndex(-1), nullptr);
  EXPECT_EQ(source->GetItemByIndex(source->Count()), nullptr);
  EXPECT_EQ(source->GetItemById(10000), nullptr);
}

TEST_F(DemoDataSourceTest, IconIsEmptyWhenTheTableHasFewerSprites) {
  // The old table has to be gone at once, so that the smaller one made next is the table the
  // records find.
  engine::Object::DestroyImmediate(DemoSpriteTable::Instance()->gameObject());
  MakeTable(Names(2));
  source->SetTotalCount(200);
  int empty = 0;
  for (const auto& r : source->Records) empty += r->IconName.empty();
  // With two sprites for 24 possible picks, about 200 * 22 / 24 = 183 names come out empty if the
  // picks are even. The bounds leave room for chance, and the upper one asks for at least one
  // record with an icon.
  EXPECT_GT(empty, 150);
  EXPECT_LT(empty, 200);
}

TEST_F(DemoDataSourceTest, LoadMoreAppendsAfterOneSecondThenCallsBack) {
  // Kept to prove that loading more appends: if the old records were generated anew, this random
  // content would very likely differ.
  std::string before = source->GetItemByIndex(9999)->Description + source->GetItemByIndex(9999)->IconName;
  int calls = 0;
  source->RequestLoadMore(20, [&] {
    ++calls;
    // Checked inside the callback, so the new records must be there before it is called.
    EXPECT_EQ(source->Count(), 10020);
  });
  // Three quarters of a second pass without effect; the fourth step below reaches exactly 1, since
  // 0.25 has no rounding error in binary.
  Step(0.25f, 3);
  EXPECT_EQ(source->Count(), 10000);
  Step(0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(source->Count(), 10020);
  EXPECT_EQ(source->TotalCount, 10020);
  EXPECT_EQ(source->GetItemByIndex(10019)->Id, 10019);
  EXPECT_EQ(source->GetItemByIndex(9999)->Description + source->GetItemByIndex(9999)->IconName, before);
  // Two more seconds show that the request fires once and does not repeat.
  Step(0.25f, 8);
  EXPECT_EQ(calls, 1);
}

TEST_F(DemoDataSourceTest, RefreshRegeneratesAndBothRequestsMayFireInOneFrame) {
  // Ticks everything, so that the refresh can be recognised by the cleared tick at the end.
  source->CheckAll();
  std::vector<std::string> order;
  source->RequestLoadMore(5, [&] { order.push_back("more"); });
  source->RequestRefresh([&] { order.push_back("first"); });
  Step(0.25f, 2);
  // A second request replaces the action and restarts the timer.
  source->RequestRefresh([&] { order.push_back("refresh"); });
  source->RequestLoadMore(5, [&] { order.push_back("more"); });
  Step(0.25f, 2);
  // A full second after the first requests nothing has fired, because both timers started over at
  // the half second.
  EXPECT_TRUE(order.empty());
  Step(0.25f, 2);
  EXPECT_EQ(order, (std::vector<std::string>{"refresh", "more"}));
  // The refresh makes 10000 records again and the other request adds five.
  EXPECT_EQ(source->Count(), 10005);
  EXPECT_FALSE(source->GetItemByIndex(0)->IsChecked);
  // Empty actions are accepted; the data still changes.
  source->SetTotalCount(3);
  source->RequestLoadMore(2, nullptr);
  Step(0.25f, 4);
  EXPECT_EQ(source->Count(), 5);
}

TEST_F(DemoDataSourceTest, ListOperationsKeepIdsAndRejectOutOfRange) {
  source->SetTotalCount(5);
  // Pointers are kept to show that a swap moves the records themselves: id 1 still finds the same
  // record, now at index 3.
  DemoItemRecord* r1 = source->GetItemByIndex(1);
  DemoItemRecord* r3 = source->GetItemByIndex(3);
  source->SwapItems(1, 3);
  EXPECT_EQ(source->GetItemById(1), r1);
  EXPECT_EQ(source->GetItemByIndex(3), r1);
  EXPECT_EQ(source->GetItemByIndex(1), r3);

  struct Bad {
    const char* what;
    std::function<void()> call;
  };
  // Index 5 equals the count and is out of range for swapping and removing. For inserting it means
  // the end of the list and is allowed, so the bad index there is 6.
  const Bad bad[] = {
      {"swap -1", [&] { source->SwapItems(-1, 0); }},
      {"swap count", [&] { source->SwapItems(0, 5); }},
      {"remove count", [&] { source->RemoveAt(5); }},
      {"remove -1", [&] { source->RemoveAt(-1); }},
      {"insert above count", [&] { source->InsertAt(6, DemoItemRecord::Generate(9)); }},
      {"insert -1", [&] { source->InsertAt(-1, DemoItemRecord::Generate(9)); }},
  };
  for (const auto& b : bad) {
    EXPECT_THROW(b.call(), std::out_of_range) << b.what;
    // A rejected call must leave the list as it was.
    EXPECT_EQ(source->Count(), 5) << b.what;
  }
  source->InsertAt(5, DemoItemRecord::Generate(42));
  EXPECT_EQ(source->GetItemByIndex(5)->Id, 42);
  source->RemoveAt(0);
  EXPECT_EQ(source->Count(), 5);
  // TotalCount follows single edits as well: 5 + 1 - 1 = 5.
  EXPECT_EQ(source->TotalCount, 5);
}

TEST_F(DemoDataSourceTest, DeleteCheckedKeepsOrderAndReportsChange) {
  source->SetTotalCount(6);
  // False tells the caller that nothing was ticked and nothing changed.
  EXPECT_FALSE(source->DeleteChecked());
  EXPECT_EQ(source->Count(), 6);
  source->GetItemByIndex(1)->IsChecked = true;
  source->GetItemByIndex(4)->IsChecked = true;
  EXPECT_TRUE(source->DeleteChecked());
  std::vector<int> ids;
  for (const auto& r : source->Records) ids.push_back(r->Id);
  EXPECT_EQ(ids, (std::vector<int>{0, 2, 3, 5}));
  source->CheckAll();
  EXPECT_TRUE(source->DeleteChecked());
  EXPECT_EQ(source->Count(), 0);
  source->SetTotalCount(-4);
  EXPECT_EQ(source->Count(), 0);
}

TEST_F(DemoDataSourceTest, ChatSourceHoldsTwoPersonsAndAHundredMessages) {
  auto* chat = engine::GameObject::Create("Chat")->AddComponent<DemoChatDataSource>();
  EXPECT_EQ(DemoChatDataSource::Instance(), chat);
  ASSERT_EQ(chat->Count(), 100);
  ASSERT_NE(chat->GetPerson(0), nullptr);
  ASSERT_NE(chat->GetPerson(1), nullptr);
  EXPECT_EQ(chat->GetPerson(2), nullptr);
  EXPECT_EQ(chat->GetMessage(-1), nullptr);
  EXPECT_EQ(chat->GetMessage(100), nullptr);
  int kinds[2] = {0, 0};
  for (int i = 0; i < chat->Count(); ++i) {
    const DemoChatMessage* m = chat->GetMessage(i);
    // Also guards the tally below, which uses Kind as an index into an array of two.
    ASSERT_TRUE(m->Kind == 0 || m->Kind == 1);
    ASSERT_TRUE(m->SpeakerId == 0 || m->SpeakerId == 1);
    ASSERT_FALSE(m->Text.empty());
    ASSERT_FALSE(m->PictureName.empty());
    ++kinds[m->Kind];
  }
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
  chat->AppendRandomMessage();
  EXPECT_EQ(chat->Count(), 101);
  // Init starts over instead of adding to what is there: 101 messages become 100.
  chat->Init();
  EXPECT_EQ(chat->Count(), 100);
}

}  // namespace
}  // namespace shell::testing
