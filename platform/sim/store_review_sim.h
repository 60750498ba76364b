// The in-app review stand-in (platform/store_review.h): what the store does with the next requests
// and launches (a request may fail; a launch is shown, dismissed or fails), and a record of every
// call for tests and scripts. Script step {"review": "shown" | "dismissed" | "error" | "request_error"}.
// Safe from any thread.
#pragma once
#include <string>
#include <vector>

namespace sim {

class ScriptActions;

enum class ReviewLaunchOutcome { Shown, Dismissed, Error };

struct ReviewCall {
  enum class Kind { Request, Launch };
  Kind kind = Kind::Request;
  bool failed = false;
  // Launches: what the user saw ("shown", "dismissed") or "error".
  std::string outcome;
};

void SetReviewRequestFails(bool fails);
void SetReviewLaunchOutcome(ReviewLaunchOutcome outcome);
std::vector<ReviewCall> ReviewCalls();
// Requests succeed, launches are shown, nothing recorded.
void ResetStoreReviewSim();

void AddStoreReviewScriptActions(ScriptActions& actions);

}  // namespace sim
