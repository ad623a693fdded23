#include "host/luakit/api_catalog.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace luakit {

thread_local ApiCatalog* ApiCatalog::current_ = nullptr;

ApiCatalog::ApiCatalog() : previous_(current_) { current_ = this; }
ApiCatalog::~ApiCatalog() { current_ = previous_; }

std::string ApiCatalog::EnumName(const std::type_info& t) const {
  auto it = enumNames_.find(t);
  return it == enumNames_.end() ? std::string("integer") : it->second;
}

namespace detail {

namespace {
std::string NumberText(lua_Number d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14g", d);
  return buf;
}
// A scalar's text (numbers, strings quoted, booleans), or its Lua type.
std::string ScalarText(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNUMBER:
      return NumberText(lua_tonumber(L, idx));
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) ? "true" : "false";
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return "\"" + std::string(s, n) + "\"";
    }
    default:
      return TypeNameAt(L, idx);
  }
}
}  // namespace

void DescribeConstant(lua_State* L, ApiEntry& e) {
  const int t = lua_type(L, -1);
  e.valueType = TypeNameAt(L, -1);
  if (t == LUA_TNUMBER || t == LUA_TBOOLEAN || t == LUA_TSTRING) {
    e.value = ScalarText(L, -1);
  } else if (t == LUA_TTABLE) {
    // Named values (nested enums and the like) are listed.
    const int tab = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, tab)) {
      if (lua_type(L, -2) == LUA_TSTRING) e.members.emplace_back(lua_tostring(L, -2), ScalarText(L, -1));
      lua_pop(L, 1);
    }
    lua_settop(L, tab);
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

namespace {

std::string Code(const std::string& s) { return "`" + s + "`"; }

std::string Params(const ApiCatalog& c, const ApiSignature& s) {
  if (!s.text.empty()) return s.text;
  std::string out = "(";
  for (std::size_t i = 0; i < s.params.size(); ++i) out += (i ? ", " : "") + s.params[i](c);
  out += ")";
  if (s.result) out += " -> " + s.result(c);
  return out;
}

// Members sorted by value, then name (enums read in their numeric order).
std::vector<std::pair<std::string, std::string>> SortedMembers(std::vector<std::pair<std::string, std::string>> m) {
  auto num = [](const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    return end && *end == 0 && !v.empty();
  };
  std::stable_sort(m.begin(), m.end(), [&](const auto& a, const auto& b) {
    double x, y;
    bool nx = num(a.second, x), ny = num(b.second, y);
    if (nx && ny && x != y) return x < y;
    if (nx != ny) return nx;
    return a.first < b.first;
  });
  return m;
}

struct ClassDoc {
  const ApiEntry* entry = nullptr;
  // kind -> name -> entry (a later registration under the same name replaces an earlier one)
  std::map<ApiKind, std::map<std::string, const ApiEntry*>> members;
};
struct ModuleDoc {
  std::map<ApiKind, std::map<std::string, const ApiEntry*>> items;
  std::map<std::string, ClassDoc> classes;  // by Lua name
};

void WriteCallables(std::string& out, const ApiCatalog& c, const std::map<std::string, const ApiEntry*>& items,
                    const std::string& prefix, const char* heading) {
  if (items.empty()) return;
  out += std::string("\n") + heading + "\n\n";
  for (const auto& [name, e] : items)
    for (const auto& s : e->overloads) out += "- " + Code(prefix + name + Params(c, s)) + "\n";
}

void WriteMembers(std::string& out, const std::vector<std::pair<std::string, std::string>>& members,
                  const std::string& indent) {
  for (const auto& [k, v] : SortedMembers(members)) out += indent + "- " + Code(k) + " = " + v + "\n";
}

void WriteConstants(std::string& out, const std::map<std::string, const ApiEntry*>& items, const std::string& prefix) {
  if (items.empty()) return;
  out += "\nConstants:\n\n";
  for (const auto& [name, e] : items) {
    if (!e->members.empty()) {
      out += "- " + Code(prefix + name) + " (table of named values)\n";
      WriteMembers(out, e->members, "  ");
    } else if (!e->value.empty()) {
      out += "- " + Code(prefix + name) + " = " + e->value + " (" + e->valueType + ")\n";
    } else {
      out += "- " + Code(prefix + name) + ": " + e->valueType + "\n";
    }
  }
}

void WriteClass(std::string& out, const ApiCatalog& c, const std::string& fullName, const ClassDoc& d) {
  out += "\n### " + Code(fullName) + "\n\n";
  std::string line = d.entry ? d.entry->classKind : std::string("object");
  if (d.entry && d.entry->base) line += ", derives from " + Code(d.entry->base->name());
  out += line + ".\n";
  auto has = [&](ApiKind k) {
    auto it = d.members.find(k);
    return it != d.members.end() && !it->second.empty();
  };
  auto get = [&](ApiKind k) -> const std::map<std::string, const ApiEntry*>& {
    static const std::map<std::string, const ApiEntry*> none;
    auto it = d.members.find(k);
    return it == d.members.end() ? none : it->second;
  };
  if (has(ApiKind::Constructor)) {
    out += "\nConstructors:\n\n";
    for (const auto& [name, e] : get(ApiKind::Constructor))
      for (const auto& s : e->overloads) {
        std::string p = Params(c, s);
        out += "- " + Code(fullName + p) + " (also " + Code(fullName + ".New" + p.substr(0, p.find(" ->"))) + ")\n";
      }
  }
  if (has(ApiKind::Property) || has(ApiKind::Event)) {
    out += "\nProperties:\n\n";
    std::map<std::string, std::string> lines;
    for (const auto& [name, e] : get(ApiKind::Property))
      lines[name] = "- " + Code(name) + ": " + e->type(c) + (e->writable ? "" : " (read-only)") + "\n";
    for (const auto& [name, e] : get(ApiKind::Event))
      lines[name] = "- " + Code(name) + ": event, listeners " + Code("function" + e->type(c)) +
                    " (AddListener, RemoveListener, RemoveAllListeners, Invoke, GetListenerCount; `+` / `-`)\n";
    for (const auto& [name, l] : lines) out += l;
  }
  WriteCallables(out, c, get(ApiKind::Method), "obj:", "Methods:");
  WriteCallables(out, c, get(ApiKind::Static), fullName + ".", "Static functions:");
  if (has(ApiKind::StaticProperty)) {
    out += "\nStatic properties:\n\n";
    for (const auto& [name, e] : get(ApiKind::StaticProperty))
      out += "- " + Code(fullName + "." + name) + ": " + e->type(c) + (e->writable ? "" : " (read-only)") + "\n";
  }
  WriteConstants(out, get(ApiKind::Constant), fullName + ".");
  WriteCallables(out, c, get(ApiKind::Meta), "", "Metamethods:");
}

}  // namespace

