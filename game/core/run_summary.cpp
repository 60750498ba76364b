// The launch's closing line.
#include "game/core/run_summary.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/core/game_data.h"
#include "monetization/analytics/analytics_manager.h"

namespace game {
namespace {

// Builds the launch's closing line from one record shared by the whole process. BeginRunSummary
// resets it, NoteLevelStarted appends an entry, and the later notes change only the newest entry,
// doing nothing while there is none. RunSummaryLine reads the record without changing it and adds
// the cash and ad counts as they stand at that moment.
struct Played {
  int level = 0;
  enum class End { None, Completed, Failed } end = End::None;
  std::string reason;
  int revives = 0;
};

struct Record {
  int start_cash = 0;
  std::vector<Played> levels;
};

Record& TheRecord() {
  static Record record;
  return record;
}

// Zero takes the plural too: "0 banners", "1 banner", "2 banners".
std::string Plural(int n, const std::string& one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

std::string AdsSeen() {
  using Format = monetization::AnalyticsManager::AdFormat;
  const std::pair<Format, const char*> shown[] = {
      {Format::AppOpen, "app-open ad"}, {Format::Interstitial, "interstitial"}, {Format::Rewarded, "rewarded video"},
      {Format::Banner, "banner"},       {Format::CollapsibleBanner, "banner"},  {Format::MRec, "rectangle ad"},
      {Format::NativeAd, "native ad"}};
  // A vector rather than a map, so the text keeps the order of the table above.
  std::vector<std::pair<std::string, int>> counts;
  for (const auto& entry : shown) {
    const char* name = entry.second;  // a plain variable: clang 14 cannot capture a structured binding
    const int n = monetization::AnalyticsManager::Impressions(entry.first);
    if (n == 0) continue;
    // Two formats share the name "banner": 2 plain and 1 collapsible impressions add up to "3
    // banners".
    auto same = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
    if (same != counts.end()) same->second += n;
    else counts.emplace_back(name, n);
  }
  if (counts.empty()) return "no ads seen";
  std::string out = "ads seen: ";
  for (size_t i = 0; i < counts.size(); ++i) out += (i ? ", " : "") + Plural(counts[i].second, counts[i].first);
  return out;
}

}  // namespace

void BeginRunSummary() {
  // Cash earned before this call counts as starting cash and stays out of the later difference.
  TheRecord() = {GameData::Coins(), {}};
  monetization::AnalyticsManager::ResetImpressions();
}

void NoteLevelStarted(int visible_level) { TheRecord().levels.push_back({visible_level, Played::End::None, ""}); }

void NoteLevelCompleted() {
  if (!TheRecord().levels.empty()) TheRecord().levels.back().end = Played::End::Completed;
}

void NoteLevelFailed(const std::string& reason) {
  if (TheRecord().levels.empty()) return;
  TheRecord().levels.back().end = Played::End::Failed;
  TheRecord().levels.back().reason = reason;
}

void NoteLevelRevived() {
  if (TheRecord().levels.empty()) return;
  Played& p = TheRecord().levels.back();
  // Lifts the failure, so a level left after a revive reads "not finished"; the old reason stays
  // stored but is printed only for a failed end.
  p.end = Played::End::None;
  ++p.revives;
}

std::string FailReasonText(const std::string& reason) {
  if (reason == "Hurdle") return "hit a hurdle with no donuts left";
  if (reason == "RampFall") return "the last donut fell off the road";
  if (reason == "BeforeAnim" || reason == "FinishAnim") return "the customers turned the donuts down";
  // An unlisted reason is shown as it came, so a new one still appears before it has words here.
  return reason.empty() ? "no reason given" : reason;
}

std::string RunSummaryLine() {
  const Record& r = TheRecord();
  std::string line;
  // The header has no step because the body moves i on by the size of each group.
  for (size_t i = 0; i < r.levels.size();) {
    const Played& p = r.levels[i];
    // Retries that ended the same way read as one entry with a count.
    size_t n = 1;
    // Only neighbouring entries are joined: two "Hurdle" failures in a row on level 3 read "level
    // 3 failed (hit a hurdle with no donuts left) 2 times", but a different result between them
    // keeps them apart.
    while (i + n < r.levels.size() && r.levels[i + n].level == p.level && r.levels[i + n].end == p.end &&
           r.levels[i + n].reason == p.reason && r.levels[i + n].revives == p.revives)
      ++n;
    i += n;
    if (!line.empty()) line += ", ";
    line += "level " + std::to_string(p.level) + " ";
    switch (p.end) {
      case Played::End::Completed: line += "completed"; break;
      case Played::End::Failed: line += "failed (" + FailReasonText(p.reason) + ")"; break;
      case Played::End::None: line += "not finished"; break;
    }
    if (p.revives > 0) line += " after " + Plural(p.revives, "revive");
    if (n > 1) line += " " + std::to_string(n) + " times";
  }
  if (line.empty()) line = "no level played";
  const int cash = GameData::Coins();
  const int earned = cash - r.start_cash;
  // to_string writes a minus itself, so only the plus is added: going from 200 to 150 reads "cash
  // -50 (now 150)".
  line += "; cash " + std::string(earned >= 0 ? "+" : "") + std::to_string(earned) + " (now " + std::to_string(cash) + ")";
  return line + "; " + AdsSeen();
}

}  // namespace game
