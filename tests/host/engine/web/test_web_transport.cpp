// The transfer engine against real local HTTP and HTTPS servers.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/engine/web/web_transport.h"
#include "tests/host/engine/web/web_test_server.h"

using engine::WebTransfer;
using engine::WebTransferOptions;
using engine::WebTransport;

namespace {

// Polls like the frame loop does until every transfer is published (10 s guard).
void PollUntil(const std::vector<std::shared_ptr<WebTransfer>>& transfers) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // Polling has to happen on every pass: transfers become finished only through it, so merely
    // sleeping would run into the deadline. An empty list returns after one poll.
    WebTransport::Poll();
    bool all = true;
    for (auto& t : transfers) all = all && t->finished();
    if (all) return;
    // ASSERT_LT returns from this function alone, which is why it is void. After a timeout the
    // calling test carries on with its own checks.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "transfers did not finish";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Takes the options by value and moves that copy into the transfer, so callers can compare against
// their options afterwards or change a few and fetch again.
std::shared_ptr<WebTransfer> Fetch(WebTransferOptions options) {
  auto t = WebTransport::Start(std::move(options));
  PollUntil({t});
  return t;
}

// A GET of url, every other option at its default.
WebTransferOptions OptionsFor(const std::string& url) {
  WebTransferOptions o;
  o.url = url;
  return o;
}

std::shared_ptr<WebTransfer> Get(const std::string& url) { return Fetch(OptionsFor(url)); }

// Binary mode keeps the bytes exact for comparison with the pattern. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(WebTransport, GetHeadersPostAndStatus) {
  webtest::TestServer server(false);
  auto hello = Get(server.url("/hello"));
  EXPECT_EQ(hello->error(), "");
  EXPECT_EQ(hello->responseCode(), 200);
  EXPECT_EQ(hello->body(), "hello world");
  // Asked for in lower case here and in mixed case further down, so header lookup must ignore
  // case.
  EXPECT_EQ(hello->responseHeader("content-type"), "text/plain");
  EXPECT_FLOAT_EQ(hello->downloadProgress(), 1.0f);

  WebTransferOptions h;
  h.url = server.url("/headers");
  h.headers = {{"X-Test", "value 1"}};
  EXPECT_EQ(Fetch(h)->body(), "value 1");

  WebTransferOptions post;
  post.method = "POST";
  post.url = server.url("/echo");
  // The explicit length keeps the zero byte: 3 + 1 + 3 = 7, the count expected for uploadedBytes.
  // Without it the string would end at "bin".
  post.body = std::string("bin\0ary", 7);
  post.headers = {{"Content-Type", "application/x-test"}};
  auto echo = Fetch(post);
  EXPECT_EQ(echo->body(), post.body);
  EXPECT_EQ(echo->responseHeader("Content-Type"), "application/x-test");
  EXPECT_EQ(echo->uploadedBytes(), 7u);
  EXPECT_FLOAT_EQ(echo->uploadProgress(), 1.0f);

  auto missing = Get(server.url("/nothing-here"));
  EXPECT_EQ(missing->responseCode(), 404);
  // An HTTP error status completes the transfer with the status line as its error text.
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  auto server500 = Get(server.url("/status/500"));
  EXPECT_EQ(server500->responseCode(), 500);
  EXPECT_NE(server500->error().find("500"), std::string::npos);
}

TEST(WebTransport, TransportFailuresEndWithClearErrors) {
  webtest::TestServer server(false);
  struct Case {
    std::string url;
    std::string expected;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(webtest::ClosedPort()) + "/x", "Cannot connect to destination host"},
      {server.url("/drop"), "Connection lost before the reply was complete"},
      {"gopher2://127.0.0.1/x", "Unsupported URL scheme"},
      {"file:///definitely/not/here.txt", "Cannot read file"},
  };
  for (const auto& c : cases) {
    auto t = Get(c.url);
    EXPECT_TRUE(t->finished());
    EXPECT_EQ(t->error().rfind(c.expected, 0), 0u) << c.url << " -> " << t->error();
  }

  WebTransferOptions slow;
  // The server holds this reply for up to 20 s, so the 1 s timeout is what ends the transfer, well
  // inside the 10 s guard of PollUntil.
  slow.url = server.url("/hold");
  slow.timeoutSeconds = 1;
  auto timedOut = Fetch(slow);
  EXPECT_EQ(timedOut->error().rfind("Request timeout", 0), 0u) << timedOut->error();
}

