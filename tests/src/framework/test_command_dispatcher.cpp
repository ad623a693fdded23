/*
 * Checks how CommandDispatcher delivers a named message: to the mapped command if there is one,
 * otherwise to the subscribed views in the order they first subscribed. Commands and views write
 * to one shared log, and the cases compare that log with the expected calls. Much of the care goes
 * to changes made during delivery, such as a view destroyed or removed halfway or a command that
 * dispatches again. The fixture empties the dispatcher, the engine and the log before each of its
 * cases, since all three outlive a single case.
 */
#include "src/framework/command_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "src/framework/framework_behaviour.h"

namespace shell {
namespace {

// Commands are mapped by type and created by the dispatcher, so a case has no instance to
// question. They report here instead.
std::vector<std::string> g_calls;

struct RecordingCommand : CommandBase {
  void Execute(IHubMessage& message) override { g_calls.push_back("cmd:" + message.Name()); }
};
struct OtherCommand : CommandBase {
  void Execute(IHubMessage& message) override { g_calls.push_back("other:" + message.Name()); }
};
// Does not derive from CommandBase. Logging in the constructor is the only way to see that it was
// created.
struct NotACommand {
  NotACommand() { g_calls.push_back("constructed"); }
};

// A view with no engine object behind it; the case owns it, usually on the stack. The tag tells
// several views apart in the log.
struct RecordingView : IMessageView {
  explicit RecordingView(std::string tag) : tag(std::move(tag)) {}
  void ReceiveMessage(IHubMessage& message) override { g_calls.push_back(tag + ":" + message.Name()); }
  std::string tag;
};

// A command that dispatches again from inside Execute: the lock must already be released.
struct ReentrantCommand : CommandBase {
  void Execute(IHubMessage& message) override {
    g_calls.push_back("outer");
    // Mapping from inside Execute needs the dispatcher as well, so this call tests the released
    // lock even before the inner dispatch does.
    CommandDispatcher::Instance().MapCommand("inner_t", CommandType::Of<RecordingCommand>());
    HubMessage inner("inner_t");
    CommandDispatcher::Instance().Dispatch(inner);
  }
};

// A view that is an engine component; `onReceive` lets a case act from inside the dispatch.
struct EngineView : ViewBehaviour {
  void ReceiveMessage(IHubMessage& message) override {
    // Logged before the callback runs, so this view's entry comes first whatever the callback
    // does.
    g_calls.push_back(tag + ":" + message.Name());
    if (onReceive) onReceive();
  }
  std::string tag;
  std::function<void()> onReceive;
};

class DispatcherTest : public ::testing::Test {
 protected:
  // The dispatcher is process-wide: every case starts from an empty one.
  void SetUp() override {
    engine::Engine::Reset();
    d.Reset();
    g_calls.clear();
  }
  void TearDown() override {
    engine::Engine::Reset();
    d.Reset();
  }
  EngineView* NewView(const std::string& tag, bool active = true) {
    auto* go = engine::GameObject::Create("view_" + tag);
    // Must come before AddComponent: a component added to an inactive object is not awoken, which
    // one of the cases below depends on.
    if (!active) go->SetActive(false);
    auto* view = go->AddComponent<EngineView>();
    view->tag = tag;
    return view;
  }
  CommandDispatcher& d = CommandDispatcher::Instance();
  // Delivery is finished when Dispatch returns, so the message can be a local and the log can be
  // checked right after.
  void Send(const std::string& name) {
    HubMessage m(name);
    d.Dispatch(m);
  }
};

TEST_F(DispatcherTest, CommandBeatsViewAndSecondMappingWins) {
  RecordingView view("view");
  // The view listens to the same name as the commands, yet it hears nothing while a command is
  // mapped.
  d.AddViewRoutes(&view, std::vector<std::string>{"a1"});
  d.MapCommand("a1", CommandType::Of<RecordingCommand>());
  // Mapping a name again replaces the earlier command without an error.
  d.MapCommand("a1", CommandType::Of<OtherCommand>());
  Send("a1");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"other:a1"}));
  EXPECT_TRUE(d.IsCommandMapped("a1"));
  d.UnmapCommand("a1");
  EXPECT_FALSE(d.IsCommandMapped("a1"));
  Send("a1");
  // Only the last entry is compared, as the log still holds the command's call from the first
  // send.
  EXPECT_EQ(g_calls.back(), "view:a1");
}

