/*
 * Holds the sample chat's two speakers and its list of random messages, built together in Awake
 * and then read by index or id. Other code reaches it through Instance, which finds the component
 * in the scene and remembers it.
 */
#include "src/samples/scroll/demo_chat_data_source.h"

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/random.h"
#include "src/samples/scroll/names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(DemoChatDataSource, "DemoChatDataSource", engine::MonoBehaviour) {}

engine::Ref<DemoChatDataSource> DemoChatDataSource::instance_;

DemoChatDataSource::~DemoChatDataSource() = default;

DemoChatDataSource* DemoChatDataSource::Instance() {
  // The search runs again whenever the stored reference is empty, and the result is null if the
  // scene has no such component.
  if (!instance_) instance_ = engine::GameObject::FindObjectOfType<DemoChatDataSource>();
  return instance_.get();
}

void DemoChatDataSource::Awake() { Init(); }

// The pointer is borrowed from the list, so it should not be kept across Init, which clears the
// messages.
DemoChatMessage* DemoChatDataSource::GetMessage(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Messages[static_cast<size_t>(index)].get();
}

const DemoChatPerson* DemoChatDataSource::GetPerson(int id) const {
  auto it = Persons.find(id);
  return it == Persons.end() ? nullptr : &it->second;
}

void DemoChatDataSource::AppendRandomMessage() {
  auto m = std::make_shared<DemoChatMessage>();
  m->Kind = engine::Random::Range(0, 99) % 2;
  // The remainder is 0 or 1, matching the two ids that Init puts into Persons, so GetPerson finds
  // the speaker of a generated message.
  m->SpeakerId = engine::Random::Range(0, 99) % 2;
  m->Text = std::string(demo_names::kChatTexts[static_cast<size_t>(engine::Random::Range(0, 99) % 5)]);
  m->PictureName = std::string(demo_names::kChatPictures[static_cast<size_t>(engine::Random::Range(0, 99) % 4)]);
  Messages.push_back(std::move(m));
}

// Both containers are cleared first, so a repeated call starts afresh instead of adding to the old
// messages.
void DemoChatDataSource::Init() {
  Persons.clear();
  Persons[0] = DemoChatPerson{0, std::string(demo_names::kPerson0Name), std::string(demo_names::kPerson0Icon)};
  Persons[1] = DemoChatPerson{1, std::string(demo_names::kPerson1Name), std::string(demo_names::kPerson1Icon)};
  Messages.clear();
  for (int i = 0; i < demo_names::kChatMessageCount; ++i) AppendRandomMessage();
}

}  // namespace shell
