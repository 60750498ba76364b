// Named easing functions for tweens: the classic in/out/in-out families over t in 0..1.
// Relies on the standard library only. Names match the enumerator spelling ("OutBack").
// Limits: t is clamped to 0..1, and every ease returns exactly 0 at 0 and 1 at 1; Back
// and Elastic overshoot that range in between. Back uses overshoot 1.70158 (in-out 1.70158
// * 1.525); Elastic uses amplitude 1 and period 0.3 (in-out 0.45, in half-duration units).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace engine {

// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

float EvaluateEase(Ease e, float t);

// Matches the enumerator names, ignoring ASCII case.
std::optional<Ease> EaseFromName(std::string_view name);
// Empty for a value outside the enumeration.
std::string_view EaseName(Ease e);
// Every enumerator, in declaration order.
std::span<const Ease> AllEases();

}  // namespace engine