TEST_F(DispatcherTest, NonCommandTypeIsConstructedAndIgnored) {
  d.MapCommand("b1", CommandType::Of<NotACommand>());
  Send("b1");
  // Exactly one entry: the object is created, found not to be a command and dropped without an
  // exception.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"constructed"}));
}

TEST_F(DispatcherTest, ViewRoutesKeepFirstRepetitionAndDeduplicateLater) {
  RecordingView view("v");
  // The first list of a view is stored as given, so c1 is in it twice.
  d.AddViewRoutes(&view, std::vector<std::string>{"c1", "c1", "c2"});
  EXPECT_EQ(d.ViewNames(&view), (std::vector<std::string>{"c1", "c1", "c2"}));
  // For a view already known, names it has are skipped: c2 is not repeated and c3 goes to the end.
  d.AddViewRoutes(&view, std::vector<std::string>{"c2", "c3"});
  EXPECT_EQ(d.ViewNames(&view), (std::vector<std::string>{"c1", "c1", "c2", "c3"}));
  // One removal takes away one occurrence, so the second c1 is still there.
  d.RemoveViewRoutes(&view, std::vector<std::string>{"c1"});
  EXPECT_EQ(d.ViewNames(&view), (std::vector<std::string>{"c1", "c2", "c3"}));
  d.RemoveViewRoutes(&view, std::vector<std::string>{"c1", "c2", "c3"});
  EXPECT_TRUE(d.ViewNames(&view).empty());
  Send("c1");
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(DispatcherTest, ViewsRunInFirstSubscriptionOrder) {
  RecordingView first("first"), second("second");
  d.AddViewRoutes(&first, std::vector<std::string>{"d0"});
  d.AddViewRoutes(&second, std::vector<std::string>{"d1"});
  d.AddViewRoutes(&first, std::vector<std::string>{"d1"});  // later names, same early slot
  Send("d1");
  // By subscription to d1 alone, second would come first. The slot that first got with d0 decides.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first:d1", "second:d1"}));
}

// Three views subscribe in order a, b, c; b is destroyed in one of the ways an engine object dies;
// the next message reaches a and c only, in their order, and b's entry is gone.
TEST_F(DispatcherTest, DestroyedViewIsNeverCalledAndLiveViewsKeepTheirOrder) {
  // The way b dies is a function of both a and b, because in the last row it is a that does the
  // killing.
  struct Case {
    const char* how;
    bool activeB;
    std::function<void(EngineView* a, EngineView* b)> kill;
  };
  const Case cases[] = {
      {"component destroyed at once", true, [](EngineView*, EngineView* b) { engine::Object::DestroyImmediate(b); }},
      {"its object destroyed at once", true,
       [](EngineView*, EngineView* b) { engine::Object::DestroyImmediate(b->gameObject()); }},
      {"destroyed at the end of a frame", true,
       [](EngineView*, EngineView* b) {
         // Destroy only marks the object; it goes when the frame ends, so one frame has to run
         // before the message is sent.
         engine::Object::Destroy(b->gameObject());
         engine::Engine::Step(1.0f / 60);
       }},
      // Never awoken, so no destroy message runs: the weak handle alone keeps it from being called.
      {"inactive, never awoken", false, [](EngineView*, EngineView* b) { engine::Object::DestroyImmediate(b->gameObject()); }},
      // An earlier view of the same message destroys it while the message is being delivered.
      {"destroyed by an earlier view", true,
       [](EngineView* a, EngineView* b) { a->onReceive = [b] { engine::Object::DestroyImmediate(b->gameObject()); }; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The fixture's set-up runs once for the whole case, not for each row, so the dispatcher and
    // log are emptied here.
    d.Reset();
    g_calls.clear();
    EngineView* a = NewView("a");
    EngineView* b = NewView("b", c.activeB);
    EngineView* cv = NewView("c");
    for (EngineView* v : {a, b, cv}) d.AddViewRoutes(v, std::vector<std::string>{"m"});
    // Taken while b is alive, because the conversion must not be done on a destroyed object.
    // Afterwards the pointer serves only as a key for HasView.
    IMessageView* bAsView = b;
    // In the last row this only arms a's callback, and b dies later, inside Send.
    c.kill(a, b);
    Send("m");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:m", "c:m"}));
    EXPECT_FALSE(d.HasView(bAsView));
    // A view subscribing after the death gets a slot of its own, after the live ones.
    EngineView* late = NewView("late");
    // The new view may be given the memory b had. Its place at the end of the log shows that it
    // did not inherit b's slot between a and c.
    d.AddViewRoutes(late, std::vector<std::string>{"m"});
    // The callback holds a pointer to b, which is dead by now, so it must not run on the second
    // send.
    a->onReceive = nullptr;
    g_calls.clear();
    Send("m");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:m", "c:m", "late:m"}));
    engine::Engine::Reset();
  }
}

TEST_F(DispatcherTest, PlainViewRemovedDuringDispatchIsSkipped) {
  RecordingView first("first"), second("second");
  // Removes another view while the message they share is being delivered. Unlike an engine view,
  // the victim stays alive, so only the dispatcher's own record can keep it from being called.
  struct Remover : IMessageView {
    void ReceiveMessage(IHubMessage& m) override {
      g_calls.push_back("remover:" + m.Name());
      CommandDispatcher::Instance().RemoveView(victim);
    }
    IMessageView* victim = nullptr;
  } remover;
  remover.victim = &second;
  d.AddViewRoutes(&first, std::vector<std::string>{"p"});
  // Subscribed between the two, so first has already been called and second is still waiting when
  // the removal happens.
  d.AddViewRoutes(&remover, std::vector<std::string>{"p"});
  d.AddViewRoutes(&second, std::vector<std::string>{"p"});
  Send("p");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first:p", "remover:p"}));
  EXPECT_FALSE(d.HasView(&second));
  EXPECT_TRUE(d.HasView(&first));
}

TEST_F(DispatcherTest, ReentrantDispatchDoesNotDeadlock) {
  d.MapCommand("e1", CommandType::Of<ReentrantCommand>());
  Send("e1");
  // The inner message is delivered in full inside the outer one. If the lock were still held, the
  // case would hang here, not fail.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"outer", "cmd:inner_t"}));
}

TEST_F(DispatcherTest, NullNamesFailAndLeaveNothingChanged) {
  RecordingView view("v");
  // The cast gives the null a type, which selects the overload taking a pointer to the list. The
  // call fails before the view gets any entry.
  EXPECT_THROW(d.AddViewRoutes(&view, static_cast<const std::vector<std::string>*>(nullptr)), std::invalid_argument);
  EXPECT_TRUE(d.ViewNames(&view).empty());
  // The lock was released on the way out.
  EXPECT_FALSE(d.IsCommandMapped("nothing"));
}

TEST_F(DispatcherTest, UnknownNameIsDroppedSilently) {
  Send("nobody_listens");
  EXPECT_TRUE(g_calls.empty());
}

// The parts are name, body and type, with "(none)" for one that is not set. A body can be of
// different types: the number 42 replaces the text and the type stays as it was.
TEST(HubMessageTest, TextForm) {
  HubMessage bare("n");
  EXPECT_EQ(bare.ToString(), "HubMessage: n | (none) | (none)");
  HubMessage full("n", std::string("body"), std::string("t"));
  EXPECT_EQ(full.ToString(), "HubMessage: n | body | t");
  full.SetBody(42);
  EXPECT_EQ(full.ToString(), "HubMessage: n | 42 | t");
}

}  // namespace
}  // namespace shell
