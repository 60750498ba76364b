// The rating pop-up (shipped template) and the in-app review flow against the review stand-in.
#include <gtest/gtest.h>

#include "monetization/connectivity/startup_fixture.h"
#include "monetization/rating/app_rating.h"
#include "monetization/rating/fake_rating.h"
#include "platform/engine/pointer.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_button.h"

namespace monetization::test {
namespace {

constexpr float kDt = 0.1f;
// The fallback test expects this address without setting the device's identifier, so the fixture's
// identifier and the one at the end here have to agree.
constexpr const char* kListing = "https://play.google.com/store/apps/details?id=com.example.donutrunner";

class RatingTest : public StartupTest {
 protected:
  // The two frames let both components start and the first ticket request be answered; the failure
  // test reads HasReviewInfo straight after this returns. The returned reference is good only
  // until Drop.
  FakeRating& MakeRating() {
    root_ = eng_.Instantiate("templates/monetization/rating");
    review_root_ = eng_.Instantiate("templates/monetization/app_rating");
    EXPECT_NE(root_, nullptr);
    EXPECT_NE(review_root_, nullptr);
    eng_.Frame(kDt);
    eng_.Frame(kDt);
    return *root_->GetComponent<FakeRating>();
  }
  // A review component left over from the previous pass would win over the next one, as the last
  // test shows, so both objects go and a frame runs before new ones are made.
  void Drop() {
    if (root_) eng_.Destroy(*root_);
    if (review_root_) eng_.Destroy(*review_root_);
    root_ = review_root_ = nullptr;
    eng_.Frame(kDt);
  }
  // A failed ASSERT leaves only this helper: the calling test records the failure and carries on.
  void Click(const std::string& path) {
    engine::Transform* t = root_->Xform().Find(path);
    ASSERT_NE(t, nullptr) << path;
    ASSERT_TRUE(engine::ClickObject(t->Owner())) << path;
  }
  static int Count(sim::ReviewCall::Kind kind) {
    int n = 0;
    for (const auto& c : sim::ReviewCalls()) n += c.kind == kind;
    return n;
  }
  engine::GameObject* root_ = nullptr;
  engine::GameObject* review_root_ = nullptr;
};

TEST_F(RatingTest, StarsAboveThreeGoOnToTheInAppReviewOnce) {
  for (int stars = 1; stars <= 5; ++stars) {
    SCOPED_TRACE(stars);
    Store().DeleteAll();
    sim::ResetStoreReviewSim();
    sim::EventLog::Instance().ClearMemory();
    FakeRating& rating = MakeRating();
    rating.ShowFakeRatingPanel();
    ASSERT_TRUE(rating.Popup->ActiveSelf());
    EXPECT_FALSE(rating.Submit->Owner().ActiveSelf()) << "no submit before a star is chosen";
    Click("Popup/Box/Stars/Star" + std::to_string(stars));
    EXPECT_EQ(rating.StarsCount, stars);
    // Choosing star 3 lights indices 0 to 2 and leaves 3 and 4 dark.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rating.stars[i]->ActiveSelf(), i < stars) << "star " << i + 1;
    Click("Popup/Box/Submit");
    rating.SubmitRating();  // a second submission (the pop-up is gone, so only from code) changes nothing
    for (int i = 0; i < 3; ++i) eng_.Frame(kDt);

    EXPECT_EQ(FakeRating::onetime(), 1);
    EXPECT_EQ(FakeRating::Rating(), stars);
    EXPECT_FALSE(rating.Popup->ActiveSelf());
    // For four stars the pieces join to {"Rate":"4"}: the number is reported as a string. The
    // count of 1 also shows that the second SubmitRating sent nothing.
    EXPECT_EQ(Reported("Extras", R"({"Rate":")" + std::to_string(stars) + "\"}"), 1);
    EXPECT_EQ(Count(sim::ReviewCall::Kind::Launch), stars > 3 ? 1 : 0);
    EXPECT_EQ(Count(sim::ReviewCall::Kind::Request), 1) << "the ticket fetched at start serves the launch";
    EXPECT_TRUE(sim::OpenedUrls().empty());

    // Once a rating is submitted the panel stays closed. The DeleteAll at the top of the next pass
    // is what lets it open again.
    rating.ShowFakeRatingPanel();
    EXPECT_FALSE(rating.Popup->ActiveSelf()) << "offered until submitted once";
    Drop();
  }
}

TEST_F(RatingTest, ZeroStarsFromCodeIsReportedAsZero) {
  FakeRating& rating = MakeRating();
  // Called directly because the submit button stays hidden until a star is chosen, so the count is
  // still zero.
  rating.SubmitRating();
  EXPECT_EQ(Reported("Extras", R"({"Rate":"0"})"), 1);
  EXPECT_EQ(FakeRating::Rating(), 0);
  EXPECT_EQ(Count(sim::ReviewCall::Kind::Launch), 0);
}

TEST_F(RatingTest, ReviewFailuresFallBackToTheStoreListingOnce) {
  const struct {
    const char* name;
    bool request_fails;
    sim::ReviewLaunchOutcome launch;
    int launches;
    // One request is made at start. If that one failed, submitting asks once more, which gives 2
    // in the last row, and only then opens the store page.
    int requests;
    // A dismissed review counts as done; only an error in the launch or the request leads to the
    // store page.
    size_t store_pages;
  } cases[] = {
      {"shown", false, sim::ReviewLaunchOutcome::Shown, 1, 1, 0},
      {"dismissed", false, sim::ReviewLaunchOutcome::Dismissed, 1, 1, 0},
      {"launch error", false, sim::ReviewLaunchOutcome::Error, 1, 1, 1},
      {"request error", true, sim::ReviewLaunchOutcome::Shown, 0, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteAll();
    sim::ResetStoreReviewSim();
    sim::ClearOpenedUrls();
    // Both outcomes have to be set before MakeRating, because the first ticket is requested while
    // the objects start.
    sim::SetReviewRequestFails(c.request_fails);
    sim::SetReviewLaunchOutcome(c.launch);
    FakeRating& rating = MakeRating();
    AppRating* review = AppRating::instance();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->HasReviewInfo(), !c.request_fails);
    rating.Rate(5);
    rating.SubmitRating();
    for (int i = 0; i < 3; ++i) eng_.Frame(kDt);
    EXPECT_EQ(Count(sim::ReviewCall::Kind::Launch), c.launches);
    EXPECT_EQ(Count(sim::ReviewCall::Kind::Request), c.requests);
    ASSERT_EQ(sim::OpenedUrls().size(), c.store_pages);
    if (c.store_pages) { EXPECT_EQ(sim::OpenedUrls()[0], kListing); }
    EXPECT_FALSE(review->HasReviewInfo()) << "a ticket serves one launch";
    Drop();
  }
}

// The listing address is built from the device's app identifier: one that is not a package name
// (a line break, an '@' that would move the host, a path) opens nothing.
TEST_F(RatingTest, TheStoreListingOpensOnlyForAPackageNameIdentifier) {
  // The refused identifiers break the package-name form in different places, one of them only in
  // its last character, so a check of the beginning alone would not satisfy the table.
  const struct {
    const char* id;
    bool opens;
  } cases[] = {
      {"com.example.donutrunner", true},
      {"com.example.donutrunner\r\nX-Injected: 1", false},
      {"com.example\n", false},
      {"x@evil.example", false},
      {"com.example/../../login", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Store().DeleteAll();
    sim::ResetStoreReviewSim();
    sim::ClearOpenedUrls();
    // Without a failing request the review would launch and no page would open even for the good
    // identifier.
    sim::SetReviewRequestFails(true);
    eng_.GetDevice().app_identifier = c.id;
    FakeRating& rating = MakeRating();
    rating.Rate(5);
    rating.SubmitRating();
    for (int i = 0; i < 3; ++i) eng_.Frame(kDt);
    EXPECT_EQ(sim::OpenedUrls().size(), c.opens ? 1u : 0u);
    if (c.opens) { EXPECT_EQ(sim::OpenedUrls()[0], kListing); }
    Drop();
  }
}

TEST_F(RatingTest, SecondLaunchAsksForANewTicket) {
  MakeRating();
  AppRating* review = AppRating::instance();
  // This launch spends the ticket fetched at start; the one after the frame finds none and has to
  // request its own, which makes two of each.
  review->RateAndReview();
  eng_.Frame(kDt);
  review->RateAndReview();
  for (int i = 0; i < 3; ++i) eng_.Frame(kDt);
  EXPECT_EQ(Count(sim::ReviewCall::Kind::Request), 2);
  EXPECT_EQ(Count(sim::ReviewCall::Kind::Launch), 2);
  for (const auto& call : sim::ReviewCalls()) EXPECT_FALSE(call.failed);
}

TEST_F(RatingTest, LaterRatingObjectsLeaveOneInstanceOfEach) {
  FakeRating& first = MakeRating();
  AppRating* first_review = AppRating::instance();
  // Held through Ref because the engine may destroy these objects during the frames below; the
  // checks then see an empty reference instead of a stale pointer.
  engine::Ref<engine::GameObject> second_root(eng_.Instantiate("templates/monetization/rating"));
  engine::Ref<engine::GameObject> second_review(eng_.Instantiate("templates/monetization/app_rating"));
  ASSERT_TRUE(second_root);
  eng_.Frame(kDt);
  eng_.Frame(kDt);
  // The newer pop-up takes over; the newer review component goes away with its object.
  EXPECT_EQ(FakeRating::instance(), second_root->GetComponent<FakeRating>());
  EXPECT_EQ(eng_.FindObjectsOfType<FakeRating>().size(), 1u);
  // The older pop-up has been replaced by now, so only its address is compared and the object
  // itself is not touched.
  EXPECT_NE(FakeRating::instance(), &first);
  EXPECT_EQ(AppRating::instance(), first_review);
  EXPECT_FALSE(second_review);
  EXPECT_EQ(eng_.FindObjectsOfType<AppRating>().size(), 1u);
  // The fixture's pointers still name the first pair, so Drop would not reach this object.
  eng_.Destroy(*second_root);
}

}  // namespace
}  // namespace monetization::test
