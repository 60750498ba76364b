// Editor fields under the C++ member names.
#include "monetization/rating/register_rating.h"

#include "monetization/rating/app_rating.h"
#include "monetization/rating/fake_rating.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_button.h"

namespace monetization {

// Lets content name the two rating components and bind buttons to their methods; Rate is the one
// that takes an argument, the star count, so each star button has to pass its own number.
void RegisterRatingComponents(engine::ComponentRegistry& r) {
  r.Component<FakeRating>("FakeRating")
      .Field("Popup", &FakeRating::Popup)
      .Field("stars", &FakeRating::stars)
      .Field("Submit", &FakeRating::Submit)
      .Method("Rate", &FakeRating::Rate)
      .Method("ShowFakeRatingPanel", &FakeRating::ShowFakeRatingPanel)
      .Method("SubmitRating", &FakeRating::SubmitRating);
  r.Component<AppRating>("AppRating").Method("Init", &AppRating::Init).Method("RateAndReview", &AppRating::RateAndReview);
}

}  // namespace monetization
