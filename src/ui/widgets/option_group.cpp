/*
 * Turns a list of button and target pairs into a one-of-many selector driven by pointer events.
 * Set-up makes a shared press record per option and hangs three listeners on the button's relay: a
 * press marks the record, leaving the button clears it, and a release on a marked record starts a
 * coroutine that ends in SetIndex. The group owns the records, while the listeners hold them
 * weakly and reach the group through them.
 */
#include "src/ui/widgets/option_group.h"

#include <algorithm>

#include "host/engine/core/type_registry.h"
#include "host/engine/media/audio_source.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(OptionGroup, "OptionGroup", engine::MonoBehaviour) {
  t.Field("options", &OptionGroup::options,
          engine::ListOf(engine::Record<OptionGroupEntry>()
                             .Field("button", &OptionGroupEntry::button)
                             .Field("target", &OptionGroupEntry::target)))
      .Field("selectedIndex", &OptionGroup::selectedIndex)
      .Method("SetIndex", &OptionGroup::SetIndex);
}

OptionGroup::~OptionGroup() { DropHandlers(); }

// The ids kept in each record let this group remove its own listeners and leave others on the same
// relay alone. A record without a live relay has nothing to remove and is skipped.
void OptionGroup::DropHandlers() {
  for (const auto& r : records_)
    if (PointerEventRelay* relay = r->relay.get()) {
      relay->onDown.RemoveById(r->downId);
      relay->onUp.RemoveById(r->upId);
      relay->onExit.RemoveById(r->exitId);
    }
  records_.clear();
}

void OptionGroup::SetupAll() {
  DropHandlers();
  for (int i = 0; i < static_cast<int>(options.size()); ++i) SetupOption(i);
  SetIndex(selectedIndex);
}

void OptionGroup::SetupOption(int index) {
  if (index < 0 || index >= static_cast<int>(options.size())) return;
  auto record = std::make_shared<PressRecord>();
  record->button = options[static_cast<std::size_t>(index)].button;
  record->group = this;
  record->index = index;
  // Stored before the button is checked, so records_ keeps one entry per option, in option order,
  // even where a button is missing.
  records_.push_back(record);
  engine::Selectable* button = record->button.get();
  if (!button) return;
  PointerEventRelay* relay = PointerEventRelay::GetOrAdd(button->gameObject());
  auto* audio = button->gameObject()->GetComponent<engine::AudioSource>();
  // Play-on-awake is turned off only for a source added here; one that was already on the button
  // keeps its own setting.
  if (!audio) {
    audio = button->gameObject()->AddComponent<engine::AudioSource>();
    audio->setPlayOnAwake(false);
  }
  audio->setReverbZoneMix(0);
  audio->setSpatialBlend(0.5f);
  if (!relay) return;
  record->relay = relay;
  // A strong capture would let the relay keep the record alive. With a weak one, a listener does
  // nothing once the record's last owner has let go.
  std::weak_ptr<PressRecord> weak = record;
  record->downId = relay->onDown.AddListener([weak](engine::Vector2) {
    auto r = weak.lock();
    if (r && r->button && r->button->IsInteractable()) r->pressed = true;
  });
  record->upId = relay->onUp.AddListener([weak](engine::Vector2) {
    auto r = weak.lock();
    if (!r) return;
    // The mark is read and cleared before any early return, so one press gives at most one
    // selection and a release without a press is ignored.
    const bool pressed = r->pressed;
    r->pressed = false;
    OptionGroup* group = r->group.get();
    if (!pressed || !group) return;
    if (engine::Selectable* b = r->button.get())
      if (auto* sound = b->gameObject()->GetComponent<engine::AudioSource>()) sound->Play();
    group->StartCoroutine(group->SelectNextFrame(r->index));
  });
  record->exitId = relay->onExit.AddListener([weak](engine::Vector2) {
    if (auto r = weak.lock()) r->pressed = false;
  });
}

engine::Routine OptionGroup::SelectNextFrame(int index) {
  co_await nullptr;
  SetIndex(index);
}

void OptionGroup::SetIndex(int index) {
  const int n = static_cast<int>(options.size());
  // The order of the two clamps matters: with no options, index 0 becomes -1 here and the next
  // line brings it back to 0. With three options, 7 becomes 2 and -4 becomes 0.
  if (index >= n) index = n - 1;
  if (index < 0) index = 0;
  selectedIndex = index;
  for (int i = 0; i < n; ++i) {
    const OptionGroupEntry& e = options[static_cast<std::size_t>(i)];
    if (engine::Selectable* b = e.button.get()) b->setInteractable(i != selectedIndex);
    if (engine::GameObject* t = e.target.get()) t->SetActive(i == selectedIndex);
  }
}

}  // namespace shell
