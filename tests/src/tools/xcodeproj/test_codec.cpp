#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "fixture.h"
#include "host/engine/core/log.h"
#include "src/tools/xcodeproj/object_table.h"
#include "src/tools/xcodeproj/output_text.h"
#include "src/tools/xcodeproj/plist_codec.h"
#include "src/tools/xcodeproj/project_records.h"
#include "src/tools/xcodeproj/text_files.h"

using namespace shell::xcodeproj;

namespace {

const std::string kHeader = "// !$*UTF8*$!\n";

DictPtr DecodeBody(const std::string& body) {
  XcodeProjectCodec codec;
  return codec.Decode(kHeader + body);
}

std::string TextOf(const DictPtr& d, const std::string& key) {
  const Value* v = d->Find(key);
  if (!v) return "<missing>";
  if (auto t = AsText(*v)) return t->str();
  if (auto i = std::get_if<int32_t>(v)) return "int:" + std::to_string(*i);
  return "<" + ValueTypeName(*v) + ">";
}

// A root that the encoder accepts: the given objects plus a root object identifier.
RecordDictionary RootWith(DictPtr objects, const std::string& rootId = "000000000000000000000001") {
  RecordDictionary root;
  root.Add("objects", objects);
  root.Add("rootObject", rootId);
  return root;
}

}  // namespace

TEST(XcodeProjectCodec, DecodesEntriesListsAndTokens) {
  // Reading starts after the header line; the first of repeated keys wins; semicolons and
  // commas are optional separators.
  DictPtr d = DecodeBody(
      "{ a = 1; a = 2; b = x c = y; list = (x, y, , z,); n = 0920; big = 12345678901; neg = -7; plus = +5;"
      " id = 000000000000000000000123; q = \"a\\\"b\"; e = \"\";"
      " long = Libraries/Plugins/iOS/some-file+x@2.m; longkey_abcdefghijklmnop = 1; }");
  ASSERT_TRUE(d);
  EXPECT_EQ(TextOf(d, "a"), "int:1");
  EXPECT_EQ(TextOf(d, "b"), "x");
  EXPECT_EQ(TextOf(d, "c"), "y");
  ListPtr list = AsList(d->Get("list"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Count(), 3u);
  EXPECT_EQ(*AsText(list->At(2)), "z");
  // Numbers keep their text unless they are a 32-bit integer in its own decimal form.
  EXPECT_EQ(TextOf(d, "n"), "0920");
  EXPECT_EQ(TextOf(d, "big"), "12345678901");
  EXPECT_EQ(TextOf(d, "neg"), "int:-7");
  EXPECT_EQ(TextOf(d, "plus"), "+5");
  EXPECT_EQ(TextOf(d, "id"), "000000000000000000000123");
  // Escapes stay in the text.
  EXPECT_EQ(TextOf(d, "q"), "a\\\"b");
  EXPECT_EQ(TextOf(d, "e"), "");
  // Long tokens end where a token ends, whatever they hold before that.
  EXPECT_EQ(TextOf(d, "long"), "Libraries/Plugins/iOS/some-file+x@2.m");
  EXPECT_EQ(TextOf(d, "longkey_abcdefghijklmnop"), "int:1");

  // The key stays the current one up to the semicolon: a second value for it is dropped; a value
  // with no key before it goes under the empty key.
  DictPtr again = DecodeBody("{ a = 1 = 2; b = 3 c = 4 = 5; = 6; = 7; }");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Count(), 4u) << again->DebugText();
  EXPECT_EQ(TextOf(again, "a"), "int:1");
  EXPECT_EQ(TextOf(again, "b"), "int:3");
  EXPECT_EQ(TextOf(again, "c"), "int:4");
  EXPECT_EQ(TextOf(again, ""), "int:6");
}

TEST(XcodeProjectCodec, CommentsAreSkippedWhereWhitespaceIs) {
  DictPtr d = DecodeBody("{ /*/ a = /* c */ 1 /* x */; // line\n b // to the end\n = (/**/ p /* q */, );\n}");
  ASSERT_TRUE(d);
  EXPECT_EQ(TextOf(d, "a"), "int:1");
  ASSERT_TRUE(AsList(d->Get("b")));
  EXPECT_EQ(AsList(d->Get("b"))->Count(), 1u);
}

TEST(XcodeProjectCodec, MalformedInputFailsQuickly) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"stray comma in a dictionary", kHeader + "{ a = 1; , b = 2; }"},
      {"stray semicolon in a list", kHeader + "{ a = (x; y); }"},
      {"unterminated string", kHeader + "{ a = \"abc"},
      {"unterminated dictionary", kHeader + "{ a = 1; "},
      {"unterminated list", kHeader + "{ a = (x, y"},
      {"unterminated block comment", kHeader + "{ /* a = 1; }"},
      {"line comment without end", kHeader + "{ a = 1; // x"},
      {"token reaching the end", kHeader + "abc"},
      {"root that is a list", kHeader + "(a, b)"},
      {"key that is a list", kHeader + "{ (a) = 1; }"},
      {"deep nesting", kHeader + std::string(100000, '(')},
  };
  for (const auto& c : cases) {
    XcodeProjectCodec codec;
    EXPECT_THROW(codec.Decode(c.text), XcodeProjectError) << c.name;
  }
  // A wrong header is no project file: no result, no error.
  XcodeProjectCodec codec;
  EXPECT_EQ(codec.Decode("{ a = 1; }"), nullptr);
  EXPECT_EQ(codec.Decode("// !$*UTF8*$?\n{ }"), nullptr);
}

TEST(XcodeProjectCodec, EndMarkerEndsWhatIsBeingRead) {
  DictPtr d = DecodeBody("{ a = \x1a; }");
  ASSERT_TRUE(d);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(d->Get("a")));
  DictPtr cut = DecodeBody("{ a = 1; \x1a b = 2; }");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->Count(), 1u);
  XcodeProjectCodec codec;
  EXPECT_EQ(codec.Decode(kHeader + "\x1a"), nullptr);
}

