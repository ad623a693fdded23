/*
 * Switches behaviours on and off, finds their methods by name and runs timed calls. Invokes become
 * entries in one queue in the world, which RunInvokes walks, looking up the method again for each
 * call. Cancelling only marks an entry, and RunInvokes erases marked ones at its end, so handlers
 * may cancel while the queue is being walked.
 */
#include "host/engine/core/behaviour.h"

#include <algorithm>

#include "host/engine/core/game_object.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/core/world.h"

namespace engine {

// ---------------------------------------------------------------------------------- Behaviour

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed()) return;
  // Stored before the hook runs, so an override of OnEnabledChanged sees the new value.
  enabled_ = enabled;
  OnEnabledChanged();
  auto* m = dynamic_cast<MonoBehaviour*>(this);
  // Plain behaviours, and those on an inactive object or being destroyed, change only the flag and
  // get no lifecycle dispatch.
  if (!m || !gameObject() || !gameObject()->activeInHierarchy() || ObjectAccess::Dying(this)) return;
  if (enabled)
    LifecycleAccess::Activate(m);
  else
    LifecycleAccess::Deactivate(m);
}

bool Behaviour::isActiveAndEnabled() const { return ActiveAndEnabled(*this); }

// ----------------------------------------------------------------------------- MonoBehaviour

MonoBehaviour::~MonoBehaviour() {
  // Tasks are shared and may outlive the behaviour, so their pointer back to it is cleared.
  for (auto& t : coroutines_) t->owner = nullptr;
}

const MessageHandler* MonoBehaviour::FindMessageHandler(std::string_view methodName) const {
  const TypeInfo* t = TypeRegistry::Instance().TypeOf(*this);
  // A type the registry does not know has no methods by name.
  return t ? t->FindMethod(methodName) : nullptr;
}

std::optional<Routine> MonoBehaviour::CreateRoutine(std::string_view methodName, const std::any& argument) {
  const TypeInfo* t = TypeRegistry::Instance().TypeOf(*this);
  const RoutineFactory* f = t ? t->FindRoutine(methodName) : nullptr;
  if (!f) return std::nullopt;
  return (*f)(*this, argument);
}

// Invokes ---------------------------------------------------------------------------------

namespace {

// Queues a call of `methodName` on `self` after `time` seconds (repeating every `period` when
// `repeating`); an unknown method is an error and queues nothing.
void QueueInvoke(MonoBehaviour& self, std::string_view methodName, float time, float period, bool repeating) {
  if (self.destroyed()) return;
  if (!self.FindMessageHandler(methodName)) {
    Debug::LogError("Trying to Invoke method: " + self.typeName() + "." + std::string(methodName) +
                    " couldn't be called.");
    return;
  }
  auto e = std::make_unique<detail::InvokeEntry>();
  e->target = Ref<MonoBehaviour>(&self);
  e->method = std::string(methodName);
  // Negative delays count as zero: at time 10, a delay of 2.5 falls due at 12.5 and one of -1 at
  // 10.
  e->next = detail::GetTimeState().time + std::max(0.0f, time);
  e->period = period;
  e->repeating = repeating;
  detail::GetWorld().invokes.push_back(std::move(e));
}

}  // namespace

void MonoBehaviour::Invoke(std::string_view methodName, float time) { QueueInvoke(*this, methodName, time, 0, false); }

void MonoBehaviour::InvokeRepeating(std::string_view methodName, float time, float repeatRate) {
  QueueInvoke(*this, methodName, time, repeatRate, true);
}

void MonoBehaviour::CancelInvoke() { detail::CancelInvokesOf(this); }

void MonoBehaviour::CancelInvoke(std::string_view methodName) {
  // Erasing here could break a RunInvokes loop in progress, since a handler may call this.
  for (auto& e : detail::GetWorld().invokes)
    if (e->target.get() == this && e->method == methodName) e->cancelled = true;
}

bool MonoBehaviour::IsInvoking() const {
  // Cancelled entries can remain until the end of a pass and must not count. A one-shot entry is
  // marked before its handler runs, so it no longer counts inside that call.
  for (auto& e : detail::GetWorld().invokes)
    if (!e->cancelled && e->target.get() == this) return true;
  return false;
}

bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
  for (auto& e : detail::GetWorld().invokes)
    if (!e->cancelled && e->target.get() == this && e->method == methodName) return true;
  return false;
}

namespace detail {

void CancelInvokesOf(const MonoBehaviour* owner) {
  for (auto& e : GetWorld().invokes)
    if (e->target.get() == owner) e->cancelled = true;
}

void RunInvokes() {
  auto& w = GetWorld();
  double now = GetTimeState().time;
  // Entries added by the calls wait for the next pass.
  size_t n = w.invokes.size();
  // The second bound covers a queue that has become shorter during a call.
  for (size_t i = 0; i < n && i < w.invokes.size(); ++i) {
    InvokeEntry* e = w.invokes[i].get();
    int guard = 0;
    // Catches up on missed repetitions: with next 1.0, period 0.5 and now 2.2 it calls three
    // times, for 1.0, 1.5 and 2.0, and leaves next at 2.5.
    while (!e->cancelled && e->next <= now) {
      MonoBehaviour* m = e->target.get();
      if (!m) {
        e->cancelled = true;
        break;
      }
      // The entry is updated before the call, so a cancellation made by the handler is not
      // overwritten.
      if (e->repeating) {
        e->next += e->period > 0.0f ? e->period : 0.0;
        // Without a positive period next would never pass now; setting it just beyond now leaves
        // the following call to a later pass.
        if (e->period <= 0.0f) e->next = now + 1e-9;  // once per frame
      } else {
        e->cancelled = true;
      }
      const MessageHandler* h = m->FindMessageHandler(e->method);
      if (h) {
        // Handler and name are copied so that the call does not depend on the table or the entry
        // staying unchanged meanwhile.
        MessageHandler handler = *h;
        std::string method = e->method;
        SafeCall(method, m, [&] { handler(*m, std::any{}); });
      }
      // Fetched again because the handler may have changed the queue; the loop then also rechecks
      // cancellation and the target.
      e = w.invokes[i].get();
      // Limits one entry to 10000 calls per pass, so a tiny period cannot hold up the frame
      // indefinitely. Repetitions still due stay queued for the next pass.
      if (++guard >= 10000) break;
    }
  }
  w.invokes.erase(std::remove_if(w.invokes.begin(), w.invokes.end(), [](const auto& e) { return e->cancelled; }),
                  w.invokes.end());
}

}  // namespace detail

}  // namespace engine

#include "host/engine/core/type_registry.h"

namespace engine {
// The abstract bases, so that registered types can name them and look-ups by base work.
ENGINE_REGISTER_COMPONENT(Component, "Component", void) {}
ENGINE_REGISTER_COMPONENT(Behaviour, "Behaviour", Component) {}
// Naming the parent links the chain from MonoBehaviour through Behaviour to Component, whose own
// parent is void.
ENGINE_REGISTER_COMPONENT(MonoBehaviour, "MonoBehaviour", Behaviour) {}
}  // namespace engine
