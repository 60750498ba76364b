// The plain-JSON reader: one pass, recursive descent, values read straight into their slots.
#include "platform/engine/json_read.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/engine/number_text.h"

namespace engine {
namespace {

using Json = nlohmann::json;
constexpr int kMaxDepth = 512;

bool Digit(char c) { return c >= '0' && c <= '9'; }

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Document(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return Literal("true", out, true);
      case 'f': return Literal("false", out, false);
      case 'n': return Literal("null", out, nullptr);
      default: return Number(out);
    }
  }

  template <class T>
  bool Literal(const char* word, Json& out, T value) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    out = value;
    return true;
  }

  bool Object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;  // '{'
    out = Json::object();
    Json::object_t& object = *out.get_ptr<Json::object_t*>();
    std::string key;
    return Items('}', [&] {
      key.clear();
      if (p_ == end_ || *p_ != '"' || !String(key)) return false;
      SkipSpace();
      if (!Take(':')) return false;
      SkipSpace();
      // A repeated key keeps its last value, as nlohmann's reading does.
      Json& slot = object[std::move(key)];
      slot = nullptr;
      return Value(slot, depth);
    });
  }

  bool Array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;  // '['
    out = Json::array();
    Json::array_t& array = *out.get_ptr<Json::array_t*>();
    return Items(']', [&] { return Value(array.emplace_back(), depth); });
  }

  // The items of an object or array, after its opening bracket: comma-separated up to `close`.
  template <class Item>
  bool Items(char close, Item item) {
    SkipSpace();
    if (Take(close)) return true;
    for (;;) {
      if (!item()) return false;
      SkipSpace();
      if (Take(close)) return true;
      if (!Take(',')) return false;
      SkipSpace();
    }
  }

  bool String(std::string& out) {
    ++p_;  // '"'
    const char* run = p_;
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20 || c >= 0x80) return false;  // control bytes are errors; UTF-8 is nlohmann's to check
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, p_);
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u (and errors)
      }
      run = ++p_;
    }
    return false;
  }

  // JSON's number grammar. An integer is unsigned unless it has a minus, and one too large for
  // its kind is a double; all as nlohmann reads them.
  bool Number(Json& out) {
    const char* start = p_;
    Take('-');
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (Digit(*p_)) {
      while (p_ < end_ && Digit(*p_)) ++p_;
    } else {
      return false;
    }
    bool fraction = false;
    if (Take('.')) {
      fraction = true;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      fraction = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (double d; fraction && ShortDecimal(start, p_, d)) {
      out = d;
      return true;
    }
    if (!fraction) {
      if (*start == '-') {
        int64_t v = 0;
        if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      } else {
        uint64_t v = 0;
        if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) {
          out = v;
          return true;
        }
      }
    }
    // Both round correctly, so the double is the one strtod gives nlohmann.
    double d = 0;
    if (!ParseDouble(std::string_view(start, static_cast<size_t>(p_ - start)), d) || !std::isfinite(d)) return false;
    out = d;
    return true;
  }

  // A number with no exponent and at most 15 digits, 22 of them at most after the point: its
  // digits and the power of ten are both exact in a double, so one division rounds correctly and
  // gives what from_chars gives, at a fraction of its cost.
  static bool ShortDecimal(const char* p, const char* end, double& out) {
    const bool negative = *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0, after_point = 0;
    bool point = false;
    for (; p < end; ++p) {
      if (*p == '.') {
        point = true;
        continue;
      }
      if (!Digit(*p)) return false;  // an exponent
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      ++count;
      if (point) ++after_point;
    }
    if (count > 15 || after_point > 22) return false;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double d = static_cast<double>(digits) / kPowers[after_point];
    out = negative ? -d : d;
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool ReadPlainJson(std::string_view text, Json& out) { return Reader(text).Document(out); }

}  // namespace engine
