/*
 * Runs AvatarBridge against a small HTTP server on the loopback address and follows images from a
 * request or file to the sprite callback, the cache and the writable root. The server answers on
 * its own thread, while results reach the test as it steps frames, so most network tests wait with
 * Until before they check. Counting requests shows when the bridge answered from the cache or a
 * file, or refused a name before going to the network. The later tests replace the server with a
 * simulated picker, an Android activity or a Lua script.
 */
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/file_util.h"
#include "host/engine/core/time.h"
#include "host/engine/platform/screen_buffer.h"
#include "host/phoneos/android_bridge.h"
#include "host/phoneos/image_picker.h"
#include "platform_fixture.h"
#include "src/framework/component_hub.h"
#include "src/platform/avatar_bridge.h"
#include "src/platform/names.h"

namespace shell {
namespace {

namespace pn = platform_names;
namespace fs = std::filesystem;

// The colours depend on the position, so the image isn't uniform. They fit a byte up to 13 by 7
// pixels (12 * 20 = 240, 6 * 40 = 240); beyond that the casts wrap round.
std::string Png(int w, int h) {
  engine::Texture2D* t = engine::Texture2D::Create(w, h, engine::TextureFormat::RGBA32, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, engine::Color32(uint8_t(x * 20), uint8_t(y * 40), 7, 255));
  std::string png = t->EncodeToPNG();
  engine::Object::DestroyImmediate(t, true);
  return png;
}

class AvatarBridgeTest : public testing::PlatformFixture {
 protected:
  // The routes are registered before the server thread starts. The bridge comes last, once the
  // service address it uses is set.
  void SetUp() override {
    PlatformFixture::SetUp();
    AvatarBridge::ResetCallbacks();
    image = Png(8, 4);
    server.Post("/upload0", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      // Keeps the file part for the test to compare: content, file name and type. This is written
      // before the reply goes out, so it is complete when the bridge reports success.
      if (req.has_file(pn::kUploadFieldName)) { auto f = req.get_file_value(pn::kUploadFieldName); uploaded = f.content; uploadedName = f.filename; uploadedType = f.content_type; }
      res.set_content(R"({"status":0})", "application/json");
    });
    server.Post("/upload1", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(R"({"status":1})", "application/json");
    });
    // This reply isn't JSON at all; the next route gives valid JSON that lacks the status field.
    server.Post("/garbage", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content("<html>oops</html>", "text/html");
    });
    server.Post("/nostatus", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(R"({"code":0})", "application/json");
    });
    server.Get("/img.png", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(image, "image/png");
    });
    // url is read when the request arrives, so it may still be empty when this route is
    // registered.
    server.Get("/meta_full", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(R"({"status":0,"kind":"url","path":")" + url + R"(/img.png"})", "application/json");
    });
    // A path of kind "file" is relative and has to be joined to the service address.
    server.Get("/meta_rel", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(R"({"status":0,"kind":"file","path":"img.png"})", "application/json");
    });
    // A local file address, which the bridge must refuse even though the status is 0.
    server.Get("/meta_local", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(R"({"status":0,"kind":"url","path":"file:///etc/hostname"})", "application/json");
    });
    server.Get("/meta_empty", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content("", "application/json");
    });
    // One request per connection, so no idle connection keeps the server busy when TearDown stops
    // it.
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    // A failed ASSERT leaves SetUp before the thread exists; the joinable check in TearDown covers
    // that case.
    ASSERT_GT(port, 0);
    // The loop after this waits until the server runs, so that neither a request nor stop() comes
    // too early.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    url = "http://127.0.0.1:" + std::to_string(port);
    AppConfig::AvatarServiceUrl = url;
    host = MakeHost();
    bridge = host->AddComponent<AvatarBridge>();
    // Lets the component start. Its start-up deletes numbered avatar files, so this has to happen
    // before a test writes its own.
    Frames(1);
  }
  void TearDown() override {
    // The handlers use members of this fixture, so the server thread is stopped and joined before
    // anything else goes.
    server.stop();
    if (thread.joinable()) thread.join();
    AvatarBridge::ResetCallbacks();
    PlatformFixture::TearDown();
  }

  // Steps frames until the flag is set or a limit passes.
  bool Until(const std::function<bool()>& done, int limit = 400) {
    // The condition is tested before each frame and once more at the end, so a result from the
    // last allowed frame still counts.
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
  AvatarBridge::SpriteCallback Keep() {
    // A Ref compares equal to null once its sprite has been destroyed, so a kept entry never
    // passes for a live sprite by mistake.
    return [this](engine::Sprite* s) { got.push_back(engine::Ref<engine::Sprite>(s)); };
  }
  void WriteImage(const std::string& name) { ASSERT_TRUE(engine::files::WriteFile(root + name, image)); }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string url, image, uploaded, uploadedName, uploadedType;
  std::atomic<int> requests{0};
  engine::GameObject* host = nullptr;
  AvatarBridge* bridge = nullptr;
  std::vector<engine::Ref<engine::Sprite>> got;
};

