// FakeRating: the game's own five-star rating pop-up, offered until it is submitted once. Ratings
// above 3 stars go on to the store's in-app review (AppRating). Owns the stored keys "IsRated"
// (0: not yet submitted; the game's data store reads the same key) and "Rating" (stars at the last
// submission), read at every access. One live instance, kept across scene loads. Main thread.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace monetization {

class FakeRating final : public engine::Component {
 public:
  static constexpr const char* kIsRatedKey = "IsRated";
  static constexpr const char* kRatingKey = "Rating";
  static constexpr int kIsRatedDefault = 0;
  static constexpr int kRatingDefault = 0;
  static constexpr int kMaxStars = 5;
  static constexpr int kReviewAbove = 3;  // stars above this lead to the store's review

  engine::Ref<engine::GameObject> Popup;
  std::vector<engine::Ref<engine::GameObject>> stars;
  engine::Ref<engine::Button> Submit;
  int StarsCount = 0;

  static FakeRating* instance();

  // Stored "IsRated" and "Rating".
  static int onetime();
  static void SetOnetime(int value);
  static int Rating();

  // Shows the pop-up unless it was submitted before.
  void ShowFakeRatingPanel();
  // Star buttons: the first count stars lit (0..5), the submit button shown.
  void Rate(int count);
  // The submit button.
  void SubmitRating();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<FakeRating> instance_;
};

}  // namespace monetization
