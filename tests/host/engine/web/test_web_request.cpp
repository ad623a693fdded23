// Web requests through the frame loop, against real local HTTP and HTTPS servers.
#include <gtest/gtest.h>

#include <functional>

#include "host/engine/assets/image_codec.h"
#include "host/engine/assets/text_asset.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/assets/zip_archive.h"
#include "host/engine/core/coroutine.h"
#include "host/engine/core/settings.h"
#include "host/engine/web/web_request.h"
#include "host/engine/web/www.h"
#include "tests/host/engine/assets/assets_test_util.h"
#include "tests/host/engine/web/web_test_server.h"

using namespace engine;

namespace {

// Fixture for request tests that run inside the engine's frame loop. The bundle of certificate
// authorities is process-wide state, so whatever a test sets must be undone here. If it leaked, a
// later HTTPS test that expects the server's certificate to be refused could see it accepted.
class WebRequestTest : public assettest::AssetTest {
 protected:
  void TearDown() override {
    // The request class and the settings store each hold a bundle of their own, so both are put
    // back before the base class tears down.
    WebRequest::SetCaBundle("");
    Settings::Remove("web.caBundle");
    AssetTest::TearDown();
  }
};

// The request is taken by value, so the coroutine frame keeps its own handle across the
// suspension. The log is a reference and must outlive the coroutine. Two entries mean the await
// has resumed: "sent" and then, for a good reply, "done 200 hello world".
Routine Fetch(WebRequest request, std::vector<std::string>& log) {
  log.push_back("sent");
  co_await request.SendWebRequest();
  log.push_back("done " + std::to_string(request.responseCode()) + " " + request.text());
}

TEST_F(WebRequestTest, AwaitedGetResumesOnALaterFrame) {
  webtest::TestServer server(false);
  std::vector<std::string> log;
  auto* runner = MakeRunner();
  Frames(1);
  auto request = WebRequest::Get(server.url("/hello"));
  runner->StartCoroutine(Fetch(request, log));
  // StartCoroutine runs the body up to its first suspension before returning, so "sent" is already
  // logged while the reply is still outstanding.
  EXPECT_EQ(log, std::vector<std::string>{"sent"});
  EXPECT_FALSE(request.isDone());
  int frames = StepUntil([&] { return log.size() == 2; });
  EXPECT_GE(frames, 1);
  EXPECT_EQ(log.back(), "done 200 hello world");
  EXPECT_EQ(request.error(), "");
  EXPECT_FALSE(request.isNetworkError());
  EXPECT_FALSE(request.isHttpError());
}

// Steps frames with no pause between them. A hundred frames of 0.016 s are only 1.6 s of engine
// time and pass far quicker on the clock, so the test holds only if stepping gives a pending
// transfer real time to finish.
TEST_F(WebRequestTest, SimulatedFramesDoNotOutrunALocalFetch) {
  webtest::TestServer server(false);
  auto request = WebRequest::Get(server.url("/big?n=100000"));
  request.SendWebRequest();
  int frames = 0;
  // The cap ends the loop when the request never completes, and the isDone check below then
  // reports the failure.
  while (!request.isDone() && frames < 100) {
    Engine::Step(0.016f);  // back to back, no pause
    ++frames;
  }
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.bytes().size(), 100000u);
}

TEST_F(WebRequestTest, MultipartFormWithABinaryField) {
  webtest::TestServer server(false);
  // 8 signature bytes, 5000 zeros and 6 tail bytes make 5014. The zeros expose code that treats
  // the data as a C string, and the tail starts with the dashes that multipart boundaries also
  // use.
  std::string image = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\0') + "--tail";
  WWWForm form;
  form.AddField("user", "alice");
  form.AddBinaryData("avatar", image, "me.png", "image/png");
  auto request = WebRequest::Post(server.url("/form"), form);
  request.SendWebRequest();
  StepUntil([&] { return request.isDone(); });
  EXPECT_EQ(request.error(), "");
  // The server collects its lines in a sorted map, so avatar comes before user although user was
  // added first. Size and checksum together show that the binary part arrived unchanged.
  EXPECT_EQ(request.text(), "avatar=me.png:image/png:" + std::to_string(image.size()) + ":" +
                                std::to_string(webtest::TestServer::Sum(image)) + "\nuser=alice\n");
  EXPECT_FLOAT_EQ(request.uploadProgress(), 1.0f);
  EXPECT_EQ(request.uploadedBytes(), form.data().size());

  // The older request object posts the same form.
  WWW www(server.url("/form"), form);
  StepUntil([&] { return www.isDone(); });
  EXPECT_EQ(www.text(), request.text());
}