TEST(XcodeProjectCodec, QuotesTextsWhereXcodeDoesAndReadsThemBack) {
  struct Case {
    std::string text;
    std::string written;
    std::string read;  // what decoding the written form gives ("" = the text itself)
  };
  const Case cases[] = {
      // Bare: letters, digits and _ $ . / only.
      {"plain.txt", "plain.txt", ""},
      {"sourcecode.c.objc", "sourcecode.c.objc", ""},
      {"/bin/sh", "/bin/sh", ""},
      {"$FOO", "$FOO", ""},
      {"__private", "__private", ""},
      {"12.0", "12.0", ""},
      {"0920", "0920", ""},
      {"42", "42", "int:42"},  // Xcode keeps no difference between a number and its text
      // Quoted: anything else, and the two special cases.
      {"", "\"\"", ""},
      {"with space", "\"with space\"", ""},
      {"Unity-iPhone", "\"Unity-iPhone\"", ""},
      {"-ObjC", "\"-ObjC\"", ""},
      {"<group>", "\"<group>\"", ""},
      {"$(SRCROOT)/Libs", "\"$(SRCROOT)/Libs\"", ""},
      {"@executable_path/Frameworks", "\"@executable_path/Frameworks\"", ""},
      {"https://example.com/a.git", "\"https://example.com/a.git\"", ""},
      {"1,2", "\"1,2\"", ""},
      {"+5", "\"+5\"", ""},
      {"a//b", "\"a//b\"", ""},
      {"___PROJECTNAME___", "\"___PROJECTNAME___\"", ""},
      {"\xE5\x90\x8D\xE5\x89\x8D.png", "\"\xE5\x90\x8D\xE5\x89\x8D.png\"", ""},
      {"/*x*/", "\"/*x*/\"", ""},
      {"/*", "\"/*\"", ""},
      {"//not a comment", "\"//not a comment\"", ""},
      // Long texts, with the character that needs quotes far in, or none.
      {"Libraries/Plugins/iOS/Native.mm", "Libraries/Plugins/iOS/Native.mm", ""},
      {"com.example.long_name.v2$X", "com.example.long_name.v2$X", ""},
      {"Libraries/Plugins//iOS", "\"Libraries/Plugins//iOS\"", ""},
      {"long_text_with___blanks", "\"long_text_with___blanks\"", ""},
      {"abcdefghijklmnopqrstuvwxyz@", "\"abcdefghijklmnopqrstuvwxyz@\"", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ[", "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ[\"", ""},
      {"abcdefghijklmnopqrstuvwxyz`", "\"abcdefghijklmnopqrstuvwxyz`\"", ""},
      {"0123456789012345678:", "\"0123456789012345678:\"", ""},
      {"Resources/images/\xC3\xA9t\xC3\xA9.png", "\"Resources/images/\xC3\xA9t\xC3\xA9.png\"", ""},
      // Escapes already in the text stay as they are; what would break the quotes is escaped.
      {"a\\\"b", "\"a\\\"b\"", ""},
      {"say \"hi\"", "\"say \\\"hi\\\"\"", "say \\\"hi\\\""},
      {"ends\\", "\"ends\\\\\"", "ends\\\\"},
      {"two\nlines\r\tx", "\"two\\nlines\\r\\tx\"", "two\\nlines\\r\\tx"},
      // Each of them alone in a text that needs quotes for nothing else.
      {"a\tb", "\"a\\tb\"", "a\\tb"},
      {"a\rb", "\"a\\rb\"", "a\\rb"},
      {"a\nb", "\"a\\nb\"", "a\\nb"},
      {"a\"b", "\"a\\\"b\"", "a\\\"b"},
      {"a\\b", "\"a\\b\"", ""},
  };
  for (const auto& c : cases) {
    auto objects = std::make_shared<RecordDictionary>();
    auto root = RootWith(objects);
    root.Add("value", c.text);
    XcodeProjectCodec codec;
    auto out = codec.Encode(root, true);
    ASSERT_TRUE(out);
    std::string line = "\tvalue = " + c.written + ";\n";
    EXPECT_NE(out->find(line), std::string::npos) << c.text << "\n" << *out;
    DictPtr back = XcodeProjectCodec().Decode(*out);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(TextOf(back, "value"), c.read.empty() ? c.text : c.read) << c.text;
  }
}

TEST(XcodeProjectCodec, LayoutOfSectionsCommentsAndCompactRecords) {
  auto objects = std::make_shared<RecordDictionary>();
  auto phaseDict = std::make_shared<RecordDictionary>();
  phaseDict->Add("isa", std::string("PBXSourcesBuildPhase"));
  auto refDict = std::make_shared<RecordDictionary>();
  refDict->Add("isa", std::string("PBXFileReference"));
  refDict->Add("path", std::string("main.m"));
  auto ref = std::make_shared<FileReferenceRecord>("AAAAAAAAAAAAAAAAAAAAAAA2", refDict);
  auto buildDict = std::make_shared<RecordDictionary>();
  buildDict->Add("isa", std::string("PBXBuildFile"));
  buildDict->Add("fileRef", std::string("AAAAAAAAAAAAAAAAAAAAAAA2"));
  auto build = std::make_shared<BuildFileRecord>("AAAAAAAAAAAAAAAAAAAAAAA1", buildDict);
  auto lonelyDict = std::make_shared<RecordDictionary>(*buildDict);
  auto lonely = std::make_shared<BuildFileRecord>("AAAAAAAAAAAAAAAAAAAAAAA4", lonelyDict);
  phaseDict->Add("files", std::make_shared<RecordList>(Value(std::string("AAAAAAAAAAAAAAAAAAAAAAA1"))));
  auto phase = std::make_shared<CompilePhaseRecord>("AAAAAAAAAAAAAAAAAAAAAAA3", phaseDict);
  auto emptyPhaseDict = std::make_shared<RecordDictionary>();
  emptyPhaseDict->Add("isa", std::string("PBXSourcesBuildPhase"));
  auto emptyPhase = std::make_shared<CompilePhaseRecord>("AAAAAAAAAAAAAAAAAAAAAAA5", emptyPhaseDict);
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA1", RecordPtr(build));
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA4", RecordPtr(lonely));
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA2", RecordPtr(ref));
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA3", RecordPtr(phase));
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA5", RecordPtr(emptyPhase));
  auto project = std::make_shared<RecordDictionary>();
  project->Add("isa", std::string("PBXProject"));
  project->Add("flag", true);
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA0", project);
  RecordDictionary root;
  root.Add("archiveVersion", int32_t{1});
  root.Add("classes", std::make_shared<RecordDictionary>());
  root.Add("objects", objects);
  root.Add("rootObject", std::string("AAAAAAAAAAAAAAAAAAAAAAA0"));
  XcodeProjectCodec codec;
  auto out = codec.Encode(root, true);
  ASSERT_TRUE(out);
  const std::string expected =
      "// !$*UTF8*$!\n"
      "{\n"
      "\tarchiveVersion = 1;\n"
      "\tclasses = {\n"
      "\t};\n"
      "\tobjects = {\n"
      "\n/* Begin PBXBuildFile section */\n"
      "\t\tAAAAAAAAAAAAAAAAAAAAAAA1 /* main.m in Sources */ = {isa = PBXBuildFile; fileRef = AAAAAAAAAAAAAAAAAAAAAAA2 /* main.m */; };\n"
      "\t\tAAAAAAAAAAAAAAAAAAAAAAA4 /* main.m */ = {isa = PBXBuildFile; fileRef = AAAAAAAAAAAAAAAAAAAAAAA2 /* main.m */; };\n"
      "/* End PBXBuildFile section */\n"
      "\n/* Begin PBXFileReference section */\n"
      "\t\tAAAAAAAAAAAAAAAAAAAAAAA2 /* main.m */ = {isa = PBXFileReference; path = main.m; };\n"
      "/* End PBXFileReference section */\n"
      "\n/* Begin PBXSourcesBuildPhase section */\n"
      "\t\tAAAAAAAAAAAAAAAAAAAAAAA3 /* Sources */ = {\n"
      "\t\t\tisa = PBXSourcesBuildPhase;\n"
      "\t\t\tfiles = (\n"
      "\t\t\t\tAAAAAAAAAAAAAAAAAAAAAAA1 /* main.m in Sources */,\n"
      "\t\t\t);\n"
      "\t\t};\n"
      "\t\tAAAAAAAAAAAAAAAAAAAAAAA5 /* Sources */ = {\n"
      "\t\t\tisa = PBXSourcesBuildPhase;\n"
      "\t\t\tfiles = (\n"
      "\t\t\t);\n"
      "\t\t};\n"
      "/* End PBXSourcesBuildPhase section */\n"
      "\n/* Begin PBXProject section */\n"
      "\t\tAAAAAAAAAAAAAAAAAAAAAAA0 /* Project object */ = {\n"
      "\t\t\tisa = PBXProject;\n"
      "\t\t\tflag = 1;\n"
      "\t\t};\n"
      "/* End PBXProject section */\n"
      "\t};\n"
      "\trootObject = AAAAAAAAAAAAAAAAAAAAAAA0 /* Project object */;\n"
      "}\n";
  EXPECT_EQ(*out, expected);
  // Compact form: one line, a blank after every separator.
  auto compactRoot = RootWith(std::make_shared<RecordDictionary>());
  auto l = std::make_shared<RecordList>(Value(std::string("a")));
  l->Append(std::string("b"));
  compactRoot.Add("l", l);
  auto compact = XcodeProjectCodec().Encode(compactRoot, false);
  ASSERT_TRUE(compact);
  EXPECT_EQ(*compact, "// !$*UTF8*$!\n{objects = {}; rootObject = 000000000000000000000001; l = (a, b, ); }\n")
      << *compact;
}

TEST(XcodeProjectCodec, UnsupportedValueFailsTheEncode) {
  auto root = RootWith(std::make_shared<RecordDictionary>());
  root.Add("bad", UnsupportedValue{"Widget"});
  XcodeProjectCodec codec;
  EXPECT_FALSE(codec.Encode(root, true));
  RecordDictionary noObjects;
  noObjects.Add("rootObject", std::string("x"));
  EXPECT_THROW(XcodeProjectCodec().Encode(noObjects, true), XcodeProjectError);
}

// An object kind or name holding "*/" must not end the section marker or the object comment it
// is written into: the text decodes again, with its values unchanged.
TEST(XcodeProjectCodec, CommentTextsNeverCloseTheirComment) {
  auto objects = std::make_shared<RecordDictionary>();
  auto odd = std::make_shared<RecordDictionary>();
  odd->Add("isa", std::string("Odd */ kind; x = 1;"));
  odd->Add("name", std::string("a */ b"));
  objects->Add("AAAAAAAAAAAAAAAAAAAAAAA1", odd);
  auto project = std::make_shared<RecordDictionary>();
  project->Add("isa", std::string("PBXProject"));
  objects->Add("000000000000000000000001", project);
  for (const bool readable : {true, false}) {
    auto out = XcodeProjectCodec().Encode(RootWith(objects), readable);
    ASSERT_TRUE(out);
    DictPtr back;
    ASSERT_NO_THROW(back = XcodeProjectCodec().Decode(*out)) << *out;
    ASSERT_TRUE(back) << *out;
    const Value* obj = back->Find("objects");
    ASSERT_TRUE(obj && std::holds_alternative<DictPtr>(*obj));
    const Value* item = std::get<DictPtr>(*obj)->Find("AAAAAAAAAAAAAAAAAAAAAAA1");
    ASSERT_TRUE(item && std::holds_alternative<DictPtr>(*item)) << *out;
    EXPECT_EQ(TextOf(std::get<DictPtr>(*item), "isa"), "Odd */ kind; x = 1;");
    EXPECT_EQ(TextOf(std::get<DictPtr>(*item), "name"), "a */ b");
    if (readable) {
      EXPECT_NE(out->find("/* Begin Odd * / kind; x = 1; section */"), std::string::npos) << *out;
    }
  }
}

// A file's and its phase's names in the comments of a build file, at its key and where the phase
// lists it: "*/" is written "* /" every time, any other star as it stands.
TEST(XcodeProjectCodec, ObjectCommentsChangeOnlyTheirCommentClose) {
  struct Case {
    const char* name;
    const char* written;
  } cases[] = {{"plain.m", "plain.m"}, {"a*b.m", "a*b.m"}, {"a*/b.m", "a* /b.m"},
               {"*/", "* /"},          {"x**/y", "x** /y"}, {"*/*/", "* /* /"}};
  for (const Case& file : cases) {
    for (const Case& phase : cases) {
      const std::string body = std::string("{ objects = {\n") +
                               "B00000000000000000000001 = {isa = PBXBuildFile; fileRef = F00000000000000000000001; };\n"
                               "F00000000000000000000001 = {isa = PBXFileReference; name = \"" + file.name + "\"; };\n"
                               "C00000000000000000000001 = {isa = PBXShellScriptBuildPhase; name = \"" + phase.name +
                               "\"; files = (B00000000000000000000001, ); };\n"
                               "A00000000000000000000001 = {isa = PBXProject; }; };\n"
                               "rootObject = A00000000000000000000001; }\n";
      DictPtr root = DecodeBody(body);
      ASSERT_TRUE(root) << body;
      auto out = XcodeProjectCodec().Encode(*root, true);
      ASSERT_TRUE(out);
      const std::string comment =
          std::string("B00000000000000000000001 /* ") + file.written + " in " + phase.written + " */";
      const size_t first = out->find(comment);
      ASSERT_NE(first, std::string::npos) << *out;
      EXPECT_NE(out->find(comment, first + 1), std::string::npos) << *out;
      EXPECT_NE(out->find(std::string("F00000000000000000000001 /* ") + file.written + " */"), std::string::npos) << *out;
    }
  }
}

TEST(XcodeProjectCodec, PlainTreeRoundTripsAfterTheFirstWrite) {
  DictPtr first = XcodeProjectCodec().Decode(xcodeproj_test::FixtureProjectText());
  ASSERT_TRUE(first);
  auto a = XcodeProjectCodec().Encode(*first, true);
  ASSERT_TRUE(a);
  DictPtr second = XcodeProjectCodec().Decode(*a);
  ASSERT_TRUE(second);
  auto b = XcodeProjectCodec().Encode(*second, true);
  ASSERT_TRUE(b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(first->DebugText(), second->DebugText());
}

// The text handed out in pieces is the text made whole, for a project of many pieces; a value
// that cannot be written fails the streamed encode as it fails the whole one.
TEST(XcodeProjectCodec, StreamedEncodeGivesTheSameText) {
  DictPtr tree = XcodeProjectCodec().Decode(xcodeproj_test::FixtureProjectText());
  ASSERT_TRUE(tree);
  auto objects = AsDict(tree->Get("objects"));
  for (int i = 0; i < 3000; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "7E7E%020X", i);
    auto file = std::make_shared<RecordDictionary>();
    file->Add("isa", "PBXFileReference");
    file->Add("path", "file" + std::to_string(i) + ".m");
    file->Add("sourceTree", "\"<group>\"");
    objects->Add(id, file);
  }
  auto whole = XcodeProjectCodec().Encode(*tree, true);
  ASSERT_TRUE(whole);
  ASSERT_GT(whole->size(), 200000u);
  std::string joined;
  size_t pieces = 0;
  XcodeProjectCodec codec;
  ASSERT_TRUE(codec.EncodeTo(*tree, true, [&](std::string_view piece) {
    joined += piece;
    ++pieces;
  }));
  EXPECT_GT(pieces, 2u);
  EXPECT_EQ(joined, *whole);

  tree->Add("bad", UnsupportedValue{"Widget"});
  EXPECT_FALSE(codec.EncodeTo(*tree, true, [](std::string_view) {}));
}

// A key given again in one dictionary is dropped, the first value kept, whatever the size of the
// dictionary and the order its keys come in.
TEST(XcodeProjectCodec, KeyGivenTwiceKeepsTheFirstValue) {
  struct Case {
    const char* name;
    int keys;
    int runs;  // 0: shuffled
  };
  // The large ones outgrow the reader's shared stack while their keys are read.
  const Case cases[] = {{"small", 6, 1},          {"rising", 300, 1},         {"three runs", 300, 3},
                        {"falling", 40, 40},      {"shuffled", 500, 0},       {"large, rising", 3000, 1},
                        {"large, 20 runs", 3000, 20}, {"large, shuffled", 2500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> order(static_cast<size_t>(c.keys));
    for (int i = 0; i < c.keys; ++i) order[static_cast<size_t>(i)] = i;
    if (c.runs == 0) {
      std::shuffle(order.begin(), order.end(), std::mt19937(7));
    } else {
      // Run r holds the keys r, r + runs, r + 2 * runs, ...: each rising, each starting lower.
      order.clear();
      for (int r = 0; r < c.runs; ++r)
        for (int i = r; i < c.keys; i += c.runs) order.push_back(i);
    }
    auto key = [](int i) {
      char id[32];
      std::snprintf(id, sizeof id, "%024X", i * 7);
      return std::string(id);
    };
    std::string body = "{";
    std::vector<std::string> expected;
    for (size_t n = 0; n < order.size(); ++n) {
      body += key(order[n]) + " = first" + std::to_string(order[n]) + ";";
      expected.push_back(key(order[n]));
      // Every fifth key so far comes again later, with another value.
      if (n % 5 == 4) body += key(order[n / 2]) + " = second;";
    }
    body += key(order.front()) + " = second; }";
    DictPtr d = DecodeBody(body);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Count(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) {
      EXPECT_EQ(d->entries()[n].first.str(), expected[n]);
      EXPECT_EQ(TextOf(d, expected[n]), "first" + std::to_string(order[n]));
    }
  }
}

// The containers of a decoded tree live on when the tree is let go (on another thread here), and
// grow and shrink as any other: each holds what it was made from.
TEST(XcodeProjectCodec, ContainersOutliveTheTreeTheyCameFrom) {
  DictPtr root = XcodeProjectCodec().Decode(xcodeproj_test::FixtureProjectText());
  ASSERT_TRUE(root);
  DictPtr objects = AsDict(root->Get("objects"));
  ASSERT_TRUE(objects);
  const std::string before = objects->DebugText();
  ListPtr list;
  for (const auto& [id, value] : *objects)
    if (DictPtr d = AsDict(value))
      for (const auto& [k, v] : *d)
        if (!list) list = AsList(v);
  ASSERT_TRUE(list);
  const size_t items = list->Count();
  std::thread([tree = std::move(root)]() mutable { tree.reset(); }).join();
  EXPECT_EQ(objects->DebugText(), before);
  const size_t count = objects->Count();
  auto added = [](int i) { return "added" + std::to_string(i); };
  for (int i = 0; i < 100; ++i) {
    objects->Add(added(i), std::make_shared<RecordDictionary>());
    list->Append(Text("item" + std::to_string(i)));
  }
  EXPECT_EQ(list->Count(), items + 100);
  auto copy = std::make_shared<RecordDictionary>(*objects);
  objects.reset();
  EXPECT_EQ(copy->Count(), count + 100);
  EXPECT_TRUE(copy->Remove(added(0)));
  EXPECT_TRUE(copy->ContainsKey(added(99)));
  list.reset();
  copy.reset();
}

// Long lists keep every item in order, within a dictionary and a list that are being read on
// both sides of them, and with a long list inside a long list.
TEST(XcodeProjectCodec, LongListsKeepTheirItemsInOrder) {
  std::string inner = "(";
  for (int i = 0; i < 1500; ++i) inner += "i" + std::to_string(i) + ", ";
  inner += ")";
  std::string outer = "(first, ";
  for (int i = 0; i < 700; ++i) outer += "o" + std::to_string(i) + ", ";
  outer += inner + ", last, )";
  DictPtr d = DecodeBody("{a = 1; list = " + outer + "; b = (x, y); z = 2; }");
  ASSERT_TRUE(d);
  EXPECT_EQ(TextOf(d, "a"), "int:1");
  EXPECT_EQ(TextOf(d, "z"), "int:2");
  ASSERT_EQ(AsList(d->Get("b"))->Count(), 2u);
  ListPtr list = AsList(d->Get("list"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Count(), 703u);
  EXPECT_EQ(AsText(list->At(0))->str(), "first");
  for (int i = 0; i < 700; ++i) EXPECT_EQ(AsText(list->At(static_cast<size_t>(i) + 1))->str(), "o" + std::to_string(i));
  ListPtr nested = AsList(list->At(701));
  ASSERT_TRUE(nested);
  ASSERT_EQ(nested->Count(), 1500u);
  for (int i = 0; i < 1500; ++i) EXPECT_EQ(AsText(nested->At(static_cast<size_t>(i)))->str(), "i" + std::to_string(i));
  EXPECT_EQ(AsText(list->At(702))->str(), "last");
}

// Comments do not depend on the order of the objects: shuffled objects, an identifier given
// twice (the first object's comment stands for both), keys that are not identifiers, and a
// build file listed by two phases (the later object names it).
TEST(XcodeProjectCodec, CommentsWhateverTheOrderOfTheObjects) {
  auto id = [](int kind, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X%022X", kind, i);
    return std::string(buf);
  };
  const int files = 60;
  RecordDictionary::Entries entries;
  auto sources = std::make_shared<RecordList>();
  auto frameworks = std::make_shared<RecordList>();
  for (int i = 0; i < files; ++i) {
    auto ref = std::make_shared<RecordDictionary>();
    ref->Add("isa", "PBXFileReference");
    ref->Add("path", "f" + std::to_string(i) + ".m");
    entries.emplace_back(id(2, i), ref);
    auto build = std::make_shared<RecordDictionary>();
    build->Add("isa", "PBXBuildFile");
    build->Add("fileRef", id(2, i));
    entries.emplace_back(id(1, i), build);
    sources->Append(id(1, i));
    if (i % 10 == 0) frameworks->Append(id(1, i));
  }
  auto phase = [](const char* kind, ListPtr list) {
    auto d = std::make_shared<RecordDictionary>();
    d->Add("isa", kind);
    d->Add("files", list);
    return d;
  };
  auto other = std::make_shared<RecordDictionary>();
  other->Add("isa", "PBXFileReference");
  other->Add("path", "other.m");
  entries.emplace_back("notAnIdentifier", other);
  auto project = std::make_shared<RecordDictionary>();
  project->Add("isa", "PBXProject");
  entries.emplace_back(id(10, 0), project);
  std::shuffle(entries.begin(), entries.end(), std::mt19937(3));
  entries.emplace_back(id(6, 0), phase("PBXSourcesBuildPhase", sources));
  entries.emplace_back(id(6, 1), phase("PBXFrameworksBuildPhase", frameworks));
  // The same identifier again, for another file: it is written with the first one's comment.
  auto twin = std::make_shared<RecordDictionary>();
  twin->Add("isa", "PBXFileReference");
  twin->Add("path", "twin.m");
  entries.emplace_back(id(2, 5), twin);
  auto objects = std::make_shared<RecordDictionary>(std::move(entries));
  auto out = XcodeProjectCodec().Encode(RootWith(objects, id(10, 0)), true);
  ASSERT_TRUE(out);
  for (int i = 0; i < files; ++i) {
    const std::string name = "f" + std::to_string(i) + ".m";
    const std::string in = i % 10 == 0 ? " in Frameworks" : " in Sources";
    EXPECT_NE(out->find(id(1, i) + " /* " + name + in + " */ = {isa = PBXBuildFile; fileRef = " + id(2, i) + " /* " +
                        name + " */; };"),
              std::string::npos)
        << name;
    EXPECT_NE(out->find(id(1, i) + " /* " + name + in + " */,"), std::string::npos) << name;
  }
  EXPECT_NE(out->find(id(2, 5) + " /* f5.m */ = {isa = PBXFileReference; path = twin.m; };"), std::string::npos);
  EXPECT_NE(out->find("notAnIdentifier = {isa = PBXFileReference; path = other.m; };"), std::string::npos);
  EXPECT_NE(out->find(id(10, 0) + " /* Project object */ = {"), std::string::npos);
  // The same objects read back (the decoder keeps the first of the twins): the same text but the
  // twin's section.
  std::string expected = *out;
  const std::string twinSection = "\n/* Begin PBXFileReference section */\n\t\t" + id(2, 5) +
                                  " /* f5.m */ = {isa = PBXFileReference; path = twin.m; };\n"
                                  "/* End PBXFileReference section */\n";
  ASSERT_NE(expected.find(twinSection), std::string::npos);
  expected.erase(expected.find(twinSection), twinSection.size());
  XcodeProjectCodec again;
  DictPtr read = again.Decode(*out);
  ASSERT_TRUE(read);
  EXPECT_EQ(again.Encode(*read, true).value_or(""), expected);
}

// Data values are read whole, blanks and line breaks included, and written back in one form
// (lower case, a blank after every four bytes); what is not data is refused at its place.
TEST(XcodeProjectCodec, DataValuesRoundTripOrAreRefused) {
  struct Case {
    const char* text;     // the value, as it stands in the file
    const char* written;  // what is written back
  };
  const Case cases[] = {
      {"<0fbd 77>", "<0fbd77>"},
      {"<0FBD77>", "<0fbd77>"},
      {"<01020304 05>", "<01020304 05>"},
      {"<0102030405060708090a>", "<01020304 05060708 090a>"},
      {"< 01\n02\t03 >", "<010203>"},
      {"<01020304  05>", "<01020304 05>"},
      {"<>", "<>"},
  };
  for (const auto& c : cases) {
    DictPtr d = DecodeBody(std::string("{ k = ") + c.text + "; list = (" + c.text + ", x); after = 1; }");
    ASSERT_TRUE(d) << c.text;
    const auto* data = std::get_if<DataValue>(&d->Get("k"));
    ASSERT_TRUE(data) << c.text << ": " << ValueTypeName(d->Get("k"));
    EXPECT_EQ("<" + data->digits.str() + ">", c.written) << c.text;
    EXPECT_EQ(TextOf(d, "after"), "int:1") << c.text;  // nothing after the value is lost
    ASSERT_EQ(AsList(d->Get("list"))->Count(), 2u) << c.text;
    EXPECT_TRUE(ValuesEqual(AsList(d->Get("list"))->At(0), d->Get("k"))) << c.text;

    auto root = RootWith(std::make_shared<RecordDictionary>());
    root.Add("k", d->Get("k"));
    for (bool readable : {true, false}) {
      auto out = XcodeProjectCodec().Encode(root, readable);
      ASSERT_TRUE(out) << c.text;
      EXPECT_NE(out->find(std::string("k = ") + c.written + ";"), std::string::npos) << *out;
      DictPtr back = XcodeProjectCodec().Decode(*out);
      ASSERT_TRUE(back) << *out;
      EXPECT_TRUE(ValuesEqual(back->Get("k"), d->Get("k"))) << *out;
    }
  }
  // A text that looks like data stays a text: it is written quoted.
  auto root = RootWith(std::make_shared<RecordDictionary>());
  root.Add("k", Text("<0fbd>"));
  auto out = XcodeProjectCodec().Encode(root, true);
  ASSERT_TRUE(out);
  EXPECT_NE(out->find("k = \"<0fbd>\";"), std::string::npos) << *out;

  struct Refusal {
    const char* body;
    const char* said;
  };
  const Refusal refusals[] = {
      {"{\n k = <0fbd 7>;\n}", "odd number of hex digits at line 3, column 6"},
      {"{\n k = <0fbg>;\n}", "unexpected 'g' in a data value at line 3, column 10"},
      {"{\n k = <group>;\n}", "unexpected 'g' in a data value at line 3, column 7"},
      {"{\n k = <0fbd;\n}", "unexpected ';' in a data value at line 3, column 11"},
      {"{\n k = <0fbd", "the data value is not closed at line 3, column 6"},
      {"{\n <00> = 1;\n}", "a dictionary key that is not a text at line 3, column 2"},
  };
  for (const auto& r : refusals) {
    try {
      DecodeBody(r.body);
      ADD_FAILURE() << "decoded: " << r.body;
    } catch (const XcodeProjectError& e) {
      EXPECT_NE(std::string(e.what()).find(r.said), std::string::npos) << e.what();
    }
  }
}

// A file read whole, its pages given back as the reading passes them (a file of some
// megabytes, so that many are), decodes as its text does: a byte-order mark dropped, texts that
// come again (short ones and identifiers) equal to their first readings, and an error far into
// the file naming the same position.
TEST(XcodeProjectCodec, FileGivenBackAsItIsReadDecodesAsItsText) {
  std::string body = "{\n\tobjects = {\n";
  for (int i = 0; i < 40000; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "%024X", i);
    body += std::string("\t\t") + id + " /* f" + std::to_string(i) + ".m */ = {isa = PBXFileReference; path = \"f" +
            std::to_string(i) + ".m\"; next = " + (i + 1 < 40000 ? std::string(id, 20) + "XXXX" : std::string("none")) +
            "; };\n";
  }
  body += "\t};\n\trootObject = 000000000000000000000000;\n}\n";
  const std::string text = kHeader + body;
  ASSERT_GT(text.size(), size_t{2} << 20);
  xcodeproj_test::TempDir dir;
  const auto file = dir.path / "project.pbxproj";
  xcodeproj_test::WriteFile(file, "\xEF\xBB\xBF" + text);
  ReleasableTextFile read(file.string());
  EXPECT_EQ(read.text(), text);
  DictPtr fromFile = XcodeProjectCodec().Decode(read);
  DictPtr fromText = XcodeProjectCodec().Decode(text);
  ASSERT_TRUE(fromFile && fromText);
  EXPECT_EQ(fromFile->DebugText(), fromText->DebugText());
  DictPtr objects = AsDict(fromFile->Get("objects"));
  ASSERT_TRUE(objects);
  ASSERT_EQ(objects->Count(), 40000u);
  for (int i : {0, 1, 9999, 39999}) {
    char id[32];
    std::snprintf(id, sizeof id, "%024X", i);
    SCOPED_TRACE(id);
    ASSERT_TRUE(objects->Find(id));
    DictPtr object = AsDict(objects->Get(id));
    ASSERT_TRUE(object);
    EXPECT_EQ(TextOf(object, "isa"), "PBXFileReference");
    EXPECT_EQ(TextOf(object, "path"), "f" + std::to_string(i) + ".m");
    EXPECT_EQ(TextOf(object, "next"), i + 1 < 40000 ? std::string(id, 20) + "XXXX" : std::string("none"));
  }
  // The pages the decode gave back are read again on demand.
  EXPECT_TRUE(read.Restore());
  EXPECT_EQ(read.text(), text);

  const std::string broken = text.substr(0, text.size() - 40) + "= = ;\n}\n";
  xcodeproj_test::WriteFile(file, broken);
  std::string fromFileError, fromTextError;
  try {
    ReleasableTextFile again(file.string());
    XcodeProjectCodec().Decode(again);
  } catch (const XcodeProjectError& e) {
    fromFileError = e.what();
  }
  try {
    XcodeProjectCodec().Decode(broken);
  } catch (const XcodeProjectError& e) {
    fromTextError = e.what();
  }
  EXPECT_FALSE(fromTextError.empty());
  EXPECT_EQ(fromFileError, fromTextError);
}

// The decode starts while the rest of the file is still being read; what lies beyond the part
// read so far is never taken for the text's end: a file that opens with a text, a comment and a
// run of blanks longer than the decoder reads ahead (megabytes each) decodes as its text does,
// and an error far after them names the same position.
TEST(XcodeProjectCodec, FileReadWhileDecodingDecodesAsItsText) {
  std::string body = "{\n\tlong = \"" + std::string(size_t{3} << 20, 'x') + "\";\n/* " +
                     std::string(size_t{3} << 20, 'c') + " */\n" + std::string(size_t{3} << 20, ' ') + "\tobjects = {\n";
  for (int i = 0; i < 20000; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "%024X", i);
    body += std::string("\t\t") + id + " = {isa = PBXFileReference; path = f" + std::to_string(i) + ".m; };\n";
  }
  body += "\t};\n\tlast = (a, \"b\\\"c\", <0a0b>);\n}\n";
  const std::string text = kHeader + body;
  xcodeproj_test::TempDir dir;
  const auto file = dir.path / "project.pbxproj";
  for (const std::string& written : {text, text.substr(0, text.size() - 3) + "= ;\n}\n"}) {
    SCOPED_TRACE(written.size());
    xcodeproj_test::WriteFile(file, written);
    std::string fromFile, fromText;
    try {
      ReleasableTextFile read(file.string());
      DictPtr d = XcodeProjectCodec().Decode(read);
      ASSERT_TRUE(d);
      fromFile = d->DebugText();
    } catch (const XcodeProjectError& e) {
      fromFile = e.what();
    }
    try {
      DictPtr d = XcodeProjectCodec().Decode(written);
      ASSERT_TRUE(d);
      fromText = d->DebugText();
    } catch (const XcodeProjectError& e) {
      fromText = e.what();
    }
    EXPECT_GT(fromText.size(), 0u);
    EXPECT_EQ(fromFile, fromText);
  }
  // A file given up on early (no header) is let go of while the rest is still to be read.
  xcodeproj_test::WriteFile(file, body);
  ReleasableTextFile headless(file.string());
  EXPECT_FALSE(XcodeProjectCodec().Decode(headless));
}

// A file written piece by piece holds the pieces in order, whatever their sizes (small ones,
// many of the encoder's size, one of megabytes between them); a failure of the maker or of a
// write leaves the old file as it was and no temporary file beside it.
TEST(TextFiles, PiecesAreWrittenInOrderAndFailuresLeaveTheOldFile) {
  xcodeproj_test::TempDir dir;
  const auto file = dir.path / "project.pbxproj";
  auto piece = [](size_t i, size_t size) { return std::string(size, static_cast<char>('a' + i % 26)); };
  std::vector<size_t> sizes{0, 7, 1};
  for (int i = 0; i < 40; ++i) sizes.push_back(32 * 1024 + static_cast<size_t>(i));
  sizes.push_back(size_t{3} << 20);
  for (int i = 0; i < 5; ++i) sizes.push_back(100);
  std::string expected;
  for (size_t i = 0; i < sizes.size(); ++i) expected += piece(i, sizes[i]);
  WriteTextFileBy(file.string(), [&](const TextPieceWriter& put) {
    for (size_t i = 0; i < sizes.size(); ++i) put(piece(i, sizes[i]));
  });
  EXPECT_EQ(xcodeproj_test::ReadFile(file), expected);
  // The same pieces, every other one handed over in storage of more characters than it (what
  // follows the piece in it is not written), filled again with a later one when given back.
  WriteTextFileBy(file.string(), [&](const TextPieceWriter& put) {
    std::string storage;
    for (size_t i = 0; i < sizes.size(); ++i) {
      if (i % 2) {
        put(piece(i, sizes[i]));
        continue;
      }
      storage.resize(std::max(storage.size(), sizes[i] + 9), '#');
      std::fill_n(storage.data(), sizes[i], static_cast<char>('a' + i % 26));
      storage = put.Hand(std::move(storage), sizes[i]);
    }
  });
  EXPECT_EQ(xcodeproj_test::ReadFile(file), expected);

  auto onlyTheFile = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
    return names == std::vector<std::string>{"project.pbxproj"};
  };
  EXPECT_THROW(WriteTextFileBy(file.string(),
                               [&](const TextPieceWriter& put) {
                                 for (int i = 0; i < 20; ++i) put(piece(1, 32 * 1024));
                                 throw std::runtime_error("the maker gave up");
                               }),
               std::runtime_error);
  EXPECT_EQ(xcodeproj_test::ReadFile(file), expected);
  EXPECT_TRUE(onlyTheFile());

  // A write that fails part of the way (the file may not grow past a limit).
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = before;
  limited.rlim_cur = 256 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string error;
  try {
    WriteTextFileBy(file.string(), [&](const TextPieceWriter& put) {
      for (int i = 0; i < 40; ++i) put(piece(2, 32 * 1024));
    });
  } catch (const XcodeProjectError& e) {
    error = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error.rfind("cannot write " + file.string() + ".tmp", 0), 0u) << error;
  EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
  EXPECT_EQ(xcodeproj_test::ReadFile(file), expected);
  EXPECT_TRUE(onlyTheFile());
}

// Identifiers read again come back as they were written, whatever the order they come again in:
// the order they were first read, backwards, every other one, shuffled, and texts of their size
// made of the ends of two of them.
TEST(XcodeProjectCodec, IdentifiersReadAgainInAnyOrderKeepTheirCharacters) {
  std::vector<std::string> ids;
  for (int i = 0; i < 600; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "%02X%022X", i % 3, i * 7919);
    ids.push_back(id);
  }
  std::vector<std::vector<std::string>> orders(5);
  orders[0] = ids;
  orders[1].assign(ids.rbegin(), ids.rend());
  for (size_t i = 0; i < ids.size(); i += 2) orders[2].push_back(ids[i]);
  orders[3] = ids;
  std::shuffle(orders[3].begin(), orders[3].end(), std::mt19937(7));
  for (size_t i = 0; i + 1 < ids.size(); ++i) orders[4].push_back(ids[i].substr(12) + ids[i + 1].substr(0, 12));
  std::string body = "{\n\tfirst = (\n";
  for (const auto& id : ids) body += "\t\t" + id + ",\n";
  body += "\t);\n";
  for (size_t k = 0; k < orders.size(); ++k) {
    body += "\tagain" + std::to_string(k) + " = (";
    for (const auto& id : orders[k]) body += id + ", ";
    body += ");\n";
  }
  body += "}\n";
  DictPtr root = DecodeBody(body);
  ASSERT_TRUE(root);
  auto texts = [&](const std::string& key) {
    std::vector<std::string> out;
    for (const Value& v : *AsList(root->Get(key))) out.push_back(AsText(v)->str());
    return out;
  };
  EXPECT_EQ(texts("first"), ids);
  for (size_t k = 0; k < orders.size(); ++k) EXPECT_EQ(texts("again" + std::to_string(k)), orders[k]) << k;
}

