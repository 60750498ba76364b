// UIUpdate: a cash counter. Shown, it writes the stored balance; then it follows the shared target
// newValue (set by GameData::SetCoins): waits Delay, counts from oldvalue over one second of frame
// time, rewriting the text on rises of more than threshold and at the end. Counters share oldvalue
// and newValue, each with its own delay and clock; one still counting when another finishes ends on
// the same value. Relies on GameData for the balance and its short form. Main thread only.
#pragma once
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_text.h"

namespace game {

class UIUpdate final : public engine::Component {
 public:
  engine::Ref<engine::Text> Text;
  // The balance the counters last finished counting to; 0 at app start.
  static inline int32_t oldvalue = 0;
  // The balance to count to.
  static inline int32_t newValue = 0;
  float Delay = 0;  // seconds before a count starts
  float Speed = 1;
  int32_t threshold = 50;
  bool SetOnInit = false;  // unused

  void OnEnable() override;
  void Update() override;

 private:
  void Show(int32_t value);
  // The end of a count: the target shown, the clock and delay reset.
  void Finish(int32_t n);

  float d = 0;  // delay left
  float t = 0;  // seconds into the count
  int32_t lastVisible = 0;
  int32_t a = 0;  // this frame's interpolated value
  bool counting_ = false;  // a change seen and not yet shown in full
};

}  // namespace game