TEST_F(WebRequestTest, DownloadToFileAndTextureReply) {
  webtest::TestServer server(false);
  auto dir = webtest::TempDir("webreq");
  auto file = WebRequest::Get(server.url("/big?n=200000"));
  // The folder "d" does not exist yet: TempDir creates only the outer directory, so the download
  // has to create the rest of the path.
  file.SetDownloadFile((dir / "d" / "big.bin").string());
  file.SendWebRequest();
  StepUntil([&] { return file.isDone(); });
  EXPECT_EQ(file.error(), "");
  EXPECT_EQ(assettest::ReadFile(dir / "d" / "big.bin"), webtest::TestServer::Pattern(200000));

  // Four channels for 3 x 2 pixels, 24 bytes in all.
  std::vector<std::uint8_t> rgba(4 * 3 * 2, 200);
  assettest::WriteFile(dir / "img.png", image_codec::EncodePNG(3, 2, rgba, 4));
  auto tex = WebRequest::GetTexture("file://" + (dir / "img.png").string());
  tex.SendWebRequest();
  StepUntil([&] { return tex.isDone(); });
  ASSERT_NE(tex.texture(), nullptr);
  EXPECT_EQ(tex.texture()->width(), 3);
  EXPECT_EQ(tex.texture(), tex.texture());  // made once
  std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, HttpsAcceptedWithTheTestAuthorityOnly) {
  webtest::TestServer server(true);
  // This request must go out before the authority is set below. The same server and path are used
  // both times, so the bundle alone accounts for the different outcome.
  auto rejected = WebRequest::Get(server.url("/hello"));
  rejected.SendWebRequest();
  StepUntil([&] { return rejected.isDone(); });
  EXPECT_TRUE(rejected.isNetworkError());
  // rfind with position 0 equals 0 only when the text starts with the prefix, so details after it
  // may vary. The other error checks use the same idiom.
  EXPECT_EQ(rejected.error().rfind("Unable to complete SSL connection", 0), 0u) << rejected.error();
  EXPECT_EQ(rejected.text(), "");

  Settings::Set("web.caBundle", webtest::Certificates().caCert);
  auto accepted = WebRequest::Get(server.url("/hello"));
  accepted.SendWebRequest();
  StepUntil([&] { return accepted.isDone(); });
  EXPECT_EQ(accepted.error(), "");
  EXPECT_EQ(accepted.text(), "hello world");
}

TEST_F(WebRequestTest, FailuresAreErrorTextAndStillComplete) {
  webtest::TestServer server(false);
  std::string closed = "http://127.0.0.1:" + std::to_string(webtest::ClosedPort()) + "/";
  struct Case {
    std::string url;
    long code;
    std::string errorStart;
  } cases[] = {
      {server.url("/missing"), 404, "HTTP/1.1 404 Not Found"},
      {server.url("/drop"), 200, "Connection lost before the reply was complete"},
      {closed, 0, "Cannot connect to destination host"},
      {"ftp://127.0.0.1/x", 0, "Unsupported URL scheme"},
  };
  // Everything is started before anything is waited for, so all cases run concurrently. WWW has no
  // separate send call: constructing it starts the transfer.
  std::vector<WebRequest> requests;
  std::vector<WWW> olds;
  for (const auto& c : cases) {
    requests.push_back(WebRequest::Get(c.url));
    requests.back().SendWebRequest();
    olds.emplace_back(c.url);
  }
  StepUntil([&] {
    for (auto& r : requests)
      if (!r.isDone()) return false;
    for (auto& w : olds)
      if (!w.isDone()) return false;
    return true;
  });
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].url);
    EXPECT_EQ(requests[i].error().rfind(cases[i].errorStart, 0), 0u) << requests[i].error();
    EXPECT_EQ(olds[i].error().rfind(cases[i].errorStart, 0), 0u) << olds[i].error();
    // Code 0 marks the cases where no HTTP reply arrived, and they skip this check. The dropped
    // reply still has 200, because its status line came before the connection closed.
    if (cases[i].code) {
      EXPECT_EQ(requests[i].responseCode(), cases[i].code);
    }
    // Progress ends at 1 for failures too, so code that waits on progress does not hang.
    EXPECT_FLOAT_EQ(requests[i].downloadProgress(), 1.0f);
    EXPECT_EQ(olds[i].assetBundle(), nullptr);
    EXPECT_EQ(olds[i].texture(), nullptr);
  }
  EXPECT_TRUE(requests[0].isHttpError());
  EXPECT_TRUE(requests[2].isNetworkError());
}