TEST_F(AvatarBridgeTest, UploadWithStatusZeroAndOne) {
  WriteImage("avatar_me.jpg");
  bridge->Upload("avatar_me.jpg", "/upload0", Keep());
  ASSERT_TRUE(Until([&] { return !got.empty(); }));
  EXPECT_EQ(uploaded, image);
  EXPECT_EQ(uploadedName, pn::kUploadFileName);
  EXPECT_EQ(uploadedType, pn::kUploadContentType);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0]->rect().width, 8);
  EXPECT_EQ(got[0]->normalizedPivot().x, 0.5f);
  // The cache is keyed by the full path, not by the bare name.
  EXPECT_EQ(bridge->imageCache().count(root + "avatar_me.jpg"), 1u);

  // Same file, but the server answers status 1: the reply is logged as an error and the callback
  // isn't called, so got stays at one entry.
  bridge->Upload("avatar_me.jpg", "/upload1", Keep());
  ASSERT_TRUE(Until([&] { return Count(engine::LogType::Error, R"({"status":1})") > 0; }));
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(AvatarBridgeTest, MalformedUploadRepliesAreErrorLinesWithoutCallback) {
  WriteImage("avatar_me.jpg");
  bridge->Upload("avatar_me.jpg", "/garbage", Keep());
  bridge->Upload("avatar_me.jpg", "/nostatus", Keep());
  ASSERT_TRUE(Until([&] { return Count(engine::LogType::Error, pn::kBadReplyLog) >= 2; }));
  // Extra frames give a wrongly sent callback time to arrive before its absence is checked.
  Frames(3);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(Count(engine::LogType::Exception), 0);
}

TEST_F(AvatarBridgeTest, FetchByFullAddressRelativePathAndDirect) {
  bridge->FetchImage("avatar_a.jpg", url + "/meta_full", Keep(), false);
  bridge->FetchImage("avatar_b.jpg", url + "/meta_rel", Keep(), false);
  bridge->FetchImage("avatar_c.jpg", url + "/img.png", Keep(), true);
  ASSERT_TRUE(Until([&] { return got.size() == 3; }));
  for (const char* name : {"avatar_a.jpg", "avatar_b.jpg", "avatar_c.jpg"}) {
    std::string bytes;
    ASSERT_TRUE(engine::files::ReadFile(root + name, bytes)) << name;
    EXPECT_EQ(bytes, image) << name;
  }
  // Two requests for each fetch through a description (the JSON, then the image) and one for the
  // direct fetch: 2 + 2 + 1 = 5.
  EXPECT_EQ(requests.load(), 5);

  // A hit answers at once, without a request, and refreshes the entry.
  Frames(2);
  // The two frames before this move the clock on; otherwise the refreshed time could equal the old
  // one.
  float before = bridge->imageCache().at(root + "avatar_a.jpg").lastUse;
  bridge->FetchImage("avatar_a.jpg", url + "/meta_full", Keep(), false);
  // Checked without stepping a frame, which proves that the callback ran inside FetchImage.
  EXPECT_EQ(got.size(), 4u);
  EXPECT_GT(bridge->imageCache().at(root + "avatar_a.jpg").lastUse, before);
  EXPECT_EQ(requests.load(), 5);
}

