// Panels that come due together take the screen one at a time, in the order they asked, each when
// the one before is closed; a panel gone with its scene is skipped. Real engine and objects.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace engine {
namespace {

class QueuedPanelTest : public ::testing::Test {
 protected:
  QueuedPanel& Panel(const std::string& name) {
    GameObject& o = engine_.CreateObject(name);
    QueuedPanel& p = o.AddComponent<QueuedPanel>();
    o.SetActive(false);
    return p;
  }
  std::string Shown() const {
    std::string out;
    for (GameObject* o : engine_.Roots())
      if (o->ActiveInHierarchy()) out += o->Name() + ";";
    return out;
  }
  Engine engine_;
};

TEST_F(QueuedPanelTest, PanelsDueTogetherShowOneAfterAnotherInTheOrderTheyAsked) {
  QueuedPanel& welcome = Panel("Welcome");
  QueuedPanel& gift = Panel("Gift");
  QueuedPanel& rating = Panel("Rating");
  gift.Open();
  rating.Open();
  welcome.Open();
  gift.Open();  // asking again changes nothing
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(Shown(), "Gift;");
  gift.Owner().SetActive(false);
  EXPECT_EQ(Shown(), "Rating;");
  rating.Owner().SetActive(false);
  EXPECT_EQ(Shown(), "Welcome;");
  welcome.Owner().SetActive(false);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(QueuedPanel::Up(), nullptr);
  welcome.Open();  // the screen is free: at once
  EXPECT_EQ(Shown(), "Welcome;");
}

TEST_F(QueuedPanelTest, AWaitingPanelThatIsDestroyedIsSkipped) {
  QueuedPanel& first = Panel("First");
  QueuedPanel& gone = Panel("Gone");
  QueuedPanel& last = Panel("Last");
  first.Open();
  gone.Open();
  last.Open();
  engine_.Destroy(gone.Owner());
  engine_.Frame(1.0f / 60);
  first.Owner().SetActive(false);
  EXPECT_EQ(Shown(), "Last;");
}

}  // namespace
}  // namespace engine
