// The balance report: its figures from the players' records (per level, the funnel, the
// distributions per player, the comparison of two strings), and its page: one self-contained HTML
// file (inline CSS and SVG, no scripts, nothing fetched) with grouped bar charts per level, one
// colour per difficulty string, and the tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "platform/sim/balance.h"
#include "platform/sim/balance_stats.h"

namespace sim {
namespace {

using nlohmann::ordered_json;

// Indexed by a run's position modulo 4, in both the charts and the key at the top of the page. The
// two uses have to stay the same or the key would name the wrong bars; a fifth difficulty string
// takes the first colour again.
const char* kColours[] = {"#2f7ed8", "#e4572e", "#59a14f", "#b07aa1"};

// Replaces the characters one by one in a single pass, so the ampersand of an entity just written
// is not escaped again. It must be applied once per text: a second pass would turn "&lt;" into
// "&amp;lt;". Bytes of multi-byte UTF-8 characters match none of the cases and pass through
// unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The short form of a figure for the page, used for table cells and SVG coordinates alike.
// Trailing zeros go, then a bare point: 2.50 gives "2.5", 10 gives "10.00", then "10.", then "10".
std::string Num(double v) {
  char buf[32];
  // Two decimals, or three significant digits for small figures (a player's ad revenue in USD).
  std::snprintf(buf, sizeof buf, v != 0 && std::fabs(v) < 0.1 ? "%.3g" : "%.2f", v);
  // %.3g switches to an exponent below 0.0001, so 0.00005 comes out as "5e-05". It is then printed
  // again with six decimals, "0.000050", which the stripping below shortens to "0.00005".
  if (std::string(buf).find('e') != std::string::npos) std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  // The zero loop stops at the point, so the zeros of a whole number before it survive: "100.00"
  // becomes "100", not "1".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Rounds to 1/scale: the default keeps four decimals, so 1/3 becomes 0.3333, and 1e6 is passed
// where money or p-values need six.
double Round(double v, double scale = 1e4) { return std::round(v * scale) / scale; }
// A ratio with no cases behind it is reported as 0 instead of NaN or infinity, which JSON cannot
// hold as numbers.
double Rate(double a, double b) { return b > 0 ? Round(a / b) : 0.0; }

// Where a player stopped, and why: the last level it started (0: none).
int LastStarted(const ordered_json& player) {
  // Takes the maximum, so the result does not depend on the order of the level records. A record
  // without an attempt does not count as started.
  int last = 0;
  for (const auto& l : player["levels"])
    if (l["attempts"].get<int>() > 0) last = std::max(last, l["level"].get<int>());
  return last;
}

// The order of the tests decides between reasons that hold together: a player with a failed launch
// is "broken" even if it completed the levels, and one that completed them is "finished" even if
// its quit flag is set. Funnel compares the result with "finished", and the other strings become
// keys in the report.
std::string StopReason(const ordered_json& player, int levels) {
  if (player["broken"].get<bool>()) return "broken";
  if (player["completed"].get<int>() >= levels) return "finished";
  if (player["quit"].get<bool>()) return "quit";
  return "launches";  // still playing when the run's launches per player ran out
}

// Counts per level who got there and who stopped there. With three levels, a player that tried
// levels 1 and 2 and then quit adds one to reached[1] and reached[2] and one to
// stopped[2]["quit"]; a finished player adds to reached but to no stop count.
ordered_json Funnel(const std::vector<ordered_json>& players, int levels) {
  // One slot more than there are levels, so that a level's number is its index. Slot 0 of the stop
  // counts holds the players that started no level.
  std::vector<int> reached(static_cast<size_t>(levels) + 1, 0);
  std::vector<std::map<std::string, int>> stopped(static_cast<size_t>(levels) + 1);
  int finished = 0;
  for (const ordered_json& p : players) {
    for (const auto& l : p["levels"]) {
      const int n = l["level"].get<int>();
      // Records of levels outside the asked range are skipped, since they would index past the
      // vector.
      if (n >= 1 && n <= levels && l["attempts"].get<int>() > 0) ++reached[static_cast<size_t>(n)];
    }
    const std::string reason = StopReason(p, levels);
    if (reason == "finished") {
      ++finished;
      continue;
    }
    // An unfinished player may have started a level beyond the asked ones; the clamp books it on
    // the last row and keeps the index inside the vector.
    ++stopped[static_cast<size_t>(std::min(LastStarted(p), levels))][reason];
  }
  ordered_json funnel = ordered_json::array();
  // Shares are of the whole run, players with broken launches included, so they can be read as one
  // falling curve from level to level.
  const double total = static_cast<double>(players.size());
  for (int n = 0; n <= levels; ++n) {
    int here = 0;
    // The reasons are exclusive per player, so their sum is the number of players that stopped at
    // this level.
    for (const auto& [reason, count] : stopped[static_cast<size_t>(n)]) here += count;
    if (n == 0) {
      if (here == 0) continue;  // players who never started a level: only when launches broke
      funnel.push_back({{"level", 0}, {"reached", players.size()}, {"share", 1.0}, {"stopped", here},
                        {"stop_reasons", stopped[0]}});
      continue;
    }
    funnel.push_back({{"level", n}, {"reached", reached[static_cast<size_t>(n)]},
                      {"share", Rate(reached[static_cast<size_t>(n)], total)}, {"stopped", here},
                      {"stop_reasons", stopped[static_cast<size_t>(n)]}});
  }
  return {{"players", players.size()}, {"finished", finished}, {"levels", funnel}};
}

// A per-player figure as a distribution: quantiles and ten equal bins from 0 to `top` (the
// largest value of every run, so that the runs' bins line up).
ordered_json Distribution(std::vector<double> values, double scale, double top) {
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  ordered_json d = {{"mean", values.empty() ? 0.0 : Round(sum / static_cast<double>(values.size()), scale)}};
  for (const auto& [name, q] : {std::pair{"min", 0.0}, {"p10", 0.1}, {"p25", 0.25}, {"median", 0.5}, {"p75", 0.75},
                                {"p90", 0.9}, {"max", 1.0}})
    d[name] = Round(stats::Quantile(values, q), scale);
  constexpr int kBins = 10;
  // Bins include their lower edge and not their upper one. With top 50, a value of 12 gives 2.4
  // and lands in bin 2, from 10 to 15. The largest value gives exactly 10, which the clamp puts in
  // the last bin; when top is 0 the values all go to bin 0, avoiding a division by zero.
  std::vector<int> counts(kBins, 0);
  for (double v : values)
    ++counts[top > 0 ? static_cast<size_t>(std::min(kBins - 1, static_cast<int>(v / top * kBins))) : 0];
  ordered_json bins = ordered_json::array();
  for (int b = 0; b < kBins; ++b)
    bins.push_back({{"from", Round(top * b / kBins, scale)}, {"to", Round(top * (b + 1) / kBins, scale)},
                    {"players", counts[static_cast<size_t>(b)]}});
  d["bins"] = bins;
  return d;
}

// Per player of a run: cash earned, full-screen ads seen, ad revenue in USD.
struct PerPlayerValues {
  std::vector<double> cash, ads, revenue;
};

PerPlayerValues ValuesPerPlayer(const std::vector<ordered_json>& players) {
  PerPlayerValues out;
  // The names are references to the fields of the returned struct, so pushing to them fills it.
  // The three vectors grow together: index i is the same player in each.
  auto& [cash, ads, revenue] = out;
  for (const ordered_json& p : players) {
    double c = 0, a = 0;
    for (const auto& l : p["levels"]) c += l["cash"].get<double>();
    for (const auto& [k, v] : p["ads"].items()) a += v.get<double>();
    cash.push_back(c);
    ads.push_back(a);
    // The records hold revenue in millionths of a dollar; the division turns it into USD.
    revenue.push_back(p["revenue_micros"].get<double>() / 1e6);
  }
  return out;
}

// The mean ad revenue a player of the run brings through each level, over every player of the
// run (those who stopped earlier bring what they brought by then).
ordered_json RevenueThrough(const std::vector<ordered_json>& players, int levels) {
  // Sums stay in whole micros, so adding many small amounts loses nothing; the conversion to
  // dollars happens once per level on output.
  std::vector<long long> per_level(static_cast<size_t>(levels) + 1, 0);
  for (const ordered_json& p : players)
    for (const auto& l : p["levels"]) {
      const int n = l["level"].get<int>();
      if (n >= 1 && n <= levels) per_level[static_cast<size_t>(n)] += l["revenue_micros"].get<long long>();
    }
  ordered_json out = ordered_json::array();
  long long running = 0;
  for (int n = 1; n <= levels; ++n) {
    // The total runs on from level to level. For two players with 30000 micros on level 1 and
    // 10000 on level 2 together, the figures are 0.015 and then 0.02 USD per player.
    running += per_level[static_cast<size_t>(n)];
    out.push_back({{"level", n},
                   {"usd_per_player", players.empty() ? 0.0 : Round(static_cast<double>(running) / 1e6 /
                                                                         static_cast<double>(players.size()), 1e6)}});
  }
  return out;
}

// The second string against the first, level by level, Holm-corrected across the levels.
ordered_json Compare(const ordered_json& a, const ordered_json& b) {
  ordered_json levels = ordered_json::array();
  std::vector<double> p;
  for (size_t i = 0; i < a["levels"].size(); ++i) {
    const auto& la = a["levels"][i];
    const auto& lb = b["levels"][i];
    // The sample is the players with a record of this level, not the whole run, so it shrinks at
    // later levels as players drop out and the test has less to go on there.
    const int xa = la["first_try"].get<int>(), na = la["players"].get<int>();
    const int xb = lb["first_try"].get<int>(), nb = lb["players"].get<int>();
    const stats::Comparison c = stats::CompareProportions(xa, na, xb, nb);
    // The unrounded p-values are kept for the correction; the rounded ones go to the report only.
    // Holm needs the p-values of the whole family, so the corrected ones are filled in after the
    // loop.
    p.push_back(c.p);
    levels.push_back({{"level", la["level"]}, {"first_try_a", la["first_try_completion"]},
                      {"first_try_b", lb["first_try_completion"]},
                      {"difference", Round(lb["first_try_completion"].get<double>() - la["first_try_completion"].get<double>())},
                      {"test", c.test}, {"p", Round(c.p, 1e6)}});
  }
  const std::vector<double> holm = stats::Holm(p);
  for (size_t i = 0; i < holm.size(); ++i) levels[i]["p_holm"] = Round(holm[i], 1e6);
  return {{"a", a["difficulty"]}, {"b", b["difficulty"]}, {"levels", levels}};
}

}  // namespace

// Makes a row for each level from 1 to `levels`, whether or not it was played. Rates divide by the
// players with a record of that level, so a low completion rate speaks of the level itself and not
// of those who left before it; Funnel shows the latter.
ordered_json SummariseLevels(const std::vector<ordered_json>& players, int levels) {
  ordered_json out = ordered_json::array();
  for (int n = 1; n <= levels; ++n) {
    int started = 0, attempts = 0, first_try = 0, completed = 0, fails = 0, revives = 0;
    long long cash = 0, revenue = 0;
    // Sorted maps, so the keys come out in the same order whichever player brought them first, and
    // the report's bytes do not depend on it.
    std::map<std::string, int> reasons, ads, offers;
    for (const ordered_json& p : players)
      for (const auto& l : p["levels"]) {
        if (l["level"] != n) continue;
        ++started;
        attempts += l["attempts"].get<int>();
        first_try += l["first_try"].get<bool>() ? 1 : 0;
        completed += l["completed"].get<bool>() ? 1 : 0;
        fails += l["fails"].get<int>();
        revives += l["revives"].get<int>();
        cash += l["cash"].get<int>();
        revenue += l["revenue_micros"].get<long long>();
        for (const auto& [k, v] : l["fail_reasons"].items()) reasons[k] += v.get<int>();
        for (const auto& [k, v] : l["ads"].items()) ads[k] += v.get<int>();
        for (const auto& [k, v] : l["offers"].items()) offers[k] += v.get<int>();
      }
    // The interval is computed from the counts, not from the rounded rate. Few players give a wide
    // one, which the first-try chart draws as a long whisker.
    const stats::Interval ci = stats::Wilson95(first_try, started);
    // A failure at the finish restarts the level by itself: only the others offer a revive.
    int revive_offers = fails;
    // Looks the reasons up with find, because operator[] would add zero entries to the map that is
    // reported below. With 10 fails, of which 3 are FinishAnim and 1 BeforeAnim, 6 offers remain;
    // 3 revives then give a rate of 0.5.
    for (const char* at_finish : {"FinishAnim", "BeforeAnim"})
      if (const auto it = reasons.find(at_finish); it != reasons.end()) revive_offers -= it->second;
    out.push_back({{"level", n}, {"players", started}, {"attempts", attempts},
                   {"first_try_completion", Rate(first_try, started)}, {"completion", Rate(completed, started)},
                   {"fails", fails}, {"fail_reasons", reasons},
                   {"mean_cash", Rate(static_cast<double>(cash), completed)}, {"ads", ads},
                   {"revive_rate", Rate(revives, revive_offers)}, {"first_try", first_try},
                   {"first_try_low", Round(ci.low)}, {"first_try_high", Round(ci.high)},
                   {"revenue_usd", Round(static_cast<double>(revenue) / 1e6, 1e6)}, {"offers", offers}});
  }
  return out;
}

// Works in two passes: the largest value of each per-player figure must be known over the runs
// together before the first distribution is binned. `players` runs parallel to `difficulties`, one
// list per string, and settings must hold "levels".
ordered_json BuildReport(const ordered_json& settings, const std::vector<std::string>& difficulties,
                         const std::vector<std::vector<ordered_json>>& players) {
  const int levels = settings["levels"].get<int>();
  ordered_json report;
  report["settings"] = settings;
  report["runs"] = ordered_json::array();
  std::vector<PerPlayerValues> values;
  double top[3] = {0, 0, 0};
  for (const auto& list : players) {
    values.push_back(ValuesPerPlayer(list));
    size_t i = 0;
    // The order of the three figures fixes the meaning of top[0] to top[2], which the Distribution
    // calls below rely on.
    for (const auto* figure : {&values.back().cash, &values.back().ads, &values.back().revenue}) {
      for (double v : *figure) top[i] = std::max(top[i], v);
      ++i;
    }
  }
  for (size_t d = 0; d < difficulties.size(); ++d) {
    ordered_json run = {{"difficulty", difficulties[d].empty() ? "(content)" : difficulties[d]}};
    run["levels"] = SummariseLevels(players[d], levels);
    run["funnel"] = Funnel(players[d], levels);
    run["per_player"] = {{"cash", Distribution(values[d].cash, 1e4, top[0])},
                         {"ads", Distribution(values[d].ads, 1e4, top[1])},
                         {"revenue_usd", Distribution(values[d].revenue, 1e6, top[2])}};
    run["revenue_through_level"] = RevenueThrough(players[d], levels);
    run["players"] = players[d];
    report["runs"].push_back(std::move(run));
  }
  // A comparison needs exactly two runs; with one, or with three or more, the key is left out and
  // the page checks for it. It comes after the loop because Compare reads the finished level
  // summaries.
  if (report["runs"].size() == 2) report["comparison"] = Compare(report["runs"][0], report["runs"][1]);
  return report;
}

namespace {

// Averages over the players that have a record of the level and returns 0 when there are none, so
// the chart gets a finite height.
double AdsPerPlayer(const ordered_json& level) {
  double ads = 0;
  for (const auto& [k, v] : level["ads"].items()) ads += v.get<double>();
  const double players = level["players"].get<double>();
  return players > 0 ? ads / players : 0;
}

double AttemptsPerPlayer(const ordered_json& level) {
  const double players = level["players"].get<double>();
  return players > 0 ? level["attempts"].get<double>() / players : 0;
}

// One grouped bar chart: a group per level (or bin), a bar per run. `rows` picks a run's list of
// per-level objects, `value` a bar's height and `interval` (when given) its whisker.
struct ChartLayout {
  std::string title;
  // Returns a reference into the report. A lambda given here must declare its return type as a
  // reference: a plain one would return a copy, and the reference handed on would dangle.
  std::function<const ordered_json&(const ordered_json& run)> rows;
  std::function<double(const ordered_json& row)> value;
  std::function<std::pair<double, double>(const ordered_json& row)> interval;
  std::function<std::string(const ordered_json& row)> label;  // default: "L<level>"
  bool fraction = false;
};

// Draws in two steps: a pass over the runs finds the number of groups and the top of the axis,
// then the bars are placed on that common scale. Heights can thus be compared between runs within
// a chart, but not between charts.
std::string Chart(const ordered_json& report, const ChartLayout& chart) {
  const auto& runs = report["runs"];
  size_t groups = 0;
  // Shares are drawn on an axis that reaches at least 1, so a run where few players succeed does
  // not look tall.
  double top = chart.fraction ? 1.0 : 0.0;
  for (const auto& run : runs) {
    groups = std::max(groups, chart.rows(run).size());
    // The whisker's upper end counts instead of the bar where there is one, so that the whisker
    // stays within the plot.
    for (const auto& row : chart.rows(run))
      top = std::max(top, chart.interval ? chart.interval(row).second : chart.value(row));
  }
  // With nothing but zeros to draw, a top of 1 avoids dividing by zero in y_of and in the bar
  // heights.
  if (top <= 0) top = 1;
  const int width = 520, height = 240, left = 48, bottom = 28, plot_h = height - bottom - 16;
  // Bars take 80% of a group and leave 10% free on either side. Four levels and two runs give
  // groups of 116 and bars of 46.4 units, the first starting at 48 + 11.6 = 59.6.
  const double group_w = static_cast<double>(width - left - 8) / static_cast<double>(std::max<size_t>(1, groups));
  const double bar_w = group_w * 0.8 / static_cast<double>(std::max<size_t>(1, runs.size()));
  // SVG's y grows downwards, so the value is subtracted: 0 lies at 212, the top value at 16.
  auto y_of = [&](double v) { return 16 + plot_h - plot_h * v / top; };
  std::ostringstream svg;
  svg << "<figure><figcaption>" << Escape(chart.title) << "</figcaption><svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height << "\" role=\"img\">";
  // Five grid lines at quarters of the axis; a top of 2 is labelled 0, 0.5, 1, 1.5 and 2.
  for (int t = 0; t <= 4; ++t) {
    const double y = 16 + plot_h - plot_h * t / 4.0;
    svg << "<line x1=\"" << left << "\" x2=\"" << width - 8 << "\" y1=\"" << Num(y) << "\" y2=\"" << Num(y)
        << "\" stroke=\"#ddd\"/><text x=\"" << left - 6 << "\" y=\"" << Num(y + 4) << "\" text-anchor=\"end\">"
        << Num(top * t / 4.0) << "</text>";
  }
  auto label = [&](const ordered_json& row) {
    return chart.label ? chart.label(row) : "L" + std::to_string(row["level"].get<int>());
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    size_t g = 0;
    for (const auto& row : chart.rows(runs[r])) {
      // The rectangle starts at the value's height and reaches down to the baseline, so its y and
      // height must use the same scale. The title child is the browser's tooltip with the exact
      // figure.
      const double v = chart.value(row);
      const double x = left + group_w * static_cast<double>(g++) + group_w * 0.1 + bar_w * static_cast<double>(r);
      svg << "<rect class=\"bar\" x=\"" << Num(x) << "\" y=\"" << Num(y_of(v)) << "\" width=\"" << Num(bar_w)
          << "\" height=\"" << Num(plot_h * v / top) << "\" fill=\"" << kColours[r % 4] << "\"><title>"
          << Escape(label(row)) << ": " << Num(v) << "</title></rect>";
      if (chart.interval) {
        // One path draws the whisker: a vertical line from low to high through the bar's middle,
        // then a cap at either end, half a bar wide.
        const auto [lo, hi] = chart.interval(row);
        const double cx = x + bar_w / 2;
        svg << "<path class=\"ci\" d=\"M" << Num(cx) << " " << Num(y_of(lo)) << "V" << Num(y_of(hi)) << "M"
            << Num(cx - bar_w / 4) << " " << Num(y_of(lo)) << "h" << Num(bar_w / 2) << "M" << Num(cx - bar_w / 4)
            << " " << Num(y_of(hi)) << "h" << Num(bar_w / 2) << "\" stroke=\"#222\" fill=\"none\"/>";
      }
    }
  }
  if (!runs.empty()) {
    size_t g = 0;
    for (const auto& row : chart.rows(runs[0]))
      svg << "<text x=\"" << Num(left + group_w * (static_cast<double>(g++) + 0.5)) << "\" y=\"" << height - 8
          << "\" text-anchor=\"middle\">" << Escape(label(row)) << "</text>";
  }
  svg << "</svg></figure>";
  return svg.str();
}

const ordered_json& Levels(const ordered_json& run) { return run["levels"]; }
// Shorthand for charts over the level summaries. The two nullptrs make empty std::functions, which
// Chart tests for: no whiskers, and the default "L1", "L2" labels.
ChartLayout LevelChart(std::string title, std::function<double(const ordered_json&)> value, bool fraction = false) {
  return {std::move(title), Levels, std::move(value), nullptr, nullptr, fraction};
}

// Cells are inserted as they are, because some arrive with entities in them. Text taken from the
// report, such as a difficulty string, has to be escaped by the caller.
std::string Cells(std::initializer_list<std::string> cells, const char* tag = "td") {
  std::string row = "<tr>";
  for (const std::string& c : cells) row += std::string("<") + tag + ">" + c + "</" + tag + ">";
  return row + "</tr>";
}

// Lists the counts in the order of the object's keys, as in "launches 1 quit 3". An empty object
// gives an empty cell.
std::string Counts(const ordered_json& map) {
  std::string text;
  for (const auto& [k, v] : map.items()) text += Escape(k) + " " + std::to_string(v.get<int>()) + " ";
  return text;
}

// The result is ready for HTML, hence the entity; escaping it again would show the entity's
// letters. BuildReport's p-values are rounded to six decimals, so a tiny one arrives as 0 and is
// shown as below 1e-6 instead of as zero. Otherwise 0.0004 reads "4.0e-04" and 0.034 reads
// "0.034".
std::string PValue(double p) {
  char buf[32];
  if (p < 1e-6) return "&lt;1e-6";
  std::snprintf(buf, sizeof buf, p < 0.001 ? "%.1e" : "%.3f", p);
  return buf;
}

}  // namespace

// Formats what BuildReport computed and tests nothing anew, so a page can be made from the report
// alone. The report is const, where operator[] must not meet a missing key: optional keys are
// asked for with contains or value first, and a new figure has to be added in BuildReport before
// it is read here.
std::string ReportHtml(const ordered_json& report) {
  std::ostringstream html;
  const auto& s = report["settings"];
  html << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance report</title><style>"
          "body{font:14px sans-serif;margin:16px;color:#222}figure{display:inline-block;margin:8px}"
          "figcaption{font-weight:bold;margin-bottom:4px}svg text{font-size:11px;fill:#444}"
          "table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}"
          ".sig{font-weight:bold;background:#fff3c4}"
          ".key span{display:inline-block;width:12px;height:12px;margin:0 4px 0 12px}</style></head><body>";
  html << "<h1>Balance report</h1><p>" << s["players"].get<int>() << " players per difficulty string, "
       << s["levels"].get<int>() << " levels, bot " << Escape(s["bot"].get<std::string>()) << ", seed "
       << s["seed"].get<uint64_t>() << "</p><p class=\"key\">";
  const auto& runs = report["runs"];
  for (size_t r = 0; r < runs.size(); ++r)
    html << "<span style=\"background:" << kColours[r % 4] << "\"></span>" << Escape(runs[r]["difficulty"].get<std::string>());
  html << "</p>";
  if (s.contains("bot_rates") && !s["bot_rates"].empty()) {
    html << "<p>The bot's chances to take the offers players take";
    // A missing "offers" counts as 1.0 and fails this test, so the direct read after it happens
    // only when the key exists.
    if (s.value("offers", 1.0) != 1.0) html << " (its style's, scaled by " << Num(s["offers"].get<double>()) << ")";
    html << ":";
    for (const auto& [k, v] : s["bot_rates"].items()) html << " " << Escape(k) << " " << Num(v.get<double>()) << ";";
    html << " no player data exists to fit them: they are guesses, and the figures below lean on them.</p>";
  }

  html << "<h2>Where players stop</h2>";
  html << Chart(report, {"Share of players reaching each level", [](const ordered_json& run) -> const ordered_json& {
                           return run["funnel"]["levels"];
                         },
                         [](const ordered_json& row) { return row["share"].get<double>(); }, nullptr,
                         [](const ordered_json& row) {
                           // The funnel may begin with a row for level 0, the players that started
                           // none, which the default label would call "L0".
                           return row["level"].get<int>() == 0 ? std::string("none") : "L" + std::to_string(row["level"].get<int>());
                         },
                         true});
  html << Chart(report, {"First-try completion, 95% Wilson interval", Levels,
                         [](const ordered_json& l) { return l["first_try_completion"].get<double>(); },
                         [](const ordered_json& l) {
                           return std::pair{l["first_try_low"].get<double>(), l["first_try_high"].get<double>()};
                         },
                         nullptr, true});
  for (const auto& run : runs) {
    const auto& f = run["funnel"];
    html << "<table><caption>" << Escape(run["difficulty"].get<std::string>()) << ": " << f["finished"].get<int>()
         << " of " << f["players"].get<int>() << " players finished every level</caption>"
         << Cells({"level", "reached", "share", "stopped here", "why"}, "th");
    for (const auto& row : f["levels"])
      html << Cells({row["level"].get<int>() == 0 ? "none" : std::to_string(row["level"].get<int>()),
                     std::to_string(row["reached"].get<int>()), Num(row["share"].get<double>()),
                     std::to_string(row["stopped"].get<int>()), Counts(row["stop_reasons"])});
    html << "</table>";
  }
  html << "<p>why: quit = the bot gave up after failing; launches = still playing when the run's "
       << s["max_launches"].get<int>() << " launches per player ran out; broken = a launch failed.</p>";

  if (report.contains("comparison")) {
    const auto& c = report["comparison"];
    html << "<h2>" << Escape(c["b"].get<std::string>()) << " against " << Escape(c["a"].get<std::string>())
         << "</h2><p>First-try completion per level; the test is Fisher's exact where an expected count is under 5, "
            "else the two-proportion z test; p (Holm) is corrected across the levels, and a level is marked where it "
            "is under 0.05.</p><table>"
         << Cells({"level", Escape(c["a"].get<std::string>()), Escape(c["b"].get<std::string>()), "difference", "test",
                   "p", "p (Holm)"},
                  "th");
    for (const auto& l : c["levels"]) {
      // Marks by the corrected value, so a level whose own p is under 0.05 may still stay
      // unmarked. With several levels tested at once, some would fall below it by chance.
      const bool sig = l["p_holm"].get<double>() < 0.05;
      html << (sig ? "<tr class=\"sig\">" : "<tr>");
      for (const std::string& cell :
           {std::to_string(l["level"].get<int>()), Num(l["first_try_a"].get<double>()), Num(l["first_try_b"].get<double>()),
            Num(l["difference"].get<double>()), l["test"].get<std::string>(), PValue(l["p"].get<double>()),
            PValue(l["p_holm"].get<double>())})
        html << "<td>" << cell << "</td>";
      html << "</tr>";
    }
    html << "</table>";
  }

  html << "<h2>Per level</h2>";
  html << Chart(report, LevelChart("Attempts per player", AttemptsPerPlayer));
  html << Chart(report, LevelChart("Mean cash per completion", [](const ordered_json& l) { return l["mean_cash"].get<double>(); }));
  html << Chart(report, LevelChart("Full-screen ads per player", AdsPerPlayer));
  html << Chart(report, {"Ad revenue per player through each level, USD",
                         [](const ordered_json& run) -> const ordered_json& { return run["revenue_through_level"]; },
                         [](const ordered_json& row) { return row["usd_per_player"].get<double>(); }, nullptr, nullptr,
                         false});

  html << "<h2>Per player</h2>";
  // The keys must match those BuildReport writes under "per_player"; the list drives both the
  // histograms and the table of quantiles below them.
  const std::pair<const char*, const char*> figures[] = {
      {"cash", "Cash earned"}, {"ads", "Full-screen ads seen"}, {"revenue_usd", "Ad revenue, USD"}};
  for (const auto& [key, title] : figures) {
    // A structured binding cannot be captured by a lambda before C++20, so the key is copied into
    // a plain variable for the rows lambda.
    const std::string k = key;
    // The bins of the runs share their edges, so bars in one group cover the same range. A bin has
    // no "level", so this chart must bring its own label, made from the bin's upper edge.
    html << Chart(report, {std::string(title) + ": players per tenth of the range",
                           [k](const ordered_json& run) -> const ordered_json& { return run["per_player"][k]["bins"]; },
                           [](const ordered_json& b) { return b["players"].get<double>(); }, nullptr,
                           [](const ordered_json& b) { return "<" + Num(b["to"].get<double>()); }, false});
  }
  html << "<table>" << Cells({"per player", "string", "mean", "min", "p10", "p25", "median", "p75", "p90", "max"}, "th");
  // Figures outside, runs inside: the difficulty strings stand directly below one another for the
  // same figure.
  for (const auto& [key, title] : figures)
    for (const auto& run : runs) {
      const auto& d = run["per_player"][key];
      html << Cells({title, Escape(run["difficulty"].get<std::string>()), Num(d["mean"].get<double>()),
                     Num(d["min"].get<double>()), Num(d["p10"].get<double>()), Num(d["p25"].get<double>()),
                     Num(d["median"].get<double>()), Num(d["p75"].get<double>()), Num(d["p90"].get<double>()),
                     Num(d["max"].get<double>())});
    }
  html << "</table>";

  // The full level summaries close the page, a table per run. The single players' records stay in
  // the JSON report and are not shown here.
  for (const auto& run : runs) {
    html << "<h2>" << Escape(run["difficulty"].get<std::string>()) << "</h2><table>"
         << Cells({"level", "players", "attempts", "first try", "95% interval", "completion", "fails", "fail reasons",
                   "mean cash", "ads", "offers taken", "revive rate", "ad revenue, USD"},
                  "th");
    for (const auto& l : run["levels"])
      html << Cells({std::to_string(l["level"].get<int>()), std::to_string(l["players"].get<int>()),
                     std::to_string(l["attempts"].get<int>()), Num(l["first_try_completion"].get<double>()),
                     Num(l["first_try_low"].get<double>()) + "-" + Num(l["first_try_high"].get<double>()),
                     Num(l["completion"].get<double>()), std::to_string(l["fails"].get<int>()), Counts(l["fail_reasons"]),
                     Num(l["mean_cash"].get<double>()), Counts(l["ads"]), Counts(l["offers"]),
                     Num(l["revive_rate"].get<double>()),
                     Num(l["revenue_usd"].get<double>())});
    html << "</table>";
  }
  html << "</body></html>\n";
  return html.str();
}

}  // namespace sim
