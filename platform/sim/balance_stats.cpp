// The balance report's statistics; see balance_stats.h.
#include "platform/sim/balance_stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sim::stats {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the 97.5th percentile of the standard normal

double LogChoose(int n, int k) { return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0); }

}  // namespace

Interval Wilson95(int successes, int trials) {
  if (trials <= 0) return {0, 1};
  const double n = trials, p = static_cast<double>(successes) / n, z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = kZ95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double FisherExact(int a, int b, int c, int d) {
  const int row1 = a + b, row2 = c + d, col1 = a + c, n = row1 + row2;
  if (n == 0) return 1;
  // Probability of the table whose top-left cell is x, margins fixed (hypergeometric).
  auto log_p = [&](int x) { return LogChoose(row1, x) + LogChoose(row2, col1 - x) - LogChoose(n, col1); };
  const double seen = log_p(a);
  double p = 0;
  for (int x = std::max(0, col1 - row2); x <= std::min(row1, col1); ++x) {
    const double lp = log_p(x);
    // A relative tolerance, so that tables exactly as likely as the one seen are not lost to rounding.
    if (lp <= seen + 1e-7) p += std::exp(lp);
  }
  return std::min(1.0, p);
}

double TwoProportionZ(int x1, int n1, int x2, int n2) {
  if (n1 <= 0 || n2 <= 0) return 1;
  const double pooled = static_cast<double>(x1 + x2) / (n1 + n2);
  const double se = std::sqrt(pooled * (1 - pooled) * (1.0 / n1 + 1.0 / n2));
  if (se == 0) return 1;  // both all-or-nothing the same way: no difference to see
  const double z = (static_cast<double>(x1) / n1 - static_cast<double>(x2) / n2) / se;
  return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

Comparison CompareProportions(int x1, int n1, int x2, int n2) {
  const int n = n1 + n2, successes = x1 + x2, failures = n - successes;
  bool small = n == 0;
  for (int row : {n1, n2})
    for (int col : {successes, failures})
      if (n > 0 && static_cast<double>(row) * col / n < 5) small = true;
  if (small) return {"fisher", FisherExact(x1, n1 - x1, x2, n2 - x2)};
  return {"z", TwoProportionZ(x1, n1, x2, n2)};
}

std::vector<double> Holm(const std::vector<double>& p) {
  const size_t m = p.size();
  std::vector<size_t> order(m);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
  std::vector<double> adjusted(m);
  double running = 0;  // adjusted values never fall as the raw ones rise
  for (size_t rank = 0; rank < m; ++rank) {
    running = std::max(running, std::min(1.0, static_cast<double>(m - rank) * p[order[rank]]));
    adjusted[order[rank]] = running;
  }
  return adjusted;
}

double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double pos = std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  const auto lo = static_cast<size_t>(std::floor(pos));
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - static_cast<double>(lo));
}

}  // namespace sim::stats
