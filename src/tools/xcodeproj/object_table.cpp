#include "src/tools/xcodeproj/object_table.h"

#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/names.h"
#include "src/tools/xcodeproj/project_records.h"

namespace shell::xcodeproj {

using engine::Debug;

XcodeObjectTable::XcodeObjectTable(const RecordDictionary& root) {
  const Value* objects = root.Find(names::kObjectsKey);
  const Value* rootId = root.Find(names::kRootObjectKey);
  if (!objects || !rootId) throw XcodeProjectError("the project has no objects or no root object");
  objects_ = AsDict(*objects);
  if (!objects_) throw XcodeProjectError("the project's objects are not a dictionary");
  const std::string* id = AsText(*rootId);
  if (!id) throw XcodeProjectError("the project's root object is not a text");
  rootId_ = *id;
  BuildContainerMap();
}

void XcodeObjectTable::BuildContainerMap() {
  auto note = [&](const ListPtr& list, const std::string& container) {
    for (const Value& member : *list) {
      const std::string* t = AsText(member);
      if (!t) throw XcodeProjectError("a member of " + container + " is not a text");
      containers_[*t] = container;
    }
  };
  for (const auto& [id, value] : *objects_) {
    RecordPtr record = AsRecord(value);
    if (!record) continue;
    if (auto phase = dynamic_cast<BuildPhaseRecord*>(record.get()))
      note(phase->Files(), id);
    else if (auto group = dynamic_cast<GroupRecord*>(record.get()))
      note(group->Children(), id);
  }
}

std::optional<std::string> XcodeObjectTable::GetComment(std::string_view id) { return CommentOf(id, 0); }

std::optional<std::string> XcodeObjectTable::CommentOf(std::string_view id, int depth) {
  const Value* value = objects_->Find(id);
  if (!value) {
    Debug::LogWarning("XcodeObjectTable: no object for identifier " + std::string(id));
    return std::string();
  }
  if (std::holds_alternative<std::monostate>(*value)) {
    if (id == rootId_) return std::string(names::kProjectComment);
    Debug::LogWarning("Xcode project: no value for object " + std::string(id));
    return std::nullopt;
  }
  RecordPtr record = AsRecord(*value);
  if (record) {
    if (auto buildFile = dynamic_cast<BuildFileRecord*>(record.get())) {
      // A build file without a file reference (or one that points at build files again) has no comment.
      if (!buildFile->ContainsKey(names::kFileRefKey) || depth > 4) {
        Debug::LogWarning("Xcode project: build file without a file reference: " + std::string(id));
        return std::nullopt;
      }
      return CommentOf(buildFile->FileReferenceId(), depth + 1);
    }
    if (auto fileRef = dynamic_cast<FileReferenceRecord*>(record.get())) {
      if (auto n = fileRef->Name()) return n;
      return fileRef->Path();
    }
    if (auto group = dynamic_cast<GroupRecord*>(record.get())) {
      if (auto n = group->Name()) return n;
      return group->Path();
    }
  }
  if ((record && dynamic_cast<ProjectRecord*>(record.get())) || id == rootId_)
    return std::string(names::kProjectComment);
  if (!record) {
    Debug::LogWarning("Xcode project: no comment for object " + std::string(id));
    return std::nullopt;
  }
  XcodeProjectObject* r = record.get();
  if (dynamic_cast<LinkPhaseRecord*>(r)) return std::string(names::kFrameworksPhaseComment);
  if (dynamic_cast<ResourcePhaseRecord*>(r)) return std::string(names::kResourcesPhaseComment);
  if (dynamic_cast<CompilePhaseRecord*>(r)) return std::string(names::kSourcesPhaseComment);
  if (dynamic_cast<OtherPhaseRecordA*>(r)) return std::string(names::kShellScriptPhaseComment);
  if (dynamic_cast<OtherPhaseRecordB*>(r)) return std::string(names::kCopyFilesPhaseComment);
  auto textField = [&](const char* key) -> std::optional<std::string> {
    if (const Value* v = r->Data().Find(key))
      if (auto t = AsText(*v)) return *t;
    return std::nullopt;
  };
  if (dynamic_cast<BuildConfigurationRecord*>(r)) return textField(names::kConfigurationCommentKey);
  if (dynamic_cast<OtherRecordB*>(r)) return textField(names::kNameKey);
  if (dynamic_cast<OtherRecordA*>(r)) {
    if (auto n = textField(names::kNameKey)) return n;
    Debug::LogWarning("Xcode project: target without a name: " + std::string(id));
    return std::nullopt;
  }
  if (auto n = textField(names::kNameKey)) {
    if (engine::Logger::Instance().IsLogTypeAllowed(engine::LogType::Log))
      Debug::Log("Xcode project: comment by name " + *n + " " + std::string(id) + " " + r->DebugText());
    return n;
  }
  Debug::LogWarning("Xcode project: no comment for object " + std::string(id));
  return std::nullopt;
}

std::optional<std::string> XcodeObjectTable::GetContainerComment(std::string_view id) {
  const Value* value = objects_->Find(id);
  if (!value) return std::nullopt;
  RecordPtr record = AsRecord(*value);
  if (!record) return std::nullopt;
  auto it = containers_.find(std::string_view(record->Id()));
  if (it == containers_.end()) return std::nullopt;
  const Value* container = objects_->Find(it->second);
  if (!container) return std::nullopt;
  RecordPtr c = AsRecord(*container);
  if (!c || !dynamic_cast<BuildPhaseRecord*>(c.get())) return std::nullopt;
  return GetComment(it->second);
}

}  // namespace shell::xcodeproj
