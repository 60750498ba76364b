// The process's one settings record (see package_settings.h).
#include "monetization/core/package_settings.h"

namespace monetization {

PackageSettings& MutablePackageSettings() {
  static PackageSettings settings;
  return settings;
}

}  // namespace monetization
