// The statistics of the balance report: a proportion's confidence interval, the test of two
// proportions, the correction of many p-values, and a sample's distribution. Plain functions on
// counts and values; two-sided tests throughout; no outside library.
#pragma once
#include <string>
#include <vector>

namespace sim::stats {

struct Interval {
  double low = 0, high = 0;
};

// 95% Wilson score interval for `successes` of `trials` (0..1 when there are no trials). Unlike the
// normal approximation it stays inside 0..1 and is honest at 0% and 100%.
Interval Wilson95(int successes, int trials);

// Two-sided p-value of Fisher's exact test on the 2x2 table [[a, b], [c, d]]: the probability, with
// the margins fixed, of a table at most as likely as the one seen.
double FisherExact(int a, int b, int c, int d);

// Two-sided p-value of the pooled two-proportion z test of x1/n1 against x2/n2.
double TwoProportionZ(int x1, int n1, int x2, int n2);

// The test a designer can trust for the counts at hand: Fisher's exact when any expected cell is
// under 5 (where the z test's normal approximation is poor), the z test otherwise.
struct Comparison {
  std::string test;  // "fisher" or "z"
  double p = 1;
};
Comparison CompareProportions(int x1, int n1, int x2, int n2);

// Holm's step-down correction: the adjusted p-values, in the order given, controlling the chance
// of any false difference across all of them.
std::vector<double> Holm(const std::vector<double>& p);

// Linearly interpolated quantile (q in 0..1) of sorted values; 0 when empty.
double Quantile(const std::vector<double>& sorted, double q);

}  // namespace sim::stats
