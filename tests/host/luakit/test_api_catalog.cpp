// The API catalog: what a small module of every kind of export looks like in the reference.
#include <optional>
#include <string>
#include <vector>

#include "tests/host/luakit/kit_test_util.h"

using namespace luakit;

namespace {

enum class Shade { Dark = 2, Light = 7 };
struct Pt {
  float x = 0, y = 0;
  Pt() = default;
  Pt(float a, float b) : x(a), y(b) {}
  float Len() const { return x + y; }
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
std::string Name(const Lamp&) { return "lamp"; }
std::vector<Lamp*> All() { return {}; }
int PickA(int) { return 1; }
int PickB(const std::string&, std::function<void(bool)>) { return 2; }
int Raw(lua_State*) { return 0; }
Pt Origin() { return {}; }

}  // namespace
template <>
struct luakit::ValueTraits<Pt> {
  static constexpr bool kValue = true;
};

namespace {

TEST(ApiCatalog, EveryKindOfExportWithItsTypes) {
  std::string md;
  {
    ApiCatalog catalog;
    LuaState state;
    Module m(state.L(), "demo");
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
  const char* expected[] = {
      "# Demo",
      "## Globals",
      "- `IsNull(any) -> boolean`",
      "## Module `demo`",
      "- `demo.Pick(integer) -> integer`\n- `demo.Pick(string, function(boolean)?) -> integer`",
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
      "- `demo.Pt() -> demo.Pt` (also `demo.Pt.New()`)",
      "- `demo.Pt(number, number) -> demo.Pt` (also `demo.Pt.New(number, number)`)",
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
  EXPECT_LT(md.find("### `demo.Lamp`"), md.find("### `demo.Pt`"));
}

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
