#pragma once
// The skeletal-animation kit: skeleton data (animations with their durations and keyed user
// events), an AnimationState playing animations on tracks, and the SkeletonAnimation component
// that advances its state on the engine clock (scaled frame time × timeScale, in Update).
//
// Each track has a current entry and a queue. SetAnimation replaces the current entry (the old
// one is interrupted, ended and disposed); AddAnimation queues an entry that starts when the
// previous entry has played for `delay` seconds (a delay <= 0 adds the previous animation's
// duration: the entry follows at the previous one's end). Events are delivered during updates in
// the order they happen, first to the entry's handlers and then to the state's:
//   start      when the entry becomes current (at the next update after SetAnimation)
//   event      a keyed user event whose time the track time passes (time 0 included)
//   complete   each time the track reaches the animation's end (every loop when looping)
//   interrupt  when another entry takes the track
//   end        when the entry stops being current (replaced or cleared)
//   dispose    right after end; the entry is not used by the state any more
// A handler may call SetAnimation/AddAnimation; what it starts is delivered in the same update.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "host/engine/core/behaviour.h"

namespace kits {

// Kinds of track events (bit values).
enum class TrackEventKind { Start = 1, Interrupt = 2, End = 4, Dispose = 8, Complete = 16 };

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// A user event as it fires: its data and the time keyed in the animation.
struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  const std::string& name() const { return data->name; }
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;
  struct Key {
    float time;
    std::string event;
  };
  std::vector<Key> events;  // ordered by time
};

class SkeletonData {
 public:
  explicit SkeletonData(std::string name = "skeleton") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // Declares a user event (replacing one of the same name).
  EventData& AddEvent(std::string name, int intValue = 0, float floatValue = 0, std::string stringValue = {});
  // Adds an animation; its keys name events (declared automatically when unknown). Keys are
  // sorted by time and clamped to 0..duration.
  const SkeletonAnimationData& AddAnimation(std::string name, float duration,
                                            std::vector<SkeletonAnimationData::Key> events = {});
  const EventData* FindEvent(std::string_view name) const;
  const SkeletonAnimationData* FindAnimation(std::string_view name) const;
  std::vector<std::string> animationNames() const;

 private:
  std::string name_;
  std::map<std::string, std::unique_ptr<EventData>, std::less<>> events_;
  std::map<std::string, std::unique_ptr<SkeletonAnimationData>, std::less<>> animations_;
};

class TrackEntry;
class AnimationState;

// A list of handlers; Add returns an id for Remove.
template <class... A>
class Signal {
 public:
  using Handler = std::function<void(A...)>;
  int Add(Handler h) {
    handlers_.push_back({++next_, std::move(h)});
    return next_;
  }
  void Remove(int id) { std::erase_if(handlers_, [id](const auto& e) { return e.first == id; }); }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  void operator()(A... args) const {
    auto copy = handlers_;  // handlers may change the list
    for (auto& [id, h] : copy) h(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 0;
};

class TrackEntry {
 public:
  using EntryEvent = Signal<TrackEntry*>;
  using UserEvent = Signal<TrackEntry*, const Event*>;

  const SkeletonAnimationData* animation() const { return animation_; }
  const std::string& animationName() const { return animation_->name; }
  int trackIndex() const { return trackIndex_; }
  bool loop() const { return loop_; }
  void setLoop(bool v) { loop_ = v; }
  // For a queued entry: the previous entry's track time at which this one starts.
  float delay() const { return delay_; }
  void setDelay(float v) { delay_ = v; }
  // Seconds this entry has played.
  float trackTime() const { return trackTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float v) { timeScale_ = v; }
  float animationStart() const { return 0; }
  float animationEnd() const { return animation_->duration; }
  // The animation time shown now (wrapped when looping, held at the end otherwise).
  float animationTime() const;
  // The track time reached the animation's end at least once.
  bool IsComplete() const { return trackTime_ >= animation_->duration; }
  // The queued entry after this one, or null.
  TrackEntry* next() const { return next_.get(); }
  bool disposed() const { return disposed_; }

  EntryEvent Start, Interrupt, End, Dispose, Complete;
  UserEvent EventFired;  // the entry's user events ("Event")

 private:
  friend class AnimationState;
  const SkeletonAnimationData* animation_ = nullptr;
  int trackIndex_ = 0;
  bool loop_ = false;
  float delay_ = 0;
  float trackTime_ = 0;
  float timeScale_ = 1;
  bool started_ = false;
  bool disposed_ = false;
  std::shared_ptr<TrackEntry> next_;
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  const SkeletonData* data() const { return data_.get(); }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float v) { timeScale_ = v; }

  // Replaces the track's current entry and drops its queue. An unknown animation name or a
  // negative track index throws std::invalid_argument.
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
  // Queues after the last entry of the track (or makes it current at once on an empty track).
  // The entry starts when the previous entry's track time reaches `delay`; a delay <= 0 gets the
  // previous animation's duration added (for a looping one: the end of its first loop).
  std::shared_ptr<TrackEntry> AddAnimation(int trackIndex, std::string_view animationName, bool loop, float delay);
  // Ends the track's current entry and drops its queue.
  void ClearTrack(int trackIndex);
  void ClearTracks();
  // The current entry of a track, or null.
  TrackEntry* GetCurrent(int trackIndex) const;
  std::shared_ptr<TrackEntry> GetCurrentEntry(int trackIndex) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  // Advances every track by delta seconds (× timeScale) and delivers the events.
  void Update(float delta);

  // State-level notifications (after the entry's own handlers).
  TrackEntry::EntryEvent Start, Interrupt, End, Dispose, Complete;
  TrackEntry::UserEvent EventFired;

 private:
  struct Pending {
    TrackEventKind kind;
    std::shared_ptr<TrackEntry> entry;
    const Event* event = nullptr;
    bool isUser = false;
    std::shared_ptr<Event> keep{};
  };
  std::shared_ptr<TrackEntry> NewEntry(int track, std::string_view name, bool loop);
  void SetCurrent(int track, std::shared_ptr<TrackEntry> entry, float carryTime);
  void AdvanceTrack(int track, float delta);
  void Drain();
  void Deliver(const Pending& p);
  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::vector<Pending> queue_;
  bool draining_ = false;
  float timeScale_ = 1;
};

class SkeletonAnimation : public engine::MonoBehaviour {
 public:
  // Sets the data and makes a fresh state (animationName, when set, starts on track 0).
  void Initialize(std::shared_ptr<const SkeletonData> data);
  const SkeletonData* skeletonData() const { return data_.get(); }
  // Null until Initialize.
  AnimationState* animationState() const { return state_.get(); }
  // The same, sharing ownership (for holders that may outlive the component).
  std::shared_ptr<AnimationState> sharedAnimationState() const { return state_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float v) { timeScale_ = v; }
  bool loop() const { return loop_; }
  void setLoop(bool v) { loop_ = v; }
  const std::string& animationName() const { return animationName_; }
  // Sets the animation of track 0 (empty clears the track).
  void setAnimationName(std::string name);

  void Update() override;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::shared_ptr<AnimationState> state_;
  std::string animationName_;
  bool loop_ = false;
  float timeScale_ = 1;
};

}  // namespace kits
