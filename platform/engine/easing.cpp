// The easing equations, evaluated in double and returned as float.
// Relies on <cmath>. In/Out/InOut of a family are derived from one another where the
// classic equations are symmetric; Back and Elastic in-out use their own constants.
// Limits: see easing.h.
#include "platform/engine/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Turns a progress value from 0 to 1 into eased progress, and maps easing names to enumerators and
// back. EvaluateEase settles the ends and NaN itself and passes only values strictly between 0 and
// 1 to Evaluate, whose formulas rely on that. Names, lookups and the list of all easings come from
// one table, which is checked at compile time against the order of the enum.
constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;

// Four parabolas with the same curvature, each shifted to its own low point. As n is d squared,
// the first reaches 1 at t = 1/d, and the added constants set how far the later ones dip: to 0.75,
// 0.9375 and 0.984375. For t = 0.5 the second applies: 0.5 - 0.5455 is -0.0455, giving 0.015625 +
// 0.75 = 0.765625.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// The power families: In is t^p, Out mirrors it, InOut joins the two halves.
double InPow(double t, int p) { return std::pow(t, p); }
double OutPow(double t, int p) { return 1 - std::pow(1 - t, p); }
// Each half runs at double speed and half height, so both meet at 0.5. With p = 2, t = 0.25 gives
// 0.125 and t = 0.75 gives 0.875.
double InOutPow(double t, int p) {
  return t < 0.5 ? std::pow(2 * t, p) / 2 : 1 - std::pow(2 - 2 * t, p) / 2;
}

// Expects t strictly between 0 and 1. Some formulas miss the ends slightly, and the square roots
// of the Circ family need t within the range.
double Evaluate(Ease e, double t) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      // At t = 0 this would be 2 to the power -10, about 0.001, not 0; EvaluateEase supplies the
      // exact end values.
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                     : (1 + std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t))) / 2;
    case Ease::InBack:
      // The subtracted square outweighs the cube early on, so the value dips below 0 first: about
      // -0.088 at t = 0.5. Callers must accept results outside 0 to 1.
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const double u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      const double u = 2 * t;
      // The first half covers u from 0 to 1; the second shifts u to run from -1 to 0. Both give
      // 0.5 at the middle.
      if (u < 1) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      const double w = u - 2;
      return (w * w * ((kBackInOut + 1) * w + kBackInOut) + 2) / 2;
    }
    // Period 0.3 with the phase shifted by a quarter period (0.075) so the wave is at zero
    // where the envelope meets the endpoint.
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((t - 1.075) * 2 * kPi / 0.3);
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((t - 0.075) * 2 * kPi / 0.3) + 1;
    case Ease::InOutElastic: {
      // Period 0.45 over the doubled time u in 0..2, phase shift 0.1125.
      const double u = 2 * t - 1;
      const double wave = std::sin((u - 0.1125) * 2 * kPi / 0.45);
      // u runs from -1 to 1 and changes sign at the midpoint. There the wave is -1 and the
      // envelope 1, so both branches give 0.5 and the curve has no jump.
      if (u < 0) return -std::exp2(10 * u) * wave / 2;
      return std::exp2(-10 * u) * wave / 2 + 1;
    }
    case Ease::InBounce:
      // Time and value are both flipped, so the small bounces come first.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value that is not an enumerator, which then behaves as linear.
  return t;
}

struct NamedEase {
  Ease ease;
  std::string_view name;
};

constexpr std::array<NamedEase, 31> kNames{{
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

// Built from kNames at compile time so that the two lists cannot drift apart.
constexpr std::array<Ease, kNames.size()> kAll = [] {
  std::array<Ease, kNames.size()> all{};
  for (std::size_t i = 0; i < kNames.size(); ++i) all[i] = kNames[i].ease;
  return all;
}();
// Each entry must sit at the index equal to its enum value. A forgotten row leaves a zero-filled
// entry at the end of the array, which fails the comparison.
static_assert(
    [] {
      for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i].ease != static_cast<Ease>(i)) return false;
      }
      return kNames.back().ease == Ease::InOutBounce;
    }(),
    "kNames must list every Ease once, in declaration order");

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The size test comes first because std::equal reads as many characters from b as a has. Only
// ASCII letters are folded, whatever the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

// Returning exact ends means an animation finishes precisely on its target, even for easings that
// overshoot on the way.
float EvaluateEase(Ease e, float t) {
  // Also catches NaN, which reads as the start.
  if (!(t > 0)) return 0.0f;
  if (t >= 1) return 1.0f;
  return static_cast<float>(Evaluate(e, t));
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const NamedEase& n : kNames) {
    if (EqualsIgnoreCase(n.name, name)) return n.ease;
  }
  return std::nullopt;
}

// A value missing from the table gives an empty view. Other results point at string literals and
// stay valid for the whole run.
std::string_view EaseName(Ease e) {
  for (const NamedEase& n : kNames) {
    if (n.ease == e) return n.name;
  }
  return {};
}

// The span refers to a constant with static lifetime, so callers may keep it.
std::span<const Ease> AllEases() { return kAll; }

}  // namespace engine
