/*
 * Keeps the demo records in memory and imitates a slow server. Awake generates TotalCount records;
 * panels then read and edit that one list through Instance. A refresh or load-more request only
 * stores its action and starts a timer, and Step, driven by Update, later changes the records and
 * then runs the action, so the action sees the new data.
 */
#include "src/samples/scroll/demo_data_source.h"

#include <algorithm>
#include <stdexcept>

#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "src/samples/scroll/demo_sprite_table.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoDataSource, "DemoDataSource", engine::MonoBehaviour) {
  t.Field("LoadMoreCount", &DemoDataSource::LoadMoreCount).Field("TotalCount", &DemoDataSource::TotalCount);
}

engine::Ref<DemoDataSource> DemoDataSource::instance_;

std::shared_ptr<DemoItemRecord> DemoItemRecord::Generate(int id) {
  auto r = std::make_shared<DemoItemRecord>();
  r->Id = id;
  r->Name = std::string(demo_names::kItemNamePrefix) + std::to_string(id);
  r->Description = std::string(demo_names::kDescriptionPrefix) + std::to_string(id);
  // The icon number is drawn before the table is looked up, so the star and number draws come at
  // the same place in the random sequence with or without a sprite table.
  int icon = engine::Random::Range(0, demo_names::kIconSpriteCount);
  DemoSpriteTable* table = DemoSpriteTable::Instance();
  r->IconName = table ? table->GetSpriteNameByIndex(icon) : std::string();
  r->StarCount = engine::Random::Range(0, 6);
  r->Number = engine::Random::Range(20, 999);
  return r;
}

const DemoDataStore::Predicate& DemoDataStore::IsChecked() {
  static const Predicate predicate = [](const DemoItemRecord& r) { return r.IsChecked; };
  return predicate;
}

DemoDataSource::~DemoDataSource() = default;

DemoDataSource* DemoDataSource::Instance() {
  // The search is repeated on later calls as long as nothing is found, so callers have to expect
  // null.
  if (!instance_) instance_ = engine::GameObject::FindObjectOfType<DemoDataSource>();
  return instance_.get();
}

void DemoDataSource::Awake() { Regenerate(); }

void DemoDataSource::Update() { Step(engine::Time::deltaTime()); }

DemoItemRecord* DemoDataSource::GetItemByIndex(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Records[static_cast<size_t>(index)].get();
}

// A linear search, because an id matches its position only until the list is edited: after
// RemoveAt(0) the record with id 1 sits at index 0.
DemoItemRecord* DemoDataSource::GetItemById(int id) const {
  for (const auto& r : Records)
    if (r->Id == id) return r.get();
  return nullptr;
}

// Builds new records, so check and expand flags are lost. Zero or a negative count leaves the list
// empty.
void DemoDataSource::SetTotalCount(int count) {
  TotalCount = count;
  Regenerate();
}

// A repeated request also restarts the full delay.
void DemoDataSource::RequestRefresh(Action onFinished) {
  refreshFinished_ = std::move(onFinished);
  refreshTimer_ = demo_names::kRequestDelay;
  refreshPending_ = true;
}

void DemoDataSource::RequestLoadMore(int count, Action onFinished) {
  LoadMoreCount = count;
  loadMoreFinished_ = std::move(onFinished);
  loadMoreTimer_ = demo_names::kRequestDelay;
  loadMorePending_ = true;
}

namespace {
// The limit itself is allowed: Count() - 1 when a record must exist, Count() when inserting. For
// an empty list the former is -1, so every index is refused.
void CheckIndex(int index, int limit, const char* what) {
  if (index < 0 || index > limit)
    throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " is outside 0.." +
                            std::to_string(limit));
}
}  // namespace

void DemoDataSource::SwapItems(int a, int b) {
  CheckIndex(a, Count() - 1, "SwapItems");
  CheckIndex(b, Count() - 1, "SwapItems");
  std::swap(Records[static_cast<size_t>(a)], Records[static_cast<size_t>(b)]);
}

void DemoDataSource::RemoveAt(int index) {
  CheckIndex(index, Count() - 1, "RemoveAt");
  Records.erase(Records.begin() + index);
}

void DemoDataSource::InsertAt(int index, std::shared_ptr<DemoItemRecord> record) {
  CheckIndex(index, Count(), "InsertAt");
  // Null is refused because the loops over Records use each entry without a check.
  if (!record) throw std::invalid_argument("InsertAt: no record");
  Records.insert(Records.begin() + index, std::move(record));
}

void DemoDataSource::CheckAll() {
  for (auto& r : Records) r->IsChecked = true;
}

void DemoDataSource::UncheckAll() {
  for (auto& r : Records) r->IsChecked = false;
}

bool DemoDataSource::DeleteChecked() {
  const auto& isChecked = DemoDataStore::IsChecked();
  size_t before = Records.size();
  // TotalCount is not lowered, so a later refresh builds the full number again: 10 records with 3
  // deleted leave 7, and a refresh returns to 10.
  std::erase_if(Records, [&](const std::shared_ptr<DemoItemRecord>& r) { return isChecked(*r); });
  return Records.size() != before;
}

void DemoDataSource::Regenerate() {
  Records.clear();
  // The test guards the cast: a negative count would become a huge size and make reserve throw.
  if (TotalCount > 0) Records.reserve(static_cast<size_t>(TotalCount));
  for (int i = 0; i < TotalCount; ++i) Records.push_back(DemoItemRecord::Generate(i));
}

void DemoDataSource::AppendMore() {
  // Taken before the loop, since Count() grows with each record added. With 10 records and a
  // LoadMoreCount of 5 the new ids are 10 to 14.
  int n = Count();
  for (int i = 0; i < LoadMoreCount; ++i) Records.push_back(DemoItemRecord::Generate(n + i));
  // Keeps the added records in the total, so a later refresh generates as many.
  TotalCount = Count();
}

void DemoDataSource::Step(float dt) {
  if (refreshPending_) {
    refreshTimer_ -= dt;
    if (refreshTimer_ <= 0) {
      // Cleared before the action runs, so an action that requests another refresh is not
      // cancelled afterwards.
      refreshPending_ = false;
      Regenerate();
      if (refreshFinished_) {
        // A copy is run because the action may call RequestRefresh, which replaces the stored
        // function while it is still executing.
        Action action = refreshFinished_;
        action();
      }
    }
  }
  // When both timers end in the same step, the new records are added to the refreshed list: a
  // total of 10 and a load of 5 give 15.
  if (loadMorePending_) {
    loadMoreTimer_ -= dt;
    if (loadMoreTimer_ <= 0) {
      loadMorePending_ = false;
      AppendMore();
      if (loadMoreFinished_) {
        Action action = loadMoreFinished_;
        action();
      }
    }
  }
}

}  // namespace shell
