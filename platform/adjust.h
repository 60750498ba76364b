// What the game needs of the Adjust attribution service: events with callback parameters (and an
// optional purchase revenue) and ad revenue records with partner parameters. Implementation-neutral;
// this machine links platform/sim/adjust_sim.cpp. Every call is safe from any thread.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace adjust {

using Params = std::vector<std::pair<std::string, std::string>>;

struct Event {
  std::string token;
  Params callback_params;  // in the order added
  // Purchase events only.
  std::optional<double> revenue;
  std::string currency;
  std::string product_id;
  std::string purchase_token;
};

struct AdRevenue {
  std::string source;  // "admob_sdk", "applovin_max_sdk"...
  double revenue = 0;
  std::string currency;
  std::optional<std::string> network;
  Params partner_params;
};

void TrackEvent(const Event& event);
void TrackAdRevenue(const AdRevenue& revenue);

}  // namespace adjust
