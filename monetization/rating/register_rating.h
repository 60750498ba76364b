// Content registration of the rating prompt (FakeRating with its star and submit handlers, AppRating).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterRatingComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
