/*
 * Plays keyed animations on numbered tracks and turns elapsed time into ordered notifications.
 * SkeletonData owns the events and animations; AnimationState resolves names against it into
 * TrackEntry objects, chained per track through next_. Methods that change a track, and
 * AdvanceTrack when it passes keys or loop ends, only append to queue_, so no handler runs in the
 * middle of such a change. Update drains the queue, advances the tracks, then drains again.
 * SkeletonAnimation supplies the frame time and has a state only once Initialize receives non-null
 * data.
 */
#include "host/kits/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/engine/core/log.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"

namespace kits {

// --- data ---

EventData& SkeletonData::AddEvent(std::string name, int intValue, float floatValue, std::string stringValue) {
  // The name is copied here because the lookup and the emplace below still need it.
  auto data = std::make_unique<EventData>(EventData{name, intValue, floatValue, std::move(stringValue)});
  // Refers to the heap object, so it stays valid after the unique_ptr moves into the map.
  EventData& ref = *data;
  auto it = events_.find(name);
  if (it != events_.end()) {
    *it->second = std::move(*data);  // keep the address stable for entries already holding it
    return *it->second;
  }
  events_.emplace(std::move(name), std::move(data));
  return ref;
}

const SkeletonAnimationData& SkeletonData::AddAnimation(std::string name, float duration,
                                                        std::vector<SkeletonAnimationData::Key> events) {
  if (!std::isfinite(duration) || duration < 0) throw std::invalid_argument("animation duration must be >= 0");
  for (auto& k : events) {
    // Clamping comes before the sort so that order and stored times agree. With duration 2, a key
    // at 2.5 moves to 2, and one at -1 or NaN moves to 0.
    k.time = std::clamp(std::isfinite(k.time) ? k.time : 0.0f, 0.0f, duration);
    if (!FindEvent(k.event)) AddEvent(k.event);
  }
  // Keys with equal times keep the caller's order, which is also the order they fire in.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  auto anim = std::make_unique<SkeletonAnimationData>(SkeletonAnimationData{name, duration, std::move(events)});
  // A new name gets an empty slot; a filled slot is overwritten in place, because track entries
  // hold raw pointers to the animation.
  auto& slot = animations_[std::move(name)];
  if (slot) {
    *slot = std::move(*anim);
  } else {
    slot = std::move(anim);
  }
  return *slot;
}

const EventData* SkeletonData::FindEvent(std::string_view name) const {
  auto it = events_.find(name);
  return it == events_.end() ? nullptr : it->second.get();
}

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SkeletonData::animationNames() const {
  std::vector<std::string> out;
  for (const auto& [n, a] : animations_) out.push_back(n);
  return out;
}

// --- entries ---

float TrackEntry::animationTime() const {
  float d = animation_->duration;
  // Also keeps fmod from a zero divisor. With duration 1 and track time 2.5, a looping entry shows
  // 0.5 and a non-looping one holds at 1.
  if (d <= 0) return 0;
  if (loop_) return std::fmod(trackTime_, d);
  return std::min(trackTime_, d);
}

// --- state ---

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("AnimationState needs skeleton data");
}

// Checks its arguments before touching tracks_, so a rejected call leaves the tracks as they were.
// On return the track's slot exists, which lets SetCurrent and the callers index it without a
// check.
std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, std::string_view name, bool loop) {
  if (track < 0) throw std::invalid_argument("track index must be >= 0");
  const SkeletonAnimationData* anim = data_->FindAnimation(name);
  if (!anim) throw std::invalid_argument("Animation not found: " + std::string(name));
  auto e = std::make_shared<TrackEntry>();
  e->animation_ = anim;
  e->trackIndex_ = track;
  e->loop_ = loop;
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
  return e;
}

