#pragma once
// DemoChatDataSource: two chat persons and 100 random messages for the chat demo lists.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"

namespace shell {

struct DemoChatMessage {
  int SpeakerId = 0;
  // 0 a text message, 1 a picture message; every message carries both.
  int Kind = 0;
  std::string Text;
  std::string PictureName;
};

struct DemoChatPerson {
  int Id = 0;
  std::string Name;
  std::string IconName;
};

class DemoChatDataSource : public engine::MonoBehaviour {
 public:
  ~DemoChatDataSource() override;

  std::map<int, DemoChatPerson> Persons;
  std::vector<std::shared_ptr<DemoChatMessage>> Messages;

  static DemoChatDataSource* Instance();

  void Awake() override;

  int Count() const { return static_cast<int>(Messages.size()); }
  // None outside [0, Count).
  DemoChatMessage* GetMessage(int index) const;
  const DemoChatPerson* GetPerson(int id) const;
  void AppendRandomMessage();
  // Refills the persons and regenerates the messages.
  void Init();

 private:
  static engine::Ref<DemoChatDataSource> instance_;
};

}  // namespace shell
