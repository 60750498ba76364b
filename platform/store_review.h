// The app store's in-app review flow: request the flow (an opaque review ticket or an error code),
// then launch it with that ticket (done or an error code). Completions may run on any thread. The
// store never says whether the user actually rated, so "done" covers both a shown and a dismissed
// flow. Implementation-neutral; this machine links platform/sim/store_review_sim.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace store_review {

enum class ReviewErrorCode { NoError = 0, PlayStoreNotFound = 1, InvalidRequest = 2, InternalError = 3 };

struct ReviewInfo {
  uint64_t ticket = 0;
};

// Asks the store for a review flow.
void RequestReviewFlow(std::function<void(ReviewErrorCode error, ReviewInfo info)> on_done);
// Shows the flow that info came from; a ticket is good for one launch.
void LaunchReviewFlow(ReviewInfo info, std::function<void(ReviewErrorCode error)> on_done);

std::string ReviewErrorName(ReviewErrorCode code);

}  // namespace store_review
