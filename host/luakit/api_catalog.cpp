/*
 * Turns recorded API entries into a Markdown reference and into a list of exports whose
 * descriptions or parameter names are lacking. DescribeConstant reads a constant's type and value
 * from the Lua stack into its entry, and ApiDoc::From parses the short notation of a Doc. Both
 * outputs first call LayOut, which groups pointers to the entries by module and class. Signatures
 * then become SigParts, either from written text or from type functions, and Params joins them
 * with the documented names. The current catalog is kept per thread, and nested catalogs restore
 * the one before them.
 */
#include "host/luakit/api_catalog.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

namespace luakit {

// Each thread starts with no current catalog; one constructed on another thread is not seen here.
thread_local ApiCatalog* ApiCatalog::current_ = nullptr;

// The initializer saves the outer catalog before the body replaces it. Catalogs must therefore be
// destroyed on the thread that made them and in reverse order, or current_ would be left pointing
// at a destroyed one.
ApiCatalog::ApiCatalog() : previous_(current_) { current_ = this; }
ApiCatalog::~ApiCatalog() { current_ = previous_; }

// An enum type that was not recorded reads as "integer", so a caller gets a usable type name in
// either case.
std::string ApiCatalog::EnumName(const std::type_info& t) const {
  auto it = enumNames_.find(t);
  return it == enumNames_.end() ? std::string("integer") : it->second;
}

namespace detail {

namespace {
std::string NumberText(lua_Number d) {
  char buf[40];
  // This is the format Lua 5.1 and LuaJIT use for numbers, so 3 reads "3" and not "3.000000".
  std::snprintf(buf, sizeof buf, "%.14g", d);
  return buf;
}
// A scalar's text (numbers, strings quoted, booleans), or its Lua type.
std::string ScalarText(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNUMBER:
      // lua_tonumber leaves the stack slot alone, whereas lua_tolstring would turn the number into
      // a string in place.
      return NumberText(lua_tonumber(L, idx));
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) ? "true" : "false";
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      // Passing the length keeps zero bytes inside the string, where a plain C string would end.
      return "\"" + std::string(s, n) + "\"";
    }
    default:
      return TypeNameAt(L, idx);
  }
}
}  // namespace