// The request's limits reach its transfer: schemes of the address and of redirects, the connect
// timeout and the low-speed limit.
TEST_F(WebRequestTest, SchemeAndStallLimits) {
  webtest::TestServer https(true), http(false);
  webtest::SilentServer silent;
  // Set before any request is sent, since the cases that reach the HTTPS server need its authority
  // to get as far as the redirect.
  Settings::Set("web.caBundle", webtest::Certificates().caCert);
  struct Case {
    const char* what;
    std::string url;
    std::function<void(WebRequest&)> limit;
    std::string errorStart;  // empty = success
  } cases[] = {
      {"redirect to http refused", https.url("/redirect?to=" + http.url("/hello")),
       [](WebRequest& r) { r.SetRedirectSchemes("https"); }, "Redirect refused"},
      {"http address refused", http.url("/hello"), [](WebRequest& r) { r.SetAllowedSchemes("https"); },
       "Unsupported URL scheme"},
      {"https only, redirect to https", https.url("/redirect?to=" + https.url("/hello")),
       [](WebRequest& r) {
         r.SetAllowedSchemes("https");
         r.SetRedirectSchemes("https");
       },
       ""},
      {"silent handshake", "https://127.0.0.1:" + std::to_string(silent.port()) + "/", [](WebRequest& r) { r.setConnectTimeout(1); },
       "Request timeout"},
      {"trickle", http.url("/trickle?n=100000&ms=50"), [](WebRequest& r) { r.SetLowSpeedLimit(1024, 1); },
       "Request timeout"},
  };
  std::vector<WebRequest> requests;
  for (const auto& c : cases) {
    requests.push_back(WebRequest::Get(c.url));
    // Limits go on between creation and sending, because sending starts the transfer they apply
    // to. The trickle delivers a byte every 50 ms, about 20 bytes per second, far under its 1024
    // limit.
    c.limit(requests.back());
    requests.back().SendWebRequest();
  }
  StepUntil([&] {
    for (auto& r : requests)
      if (!r.isDone()) return false;
    return true;
  });
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    ASSERT_TRUE(requests[i].isDone());
    if (cases[i].errorStart.empty()) {
      EXPECT_EQ(requests[i].error(), "");
      EXPECT_EQ(requests[i].text(), "hello world");
    } else {
      EXPECT_EQ(requests[i].error().rfind(cases[i].errorStart, 0), 0u) << requests[i].error();
    }
  }
  // Refused requests must never arrive at all: the first two cases stop before contacting this
  // server and the third stays on HTTPS. A refusal made only after the fetch would raise the
  // count.
  EXPECT_EQ(http.requests(), 1) << "only the trickle reached the plain server";
  EXPECT_EQ(requests[3].connectTimeout(), 1);
}

TEST_F(WebRequestTest, ProgressRisesToOne) {
  webtest::TestServer server(false);
  WWW www(server.url("/big?n=3000000"));
  float last = 0.0f;
  // The predicate doubles as a sampler: each evaluation compares progress with the previous value,
  // so a single step backwards fails the test.
  StepUntil([&] {
    float p = www.progress();
    EXPECT_GE(p, last);
    last = p;
    return www.isDone();
  });
  EXPECT_FLOAT_EQ(www.progress(), 1.0f);
  EXPECT_EQ(www.bytes().size(), 3000000u);
}

TEST_F(WebRequestTest, FiftyConcurrentRequestsCompleteWhileFramesRun) {
  webtest::TestServer server(false);
  std::vector<WebRequest> requests;
  for (int i = 0; i < 50; ++i) {
    // Sizes run from 1000 to 1049 bytes, all different, so a reply delivered to the wrong request
    // shows up in the comparison below.
    requests.push_back(WebRequest::Get(server.url("/big?n=" + std::to_string(1000 + i))));
    requests.back().SendWebRequest();
  }
  std::int64_t before = Engine::frameIndex();
  StepUntil([&] {
    for (auto& r : requests)
      if (!r.isDone()) return false;
    return true;
  });
  EXPECT_GT(Engine::frameIndex(), before);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(requests[i].error(), "") << i;
    EXPECT_EQ(requests[i].bytes(), webtest::TestServer::Pattern(1000 + i)) << i;
  }
}

// Both outputs are references and must outlive the coroutine. The bundle is stored before the
// frame number, so a caller that sees doneFrame change can already read the bundle. The WWW object
// is local to the coroutine, and the test goes on using the bundle after it has ended.
Routine LoadBundleThroughWww(std::string url, AssetBundle*& out, std::int64_t& doneFrame) {
  WWW www(url);
  co_await www;
  out = www.assetBundle();
  doneFrame = Engine::frameIndex();
}

TEST_F(WebRequestTest, OlderRequestGivesABundleFromAFileUrl) {
  auto dir = webtest::TempDir("wwwbundle");
  ZipWriter zip;
  // The manifest lists the asset under its full path, while the lookup below uses only the file
  // name "hello.txt".
  zip.Add("bundle.json", R"({"name":"b.unity3d","assets":[{"name":"assets/a/hello.txt","type":"TextAsset"}]})");
  zip.Add("assets/a/hello.txt", "hi there");
  zip.WriteFile((dir / "b.unity3d").string());
  AssetBundle* bundle = nullptr;
  // -1 is never a real frame index here, so it stands for "not finished".
  std::int64_t doneFrame = -1;
  auto* runner = MakeRunner();
  Frames(1);
  std::int64_t started = Engine::frameIndex();
  runner->StartCoroutine(LoadBundleThroughWww("file://" + (dir / "b.unity3d").string(), bundle, doneFrame));
  EXPECT_EQ(doneFrame, -1);  // never inside the call
  StepUntil([&] { return doneFrame >= 0; });
  EXPECT_GE(doneFrame, started);
  ASSERT_NE(bundle, nullptr);
  auto* text = bundle->LoadAsset<TextAsset>("hello.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hi there");
  std::filesystem::remove_all(dir);
}

}  // namespace
