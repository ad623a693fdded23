// Invoke/InvokeRepeating on the simulated clock, CancelInvoke, SendMessage by name.

#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/time.h"
#include "host/engine/core/type_registry.h"
#include "tests/host/engine/core/core_test_util.h"

namespace engine {
namespace {

class Ticker : public MonoBehaviour {
 public:
  std::vector<float> ticks;
  std::vector<std::string> got;
  void Tick() { ticks.push_back(Time::time()); }
  void Hear(std::string s) { got.push_back("hear " + s); }
  void Count(int n) { got.push_back("count " + std::to_string(n)); }
  void Fail() { throw std::runtime_error("handler failed"); }
};

class Other : public MonoBehaviour {
 public:
  std::vector<std::string> got;
  void Hear(std::string s) { got.push_back("other " + s); }
};

ENGINE_REGISTER_COMPONENT(Ticker, "InvokeTestTicker", MonoBehaviour) {
  t.Method("Tick", &Ticker::Tick).Method("Hear", &Ticker::Hear).Method("Count", &Ticker::Count).Method("Fail", &Ticker::Fail);
}
ENGINE_REGISTER_COMPONENT(Other, "InvokeTestOther", MonoBehaviour) { t.Method("Hear", &Other::Hear); }

class InvokeTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    go_ = GameObject::Create("t");
    ticker_ = go_->AddComponent<Ticker>();
  }
  GameObject* go_;
  Ticker* ticker_;
};

TEST_F(InvokeTest, InvokeRepeatingKeepsItsPeriodOnTheSimulatedClock) {
  ticker_->InvokeRepeating("Tick", 0.2f, 0.5f);
  EXPECT_TRUE(ticker_->IsInvoking("Tick"));
  Frames(10, 0.125f);  // t = 0.125 .. 1.25
  // Due at 0.2, 0.7, 1.2: each runs in the first frame at or after it.
  EXPECT_EQ(ticker_->ticks, (std::vector<float>{0.25f, 0.75f, 1.25f}));
  // A second call adds a repetition of its own: due at 1.25 and 1.75, beside the first's 1.7.
  ticker_->ticks.clear();
  ticker_->InvokeRepeating("Tick", 0.0f, 0.5f);
  Frames(4, 0.125f);  // 1.375 .. 1.75
  EXPECT_EQ(ticker_->ticks, (std::vector<float>{1.375f, 1.75f, 1.75f}));
  ticker_->CancelInvoke();
  EXPECT_FALSE(ticker_->IsInvoking());
  ticker_->ticks.clear();
  Frames(8, 0.125f);
  EXPECT_TRUE(ticker_->ticks.empty());
}

TEST_F(InvokeTest, InvokeOnceScaledTimeCancelByNameAndUnknownMethod) {
  Time::setTimeScale(0.5f);
  ticker_->Invoke("Tick", 0.2f);
  Frames(3, 0.1f);  // scaled 0.05 .. 0.15
  EXPECT_TRUE(ticker_->ticks.empty());
  Frames(1, 0.1f);  // 0.2
  ASSERT_EQ(ticker_->ticks.size(), 1u);
  EXPECT_FALSE(ticker_->IsInvoking());
  ticker_->InvokeRepeating("Tick", 1.0f, 1.0f);
  ticker_->InvokeRepeating("Hear", 1.0f, 1.0f);
  ticker_->CancelInvoke("Tick");
  EXPECT_FALSE(ticker_->IsInvoking("Tick"));
  EXPECT_TRUE(ticker_->IsInvoking("Hear"));
  ticker_->Invoke("NoSuchMethod", 0.0f);
  EXPECT_EQ(Count(LogType::Error), 1u);
  // Destroying the behaviour ends its invokes.
  Object::DestroyImmediate(ticker_);
  Frames(30, 0.1f);
  EXPECT_EQ(Count(LogType::Exception), 0u);
}

TEST_F(InvokeTest, SendMessageReachesEveryReceiverThrowsAreLoggedMissingReceiverIsAnError) {
  auto* other = go_->AddComponent<Other>();
  go_->SendMessage("Hear", std::string("x"));
  EXPECT_EQ(ticker_->got, (std::vector<std::string>{"hear x"}));
  EXPECT_EQ(other->got, (std::vector<std::string>{"other x"}));
  ticker_->SendMessage("Count", 3);  // from a component: to its game object
  EXPECT_EQ(ticker_->got.back(), "count 3");

  go_->SendMessage("Fail");
  go_->SendMessage("Hear", "after");  // a const char* argument is taken as text
  EXPECT_EQ(Count(LogType::Exception), 1u);
  EXPECT_EQ(other->got.back(), "other after");

  go_->SendMessage("Nobody");
  EXPECT_EQ(Count(LogType::Error), 1u);
  go_->SendMessage("Nobody", SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(Count(LogType::Error), 1u);

  // A disabled behaviour still receives; an inactive object does not.
  other->setEnabled(false);
  go_->SendMessage("Hear", std::string("y"));
  EXPECT_EQ(other->got.back(), "other y");
  go_->SetActive(false);
  go_->SendMessage("Hear", std::string("z"), SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(other->got.back(), "other y");

  // A wrong argument type is logged, not a crash.
  go_->SetActive(true);
  go_->SendMessage("Count", std::string("three"));
  EXPECT_EQ(Count(LogType::Exception), 2u);
}

}  // namespace
}  // namespace engine
