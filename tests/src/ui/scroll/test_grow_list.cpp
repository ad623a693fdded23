// GrowList: growth by doubling from 64, removals that reset the vacated slot, the default value
// on an empty list, equality by kind (NaN equal to NaN, references by identity, a stored none
// refused) and index checks against the capacity only.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "src/ui/scroll/grow_list.h"

namespace shell {
namespace {

template <class T>
std::vector<T> Items(const GrowList<T>& l) {
  return std::vector<T>(l.buffer.begin(), l.buffer.begin() + l.size);
}

TEST(GrowListTest, GrowsToSixtyFourThenDoublesAndNeverShrinks) {
  GrowList<int> l;
  EXPECT_EQ(l.Capacity(), 0);
  std::vector<int> capacities;
  for (int i = 0; i < 130; ++i) {
    l.Add(i);
    if (capacities.empty() || capacities.back() != l.Capacity()) capacities.push_back(l.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{64, 128, 256}));
  EXPECT_EQ(l.size, 130);
  EXPECT_EQ(l[64], 64);  // the elements survive the growth
  while (l.size > 0) l.Pop();
  l.Clear();
  EXPECT_EQ(l.Capacity(), 256);
}

TEST(GrowListTest, SixtyFiveItemsGrowTheBufferTwice) {
  GrowList<float> l;
  l.Add(1);
  EXPECT_EQ(l.Capacity(), 64);
  for (int i = 1; i < 64; ++i) l.Add(static_cast<float>(i));
  EXPECT_EQ(l.Capacity(), 64);
  l.Add(64);
  EXPECT_EQ(l.Capacity(), 128);
  EXPECT_EQ(l.size, 65);
}

TEST(GrowListTest, EmptyListsAnswerTheDefaultAndStayUnchanged) {
  GrowList<int> fresh;
  GrowList<int> cleared;
  cleared.Add(5);
  cleared.Clear();
  for (GrowList<int>* l : {&fresh, &cleared}) {
    EXPECT_EQ(l->First(), 0);
    EXPECT_EQ(l->Last(), 0);
    EXPECT_EQ(l->Pop(), 0);
    EXPECT_EQ(l->RemoveAt(0), 0);
    EXPECT_EQ(l->RemoveFront(), 0);
    EXPECT_EQ(l->Remove(5), 0);
    EXPECT_FALSE(l->Contains(5));  // a cleared former element is not found
    EXPECT_EQ(l->size, 0);
  }
  EXPECT_EQ(cleared.buffer[0], 5);  // Clear keeps the buffer and its contents
  GrowList<std::shared_ptr<std::string>> refs;
  EXPECT_EQ(refs.First(), nullptr);
}

TEST(GrowListTest, InsertAndRemoveShiftAndResetTheVacatedSlot) {
  GrowList<std::string> l;
  for (const char* s : {"a", "b", "c"}) l.Add(s);
  l.Insert("x", 0);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"x", "a", "b", "c"}));
  EXPECT_EQ(l.RemoveAt(1), "a");
  EXPECT_EQ(Items(l), (std::vector<std::string>{"x", "b", "c"}));
  EXPECT_EQ(l.buffer[3], "");  // the fourth slot is reset
  l.AddFront("f");
  EXPECT_EQ(l.RemoveFront(), "f");
  EXPECT_EQ(l.Pop(), "c");
  EXPECT_EQ(l.buffer[2], "");
  EXPECT_EQ(l.First(), "x");
  EXPECT_EQ(l.Last(), "b");
}

TEST(GrowListTest, RemoveTakesTheFirstEqualElementOnly) {
  GrowList<int> l;
  for (int v : {1, 2, 3, 2}) l.Add(v);
  EXPECT_EQ(l.Remove(2), 2);
  EXPECT_EQ(Items(l), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(l.Remove(9), 0);
  EXPECT_EQ(l.size, 3);
}

TEST(GrowListTest, FloatsAreEqualByValueAndNaNEqualsNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  GrowList<float> l;
  l.Add(1.5f);
  l.Add(nan);
  EXPECT_TRUE(l.Contains(nan));
  EXPECT_TRUE(l.Contains(1.5f));
  EXPECT_FALSE(l.Contains(2.0f));
  EXPECT_TRUE(std::isnan(l.Remove(nan)));
  EXPECT_EQ(l.size, 1);
}

TEST(GrowListTest, ReferencesCompareByIdentityAndAStoredNoneIsRefused) {
  auto a = std::make_shared<std::string>("same");
  auto b = std::make_shared<std::string>("same");
  GrowList<std::shared_ptr<std::string>> l;
  l.Add(a);
  EXPECT_TRUE(l.Contains(a));
  EXPECT_FALSE(l.Contains(b));  // equal text, other object
  l.AddFront(nullptr);
  EXPECT_THROW(l.Contains(a), std::invalid_argument);

  engine::Engine::Reset();
  engine::GameObject* go = engine::GameObject::Create("G");
  GrowList<engine::Ref<engine::GameObject>> objects;
  objects.Add(go);
  EXPECT_TRUE(objects.Contains(go));
  engine::Object::DestroyImmediate(go);
  EXPECT_THROW(objects.Contains(engine::Ref<engine::GameObject>()), std::invalid_argument);
  engine::Engine::Reset();
}

TEST(GrowListTest, IndicesAreCheckedAgainstTheCapacityOnly) {
  GrowList<int> l;
  EXPECT_THROW(l[0], std::out_of_range);  // no buffer yet
  l.Add(7);
  EXPECT_EQ(l[63], 0);  // past size, inside the capacity: the caller's business
  EXPECT_THROW(l[64], std::out_of_range);
  EXPECT_THROW(l[-1], std::out_of_range);
  l[1] = 9;
  EXPECT_EQ(l.buffer[1], 9);
}

}  // namespace
}  // namespace shell
