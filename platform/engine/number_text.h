// Floating-point numbers as text and back, as std::to_chars and std::from_chars give them: the
// shortest text that reads back as the same number, and whole-text parsing by from_chars's rules.
// Standard libraries without their floating-point overloads (emscripten's libc++) get the same
// digits by trying printf's precisions from the fewest up.
#pragma once
#include <string>
#include <string_view>

namespace engine {

std::string ShortestText(double v);
std::string ShortestText(float v);
// In fixed notation (no exponent).
std::string ShortestFixedText(float v);
// The whole text as a double (no leading space or '+', as from_chars); false when it is not one.
bool ParseDouble(std::string_view text, double& out);

}  // namespace engine