std::string ApiCatalog::Markdown(const std::string& title, const std::string& intro) const {
  std::map<std::string, ModuleDoc> modules;
  std::map<const ClassInfo*, std::string> classModule;
  std::set<std::string> natives;
  for (const ApiEntry& e : entries_) {
    if (e.kind == ApiKind::Native) {
      natives.insert(e.name);
    } else if (e.kind == ApiKind::Class) {
      classModule[e.cls] = e.module;
      modules[e.module].classes[e.cls->name()].entry = &e;
    } else if (e.owner) {
      auto it = classModule.find(e.owner);
      const std::string& mod = it == classModule.end() ? e.module : it->second;
      modules[mod].classes[e.owner->name()].members[e.kind][e.name] = &e;
    } else {
      modules[e.module].items[e.kind][e.name] = &e;
    }
  }

  std::string out = "# " + title + "\n";
  if (!intro.empty()) out += "\n" + intro + "\n";
  if (!natives.empty()) {
    out += "\n## Native libraries\n\nLoaded in every state (`require` them by name):";
    bool first = true;
    for (const auto& n : natives) out += (first ? " " : ", ") + Code(n), first = false;
    out += ".\n";
  }
  for (const auto& [path, m] : modules) {
    const bool global = path == "_G";
    out += "\n## " + (global ? std::string("Globals") : "Module " + Code(path)) + "\n";
    const std::string prefix = global ? "" : path + ".";
    auto items = [&module = m](ApiKind k) -> const std::map<std::string, const ApiEntry*>& {
      static const std::map<std::string, const ApiEntry*> none;
      auto it = module.items.find(k);
      return it == module.items.end() ? none : it->second;
    };
    WriteCallables(out, *this, items(ApiKind::Function), prefix, "Functions:");
    if (!items(ApiKind::Delegate).empty()) {
      out += "\nDelegate types (a Lua function, or a target and a function called as target:fn(...)):\n\n";
      for (const auto& [name, e] : items(ApiKind::Delegate))
        for (const auto& s : e->overloads)
          out += "- " + Code(prefix + name + "(fn)") + ", " + Code(prefix + name + "(target, fn)") + ": " +
                 Code(Params(*this, s)) + "\n";
    }
    WriteConstants(out, items(ApiKind::Constant), prefix);
    if (!items(ApiKind::Enum).empty()) {
      out += "\nEnums:\n\n";
      for (const auto& [name, e] : items(ApiKind::Enum)) {
        out += "- " + Code(prefix + name) + "\n";
        WriteMembers(out, e->members, "  ");
      }
    }
    for (const auto& [name, d] : m.classes) WriteClass(out, *this, name, d);
  }
  return out;
}

}  // namespace luakit