TEST_F(AvatarBridgeTest, RepliesThatNameNoUsableImage) {
  bridge->FetchImage("avatar_x.jpg", url + "/meta_local", Keep(), false);
  bridge->FetchImage("avatar_y.jpg", url + "/meta_empty", Keep(), false);
  ASSERT_TRUE(Until([&] {
    return Count(engine::LogType::Error, pn::kRefusedAddressLog) == 1 && Count(engine::LogType::Error, pn::kEmptyReplyLog) == 1;
  }));
  Frames(3);
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(fs::exists(root + "avatar_x.jpg"));
  // Parsing alone, without a request: a status other than 0 gives nothing, a "file" path is joined
  // to the service address with a slash, and a "url" path is returned as it is.
  EXPECT_EQ(bridge->ParseUploadReply(R"({"status":2,"kind":"url","path":"http://h/x"})"), std::nullopt);
  EXPECT_EQ(bridge->ParseUploadReply(R"({"status":0,"kind":"file","path":"a/b.png"})"), url + "/a/b.png");
  EXPECT_EQ(bridge->ParseUploadReply(R"({"status":0,"kind":"url","path":"https://cdn/x.png"})"), "https://cdn/x.png");
}

TEST_F(AvatarBridgeTest, ExistingFileLoadsWithoutRequest) {
  WriteImage("avatar_here.jpg");
  // The address given would work, so the count of 0 requests shows that the file on disk was
  // preferred.
  bridge->LoadOrFetch("avatar_here.jpg", url + "/meta_full", Keep(), false);
  ASSERT_TRUE(Until([&] { return !got.empty(); }));
  EXPECT_EQ(requests.load(), 0);
  EXPECT_TRUE(bridge->ImageFileExists("avatar_here.jpg"));
  EXPECT_FALSE(bridge->ImageFileExists("avatar_none.jpg"));
}

TEST_F(AvatarBridgeTest, NamesOutsideTheWritableFolderAreRefused) {
  WriteImage("avatar_me.jpg");
  // A parent step, an absolute path, a climb hidden behind a folder, and an empty name.
  for (const char* name : {"../avatar_me.jpg", "/etc/hostname", "a/../../x.jpg", ""}) {
    SCOPED_TRACE(name);
    bridge->Upload(name, "/upload0", Keep());
    bridge->FetchImage(name, url + "/img.png", Keep(), true);
    bridge->LoadImage(name, Keep());
    EXPECT_FALSE(bridge->ImageFileExists(name));
  }
  bridge->avatar_message("/etc/hostname");
  Frames(5);
  EXPECT_EQ(requests.load(), 0);
  EXPECT_TRUE(got.empty());
  // Four names times three refused calls make 12; the bound is open above because other calls here
  // may log the same line.
  EXPECT_GE(Count(engine::LogType::Error, pn::kRefusedPathLog), 12);
  // From the root, "a/../../x.jpg" would end one level higher.
  EXPECT_FALSE(fs::exists(base + "/x.jpg"));
}

TEST_F(AvatarBridgeTest, CacheEvictionKeepsTheNewestAndDestroysTheEvicted) {
  std::vector<engine::Ref<engine::Sprite>> sprites;
  // Stores 102 sprites. The size grows to 101 at i = 100 and stays there at i = 101, because the
  // last store first evicts one entry.
  for (int i = 0; i <= 101; ++i) {
    engine::Texture2D* t = engine::Texture2D::Create(2, 2);
    engine::Sprite* s = engine::Sprite::Create(t, engine::Rect(0, 0, 2, 2), engine::Vector2(0.5f, 0.5f));
    sprites.emplace_back(s);
    bridge->CacheSprite(root + "avatar_" + std::to_string(i) + ".jpg", s);
    Frames(1);  // each store at a later time
    EXPECT_EQ(bridge->imageCache().size(), std::min<size_t>(i + 1, 101));
  }
  // The 102nd store found 101 entries: the oldest went, 100 of the earlier stayed.
  EXPECT_EQ(bridge->imageCache().count(root + "avatar_0.jpg"), 0u);
  EXPECT_EQ(bridge->imageCache().count(root + "avatar_1.jpg"), 1u);
  EXPECT_EQ(bridge->imageCache().count(root + "avatar_101.jpg"), 1u);
  // Eviction destroys the sprite itself, not just its cache entry; the newer ones must survive.
  EXPECT_TRUE(sprites[0] == nullptr);
  for (int i = 1; i <= 101; ++i) EXPECT_TRUE(sprites[i] != nullptr);

  bridge->ClearImageCache();
  // Gives the destruction of the cleared sprites a frame to take effect before the Ref is checked.
  Frames(1);
  EXPECT_TRUE(bridge->imageCache().empty());
  EXPECT_TRUE(sprites[50] == nullptr);
}

TEST_F(AvatarBridgeTest, StartUpRemovesOnlyItsOwnFiles) {
  // Two names match the pattern of digits between "avatar_" and ".jpg". The others differ by
  // extension, prefix or missing digits and must stay.
  for (const char* name : {"avatar_1.jpg", "avatar_22.jpg", "files.txt", "version.txt", "avatar_1.png",
                           "ui_avatar.unity3d", "main.lua", "avatar_.jpg"})
    ASSERT_TRUE(engine::files::WriteFile(root + name, "x"));
  fs::create_directories(root + "sub");
  ASSERT_TRUE(engine::files::WriteFile(root + "sub/avatar_2.jpg", "x"));
  // The fixture's bridge has already started, so a second one is needed to run the clean-up over
  // these files.
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->AddComponent<AvatarBridge>();
  Frames(1);
  EXPECT_FALSE(fs::exists(root + "avatar_1.jpg"));
  EXPECT_FALSE(fs::exists(root + "avatar_22.jpg"));
  for (const char* name : {"files.txt", "version.txt", "avatar_1.png", "ui_avatar.unity3d", "main.lua",
                           "avatar_.jpg", "sub/avatar_2.jpg"})
    EXPECT_TRUE(fs::exists(root + name)) << name;
}

TEST_F(AvatarBridgeTest, CaptureSaveAndActivityRequest) {
  engine::ScreenBuffer::Resize(64, 32);
  // One colour everywhere, so the pixel checked later doesn't depend on where the captured area
  // lies.
  engine::ScreenBuffer::Fill(engine::Color32(10, 200, 30, 255));
  engine::Texture2D* captured = nullptr;
  bridge->CaptureScreen(4, 4, 16, 8, [&](engine::Texture2D* t) { captured = t; });
  // The capture isn't delivered inside the call; it arrives with the next frame.
  EXPECT_EQ(captured, nullptr);
  Frames(1);
  ASSERT_NE(captured, nullptr);
  EXPECT_EQ(captured->width(), 16);
  EXPECT_EQ(captured->GetPixel(3, 3).g, 200);
  EXPECT_TRUE(bridge->SaveJpg(captured, 80, "avatar_shot.jpg"));
  EXPECT_FALSE(bridge->SaveJpg(captured, 80, "../shot.jpg"));
  std::string bytes;
  ASSERT_TRUE(engine::files::ReadFile(root + "avatar_shot.jpg", bytes));
  // JPEG data starts with the byte 0xFF. The cast matters where char is signed, since the byte
  // would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  engine::Sprite* s = AvatarBridge::TextureToSprite(captured);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->rect().height, 8);

  std::string answer;
  // Off Android the request throws, but the callback is stored before that, so a result delivered
  // afterwards still reaches it.
  EXPECT_THROW(bridge->ActivityRequest([&](const std::string& t) { answer = t; }), std::runtime_error);
  bridge->OnActivityResult("stored anyway");
  EXPECT_EQ(answer, "stored anyway");
}

TEST_F(AvatarBridgeTest, PickedImageReachesTheNewestPickCallback) {
  // iOS: the native picker saves the file and tells the host object, the bridge loads it.
  WriteImage("source.png");
  phoneos::UIImagePickerController::SetPickedImageFile(root + "source.png");
  std::vector<std::string> order;
  // Both picks share one callback slot. The second call replaces the first callback before either
  // image arrives, so both results go to "second".
  bridge->OpenCamera("avatar_pick.jpg", [&](engine::Sprite*) { order.push_back("first"); });
  bridge->OpenAlbum("avatar_pick.jpg", [&](engine::Sprite* s) {
    order.push_back("second");
    got.push_back(engine::Ref<engine::Sprite>(s));
  });
  ASSERT_TRUE(Until([&] { return !got.empty(); }));
  // Until stops at the first result; these frames let the other one in.
  Frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"second", "second"}));
  // The 8 by 4 source comes back at 256 by 128, enlarged 32 times with its proportions kept.
  EXPECT_EQ(got[0]->rect().width, 256);
  EXPECT_EQ(got[0]->rect().height, 128);
  EXPECT_TRUE(fs::exists(root + "avatar_pick.jpg"));
  phoneos::UIImagePickerController::ResetSimulation();

  // Android: the activity is asked with the writable root and the file name.
  engine::Application::setPlatform(engine::RuntimePlatform::Android);
  phoneos::AndroidActivity::Reset();
  bridge->OpenCamera("avatar_a.jpg", Keep());
  // Refused for its path before the activity is asked, so one call is recorded, not two.
  bridge->OpenCamera("../avatar_a.jpg", Keep());
  ASSERT_EQ(phoneos::AndroidActivity::calls().size(), 1u);
  EXPECT_EQ(phoneos::AndroidActivity::calls()[0].method, pn::kAndroidOpenCamera);
  EXPECT_EQ(std::get<std::string>(phoneos::AndroidActivity::calls()[0].arguments[1]), "avatar_a.jpg");
  std::string answer;
  bridge->ActivityRequest([&](const std::string& t) { answer = t; });
  // Takes the route of a real activity result: a message to the host object by name, handled when
  // the next frame runs.
  engine::Engine::PostMessageToObject(names::kHostObject, pn::kOnActivityResult, "done");
  Frames(1);
  EXPECT_EQ(answer, "done");
  phoneos::AndroidActivity::Reset();
}

TEST_F(AvatarBridgeTest, ScriptsUseTheBridgeThroughLua) {
  // The script looks the bridge up as a service, so it must be registered first.
  GameHub::Instance().RegisterComponent(names::kAvatarBridgeKey, bridge);
  WriteImage("avatar_lua.jpg");
  Lua().DoString(R"(
    local b = shell.LuaServices.GetAvatarBridge()
    assert(b:ImageFileExists('avatar_lua.jpg'))
    b:LoadImage('avatar_lua.jpg', function(sprite) loaded = sprite end)
  )");
  // The callback sets a Lua global, and polling it tells when the sprite has loaded.
  ASSERT_TRUE(Until([&] { return !Lua().DoString("return loaded")[0].isNil(); }));
  auto r = Lua().DoString("return loaded.rect.width");
  EXPECT_EQ(r[0].asNumber(), 8);
  // A service that wasn't registered comes back as nil instead of raising an error.
  EXPECT_TRUE(Lua().DoString("return shell.LuaServices.GetSdkManager()")[0].isNil());
  // Removes the entry before the teardown destroys the bridge it points to.
  ComponentHub::UnregisterComponent(names::kAvatarBridgeKey);
}

}  // namespace
}  // namespace shell
