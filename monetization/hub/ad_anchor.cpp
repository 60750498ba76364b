// The anchor mapping and names.
#include "monetization/hub/ad_anchor.h"

namespace monetization {

// The two enums number the same places differently, so a cast cannot replace this switch:
// BottomCenter is 7 here but Bottom is 1 there.
AdmobAdPosition ToAdmobPosition(AdAnchor anchor) {
  switch (anchor) {
    case AdAnchor::TopLeft: return AdmobAdPosition::TopLeft;
    case AdAnchor::TopCenter: return AdmobAdPosition::Top;
    case AdAnchor::TopRight: return AdmobAdPosition::TopRight;
    // AdMob's enum has no side-centre value, so CenterLeft (4) and CenterRight (5) lose their side
    // and the mapping cannot be reversed.
    case AdAnchor::Centered:
    case AdAnchor::CenterLeft:
    case AdAnchor::CenterRight: return AdmobAdPosition::Center;
    case AdAnchor::BottomLeft: return AdmobAdPosition::BottomLeft;
    case AdAnchor::BottomCenter: return AdmobAdPosition::Bottom;
    case AdAnchor::BottomRight: return AdmobAdPosition::BottomRight;
  }
  // Reached only by a number cast into the enum, such as 9. Without this return, such a value
  // would run off the end of the function, which is undefined behaviour.
  return AdmobAdPosition::Center;
}

std::string AdAnchorName(AdAnchor anchor) {
  switch (anchor) {
    case AdAnchor::TopLeft: return "TopLeft";
    case AdAnchor::TopCenter: return "TopCenter";
    case AdAnchor::TopRight: return "TopRight";
    case AdAnchor::Centered: return "Centered";
    case AdAnchor::CenterLeft: return "CenterLeft";
    case AdAnchor::CenterRight: return "CenterRight";
    case AdAnchor::BottomLeft: return "BottomLeft";
    case AdAnchor::BottomCenter: return "BottomCenter";
    case AdAnchor::BottomRight: return "BottomRight";
  }
  // A cast value of 9 comes out as "9".
  return std::to_string(static_cast<int>(anchor));
}

// Names differ between the enums even for one place: an anchor named "TopCenter" maps to a
// position named "Top".
std::string AdmobAdPositionName(AdmobAdPosition position) {
  switch (position) {
    case AdmobAdPosition::Top: return "Top";
    case AdmobAdPosition::Bottom: return "Bottom";
    case AdmobAdPosition::TopLeft: return "TopLeft";
    case AdmobAdPosition::TopRight: return "TopRight";
    case AdmobAdPosition::BottomLeft: return "BottomLeft";
    case AdmobAdPosition::BottomRight: return "BottomRight";
    case AdmobAdPosition::Center: return "Center";
  }
  return std::to_string(static_cast<int>(position));
}

}  // namespace monetization
