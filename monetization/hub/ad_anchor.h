// Where banners and MRECs sit on the screen: the nine-value anchor the MAX network takes, the
// seven-value position the AdMob network takes, the mapping between them, and the banner width.
// Plain values; no engine dependency. Numbering is part of the content format (enums by name
// there, numbers in the networks' own calls).
#pragma once
#include <string>

namespace monetization {

enum class AdAnchor {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

// AdMob's positions, in that network's own numbering.
enum class AdmobAdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};

// Full-width adaptive banner, or a banner 320 wide.
enum class BannerWidth { Full = 0, Half = 1 };

// The three centre anchors, and any value outside the enumeration, map to Center.
AdmobAdPosition ToAdmobPosition(AdAnchor anchor);

// Member names ("TopLeft"...), or the number for a value outside the enumeration.
std::string AdAnchorName(AdAnchor anchor);
std::string AdmobAdPositionName(AdmobAdPosition position);

}  // namespace monetization
