#pragma once
// DemoDataSource: the generated item records of the demo panels (10000 by default), their check
// and expand flags, and a simulated refresh and load-more that fire one second after the request.
// DemoDataStore holds the shared "is checked" predicate used to delete the checked records.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "src/samples/scroll/names.h"

namespace shell {

struct DemoItemRecord {
  int Id = 0;
  std::string Name;
  int Number = 0;
  std::string Description;
  std::string IconName;
  int StarCount = 0;
  bool IsChecked = false;
  bool IsExpanded = false;

  // A fresh record of id i: texts from the id, then icon, stars and number drawn in that order.
  static std::shared_ptr<DemoItemRecord> Generate(int id);
};

struct DemoDataStore {
  using Predicate = std::function<bool(const DemoItemRecord&)>;
  // Created on first use and shared afterwards.
  static const Predicate& IsChecked();
};

class DemoDataSource : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;

  ~DemoDataSource() override;

  // Records are shared so that a panel's callback never outlives the record it was handed.
  std::vector<std::shared_ptr<DemoItemRecord>> Records;
  int LoadMoreCount = demo_names::kDefaultLoadMoreCount;
  int TotalCount = demo_names::kDefaultTotalCount;

  // The cached source; when none is cached or it is gone, the first active one in the scene.
  static DemoDataSource* Instance();

  void Awake() override;
  void Update() override;

  int Count() const { return static_cast<int>(Records.size()); }
  // None outside [0, Count).
  DemoItemRecord* GetItemByIndex(int index) const;
  // The first record of that id in list order; none when no record has it.
  DemoItemRecord* GetItemById(int id) const;

  void Init() { Regenerate(); }
  void SetTotalCount(int count);
  // The action runs after the data changed, one second later; a second request replaces the first.
  void RequestRefresh(Action onFinished);
  void RequestLoadMore(int count, Action onFinished);
  bool RefreshPending() const { return refreshPending_; }
  bool LoadMorePending() const { return loadMorePending_; }

  // Throw std::out_of_range (and change nothing) for an index outside the list; insertion accepts
  // the count (append). Neither changes TotalCount nor an Id.
  void SwapItems(int a, int b);
  void RemoveAt(int index);
  void InsertAt(int index, std::shared_ptr<DemoItemRecord> record);

  void CheckAll();
  void UncheckAll();
  // Removes the checked records, keeping the others' order; true when the count changed.
  bool DeleteChecked();

  // Advances the timers by dt seconds (the per-frame step, refresh first).
  void Step(float dt);

 private:
  void Regenerate();
  void AppendMore();

  Action refreshFinished_;
  Action loadMoreFinished_;
  float loadMoreTimer_ = 0;
  float refreshTimer_ = 0;
  bool refreshPending_ = false;
  bool loadMorePending_ = false;
  static engine::Ref<DemoDataSource> instance_;
};

}  // namespace shell
