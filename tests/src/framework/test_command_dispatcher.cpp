#include "src/framework/command_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

std::vector<std::string> g_calls;

struct RecordingCommand : CommandBase {
  void Execute(IHubMessage& message) override { g_calls.push_back("cmd:" + message.Name()); }
};
struct OtherCommand : CommandBase {
  void Execute(IHubMessage& message) override { g_calls.push_back("other:" + message.Name()); }
};
struct NotACommand {
  NotACommand() { g_calls.push_back("constructed"); }
};

struct RecordingView : IMessageView {
  explicit RecordingView(std::string tag) : tag(std::move(tag)) {}
  void ReceiveMessage(IHubMessage& message) override { g_calls.push_back(tag + ":" + message.Name()); }
  std::string tag;
};

// A command that dispatches again from inside Execute: the lock must already be released.
struct ReentrantCommand : CommandBase {
  void Execute(IHubMessage& message) override {
    g_calls.push_back("outer");
    CommandDispatcher::Instance().MapCommand("inner_t", CommandType::Of<RecordingCommand>());
    HubMessage inner("inner_t");
    CommandDispatcher::Instance().Dispatch(inner);
  }
};

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  CommandDispatcher& d = CommandDispatcher::Instance();
  void Send(const std::string& name) {
    HubMessage m(name);
    d.Dispatch(m);
  }
};

TEST_F(DispatcherTest, CommandBeatsViewAndSecondMappingWins) {
  RecordingView view("view");
  d.AddViewRoutes(&view, std::vector<std::string>{"a1"});
  d.MapCommand("a1", CommandType::Of<RecordingCommand>());
  d.MapCommand("a1", CommandType::Of<OtherCommand>());
  Send("a1");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"other:a1"}));
  EXPECT_TRUE(d.IsCommandMapped("a1"));
  d.UnmapCommand("a1");
  EXPECT_FALSE(d.IsCommandMapped("a1"));
  Send("a1");
  EXPECT_EQ(g_calls.back(), "view:a1");
}

TEST_F(DispatcherTest, NonCommandTypeIsConstructedAndIgnored) {
  d.MapCommand("b1", CommandType::Of<NotACommand>());
  Send("b1");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"constructed"}));
}

TEST_F(DispatcherTest, ViewRoutesKeepFirstRepetitionAndDeduplicateLater) {
  RecordingView view("v");
  d.AddViewRoutes(&view, std::vector<std::string>{"c1", "c1", "c2"});
  EXPECT_EQ(d.ViewNames(&view), (std::vector<std::string>{"c1", "c1", "c2"}));
  d.AddViewRoutes(&view, std::vector<std::string>{"c2", "c3"});
  EXPECT_EQ(d.ViewNames(&view), (std::vector<std::string>{"c1", "c1", "c2", "c3"}));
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
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first:d1", "second:d1"}));
}

TEST_F(DispatcherTest, ReentrantDispatchDoesNotDeadlock) {
  d.MapCommand("e1", CommandType::Of<ReentrantCommand>());
  Send("e1");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"outer", "cmd:inner_t"}));
}

TEST_F(DispatcherTest, NullNamesFailAndLeaveNothingChanged) {
  RecordingView view("v");
  EXPECT_THROW(d.AddViewRoutes(&view, static_cast<const std::vector<std::string>*>(nullptr)), std::invalid_argument);
  EXPECT_TRUE(d.ViewNames(&view).empty());
  // The lock was released on the way out.
  EXPECT_FALSE(d.IsCommandMapped("nothing"));
}

TEST_F(DispatcherTest, UnknownNameIsDroppedSilently) {
  Send("nobody_listens");
  EXPECT_TRUE(g_calls.empty());
}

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
