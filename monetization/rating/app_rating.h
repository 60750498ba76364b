// AppRating: the store's in-app review flow (platform/store_review.h). It asks for a review ticket
// at start, and a launch uses it up (asking again first when there is none); when the store cannot
// give a flow, the app's store listing page opens instead. One live instance, kept across scene
// loads. Store answers may come on any thread; the routines read them on the main thread.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/store_review.h"

namespace monetization {

class AppRating final : public engine::Component {
 public:
  // The store listing page; the app's identifier is appended.
  static constexpr const char* kStoreListingUrl = "https://play.google.com/store/apps/details?id=";

  static AppRating* instance();

  // Asks for a review ticket again.
  void Init();
  // Launches the review flow.
  void RateAndReview();
  // The listing page of this app (kStoreListingUrl + the app identifier).
  std::string StoreListingAddress() const;

  void Start() override;
  void OnDestroy() override;

  bool HasReviewInfo() const { return _playReviewInfo.has_value(); }

 private:
  struct Manager {};  // the review client: created on first use, holds nothing in this build
  engine::Routine InitReview(bool force);
  engine::Routine LaunchReview();
  void OpenStorePage();

  std::unique_ptr<Manager> _reviewManager;
  std::optional<store_review::ReviewInfo> _playReviewInfo;
  engine::RoutineHandle request_routine_;
  static inline engine::Ref<AppRating> instance_;
};

}  // namespace monetization