TEST(XcodeProjectCodec, IdentifierSizedTokensEndWhereAnyTokenEnds) {
  // Twenty-four hex digits make an identifier only when a token ends right after them.
  struct Case {
    const char* body;
    const char* text;
  } cases[] = {
      {"{ a = 0123456789ABCDEF01234567; }", "0123456789ABCDEF01234567"},
      {"{ a = 0123456789ABCDEF01234567/x.m; }", "0123456789ABCDEF01234567/x.m"},
      {"{ a = 0123456789ABCDEF01234567-x; }", "0123456789ABCDEF01234567-x"},
      {"{ a = 0123456789abcdef01234567; }", "0123456789abcdef01234567"},
      {"{ a = 0123456789ABCDEF0123456G; }", "0123456789ABCDEF0123456G"},
      {"{ a = 0123456789ABCDEF01234567}", "0123456789ABCDEF01234567"},
      {"{ a=0123456789ABCDEF01234567 /*c*/; }", "0123456789ABCDEF01234567"},
  };
  for (const Case& c : cases) {
    DictPtr d = DecodeBody(c.body);
    ASSERT_TRUE(d) << c.body;
    EXPECT_EQ(TextOf(d, "a"), c.text) << c.body;
  }
  // The text ending right after the digits ends inside the token.
  EXPECT_THROW(DecodeBody("{ a = 0123456789ABCDEF01234567"), XcodeProjectError);
}

TEST(OutputText, PiecesOfEverySizeKeepTheirCharacters) {
  // Short pieces are copied in words that may overlap, and an indent is put with one word: each
  // size up to past the word sizes, from a fresh output (which grows as it goes).
  std::string source;
  for (int i = 0; i < 64; ++i) source += static_cast<char>('!' + i);
  OutputText out;
  std::string expected;
  for (size_t n = 0; n <= 40; ++n) {
    out += std::string_view(source).substr(n % 7, n);
    expected.append(source, n % 7, n);
    out.append(n % 12, '\t');
    expected.append(n % 12, '\t');
    out += ';';
    expected += ';';
  }
  EXPECT_EQ(out.view(), expected);
}
