// The remote difficulty text end to end: a hub that survives scene loads starts Firebase, the game
// scene is loaded before the fetch has landed and again after it, and only the later load copies the
// fetched LvlDif into the stored settings and the catalogue; once stored it no longer changes.
#include "monetization/core/method_invoker.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/remote/firebase_initializer.h"
#include "monetization/remote/firebase_remote.h"
#include "platform/sim/firebase_remote_sim.h"
#include "tests/game/core/core_scene.h"

namespace game::core_test {
namespace {

class RemoteDifficulty : public CoreSceneTest {
 protected:
  RemoteDifficulty() {
    Fresh();
    sim::SetRemoteTiming(sim::RemoteTiming{0, 0, 0, 0, 0});
    monetization::AdsRemoteSettings fetched;
    fetched.LvlDif = "31204";
    sim::SetRemoteServerFile(server_.Write("server.json", json{{"AdsSettings", monetization::ToJson(fetched)}}.dump()));
  }
  ~RemoteDifficulty() override {
    sim::ResetFirebaseRemote();
    monetization::ThreadDispatcher().ExecuteEvents();
    Fresh();
  }

  static void Fresh() {
    sim::ResetFirebaseRemote();
    monetization::MethodInvoker::Clear();
    monetization::ThreadDispatcher().ExecuteEvents();
    monetization::FirebaseRemote::Clear();
    monetization::FirebaseInitializer::hasInitialized = false;
  }

  std::string StoredDifficulty() { return Prefs().GetString("LvlDif"); }
  std::vector<int> Difficulties() {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) out.push_back(Level(i).difficulty);
    return out;
  }

  testing_support::TempDir server_;
};

TEST_F(RemoteDifficulty, ALaterSceneLoadStoresTheFetchedText) {
  // The splash's part: a lasting hub, past its first frame, asked to start the package.
  monetization::AdsManager& hub = engine.CreateObject("AdsManager").AddComponent<monetization::AdsManager>();
  Frames(1);
  hub.Initialize();

  // First load: Firebase has not answered yet; the registered default has no text.
  Load();
  EXPECT_EQ(StoredDifficulty(), "");
  EXPECT_EQ(Difficulties(), (std::vector<int>{5, 5, 5, 5, 5}));

  for (int i = 0; i < 20 && monetization::AdsManager::RemoteSettings().LvlDif.empty(); ++i) {
    sim::WaitForFirebaseIdle();
    Frames(1);
  }
  ASSERT_EQ(monetization::AdsManager::RemoteSettings().LvlDif, "31204");
  EXPECT_EQ(StoredDifficulty(), "");  // nothing copies it before the next load

  // Next load (a retry, a completion...): copied, applied and reported.
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  EXPECT_EQ(monetization::AdsManager::Instance(), &hub);
  EXPECT_EQ(StoredDifficulty(), "31204");
  EXPECT_EQ(Difficulties(), (std::vector<int>{3, 1, 2, 0, 4}));
  const std::vector<std::string> extras = Events("Extras");
  ASSERT_FALSE(extras.empty());
  EXPECT_EQ(extras.back(), R"({"ABTest":"31204"})");

  // Stored once, kept: a later record does not replace it.
  monetization::AdsRemoteSettings later = monetization::AdsManager::RemoteSettings();
  later.LvlDif = "44444";
  monetization::AdsManager::SetRemoteSettings(later);
  ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  EXPECT_EQ(StoredDifficulty(), "31204");
  EXPECT_EQ(Difficulties(), (std::vector<int>{3, 1, 2, 0, 4}));
}

}  // namespace
}  // namespace game::core_test
