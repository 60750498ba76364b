// What a player would say about a launch once it ends: the levels played and how each ended (why,
// when failed), the cash earned and the ads seen. donut-sim prints it as its last line. The level
// flow notes each start and end; the cash is the stored total against the one at BeginRunSummary.
#pragma once
#include <string>

namespace game {

// Forgets the levels noted and takes the stored cash as the launch's starting cash.
void BeginRunSummary();
void NoteLevelStarted(int visible_level);
void NoteLevelCompleted();
void NoteLevelFailed(const std::string& reason);
// A revive after a failure: the level goes on.
void NoteLevelRevived();
// "level 1 completed; cash +180 (now 180); ads seen: 1 banner, 1 interstitial". A level still
// being played reads "level 3 not finished", none at all "no level played".
std::string RunSummaryLine();
// The player's words for a failure reason of the level flow.
std::string FailReasonText(const std::string& reason);

}  // namespace game
