// A text label on a canvas, with optional rich-text tags and clickable links
// (<link="id">label</link>). Layout is an estimate, not typography: every code point is
// kAdvance x font_size wide, lines (split at '\n' and <br>, never wrapped) are kLineHeight x
// font_size apart, and the block is placed in the rect by the alignment. That is enough to find
// which link a tap landed on; a front end that draws real glyphs keeps the same line breaks.
// Known tags (b, i, u, s, color, size, alpha, mark, link, br, sup, sub, nobr, font, align, style)
// are removed from the plain text; anything else in angle brackets stays as written.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/ui_graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// A link's identifier and the code points [begin, end) of the plain text it covers.
struct TextLink {
  std::string id;
  size_t begin = 0;
  size_t end = 0;
};

class Text final : public Graphic {
 public:
  static constexpr float kAdvance = 0.55f;     // glyph width, in font sizes
  static constexpr float kLineHeight = 1.2f;   // line pitch, in font sizes

  std::string text;
  float font_size = 36;  // canvas units
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool rich_text = true;
  // Drawn with a contrasting outline, so that it reads over any background (labels that float
  // over the game and the UI alike).
  bool outline = false;

  // The text as shown: tags removed when rich_text is on, the source as it is otherwise.
  const std::string& PlainText() const;
  const std::vector<TextLink>& Links() const;
  // The id of the link under a screen point (pixels), or an empty string when there is none.
  std::string LinkAt(glm::vec2 screen_point) const;
  // A click at a screen point: fires OnLinkClicked with the link's id and returns true when the
  // point is on a link. The event system calls it when a press and release both land on this text.
  bool ClickAt(glm::vec2 screen_point);
  Event<const std::string&>& OnLinkClicked() { return link_clicked_; }

 private:
  void Parse() const;

  Event<const std::string&> link_clicked_;
  // The parse of `text`, redone when the source or rich_text changes.
  mutable bool parsed_ = false;
  mutable bool parsed_rich_ = false;
  mutable std::string parsed_source_;
  mutable std::string plain_;
  mutable std::vector<TextLink> links_;
};

}  // namespace engine
