// Rich-text tag removal, link ranges and the fixed-advance layout estimate behind LinkAt.
#include "platform/engine/ui_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/engine/game_object.h"

namespace engine {
namespace {

// Turns tagged source text into plain text plus link ranges, and maps a screen point back to a
// link. Parse scans the source, letting Classify decide whether a bracketed run is dropped, opens
// or closes a link, breaks a line or stays literal. PlainText, Links and LinkAt call Parse first
// and so share one cached result; ClickAt goes through LinkAt. Link offsets count code points, not
// bytes, because the layout gives every code point the same width.
enum class TagKind { Unknown, Other, LinkOpen, LinkClose, LineBreak };

constexpr std::array<std::string_view, 16> kKnownTags = {"b",    "i",    "u",  "s",   "color", "size",
                                                         "alpha", "mark", "link", "br", "sup",   "sub",
                                                         "nobr", "font", "align", "style"};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Reads the inside of <...>; the attribute value (quotes removed) goes to value.
TagKind Classify(std::string_view tag, std::string& value) {
  const bool closing = !tag.empty() && tag.front() == '/';
  if (closing) tag.remove_prefix(1);
  const size_t name_end = std::min(tag.find('='), tag.size());
  std::string name(tag.substr(0, name_end));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (std::find(kKnownTags.begin(), kKnownTags.end(), name) == kKnownTags.end()) return TagKind::Unknown;
  if (name == "br") return closing ? TagKind::Unknown : TagKind::LineBreak;
  if (name != "link") return TagKind::Other;
  if (closing) return TagKind::LinkClose;
  value.clear();
  if (name_end < tag.size()) {
    std::string_view v = tag.substr(name_end + 1);
    // The length test keeps a lone quote from counting as both ends. A quoted "shop" becomes shop,
    // while mismatched quotes stay part of the id.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    value = std::string(v);
  }
  return TagKind::LinkOpen;
}

}  // namespace

void Text::Parse() const {
  // The source is a public field that can change unannounced, so the cache is checked against
  // copies. A reparse overwrites what PlainText and Links returned by reference.
  if (parsed_ && parsed_rich_ == rich_text && parsed_source_ == text) return;
  parsed_ = true;
  parsed_rich_ = rich_text;
  parsed_source_ = text;
  plain_.clear();
  links_.clear();
  if (!rich_text) {
    plain_ = text;
    return;
  }
  size_t code_points = 0;
  int open = -1;  // index of the link being read, links do not nest
  std::string value;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        const TagKind kind = Classify(std::string_view(text).substr(i + 1, close - i - 1), value);
        if (kind != TagKind::Unknown) {
          // An opening tag also ends the link before it, and a closing tag with no link open is
          // just dropped. A link opened after one character and holding two gets the range [1, 3).
          if (kind == TagKind::LinkOpen || kind == TagKind::LinkClose) {
            if (open >= 0) links_[static_cast<size_t>(open)].end = code_points;
            open = -1;
          }
          if (kind == TagKind::LinkOpen) {
            links_.push_back({value, code_points, code_points});
            open = static_cast<int>(links_.size()) - 1;
          } else if (kind == TagKind::LineBreak) {
            plain_ += '\n';
            // The break takes an offset too, keeping link ranges in step with plain_ as LinkAt
            // counts it.
            ++code_points;
          }
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown tag is copied from its '<' one byte at a time, so a known tag starting later in
    // the same run is still found.
    if (!IsContinuationByte(text[i])) ++code_points;
    plain_ += text[i++];
  }
  // A link that is never closed runs to the end of the text.
  if (open >= 0) links_[static_cast<size_t>(open)].end = code_points;
}

const std::string& Text::PlainText() const {
  Parse();
  return plain_;
}

const std::vector<TextLink>& Text::Links() const {
  Parse();
  return links_;
}

std::string Text::LinkAt(glm::vec2 screen_point) const {
  Parse();
  RectTransform* rt = Rect();
  const float advance = font_size * kAdvance;
  const float line_height = font_size * kLineHeight;
  if (!rt || links_.empty() || !(advance > 0)) return {};
  const UiRect rect = rt->LocalRect();
  const glm::mat4 to_world = Xform().LocalToWorld();
  if (std::abs(glm::determinant(to_world)) < 1e-12f) return {};  // scaled to nothing
  // The inverse takes the point into the pivot-relative space of LocalRect, so the Transform's
  // scale and rotation need no further handling below.
  const glm::vec2 p(glm::inverse(to_world) * glm::vec4(screen_point, 0, 1));

  // Lines as code-point ranges.
  struct Line {
    size_t begin, count;
  };
  std::vector<Line> lines{{0, 0}};
  size_t cp = 0;
  for (char c : plain_) {
    if (IsContinuationByte(c)) continue;
    // The newline uses up an index but belongs to no line: "ab", a newline and "c" give {0, 2} and
    // {3, 1}.
    if (c == '\n') lines.push_back({cp + 1, 0});
    else ++lines.back().count;
    ++cp;
  }

  // Relies on the enum's order, three columns to a row: MiddleRight is 5, hence row 1, column 2.
  const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
  const float block = line_height * static_cast<float>(lines.size());
  const float top = row == 0 ? rect.max.y : row == 1 ? rect.Center().y + block * 0.5f : rect.min.y + block;
  const float line_f = std::floor((top - p.y) / line_height);
  if (!(line_f >= 0) || line_f >= static_cast<float>(lines.size())) return {};
  const Line& line = lines[static_cast<size_t>(line_f)];
  const float width = advance * static_cast<float>(line.count);
  const float left = column == 0 ? rect.min.x : column == 1 ? rect.Center().x - width * 0.5f : rect.max.x - width;
  const float char_f = std::floor((p.x - left) / advance);
  if (!(char_f >= 0) || char_f >= static_cast<float>(line.count)) return {};
  const size_t index = line.begin + static_cast<size_t>(char_f);
  for (const TextLink& link : links_)
    if (index >= link.begin && index < link.end) return link.id;
  return {};
}

bool Text::ClickAt(glm::vec2 screen_point) {
  const std::string id = LinkAt(screen_point);
  // A link whose id is empty looks the same as no link here, so it never fires the event.
  if (id.empty()) return false;
  link_clicked_.Invoke(id);
  return true;
}

}  // namespace engine
