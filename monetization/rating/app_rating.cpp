// The request and launch routines. A launch whose forced request failed does not go on to launch
// without a ticket: the request already opened the listing page, and a second page would follow.
#include "monetization/rating/app_rating.h"

#include <atomic>
#include <mutex>

#include "monetization/core/debug_ads.h"
#include "platform/outward_address.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace monetization {
namespace {

// One store answer, written on the store's thread and read by a routine.
template <class T>
struct Pending {
  // Guards done and value together. Set stores the value before it raises done, so a routine that
  // has seen Done() return true can read value without the lock.
  std::mutex mutex;
  bool done = false;
  T value{};

  void Set(T v) {
    std::lock_guard lock(mutex);
    value = std::move(v);
    done = true;
  }
  bool Done() {
    std::lock_guard lock(mutex);
    return done;
  }
};

struct RequestAnswer {
  store_review::ReviewErrorCode error = store_review::ReviewErrorCode::NoError;
  store_review::ReviewInfo info;
};

}  // namespace

AppRating* AppRating::instance() { return instance_.Get(); }

void AppRating::Start() {
  // The first component stays the instance. A later one destroys its own object and returns before
  // Init, so it makes no request of its own.
  if (instance() && instance() != this) {
    GetEngine().Destroy(Owner());
    return;
  }
  instance_ = this;
  GetEngine().DontDestroyOnLoad(Owner());
  Init();
}

void AppRating::OnDestroy() {
  // A duplicate destroyed by Start comes through here too and must not clear the reference to the
  // live instance.
  if (instance() == this) instance_ = nullptr;
}

void AppRating::Init() {
  // A request still waiting is stopped, so its late answer cannot store a ticket beside the new
  // routine's.
  StopRoutine(request_routine_);
  request_routine_ = StartRoutine(InitReview(false));
}

void AppRating::RateAndReview() { StartRoutine(LaunchReview()); }

std::string AppRating::StoreListingAddress() const {
  return std::string(kStoreListingUrl) + GetEngine().GetDevice().app_identifier;
}

// The identifier comes from the device profile: one with a line break, an '@' or a path in it
// would make the listing address say something else.
void AppRating::OpenStorePage() {
  const std::string& id = GetEngine().GetDevice().app_identifier;
  if (!outward::IsAppIdentifier(id)) {
    engine::LogWarning("rating", "store listing: refused the app identifier \"" + outward::Printable(id) +
                                     "\" (a package name such as com.example.game)");
    return;
  }
  outward::OpenWebAddress(StoreListingAddress(), "store listing", "rating");
}

engine::Routine AppRating::InitReview(bool force) {
  if (!_reviewManager) _reviewManager = std::make_unique<Manager>();
  // Shared with the callback because the routine may be stopped while the store is still working;
  // the late answer then has valid storage to write to.
  auto answer = std::make_shared<Pending<RequestAnswer>>();
  store_review::RequestReviewFlow([answer](store_review::ReviewErrorCode error, store_review::ReviewInfo info) {
    answer->Set({error, info});
  });
  while (!answer->Done()) co_await engine::NextFrame{};
  if (answer->value.error == store_review::ReviewErrorCode::NoError) {
    engine::LogInfo("rating", "Review Initialized");
    _playReviewInfo = answer->value.info;
  } else {
    DebugAds::LogWarning(DebugTag::InAppReview,
                         "review request failed: " + store_review::ReviewErrorName(answer->value.error));
    // Only a request made for a launch falls back to the listing page; one made by Init fails with
    // a warning alone, and a ticket held from before stays.
    if (force) OpenStorePage();
  }
}

engine::Routine AppRating::LaunchReview() {
  if (!_playReviewInfo) {
    StopRoutine(request_routine_);
    co_await InitReview(true);
    if (!_playReviewInfo) co_return;
  }
  engine::LogInfo("rating", "Launching Review");
  const store_review::ReviewInfo info = *_playReviewInfo;
  // The ticket is copied out and dropped before the launch, so another RateAndReview during the
  // flow asks for a new one instead of reusing it.
  _playReviewInfo.reset();
  auto answer = std::make_shared<Pending<store_review::ReviewErrorCode>>();
  store_review::LaunchReviewFlow(info, [answer](store_review::ReviewErrorCode error) { answer->Set(error); });
  while (!answer->Done()) co_await engine::NextFrame{};
  if (answer->value != store_review::ReviewErrorCode::NoError) {
    DebugAds::LogWarning(DebugTag::InAppReview, "review launch failed: " + store_review::ReviewErrorName(answer->value));
    OpenStorePage();
  }
}

}  // namespace monetization
