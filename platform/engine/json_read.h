// A quick reader for the plain JSON that content files hold, giving exactly the document that
// nlohmann's parser gives for the same text (the same values, number kinds and key order), at a
// few times its speed: a launch reads about a megabyte of content.
//
// It declines (returns false, `out` unspecified) at anything outside that plain form: a \u escape,
// a byte above 0x7f, a number that does not fit a double, nesting deeper than 512, and any error.
// The caller then parses with nlohmann, which reads the rest and words the errors.
#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

bool ReadPlainJson(std::string_view text, nlohmann::json& out);

}  // namespace engine