// Expects the value on top of the stack and leaves it there. Values that are neither scalars nor
// tables get only their type name.
void DescribeConstant(lua_State* L, ApiEntry& e) {
  const int t = lua_type(L, -1);
  e.valueType = TypeNameAt(L, -1);
  if (t == LUA_TNUMBER || t == LUA_TBOOLEAN || t == LUA_TSTRING) {
    e.value = ScalarText(L, -1);
  } else if (t == LUA_TTABLE) {
    // Named values (nested enums and the like) are listed.
    const int tab = lua_gettop(L);
    lua_pushnil(L);
    // The order of lua_next is unspecified, so members arrive unsorted; SortedMembers orders them
    // when they are written.
    while (lua_next(L, tab)) {
      // The key's type is checked first because lua_tostring on a number key would change it in
      // place and confuse the next lua_next.
      if (lua_type(L, -2) == LUA_TSTRING) e.members.emplace_back(lua_tostring(L, -2), ScalarText(L, -1));
      // Only the value is popped; the key stays as the starting point for the next lua_next.
      lua_pop(L, 1);
    }
    lua_settop(L, tab);
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

ApiDoc ApiDoc::From(const Doc& d) {
  ApiDoc out;
  if (d.text) out.text = d.text;
  if (d.example) out.example = d.example;
  if (d.details) out.details = d.details;
  // Holds one list per overload, and "|" starts the next. For example "x: The column", "y?", "|",
  // "name", "-> the tile" gives the lists {x, y} and {name}, with y taking nil and "the tile" as
  // the result.
  out.params.emplace_back();
  for (const char* p : d.params) {
    // A null or empty item still adds a parameter without a name, which keeps the later ones at
    // their positions.
    std::string_view v = p ? p : "";
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    if (v == "|") {
      out.params.emplace_back();
    } else if (v.starts_with("->")) {
      v.remove_prefix(2);
      while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
      // If several items start with "->", the last one is kept.
      out.returns = std::string(v);
    } else {
      ApiParamDoc pd;
      // Only the first colon separates, so the meaning may contain more of them. Without a colon
      // the whole item is the name.
      const auto colon = v.find(':');
      std::string name(v.substr(0, colon));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      // Trailing spaces are already gone here, so "y? : text" is still recognized as taking nil.
      if (name.ends_with('?')) {
        pd.takesNil = true;
        name.pop_back();
      }
      pd.name = std::move(name);
      if (colon != std::string_view::npos) {
        std::string_view m = v.substr(colon + 1);
        while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
        pd.meaning = std::string(m);
      }
      out.params.back().push_back(std::move(pd));
    }
  }
  // A Doc that names nothing ends up with no lists at all, so ParamsFor returns null for it.
  if (out.params.size() == 1 && out.params[0].empty()) out.params.clear();
  return out;
}

// A single list serves all overloads, while several lists are matched by position. With two lists,
// index 2 gets null. The pointer refers into this ApiDoc and lasts only as long as its params are
// unchanged.
const std::vector<ApiParamDoc>* ApiDoc::ParamsFor(std::size_t index) const {
  if (params.empty()) return nullptr;
  if (params.size() == 1) return &params[0];
  return index < params.size() ? &params[index] : nullptr;
}

namespace {

std::string Code(const std::string& s) { return "`" + s + "`"; }

// A signature as parameter types and the text after them (" -> R").
struct SigParts {
  std::vector<std::string> params;
  std::string result;
  bool parsed = true;  // false: a text that is no "(...)" list
};

// Splits "(A, function(B) -> C, D) -> R" at its top-level commas.
SigParts ParseText(const std::string& text) {
  SigParts p;
  // Text that does not open with a parenthesis is kept whole in result, and Params prints it
  // unchanged.
  if (text.empty() || text.front() != '(') {
    p.parsed = false;
    p.result = text;
    return p;
  }
  // Counts open brackets inside the list. In "(A, function(B) -> C, D) -> R" the parenthesis
  // around B raises it to 1 and back to 0, so the parameters are "A", "function(B) -> C" and "D",
  // and the result is " -> R".
  int depth = 0;
  std::string cur;
  std::size_t i = 1;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    // Must come before the bracket counting below, which would otherwise take the list's own
    // closing parenthesis as one more level closed.
    if (depth == 0 && ch == ')') break;
    if (ch == '(' || ch == '<' || ch == '[') ++depth;
    if (ch == ')' || ch == '>' || ch == ']') {
      // The ">" of an arrow closes nothing; counting it would make the depth negative, and later
      // commas would no longer split.
      if (!(ch == '>' && i > 0 && text[i - 1] == '-')) --depth;
    }
    if (depth == 0 && ch == ',') {
      p.params.push_back(cur);
      cur.clear();
      continue;
    }
    // Drops the spaces after a comma but keeps those within a type.
    if (!(cur.empty() && ch == ' ')) cur += ch;
  }
  // The last parameter has no comma after it; for "()" nothing is pending and the list stays
  // empty.
  if (!cur.empty()) p.params.push_back(cur);
  // The result keeps its leading " -> ", so it can be appended as it is. A list that is never
  // closed has no result.
  p.result = i < text.size() ? text.substr(i + 1) : std::string();
  return p;
}

SigParts PartsOf(const ApiCatalog& c, const ApiSignature& s) {
  // Written text takes precedence over the type functions, which are called only now, at output
  // time, with the catalog.
  if (!s.text.empty()) return ParseText(s.text);
  SigParts p;
  for (const auto& t : s.params) p.params.push_back(t(c));
  if (s.result) p.result = " -> " + s.result(c);
  return p;
}

// A parameter's type as shown: "?" when its name says nil is taken; an object pointer (which
// passes nil on as null) shows "?" only then, or while it has no name.
std::string TypeWithNil(std::string type, bool takesNil, bool named = true) {
  // The mark is one trailing character and is removed in either case, so it does not reach the
  // output. A marked "Node" shows as "Node" when named without "?", and as "Node?" when it has no
  // name.
  if (!type.empty() && type.back() == detail::kNilPassesMark) {
    type.pop_back();
    if (!named) takesNil = true;
  }
  // A type already ending in "?" gets no second one, and a "..." list is left as it is.
  if (takesNil && !type.ends_with('?') && !type.ends_with("...")) type += '?';
  return type;
}

// "(name: type, ...) -> R" with the Doc's names where it has them.
std::string Params(const SigParts& p, const std::vector<ApiParamDoc>* names) {
  if (!p.parsed) return p.result;
  // Types number and string with the names x and y, where y takes nil, give "(x: number, y:
  // string?)". A position without a name shows only its type.
  std::string out = "(";
  for (std::size_t i = 0; i < p.params.size(); ++i) {
    out += i ? ", " : "";
    if (names && i < names->size() && !(*names)[i].name.empty())
      out += (*names)[i].name + ": " + TypeWithNil(p.params[i], (*names)[i].takesNil);
    else
      out += TypeWithNil(p.params[i], false, false);
  }
  return out + ")" + p.result;
}

// The description, then the meanings of the parameters and of the result (indented list).
std::string DocLines(const ApiDoc& d, const std::string& indent) {
  std::string out;
  std::set<std::string> seen;
  for (const auto& group : d.params)
    for (const auto& p : group) {
      // A parameter shared by several overloads is listed once, with its first meaning. Empty
      // meanings are skipped before the insert, so they do not block a later one of the same name.
      if (p.meaning.empty() || !seen.insert(p.name).second) continue;
      out += indent + "- " + Code(p.name) + ": " + p.meaning + "\n";
    }
  if (!d.returns.empty()) out += indent + "- Returns " + d.returns + "\n";
  return out;
}

std::string Sentence(const ApiDoc& d) { return d.text.empty() ? std::string() : ": " + d.text; }
// After a type ("- `x`: number. The x coordinate.").
std::string After(const ApiDoc& d) { return d.text.empty() ? std::string() : ". " + d.text; }

// Members sorted by value, then name (enums read in their numeric order).
std::vector<std::pair<std::string, std::string>> SortedMembers(std::vector<std::pair<std::string, std::string>> m) {
  auto num = [](const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    // The whole text must be a number; quoted strings and booleans fail here and are sorted by
    // name.
    return end && *end == 0 && !v.empty();
  };
  std::stable_sort(m.begin(), m.end(), [&](const auto& a, const auto& b) {
    double x, y;
    bool nx = num(a.second, x), ny = num(b.second, y);
    // Compares as numbers, since as text "10" would come before "2". With A = 10, C = 2 and B = 2
    // the order is B, C, A; equal values fall through to the name.
    if (nx && ny && x != y) return x < y;
    // When only one of the two is a number, it goes first.
    if (nx != ny) return nx;
    return a.first < b.first;
  });
  return m;
}

using Items = std::map<std::string, const ApiEntry*>;
struct ClassDoc {
  // Stays null when members of a class were recorded but the class itself was not; WriteClass then
  // calls it an "Object".
  const ApiEntry* entry = nullptr;
  // kind -> name -> entry (a later registration under the same name replaces an earlier one)
  std::map<ApiKind, Items> members;
  const Items& Get(ApiKind k) const {
    // One shared empty map, so that a missing kind can be returned by reference without adding it
    // to a const object.
    static const Items none;
    auto it = members.find(k);
    return it == members.end() ? none : it->second;
  }
};
struct ModuleDoc {
  std::map<ApiKind, Items> items;
  std::map<std::string, ClassDoc> classes;  // by Lua name
  const Items& Get(ApiKind k) const {
    static const Items none;
    auto it = items.find(k);
    return it == items.end() ? none : it->second;
  }
};
// Holds pointers into the entries given to LayOut, so those must stay in place while it is used.
// The maps also give the output its order by name.
struct Layout {
  std::map<std::string, ModuleDoc> modules;
  std::map<std::string, const ApiEntry*> natives;
};

// Entries grouped as the reference shows them. A module whose path is a class's name (functions
// added to a class table by other libraries) joins that class as its static functions.
Layout LayOut(const std::vector<ApiEntry>& entries) {
  Layout l;
  // Members follow their class into its module, but only if the class entry came earlier in the
  // list; before that their own module is used.
  std::map<const ClassInfo*, std::string> classModule;
  for (const ApiEntry& e : entries) {
    if (e.kind == ApiKind::Native) {
      l.natives[e.name] = &e;
    } else if (e.kind == ApiKind::Class) {
      classModule[e.cls] = e.module;
      l.modules[e.module].classes[e.cls->name()].entry = &e;
    } else if (e.owner) {
      auto it = classModule.find(e.owner);
      const std::string& mod = it == classModule.end() ? e.module : it->second;
      l.modules[mod].classes[e.owner->name()].members[e.kind][e.name] = &e;
    } else {
      l.modules[e.module].items[e.kind][e.name] = &e;
    }
  }
  // For example, a module "Vec" holding only functions, next to a class "Vec" in module "geo", is
  // dissolved: its functions become static functions of that class and its own section disappears.
  for (auto it = l.modules.begin(); it != l.modules.end();) {
    ClassDoc* owner = nullptr;
    for (auto& [path, m] : l.modules) {
      auto c = m.classes.find(it->first);
      // If classes in several modules have this name, the last module in path order gets the
      // functions.
      if (c != m.classes.end()) owner = &c->second;
    }
    // A module with classes or with another kind of item keeps its own section, even if a class
    // has its name.
    const bool onlyFunctions = it->second.classes.empty() && it->second.items.size() == 1 &&
                               it->second.items.count(ApiKind::Function);
    if (owner && onlyFunctions) {
      for (const auto& [name, e] : it->second.items[ApiKind::Function]) owner->members[ApiKind::Static][name] = e;
      // Erasing from a map leaves the other modules in place, and erase returns the next position,
      // so the loop must not advance again.
      it = l.modules.erase(it);
    } else {
      ++it;
    }
  }
  return l;
}

void WriteCallables(std::string& out, const ApiCatalog& c, const Items& items, const std::string& prefix,
                    const char* heading) {
  if (items.empty()) return;
  out += std::string("\n") + heading + "\n\n";
  for (const auto& [name, e] : items) {
    std::string line;
    // The overload's position also picks its list of names, so lists in a Doc must be in the order
    // of the overloads.
    for (std::size_t i = 0; i < e->overloads.size(); ++i)
      line += (i ? ", " : "") + Code(prefix + name + Params(PartsOf(c, e->overloads[i]), e->doc.ParamsFor(i)));
    out += "- " + line + Sentence(e->doc) + "\n" + DocLines(e->doc, "  ");
  }
}

void WriteMembers(std::string& out, const std::vector<std::pair<std::string, std::string>>& members,
                  const std::string& indent) {
  for (const auto& [k, v] : SortedMembers(members)) out += indent + "- " + Code(k) + " = " + v + "\n";
}

void WriteConstants(std::string& out, const Items& items, const std::string& prefix) {
  if (items.empty()) return;
  out += "\nConstants:\n\n";
  for (const auto& [name, e] : items) {
    // Tables with string keys are listed, scalars show value and type, and the rest, such as a
    // table without string keys, show only the type.
    if (!e->members.empty()) {
      out += "- " + Code(prefix + name) + " (table of named values)" + Sentence(e->doc) + "\n";
      WriteMembers(out, e->members, "  ");
    } else if (!e->value.empty()) {
      out += "- " + Code(prefix + name) + " = " + e->value + " (" + e->valueType + ")" + After(e->doc) + "\n";
    } else {
      out += "- " + Code(prefix + name) + ": " + e->valueType + After(e->doc) + "\n";
    }
  }
}

void WriteClassDoc(std::string& out, const ApiDoc& d) {
  if (!d.text.empty()) out += "\n" + d.text + "\n";
  if (!d.details.empty()) out += "\n" + d.details + (d.details.ends_with('\n') ? "" : "\n");
  // A line break is added only if the example lacks one; otherwise the closing fence would land on
  // its last line of code.
  if (!d.example.empty())
    out += "\nExample:\n\n```lua\n" + d.example + (d.example.ends_with('\n') ? "" : "\n") + "```\n";
}

void WriteClass(std::string& out, const ApiCatalog& c, const std::string& fullName, const ClassDoc& d) {
  out += "\n### " + Code(fullName) + "\n\n";
  std::string line = d.entry ? d.entry->classKind : std::string("Object");
  if (d.entry && d.entry->base) line += ", derives from " + Code(d.entry->base->name());
  out += line + ".\n";
  if (d.entry) WriteClassDoc(out, d.entry->doc);
  const Items& ctors = d.Get(ApiKind::Constructor);
  if (!ctors.empty()) {
    out += "\nConstructors:\n\n";
    // Each overload is shown in both call forms, as in "Vec(x: number)" and "Vec.New(x: number)".
    for (const auto& [name, e] : ctors) {
      std::string calls;
      for (std::size_t i = 0; i < e->overloads.size(); ++i) {
        const std::string p = Params(PartsOf(c, e->overloads[i]), e->doc.ParamsFor(i));
        calls += (i ? ", " : "") + Code(fullName + p) + " (also " + Code(fullName + ".New" + p.substr(0, p.find(" ->"))) + ")";
      }
      out += "- " + calls + Sentence(e->doc) + "\n" + DocLines(e->doc, "  ");
    }
  }
  const Items& props = d.Get(ApiKind::Property);
  const Items& events = d.Get(ApiKind::Event);
  if (!props.empty() || !events.empty()) {
    out += "\nProperties:\n\n";
    // Properties and events are collected here first so that they come out as one list sorted by
    // name. An event replaces a property of the same name.
    std::map<std::string, std::string> lines;
    for (const auto& [name, e] : props)
      lines[name] = "- " + Code(name) + ": " + e->type(c) + (e->writable ? "" : " (read-only)") + After(e->doc) + "\n";
    for (const auto& [name, e] : events) {
      // An event's type is the text of its listener's signature; it is split so that the
      // documented names can be put in.
      SigParts p = ParseText(e->type(c));
      lines[name] = "- " + Code(name) + ": event, listeners " + Code("function" + Params(p, e->doc.ParamsFor(0))) +
                    Sentence(e->doc) + "\n" + DocLines(e->doc, "  ");
    }
    for (const auto& [name, l] : lines) out += l;
  }
  WriteCallables(out, c, d.Get(ApiKind::Method), "obj:", "Methods:");
  WriteCallables(out, c, d.Get(ApiKind::Static), fullName + ".", "Static functions:");
  const Items& sprops = d.Get(ApiKind::StaticProperty);
  if (!sprops.empty()) {
    out += "\nStatic properties:\n\n";
    for (const auto& [name, e] : sprops)
      out += "- " + Code(fullName + "." + name) + ": " + e->type(c) + (e->writable ? "" : " (read-only)") +
             After(e->doc) + "\n";
  }
  WriteConstants(out, d.Get(ApiKind::Constant), fullName + ".");
  WriteCallables(out, c, d.Get(ApiKind::Meta), "", "Metamethods:");
}

// What an export's Doc lacks, for Undocumented.
void Check(std::vector<std::string>& out, const std::string& what, const ApiDoc& d,
           const std::vector<SigParts>& overloads) {
  std::vector<std::string> problems;
  if (d.text.empty()) problems.push_back("no description");
  // The longest overload. A single list of names is shared by all overloads, so shorter ones may
  // leave its last names unused.
  std::size_t most = 0;
  for (std::size_t i = 0; i < overloads.size(); ++i) {
    const SigParts& p = overloads[i];
    most = std::max(most, p.params.size());
    const auto* names = d.ParamsFor(i);
    // Counts the names up to the first gap. With three parameters named a, nothing and c it stops
    // at 1, and "parameter 2 has no name" is reported.
    std::size_t named = 0;
    if (names)
      while (named < names->size() && !(*names)[named].name.empty()) ++named;
    if (p.params.size() > named)
      problems.push_back("parameter " + std::to_string(named + 1) + (overloads.size() > 1 ? " of overload " + std::to_string(i + 1) : "") +
                         " has no name");
    else if (d.params.size() > 1 && names && names->size() != p.params.size())
      problems.push_back("overload " + std::to_string(i + 1) + " names " + std::to_string(names->size()) +
                         " parameters, it takes " + std::to_string(p.params.size()));
  }
  // For overloads taking one and two parameters, two names are accepted and three are reported.
  // Without overloads there is nothing to compare with.
  if (d.params.size() == 1 && d.params[0].size() > most && !overloads.empty())
    problems.push_back("names " + std::to_string(d.params[0].size()) + " parameters, it takes " + std::to_string(most));
  if (d.params.size() > 1 && d.params.size() != overloads.size())
    problems.push_back("names parameters of " + std::to_string(d.params.size()) + " overloads, it has " +
                       std::to_string(overloads.size()));
  // A fully documented export adds no line; otherwise its problems share one line, separated by
  // semicolons.
  if (problems.empty()) return;
  std::string line = what + ":";
  for (std::size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : " ") + problems[i];
  out.push_back(line);
}

std::vector<SigParts> OverloadParts(const ApiCatalog& c, const ApiEntry& e) {
  std::vector<SigParts> v;
  for (const auto& s : e.overloads) v.push_back(PartsOf(c, s));
  return v;
}

}  // namespace

std::vector<std::string> ApiCatalog::Undocumented() const {
  const Layout l = LayOut(entries_);
  std::vector<std::string> out;
  for (const auto& [name, e] : l.natives) Check(out, "require \"" + name + "\"", e->doc, {});
  for (const auto& [path, m] : l.modules) {
    const std::string prefix = path == "_G" ? "" : path + ".";
    // Delegates are passed without overloads, so missing parameter names are not reported for
    // them; Markdown shows their signatures without names too.
    for (const auto& [kind, items] : m.items)
      for (const auto& [name, e] : items)
        Check(out, prefix + name, e->doc, kind == ApiKind::Delegate ? std::vector<SigParts>{} : OverloadParts(*this, *e));
    for (const auto& [cname, d] : m.classes) {
      if (d.entry) Check(out, cname, d.entry->doc, {});
      for (const auto& [kind, items] : d.members)
        for (const auto& [name, e] : items) {
          std::string what = cname + (kind == ApiKind::Method ? ":" : kind == ApiKind::Meta ? " " : ".") + name;
          // The listener's signature is checked as the event's single overload.
          if (kind == ApiKind::Event)
            Check(out, what, e->doc, {ParseText(e->type(*this))});
          else
            Check(out, what, e->doc, OverloadParts(*this, *e));
        }
    }
  }
  // Natives, modules and classes were added group by group; sorting makes one list by name.
  std::sort(out.begin(), out.end());
  return out;
}

std::string ApiCatalog::Markdown(const std::string& title, const std::string& intro, const std::string& appendix) const {
  const Layout l = LayOut(entries_);
  std::string out = "# " + title + "\n";
  if (!intro.empty()) out += "\n" + intro + "\n";
  if (!l.natives.empty()) {
    out += "\n## Native libraries\n\nLoaded in every state (`require` them by name):\n\n";
    for (const auto& [n, e] : l.natives) out += "- " + Code(n) + Sentence(e->doc) + "\n";
  }
  for (const auto& [path, m] : l.modules) {
    // Members of "_G" are written without a prefix, as scripts call them.
    const bool global = path == "_G";
    out += "\n## " + (global ? std::string("Globals") : "Module " + Code(path)) + "\n";
    const std::string prefix = global ? "" : path + ".";
    WriteCallables(out, *this, m.Get(ApiKind::Function), prefix, "Functions:");
    if (!m.Get(ApiKind::Delegate).empty()) {
      out += "\nDelegate types (a Lua function, or a target and a function called as target:fn(...)):\n\n";
      // Each signature gets its own line with both ways to create the delegate. No names are
      // passed, so a type with the nil mark shows "?".
      for (const auto& [name, e] : m.Get(ApiKind::Delegate))
        for (const auto& s : e->overloads)
          out += "- " + Code(prefix + name + "(fn)") + ", " + Code(prefix + name + "(target, fn)") + ": " +
                 Code(Params(PartsOf(*this, s), nullptr)) + Sentence(e->doc) + "\n";
    }
    WriteConstants(out, m.Get(ApiKind::Constant), prefix);
    if (!m.Get(ApiKind::Enum).empty()) {
      out += "\nEnums:\n\n";
      for (const auto& [name, e] : m.Get(ApiKind::Enum)) {
        out += "- " + Code(prefix + name) + Sentence(e->doc) + "\n";
        WriteMembers(out, e->members, "  ");
      }
    }
    // Classes come after the module's own items, as subsections headed by their Lua name without
    // the module path.
    for (const auto& [name, d] : m.classes) WriteClass(out, *this, name, d);
  }
  if (!appendix.empty()) out += "\n" + appendix + (appendix.ends_with('\n') ? "" : "\n");
  return out;
}

}  // namespace luakit
