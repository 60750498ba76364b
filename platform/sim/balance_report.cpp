// The balance report page: one self-contained HTML file (inline CSS and SVG, no scripts, nothing
// fetched) with grouped bar charts per level, one colour per difficulty string, and the tables.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/sim/balance.h"

namespace sim {
namespace {

using nlohmann::ordered_json;

// Turns the report JSON into one HTML string. ReportHtml writes the settings and a colour legend,
// calls Chart four times, each with a function that picks one figure out of a level record, and
// ends with a table per run. Legend and bars both take a run's colour by its index modulo four, so
// they agree, and a fifth run reuses the first colour. Text from the report goes through Escape
// and fractional figures through Num.
const char* kColours[] = {"#2f7ed8", "#e4572e", "#59a14f", "#b07aa1"};

// Reads only the input, one character at a time, so the ampersands it adds are not escaped again.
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

// Rounds to two decimals, then strips trailing zeros: 1.50 gives 1.5 and 100.00 gives 100. The
// point stops the stripping before it reaches the zeros of the whole part.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Sums the counts under all keys of the level's ads before dividing; a level with no players gives
// 0 instead of a division by zero.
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

// One grouped bar chart: a group per level, a bar per run.
template <class Value>
std::string Chart(const ordered_json& report, const std::string& title, Value value, bool fraction) {
  const auto& runs = report["runs"];
  const int levels = report["settings"]["levels"].get<int>();
  // Fraction charts keep an axis of at least 0 to 1, so a low rate looks low; the others scale to
  // their largest value.
  double top = fraction ? 1.0 : 0.0;
  for (const auto& run : runs)
    for (const auto& l : run["levels"]) top = std::max(top, value(l));
  // With no levels or only zero values, a top of 1 keeps the division for the bar heights valid.
  if (top <= 0) top = 1;
  const int width = 520, height = 240, left = 48, bottom = 28, plot_h = height - bottom - 16;
  const double group_w = static_cast<double>(width - left - 8) / std::max(1, levels);
  // Bars fill 80% of a group, leaving 10% on each side. With 3 levels and 2 runs a group is 464 /
  // 3 = 154.67 wide and a bar 61.87.
  const double bar_w = group_w * 0.8 / std::max<size_t>(1, runs.size());
  std::ostringstream svg;
  svg << "<figure><figcaption>" << Escape(title) << "</figcaption><svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height << "\" role=\"img\">";
  for (int t = 0; t <= 4; ++t) {
    const double y = 16 + plot_h - plot_h * t / 4.0;
    svg << "<line x1=\"" << left << "\" x2=\"" << width - 8 << "\" y1=\"" << Num(y) << "\" y2=\"" << Num(y)
        << "\" stroke=\"#ddd\"/><text x=\"" << left - 6 << "\" y=\"" << Num(y + 4) << "\" text-anchor=\"end\">"
        << Num(top * t / 4.0) << "</text>";
  }
  for (size_t r = 0; r < runs.size(); ++r)
    for (const auto& l : runs[r]["levels"]) {
      const int n = l["level"].get<int>();
      const double v = value(l);
      // SVG y grows downwards, so a rect is placed by its top edge: in the plot height of 196, a
      // value of 0.5 under a top of 1 gives height 98 at y 114.
      const double h = plot_h * v / top;
      // Levels count from 1 and runs from 0: with 3 levels and 2 runs, level 2 of the second run
      // starts at 48 + 154.67 + 15.47 + 61.87 = 280.
      const double x = left + group_w * (n - 1) + group_w * 0.1 + bar_w * static_cast<double>(r);
      svg << "<rect class=\"bar\" x=\"" << Num(x) << "\" y=\"" << Num(16 + plot_h - h) << "\" width=\"" << Num(bar_w)
          << "\" height=\"" << Num(h) << "\" fill=\"" << kColours[r % 4] << "\"><title>level " << n << ": " << Num(v)
          << "</title></rect>";
    }
  for (int n = 1; n <= levels; ++n)
    svg << "<text x=\"" << Num(left + group_w * (n - 0.5)) << "\" y=\"" << height - 8 << "\" text-anchor=\"middle\">L"
        << n << "</text>";
  svg << "</svg></figure>";
  return svg.str();
}

}  // namespace

// The report must already hold every key read here, as operator[] on a const JSON value cannot add
// a missing one.
std::string ReportHtml(const ordered_json& report) {
  std::ostringstream html;
  const auto& s = report["settings"];
  html << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance report</title><style>"
          "body{font:14px sans-serif;margin:16px;color:#222}figure{display:inline-block;margin:8px}"
          "figcaption{font-weight:bold;margin-bottom:4px}svg text{font-size:11px;fill:#444}"
          "table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}"
          ".key span{display:inline-block;width:12px;height:12px;margin:0 4px 0 12px}</style></head><body>";
  html << "<h1>Balance report</h1><p>" << s["players"].get<int>() << " players per difficulty string, "
       << s["levels"].get<int>() << " levels, bot " << Escape(s["bot"].get<std::string>()) << ", seed "
       << s["seed"].get<uint64_t>() << "</p><p class=\"key\">";
  const auto& runs = report["runs"];
  for (size_t r = 0; r < runs.size(); ++r)
    html << "<span style=\"background:" << kColours[r % 4] << "\"></span>" << Escape(runs[r]["difficulty"].get<std::string>());
  html << "</p>";
  html << Chart(report, "First-try completion", [](const ordered_json& l) { return l["first_try_completion"].get<double>(); }, true);
  html << Chart(report, "Attempts per player", AttemptsPerPlayer, false);
  html << Chart(report, "Mean cash per completion", [](const ordered_json& l) { return l["mean_cash"].get<double>(); }, false);
  html << Chart(report, "Full-screen ads per player", AdsPerPlayer, false);
  for (const auto& run : runs) {
    html << "<h2>" << Escape(run["difficulty"].get<std::string>()) << "</h2><table><tr><th>level</th><th>players</th>"
            "<th>attempts</th><th>first try</th><th>completion</th><th>fails</th><th>fail reasons</th>"
            "<th>mean cash</th><th>ads</th><th>revive rate</th></tr>";
    for (const auto& l : run["levels"]) {
      std::string reasons, ads;
      for (const auto& [k, v] : l["fail_reasons"].items()) reasons += Escape(k) + " " + std::to_string(v.get<int>()) + " ";
      // Totals for each key, where the ads chart shows their sum per player.
      for (const auto& [k, v] : l["ads"].items()) ads += Escape(k) + " " + std::to_string(v.get<int>()) + " ";
      html << "<tr><td>" << l["level"].get<int>() << "</td><td>" << l["players"].get<int>() << "</td><td>"
           << l["attempts"].get<int>() << "</td><td>" << Num(l["first_try_completion"].get<double>()) << "</td><td>"
           << Num(l["completion"].get<double>()) << "</td><td>" << l["fails"].get<int>() << "</td><td>" << reasons
           << "</td><td>" << Num(l["mean_cash"].get<double>()) << "</td><td>" << ads << "</td><td>"
           << Num(l["revive_rate"].get<double>()) << "</td></tr>";
    }
    html << "</table>";
  }
  html << "</body></html>\n";
  return html.str();
}

}  // namespace sim
