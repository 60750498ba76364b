// Frame-time percentiles.
#include "platform/desktop/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace desktop {
namespace {

// Needs sorted, non-empty samples. For 10 samples, 0.5 gives rank 5 (index 4) and 0.99 gives
// ceil(9.9) = 10, the largest.
double Rank(const std::vector<double>& sorted, double fraction) {
  // Nearest rank: the smallest sample with at least `fraction` of all samples at or below it.
  const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  // Ranks start at 1; the clamp keeps a rank of 0 from wrapping below the first index.
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

// Takes its own copy to sort, so the caller's samples stay in frame order.
Summary Summarise(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  return {Rank(samples, 0.5), Rank(samples, 0.99)};
}

// Both lists grow together, so the size of either is the frame count.
void FrameStats::Add(double logic_ms, double render_ms) {
  logic_.push_back(logic_ms);
  render_.push_back(render_ms);
}

void FrameStats::Print(std::ostream& out) const {
  char line[128];
  out << "stats: frames " << Frames() << "\n";
  // The pairs hold pointers, so the sample lists are copied only once each, by Summarise.
  for (const auto& [name, samples] : {std::pair{"logic_ms", &logic_}, std::pair{"render_ms", &render_}}) {
    const Summary s = Summarise(*samples);
    std::snprintf(line, sizeof line, "stats: %s median %.3f p99 %.3f\n", name, s.median, s.p99);
    out << line;
  }
}

}  // namespace desktop