// Queues interrupt (old), start (new), end (old) and dispose (old) in that order. The old entry's
// link is cut so that a holder of it does not keep its successors alive.
void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry, float carryTime) {
  std::shared_ptr<TrackEntry> old = tracks_[track];
  if (old) queue_.push_back({TrackEventKind::Interrupt, old});
  entry->trackTime_ = carryTime;
  queue_.push_back({TrackEventKind::Start, entry});
  tracks_[track] = entry;
  if (old) {
    old->next_.reset();
    queue_.push_back({TrackEventKind::End, old});
    queue_.push_back({TrackEventKind::Dispose, old});
  }
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
  std::shared_ptr<TrackEntry> entry = NewEntry(trackIndex, animationName, loop);
  if (std::shared_ptr<TrackEntry> cur = tracks_[trackIndex]) {
    // Queued entries never started, so they get dispose alone, ahead of the current entry's
    // interrupt. The walk must come before the reset that drops the chain.
    for (std::shared_ptr<TrackEntry> q = cur->next_; q; q = q->next_) queue_.push_back({TrackEventKind::Dispose, q});
    cur->next_.reset();
  }
  SetCurrent(trackIndex, entry, 0);
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int trackIndex, std::string_view animationName, bool loop,
                                                         float delay) {
  std::shared_ptr<TrackEntry> entry = NewEntry(trackIndex, animationName, loop);
  std::shared_ptr<TrackEntry> last = tracks_[trackIndex];
  // On an empty track the delay is ignored and the entry's own delay stays 0.
  if (!last) {
    SetCurrent(trackIndex, entry, 0);
    return entry;
  }
  while (last->next_) last = last->next_;
  last->next_ = entry;
  if (!std::isfinite(delay)) delay = 0;
  // After a 2-second animation, a delay of -0.5 becomes 1.5, and -3 becomes -1, which is then
  // raised to 0. The duration is that of the queue's tail, not of the current entry.
  if (delay <= 0) delay += last->animation_->duration;
  entry->delay_ = std::max(0.0f, delay);
  return entry;
}

// Unlike a replacement, clearing queues no interrupt. The notifications wait for the next drain,
// while the track reads as empty at once.
void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return;
  std::shared_ptr<TrackEntry> cur = tracks_[trackIndex];
  if (!cur) return;
  queue_.push_back({TrackEventKind::End, cur});
  queue_.push_back({TrackEventKind::Dispose, cur});
  for (std::shared_ptr<TrackEntry> q = cur->next_; q; q = q->next_) queue_.push_back({TrackEventKind::Dispose, q});
  cur->next_.reset();
  tracks_[trackIndex].reset();
}

void AnimationState::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[trackIndex].get();
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrentEntry(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[trackIndex];
}

// Each pass plays the current entry up to the end of the step or up to its hand-off; after a
// hand-off the next pass gives the leftover time to the new entry. The guard limits one call to 64
// passes, for instance with a chain of zero delays.
void AnimationState::AdvanceTrack(int track, float delta) {
  for (int guard = 0; guard < 64; ++guard) {
    std::shared_ptr<TrackEntry> e = tracks_[track];
    if (!e) return;
    bool first = !e->started_;
    e->started_ = true;
    float a = e->trackTime_;
    float d = delta * e->timeScale_;
    // The negated test also catches NaN, so track time never runs backwards.
    if (!(d > 0)) d = 0;
    float b = a + d;
    std::shared_ptr<TrackEntry> next = e->next_;
    bool transition = next && b >= next->delay_;
    // Cuts the step at the hand-off so later keys of this entry do not fire; max covers a delay
    // that has already passed.
    if (transition) b = std::max(a, next->delay_);
    const SkeletonAnimationData& anim = *e->animation_;
    float D = anim.duration;
    auto fire = [&](const SkeletonAnimationData::Key& key) {
      auto ev = std::make_shared<Event>();
      // Looked up when the key is passed, so values redeclared since the animation was added are
      // the ones delivered.
      ev->data = data_->FindEvent(key.event);
      if (!ev->data) return;
      ev->time = key.time;
      ev->intValue = ev->data->intValue;
      ev->floatValue = ev->data->floatValue;
      ev->stringValue = ev->data->stringValue;
      // The kind is only a filler here, since Deliver tests isUser first. The last member keeps
      // the event alive behind the raw pointer handed to handlers.
      queue_.push_back({TrackEventKind::Start, e, ev.get(), true, ev});
    };
    // Without a length there are no loops to count: the first pass fires the keys and one
    // complete, and a looping entry then completes once per pass that moves time.
    if (D <= 0) {
      if (first) {
        for (const auto& key : anim.events) fire(key);
        queue_.push_back({TrackEventKind::Complete, e});
      } else if (e->loop_ && b > a) {
        queue_.push_back({TrackEventKind::Complete, e});
      }
    } else if (first || b > a) {
      // Keyed times at absolute track time k·D + t, delivered when they fall in (a, b] (time 0
      // included on the first update); a loop's complete at (k + 1)·D after that loop's keys.
      long kFirst = static_cast<long>(std::floor(a / D));
      // Looping with D = 1, a = 0.8, b = 2.1 visits k = 0 to 2: complete at 1, a key at 0.5 fires
      // at 1.5, then complete at 2.
      long kLast = e->loop_ ? static_cast<long>(std::floor(b / D)) : 0;
      // A non-looping entry has only pass 0, so it completes once and is silent past its end.
      if (!e->loop_) kFirst = 0;
      if (kLast - kFirst > 1000) kFirst = kLast - 1000;  // bound the work of a huge step
      for (long k = kFirst; k <= kLast; ++k) {
        double base = static_cast<double>(k) * D;
        for (const auto& key : anim.events) {
          double at = base + key.time;
          if ((at > a || (first && at == 0 && a == 0)) && at <= b) fire(key);
        }
        double end = base + D;
        if (end > a && end <= b) queue_.push_back({TrackEventKind::Complete, e});
      }
    }
    e->trackTime_ = b;
    if (!transition) return;
    // Converts track time back to incoming time. With scale 2, a = 0.8 and a hand-off at 1.0, 0.1
    // of a 0.3 step is used and 0.2 goes to the next entry.
    float used = e->timeScale_ > 0 ? (b - a) / e->timeScale_ : delta;
    delta = std::max(0.0f, delta - used);
    std::shared_ptr<TrackEntry> rest = next->next_;  // the rest of the queue moves up with it
    SetCurrent(track, next, 0);
    next->next_ = rest;
  }
}

