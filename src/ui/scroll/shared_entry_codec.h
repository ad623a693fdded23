#pragma once
// SharedEntryCodec: saves a list of prefab entries, each read into its own shared entry (the
// views hand entries out by pointer), through the record that names the entry's fields.

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/engine/core/serialized_field.h"

namespace shell {

template <class Entry>
struct SharedEntryCodec {
  engine::Record<Entry> record;

  void Read(std::shared_ptr<Entry>& out, const nlohmann::json& j, const engine::SerializeContext& ctx) const {
    Entry entry;
    record.Read(entry, j, ctx);
    out = std::make_shared<Entry>(std::move(entry));
  }
  nlohmann::json Write(const std::shared_ptr<Entry>& entry, const engine::SerializeContext& ctx) const {
    return entry ? record.Write(*entry, ctx) : nlohmann::json(nullptr);
  }
};

}  // namespace shell