TEST(WebTransport, HttpsVerifiesAgainstTheGivenAuthority) {
  webtest::TestServer server(true);
  WebTransferOptions trusted;
  trusted.url = server.url("/hello");
  // The authority is given on this transfer alone, so the later request to the same server, which
  // names none, must still be refused.
  trusted.caBundle = webtest::Certificates().caCert;
  auto ok = Fetch(trusted);
  EXPECT_EQ(ok->error(), "");
  EXPECT_EQ(ok->body(), "hello world");

  // Without the test authority the system's store does not know the server's certificate.
  auto rejected = Get(server.url("/hello"));
  EXPECT_EQ(rejected->error().rfind("Unable to complete SSL connection", 0), 0u) << rejected->error();
  EXPECT_EQ(rejected->body(), "");

  // The default authority setting applies to requests that name none.
  WebTransport::SetDefaultCaBundle(webtest::Certificates().caCert);
  auto viaDefault = Get(server.url("/hello"));
  // The default is shared by the whole process. It is put back as soon as the transfer is over,
  // before the check, so other tests do not inherit it.
  WebTransport::SetDefaultCaBundle("");
  EXPECT_EQ(viaDefault->error(), "");
}

TEST(WebTransport, DownloadToFileAndFileUrls) {
  webtest::TestServer server(false);
  auto dir = webtest::TempDir("transport");
  WebTransferOptions o;
  o.url = server.url("/big?n=300000");
  // "sub" does not exist beforehand, so the transfer has to create it. With a path set, the bytes
  // go to the file and body() stays empty, while downloadedBytes still counts them.
  o.downloadPath = (dir / "sub" / "big.bin").string();
  auto t = Fetch(o);
  EXPECT_EQ(t->error(), "");
  EXPECT_EQ(t->body(), "");
  EXPECT_EQ(ReadFile(dir / "sub" / "big.bin"), webtest::TestServer::Pattern(300000));
  EXPECT_EQ(t->downloadedBytes(), 300000u);

  // A failed download leaves no partial file behind.
  o.url = server.url("/drop");
  o.downloadPath = (dir / "cut.bin").string();
  // The server announces 100000 bytes and closes after 1000, so some data has arrived by the time
  // the transfer fails.
  EXPECT_NE(Fetch(o)->error(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "cut.bin"));

  { std::ofstream(dir / "local file.txt") << "from disk"; }
  // The name on disk has a real space, so %20 must be decoded before the file is opened.
  auto local = Get("file://" + (dir / "local%20file.txt").string());
  EXPECT_EQ(local->error(), "");
  // No HTTP exchange takes place for a file address, so a successful read still has status 0.
  EXPECT_EQ(local->responseCode(), 0);
  EXPECT_EQ(local->body(), "from disk");
  std::filesystem::remove_all(dir);
}