void AnimationState::Update(float delta) {
  // Delivers what was queued between updates before time moves, so handlers can still change what
  // is about to advance.
  Drain();
  float d = std::isfinite(delta) ? delta * timeScale_ : 0.0f;
  for (size_t t = 0; t < tracks_.size(); ++t) AdvanceTrack(static_cast<int>(t), d);
  Drain();
}

void AnimationState::Deliver(const Pending& p) {
  TrackEntry* e = p.entry.get();
  if (p.isUser) {
    e->EventFired(e, p.event);
    EventFired(e, p.event);
    return;
  }
  switch (p.kind) {
    case TrackEventKind::Start: e->Start(e); Start(e); break;
    case TrackEventKind::Interrupt: e->Interrupt(e); Interrupt(e); break;
    case TrackEventKind::End: e->End(e); End(e); break;
    case TrackEventKind::Dispose:
      // Set before the handlers run, so they already see the entry as disposed.
      e->disposed_ = true;
      e->Dispose(e);
      Dispose(e);
      break;
    case TrackEventKind::Complete: e->Complete(e); Complete(e); break;
  }
}

void AnimationState::Drain() {
  // A handler that calls Update lands here; its notifications are appended and the outer loop
  // delivers them.
  if (draining_) return;
  draining_ = true;
  // Indexing with a fresh size check survives reallocation when handlers append, and picks up the
  // new items in this same drain.
  for (size_t i = 0; i < queue_.size(); ++i) {
    Pending p = queue_[i];  // handlers may append
    try {
      Deliver(p);
    } catch (const std::exception& ex) {
      // A failing handler does not stop the other notifications.
      engine::Debug::LogException(std::string("AnimationState handler: ") + ex.what(), "");
    }
  }
  queue_.clear();
  draining_ = false;
}

// --- component ---

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
  data_ = std::move(data);
  // A previous state is dropped without end or dispose notifications; other holders of it keep it
  // alive.
  state_ = data_ ? std::make_shared<AnimationState>(data_) : nullptr;
  // The start waits in the queue until the next update, so handlers added right after Initialize
  // still receive it.
  if (state_ && !animationName_.empty()) state_->SetAnimation(0, animationName_, loop_);
}

void SkeletonAnimation::setAnimationName(std::string name) {
  if (state_) {
    if (name.empty()) state_->ClearTrack(0);
    else state_->SetAnimation(0, name, loop_);
  }
  // Stored last, so an unknown name that makes SetAnimation throw leaves the old name in place.
  // Before Initialize the name is just remembered.
  animationName_ = std::move(name);
}

void SkeletonAnimation::Update() {
  // This factor multiplies with the state's and the entry's: 2, 0.5 and 3 give 3 times the frame
  // time.
  if (state_) state_->Update(engine::Time::deltaTime() * timeScale_);
}

ENGINE_REGISTER_COMPONENT(SkeletonAnimation, "SkeletonAnimation", engine::MonoBehaviour) {
  t.Field(
      "timeScale", [](SkeletonAnimation& s, const nlohmann::json& j, const engine::SerializeContext&) { s.setTimeScale(j.get<float>()); },
      [](const SkeletonAnimation& s, const engine::SerializeContext&) { return nlohmann::json(s.timeScale()); });
  t.Field(
      "loop", [](SkeletonAnimation& s, const nlohmann::json& j, const engine::SerializeContext&) { s.setLoop(j.get<bool>()); },
      [](const SkeletonAnimation& s, const engine::SerializeContext&) { return nlohmann::json(s.loop()); });
}

}  // namespace kits
