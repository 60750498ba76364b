// What the game needs of the Adjust attribution service: its start, events with callback parameters (and an
// optional purchase revenue), ad revenue records with partner parameters, and third-party sharing
// settings (the consent state passed on to ad partners). Implementation-neutral;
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

// A third-party sharing record: sharing switched on or off (or left as it is), and options per
// partner, each a partner name, a key and a value ("google_dma", "eea", "1").
struct ThirdPartySharing {
  std::optional<bool> enabled;
  struct Option {
    std::string partner;
    std::string key;
    std::string value;
  };
  std::vector<Option> granular_options;  // in the order added
};

// The service's start: the app's token, the environment it reports to, and how much it logs.
struct Config {
  std::string app_token;
  std::string environment;  // "sandbox" or "production"
  std::string log_level;    // "verbose" or "suppress"
};

void Start(const Config& config);
void TrackEvent(const Event& event);
void TrackAdRevenue(const AdRevenue& revenue);
void TrackThirdPartySharing(const ThirdPartySharing& sharing);

}  // namespace adjust
