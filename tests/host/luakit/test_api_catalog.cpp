// The API catalog: what a small module of every kind of export looks like in the reference.
#include <optional>
#include <string>
#include <vector>

#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;

namespace {

// Binds small sample modules while an ApiCatalog is alive, renders the catalog as Markdown and
// searches the text for exact fragments. The sample types and functions matter only for their
// signatures, since no test here runs a script. Recording happens at registration, so a catalog
// has to exist before the bindings it should list. The first two tests copy the results out of an
// inner scope and check them after the catalog and the Lua state are gone; the last covers binding
// with no catalog at all.
enum class Shade { Dark = 2, Light = 7 };
struct Pt {
  float x = 0, y = 0;
  Pt() = default;
  Pt(float a, float b) : x(a), y(b) {}
  float Len() const { return x + y; }
  // Same shape as Len, but bound as a property, so the reference shows it as a read-only field
  // while Len appears as a method call.
  float sum() const { return x + y; }
};
Pt AddPt(const Pt& a, const Pt& b) { return {a.x + b.x, a.y + b.y}; }
class Lamp : public engine::Object {
 public:
  Lamp() : Object("lamp") {}
  int level = 0;
  std::string label() const { return "lamp"; }
  void SetShade(Shade) {}
  void Blink(int, std::optional<float>) {}
  luakit::Event<int, const std::string&> onLit;
};
class Spot : public Lamp {};
// A free function bound with Method: its first parameter becomes self, which is why the expected
// entry is `obj:Name()` with no arguments.
std::string Name(const Lamp&) { return "lamp"; }
// Bound before Lamp is, yet expected as `demo.Lamp?[]`, so the class name has to be looked up
// after the function was recorded. The question mark is there because an element pointer may be
// null.
std::vector<Lamp*> All() { return {}; }
int PickA(int) { return 1; }
int PickB(const std::string&, std::function<void(bool)>) { return 2; }
// The signature holds no Lua types, so the reference can only print the text given at
// registration.
int Raw(lua_State*) { return 0; }
Pt Origin() { return {}; }

}  // namespace
// The specialization has to be visible before Class<Pt> is instantiated; it is what makes the
// reference say "Value type" instead of "Engine object".
template <>
struct luakit::ValueTraits<Pt> {
  static constexpr bool kValue = true;
};

