// Toasts through the Android bridge, with every failure kept on this side.
#include "monetization/connectivity/mobile_toast.h"

#include <exception>
#include <string>

#include "platform/android.h"
#include "platform/engine/log.h"

namespace monetization {

void MobileToast::Show(std::string_view message, bool isLong) {
  try {
    android::ShowToast(message, isLong);
  } catch (const std::exception& e) {
    engine::LogError("monetization", std::string("toast failed: ") + e.what());
  } catch (...) {
    engine::LogError("monetization", "toast failed");
  }
}

}  // namespace monetization
