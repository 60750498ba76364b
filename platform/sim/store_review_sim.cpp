// The review flow stand-in: answers at once on the caller's thread. Each request hands out a new
// ticket; a launch with a ticket that was never handed out, or was used already, is refused as the
// store refuses it.
#include "platform/sim/store_review_sim.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/log.h"
#include "platform/sim/script.h"
#include "platform/store_review.h"

namespace sim {
namespace {

// Simulates a store's review flow with one process-wide state behind a mutex. The setters and the
// script action choose how later requests and launches end. A request hands out a ticket, a launch
// uses it up, and both record the call. Each reports its result through the callback once the lock
// is released.
struct ReviewState {
  bool request_fails = false;
  ReviewLaunchOutcome launch = ReviewLaunchOutcome::Shown;
  uint64_t next_ticket = 1;
  // Tickets handed out and not yet launched.
  std::set<uint64_t> open_tickets;
  // Grows with every request and launch, failed ones included, until the state is reset.
  std::vector<ReviewCall> calls;
};

std::mutex review_mutex;
// Returns a reference to the shared state, so callers hold review_mutex for as long as they use
// it.
ReviewState& State() {
  static ReviewState state;
  return state;
}

}  // namespace

void SetReviewRequestFails(bool fails) {
  std::lock_guard lock(review_mutex);
  State().request_fails = fails;
}

void SetReviewLaunchOutcome(ReviewLaunchOutcome outcome) {
  std::lock_guard lock(review_mutex);
  State().launch = outcome;
}

std::vector<ReviewCall> ReviewCalls() {
  std::lock_guard lock(review_mutex);
  // The copy is made under the lock, so the caller can read it while other threads add calls.
  return State().calls;
}

void ResetStoreReviewSim() {
  std::lock_guard lock(review_mutex);
  // Also forgets the open tickets and starts numbering from 1 again.
  State() = ReviewState{};
}

void AddStoreReviewScriptActions(ScriptActions& actions) {
  actions.Add(
      "review",
      [](const nlohmann::json& s) -> std::string {
        const nlohmann::json& v = s["review"];
        return v == "shown" || v == "dismissed" || v == "error" || v == "request_error"
                   ? ""
                   : "\"review\" is \"shown\", \"dismissed\", \"error\" or \"request_error\"";
      },
      [](engine::Engine&, const nlohmann::json& s) {
        const nlohmann::json& v = s["review"];
        // Any other word also ends an earlier "request_error". That word in turn leaves the launch
        // outcome alone, so a "dismissed" set before it still holds for launches.
        SetReviewRequestFails(v == "request_error");
        if (v != "request_error")
          SetReviewLaunchOutcome(v == "dismissed" ? ReviewLaunchOutcome::Dismissed
                                 : v == "error"   ? ReviewLaunchOutcome::Error
                                                  : ReviewLaunchOutcome::Shown);
      });
}

}  // namespace sim

namespace store_review {

std::string ReviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    case ReviewErrorCode::InternalError: return "InternalError";
  }
  // Reached only by a value outside the named codes, which is shown as its number.
  return std::to_string(static_cast<int>(code));
}

void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewInfo)> on_done) {
  ReviewErrorCode error = ReviewErrorCode::NoError;
  ReviewInfo info;
  {
    std::lock_guard lock(sim::review_mutex);
    sim::ReviewState& st = sim::State();
    // A failing request uses up no number, and the callback gets the info as it was default-built.
    if (st.request_fails) {
      error = ReviewErrorCode::PlayStoreNotFound;
    } else {
      // The first successful request gets 1 and the next gets 2.
      info.ticket = st.next_ticket++;
      st.open_tickets.insert(info.ticket);
    }
    st.calls.push_back({sim::ReviewCall::Kind::Request, error != ReviewErrorCode::NoError, ""});
  }
  engine::LogInfo("store_review", "request: " + ReviewErrorName(error));
  // Called outside the lock, because a callback may launch the review at once and that locks the
  // same non-recursive mutex.
  if (on_done) on_done(error, info);
}

void LaunchReviewFlow(ReviewInfo info, std::function<void(ReviewErrorCode)> on_done) {
  ReviewErrorCode error = ReviewErrorCode::NoError;
  std::string outcome;
  {
    std::lock_guard lock(sim::review_mutex);
    sim::ReviewState& st = sim::State();
    // Erasing both tests and spends the ticket: launching ticket 1 twice finds it once, then
    // erases nothing and is refused. The ticket is spent even if the launch then ends in an error.
    if (st.open_tickets.erase(info.ticket) == 0) {
      error = ReviewErrorCode::InvalidRequest;
    } else if (st.launch == sim::ReviewLaunchOutcome::Error) {
      error = ReviewErrorCode::InternalError;
    }
    // A dismissed review still reports NoError, so only the recorded call and the log tell it from
    // a shown one.
    outcome = error != ReviewErrorCode::NoError                   ? "error"
              : st.launch == sim::ReviewLaunchOutcome::Dismissed ? "dismissed"
                                                                 : "shown";
    st.calls.push_back({sim::ReviewCall::Kind::Launch, error != ReviewErrorCode::NoError, outcome});
  }
  engine::LogInfo("store_review", "launch: " + outcome);
  if (on_done) on_done(error);
}

}  // namespace store_review