namespace {

TEST(ApiCatalog, EveryKindOfExportWithItsTypes) {
  std::string md;
  {
    // Declared before the state, so it is already recording when the state and the module register
    // their exports, and it is destroyed after them.
    ApiCatalog catalog;
    LuaState state;
    Module m(state.L(), "demo");
    // The enum is given Light first, but the expected text lists Dark = 2 before Light = 7, so
    // entries do not follow registration order.
    m.Function<&PickA, &PickB>("Pick")
        .Function<&All>("All")
        .Function("Twice", [](double v) { return v * 2; })
        .RawFunction("Raw", &Raw, "(any...) -> string")
        .Constant("Version", 3)
        .Constant("Tag", std::string("x"))
        .Enum<Shade>("Shade", {{"Light", Shade::Light}, {"Dark", Shade::Dark}});
    m.Class<Pt>("Pt")
        .Constructor<Ctor<>, Ctor<float, float>>()
        .Property<&Pt::x>("x")
        .Property<&Pt::sum>("sum")
        .Method<&Pt::Len>("Len")
        .Static<&AddPt>("Add")
        .StaticProperty<&Origin>("origin")
        .Meta<&AddPt>("__add");
    m.Class<Lamp>("Lamp")
        .Property<&Lamp::level>("level")
        .Property<&Lamp::label>("label")
        .Method<&Lamp::SetShade>("SetShade")
        .Method<&Lamp::Blink>("Blink")
        .Method<&Name>("Name")
        .Event<&Lamp::onLit>("onLit");
    m.Class<Spot, Lamp>("Spot");
    DelegateFactory::Register<void(int)>(state.L(), "demo.Handler");
    md = catalog.Markdown("Demo");
  }
  // Some fragments end in a newline on purpose: `level`: integer with a newline would not match if
  // "(read-only)" followed it.
  const char* expected[] = {
      "# Demo",
      "## Globals",
      "- `IsNull(value: any) -> boolean`: ",
      "## Module `demo`",
      "- `demo.Pick(integer) -> integer`, `demo.Pick(string, function(boolean)?) -> integer`\n",
      "- `demo.All() -> demo.Lamp?[]`",
      "- `demo.Twice(number) -> number`",
      "- `demo.Raw(any...) -> string`",
      "- `demo.Handler(fn)`, `demo.Handler(target, fn)`: `function(integer)?`",
      "- `demo.Tag` = \"x\" (string)",
      "- `demo.Version` = 3 (number)",
      "- `demo.Shade`\n  - `Dark` = 2\n  - `Light` = 7",
      "### `demo.Lamp`\n\nEngine object",
      "- `label`: string (read-only)",
      "- `level`: integer\n",
      "- `onLit`: event, listeners `function(integer, string)`",
      "- `obj:Blink(integer, number?)`",
      "- `obj:Name() -> string`",
      "- `obj:SetShade(demo.Shade)`",
      "### `demo.Pt`\n\nValue type",
      "- `demo.Pt() -> demo.Pt` (also `demo.Pt.New()`), `demo.Pt(number, number) -> demo.Pt` (also "
      "`demo.Pt.New(number, number)`)\n",
      "- `sum`: number (read-only)",
      "- `x`: number\n",
      "- `obj:Len() -> number`",
      "- `demo.Pt.Add(demo.Pt, demo.Pt) -> demo.Pt`",
      "- `demo.Pt.origin`: demo.Pt (read-only)",
      "- `__add(demo.Pt, demo.Pt) -> demo.Pt`",
      "### `demo.Spot`\n\nEngine object (one userdata per object; reads as null once destroyed), derives from `demo.Lamp`.",
  };
  for (const char* e : expected) EXPECT_NE(md.find(e), std::string::npos) << "missing:\n" << e << "\nin:\n" << md;
  // Sections come in a fixed order whatever the order of binding.
  EXPECT_LT(md.find("## Globals"), md.find("## Module `demo`"));
  // Pt is bound before Lamp, so this fails if classes keep binding order. A missing Pt heading
  // would give npos and still pass here; the fragment loop above catches that.
  EXPECT_LT(md.find("### `demo.Lamp`"), md.find("### `demo.Pt`"));
}

void Fill(LuaFunctionRef, int) {}
int Keys(const LuaTableRef&) { return 0; }

// The text written beside a registration: the sentence, named parameters with their meanings,
// nil taken where the name says so, the result, per-overload names, listener arguments, class
// examples; and the report of what is left undescribed or named wrong.
TEST(ApiCatalog, DescriptionsAndNamesFromTheRegistrations) {
  std::string md;
  std::vector<std::string> missing;
  {
    ApiCatalog catalog;
    LuaState state;
    Module m(state.L(), "demo");
    // Each entry is "name: meaning". A question mark after the name moves to the type, so "onRow?"
    // prints as `onRow: function?`; "->" describes the result and "|" starts the names of the next
    // overload. Short has no "|", and its one name serves both overloads: PickA is complete and
    // PickB lacks only its second name.
    m.Function<&Fill>("Fill", {"Fills rows.", {"onRow?: called as onRow(index)", "count: how many", "-> nothing"}})
        .Function<&Keys>("Keys", {"Counts keys.", {"t: the table", "-> the count"}})
        .Function<&PickA, &PickB>("Pick", {"Picks one.", {"n: a number", "|", "s: a text", "done: called as done(ok)"}})
        .Function<&PickA>("Bare")
        .Function<&PickA, &PickB>("Short", {"Names too few.", {"n: a number"}})
        .Function<&PickB>("Long", {"Names too many.", {"a: x", "b: y", "c: z"}})
        .RawFunction("Raw", &Raw, "(any...) -> string | (string) -> string", {"Raw.", {"...: values", "|", "s: a text"}})
        .Constant("Version", 3, "The version.");
    // The same event is bound twice. onDim has a sentence but no argument names, and although it
    // has two unnamed arguments only the first is reported.
    m.Class<Lamp>("Lamp", {"A lamp.", {}, "local l = demo.Lamp()\nl:Blink(2)", "Lamps **glow**."})
        .Method<&Lamp::Blink>("Blink", {"Blinks.", {"times: how often", "speed?: how fast"}})
        .Event<&Lamp::onLit>("onLit", {"Raised when lit.", {"level: the light level", "why: the reason"}})
        .Event<&Lamp::onLit>("onDim", "Raised when dimmed.");
    md = catalog.Markdown("Demo");
    missing = catalog.Undocumented();
  }
  const char* expected[] = {
      "- `demo.Fill(onRow: function?, count: integer)`: Fills rows.\n  - `onRow`: called as onRow(index)\n"
      "  - `count`: how many\n  - Returns nothing\n",
      "- `demo.Keys(t: table) -> integer`: Counts keys.\n",  // a table reference takes no nil
      "- `demo.Pick(n: integer) -> integer`, `demo.Pick(s: string, done: function(boolean)?) -> integer`: Picks one.",
      "- `demo.Raw(...: any...) -> string`, `demo.Raw(s: string) -> string`: Raw.",
      "- `demo.Version` = 3 (number). The version.",
      "### `demo.Lamp`\n\nEngine object (one userdata per object; reads as null once destroyed).\n\nA lamp.\n\n"
      "Lamps **glow**.\n\nExample:\n\n```lua\nlocal l = demo.Lamp()\nl:Blink(2)\n```\n",
      "- `obj:Blink(times: integer, speed: number?)`: Blinks.",
      "- `onLit`: event, listeners `function(level: integer, why: string)`: Raised when lit.",
  };
  for (const char* e : expected) EXPECT_NE(md.find(e), std::string::npos) << "missing:\n" << e << "\nin:\n" << md;
  // Alphabetical, not in binding order: Long comes before Short although it was registered after
  // it.
  const std::vector<std::string> want = {
      "demo.Bare: no description; parameter 1 has no name",
      "demo.Lamp.onDim: parameter 1 has no name",
      "demo.Long: names 3 parameters, it takes 2",
      "demo.Short: parameter 2 of overload 2 has no name",
  };
  std::vector<std::string> got;
  // Keeps only this module's lines, because the state registers globals of its own, such as
  // IsNull.
  for (const std::string& line : missing)
    if (line.starts_with("demo.")) got.push_back(line);
  EXPECT_EQ(got, want);
}

// If the tests above ran earlier in the same process, the null pointer also shows that their
// catalogs withdrew themselves when destroyed.
TEST(ApiCatalog, RecordsNothingWithoutACatalogAndOnlyWhileItLives) {
  EXPECT_EQ(ApiCatalog::Current(), nullptr);
  LuaState before;
  Module(before.L(), "quiet").Function<&PickA>("A");
  ApiCatalog catalog;
  EXPECT_EQ(ApiCatalog::Current(), &catalog);
  LuaState state;
  Module(state.L(), "loud").Function<&PickA>("A");
  std::string md = catalog.Markdown("T");
  EXPECT_EQ(md.find("quiet"), std::string::npos);
  EXPECT_NE(md.find("- `loud.A(integer) -> integer`"), std::string::npos) << md;
}

}  // namespace
