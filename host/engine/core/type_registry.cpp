/*
 * Holds the registered types and uses their field lists to read and write objects as JSON. Add may
 * run before the base type is known, so bases are kept as pending and linked on the next lookup.
 * Lookups by field, method or routine then follow the base pointers upward, while ReadFields and
 * WriteFields find the object's type and go through its whole chain of fields.
 */
#include "host/engine/core/type_registry.h"

#include "host/engine/core/log.h"

namespace engine {

// Searches from the derived type up, so a field there hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const MessageHandler* TypeInfo::FindMethod(std::string_view method) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->methods.find(method);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

const RoutineFactory* TypeInfo::FindRoutine(std::string_view method) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->routines.find(method);
    if (it != t->routines.end()) return &it->second;
  }
  return nullptr;
}

// Puts bases first by inserting each at the front. A name declared in both base and derived type
// appears twice; in WriteFields the derived value, written last, remains.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain)
    for (const auto& f : t->fields) out.push_back(&f);
  return out;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

TypeRegistry& TypeRegistry::Instance() {
  // Allocated once and not deleted, so the registry stays usable while other static objects are
  // destroyed at exit.
  static TypeRegistry* r = new TypeRegistry();
  return *r;
}

TypeInfo* TypeRegistry::Add(std::string name, std::type_index type, std::type_index base,
                            std::function<std::unique_ptr<Component>()> create,
                            std::function<std::unique_ptr<Object>()> createObject) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  TypeInfo* info = nullptr;
  // A type added again keeps its TypeInfo, so pointers already handed out stay valid; a new name
  // replaces the old one, and empty factories leave the existing ones in place.
  if (auto it = byType_.find(type); it != byType_.end()) {
    info = it->second;
  } else {
    types_.push_back(std::make_unique<TypeInfo>());
    info = types_.back().get();
    info->type = type;
    byType_[type] = info;
  }
  if (!info->name.empty() && info->name != name) byName_.erase(info->name);
  info->name = name;
  byName_[name] = info;
  if (create) info->create = std::move(create);
  if (createObject) info->createObject = std::move(createObject);
  // void stands for no base.
  if (base != std::type_index(typeid(void))) pendingBase_.insert_or_assign(info, base);
  return info;
}

// The caller must hold mutex_. Entries whose base is not registered yet stay pending for a later
// call, and a type naming itself as base is not linked, which would make the chain endless.
void TypeRegistry::LinkBases() const {
  if (pendingBase_.empty()) return;
  for (auto it = pendingBase_.begin(); it != pendingBase_.end();) {
    auto b = byType_.find(it->second);
    if (b != byType_.end() && b->second != it->first) {
      const_cast<TypeInfo*>(it->first)->base = b->second;
      it = pendingBase_.erase(it);
    } else {
      ++it;
    }
  }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  LinkBases();
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  LinkBases();
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) const { return Find(std::type_index(typeid(object))); }

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  LinkBases();
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

// Keys absent from the object leave their fields untouched. A failure stops the loop, with the
// fields read before it already applied.
void ReadFields(Object& self, const nlohmann::json& object, const SerializeContext& ctx) {
  const TypeInfo* info = TypeRegistry::Instance().TypeOf(self);
  if (!info || !object.is_object()) return;
  for (const FieldInfo* f : info->AllFields()) {
    auto it = object.find(f->name);
    if (it == object.end()) continue;
    try {
      f->read(self, *it, ctx);
    } catch (const FieldError& e) {
      // Only an error without a field name gets this one; a name set deeper down is kept.
      if (e.field().empty()) throw FieldError(f->name, e.detail());
      throw;
    } catch (const std::exception& e) {
      throw FieldError(f->name, detail::FieldDetail(e));
    }
  }
}

nlohmann::json WriteFields(const Object& self, const SerializeContext& ctx) {
  nlohmann::json out = nlohmann::json::object();
  const TypeInfo* info = TypeRegistry::Instance().TypeOf(self);
  if (!info) return out;
  out["type"] = info->name;
  for (const FieldInfo* f : info->AllFields()) out[f->name] = f->write(self, ctx);
  return out;
}

}  // namespace engine