TEST(WebTransport, ProgressRisesWhileDownloading) {
  webtest::TestServer server(false);
  auto t = WebTransport::Start(OptionsFor(server.url("/big?n=4000000")));
  float last = 0.0f;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The deadline only ends the loop. The assertion after it tells a completed transfer from one
  // that ran out of time.
  while (!t->finished() && std::chrono::steady_clock::now() < deadline) {
    WebTransport::Poll();
    float p = t->downloadProgress();
    EXPECT_GE(p, last);
    last = p;
    // A pause this short gives the loop a chance to see several intermediate values and not just
    // the start and the end.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(t->finished());
  EXPECT_FLOAT_EQ(t->downloadProgress(), 1.0f);
  EXPECT_EQ(t->body().size(), 4000000u);
}

TEST(WebTransport, FinishedOnlyThroughPollAndAbort) {
  webtest::TestServer server(false);
  auto t = WebTransport::Start(OptionsFor(server.url("/hello")));
  bool called = false;
  // Installing the callback after Start is early enough, because completion is published only from
  // Poll and none has run yet.
  t->onFinished = [&] { called = true; };
  // Ample time for a local reply to arrive. The transfer must still read as unfinished, which
  // shows that the passing of time alone publishes nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(t->finished());  // not published until the next poll
  EXPECT_FALSE(called);
  PollUntil({t});
  EXPECT_TRUE(called);

  // This route does not answer by itself within the guard, so the abort is what ends the transfer.
  // An aborted transfer is also published through a poll.
  auto held = WebTransport::Start(OptionsFor(server.url("/hold")));
  held->Abort();
  PollUntil({held});
  EXPECT_EQ(held->error(), "Request aborted");
  // Finished and aborted transfers must both leave the pending set.
  EXPECT_EQ(WebTransport::pendingCount(), 0u);
}

TEST(WebTransport, SchemesOfTheAddressAndOfRedirects) {
  // The plain server doubles as a probe: its request count shows whether a refused address or
  // redirect was contacted anyway.
  webtest::TestServer https(true), http(false);
  const std::string ca = webtest::Certificates().caCert;
  const std::string toHttp = https.url("/redirect?to=" + http.url("/hello"));
  const std::string toHttps = https.url("/redirect?to=" + https.url("/hello"));
  // schemes governs the first address and redirectSchemes the targets it may lead to. In the last
  // row the list does contain http, yet an unknown name beside it makes the whole request fail.
  struct Case {
    const char* what;
    std::string url, schemes, redirectSchemes;
    std::string error;  // expected prefix; empty = success with "hello world"
    int httpRequests;   // requests the plain server received
  } cases[] = {
      {"https redirect to http refused", toHttp, "http,https,file", "https", "Redirect refused", 0},
      {"https only: redirect to http refused", toHttp, "https", "https", "Redirect refused", 0},
      {"https redirect to https followed", toHttps, "https", "https", "", 0},
      {"http address refused", http.url("/hello"), "https", "https", "Unsupported URL scheme", 0},
      {"defaults follow a redirect to http", toHttp, "http,https,file", "http,https", "", 1},
      {"unknown scheme name", http.url("/hello"), "http,warp", "http", "Unsupported URL scheme", 0},
  };
  // The server's count is cumulative, so each case compares only its own increase. The followed
  // redirect raises it from 0 to 1, and the last case then expects 1 - 1 = 0.
  int before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebTransferOptions o;
    o.url = c.url;
    o.schemes = c.schemes;
    o.redirectSchemes = c.redirectSchemes;
    o.caBundle = ca;
    auto t = Fetch(o);
    if (c.error.empty()) {
      EXPECT_EQ(t->error(), "");
      EXPECT_EQ(t->body(), "hello world");
    } else {
      EXPECT_EQ(t->error().rfind(c.error, 0), 0u) << t->error();
      EXPECT_EQ(t->body(), "");
    }
    EXPECT_EQ(http.requests() - before, c.httpRequests);
    before = http.requests();
  }
}

TEST(WebTransport, StalledTransfersEndAtTheirLimits) {
  webtest::TestServer server(false);
  webtest::SilentServer silent;
  // Each row stalls at a different stage: during the body, in the TLS handshake, and before the
  // first reply byte. The first sends about 20 bytes per second against a limit of 1024, and the
  // whole body would take 5000 s.
  struct Case {
    const char* what;
    std::string url;
    int connectTimeoutMs;
    long lowSpeedBytesPerSecond;
    int lowSpeedSeconds;
  } cases[] = {
      {"one byte every 50 ms under a limit of 1 KiB/s over 1 s", server.url("/trickle?n=100000&ms=50"), 0, 1024, 1},
      {"a TLS handshake that never answers, connect timeout 300 ms",
       "https://127.0.0.1:" + std::to_string(silent.port()) + "/x", 300, 0, 0},
      {"a plain reply that never starts, connect done, low-speed limit 1 s",
       "http://127.0.0.1:" + std::to_string(silent.port()) + "/x", 0, 1, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebTransferOptions o = OptionsFor(c.url);
    o.connectTimeoutMs = c.connectTimeoutMs;
    o.lowSpeedBytesPerSecond = c.lowSpeedBytesPerSecond;
    o.lowSpeedSeconds = c.lowSpeedSeconds;
    auto t = Fetch(o);  // fails the test when it does not end within 10 s
    EXPECT_EQ(t->error().rfind("Request timeout", 0), 0u) << t->error();
  }
  // The limits leave a transfer at full speed alone.
  WebTransferOptions full = OptionsFor(server.url("/big?n=2000000"));
  // Same low-speed limit as the trickle case, but a local transfer of 2000000 bytes runs far above
  // it, so neither limit may fire and the body must be complete.
  full.connectTimeoutMs = 2000;
  full.lowSpeedBytesPerSecond = 1024;
  full.lowSpeedSeconds = 1;
  auto fast = Fetch(full);
  EXPECT_EQ(fast->error(), "");
  EXPECT_EQ(fast->body().size(), 2000000u);
}
