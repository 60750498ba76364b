// MobileToast: the package's short Android toasts. Relies on platform/android.h; a failure of the
// platform call is logged and swallowed, so callers never see it. Any thread.
#pragma once
#include <string_view>

namespace monetization {

class MobileToast {
 public:
  static void Show(std::string_view message, bool isLong);
};

}  // namespace monetization
