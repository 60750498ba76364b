// What the SDK stand-ins show on a phone's screen, on the desktop: toasts, and later ads, banners,
// the consent form and the rating pop-up. Stand-ins do not know the window; each gets onto the
// screen in one of two ways:
//   - a source: a function the desktop polls once a frame, reading the stand-in's inspection API
//     (as sim::ShownToasts) and pushing an item for what is new (stand_in_overlays.cpp adds them);
//   - Push: code linked into the desktop pushes an OverlayItem directly; an item with buttons is a
//     modal panel, and a button's on_click runs on the main thread when it is clicked.
// Items are laid out here (pure data, no ImGui), so the painter draws and the input mapping hit-tests
// the same rects. Times are real seconds on the caller's clock. Main thread only.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/ui_view.h"  // PixelRect

namespace desktop {

enum class OverlayKind {
  Toast,   // a short message at the bottom, gone after `seconds`
  Banner,  // a strip along the bottom edge (banner ads)
  Panel,   // a centred modal box with a title, text and buttons (interstitials, forms, pop-ups)
};

struct OverlayButton {
  std::string label;
  std::function<void()> on_click;
};

struct OverlayItem {
  std::string id;  // pushing an item with the id of a shown one replaces it
  OverlayKind kind = OverlayKind::Toast;
  std::string title;
  std::string text;
  double seconds = 0;  // how long it shows; 0 until removed
  std::vector<OverlayButton> buttons;
};

// Where an item and its buttons are drawn, window pixels from the top-left.
struct OverlayLayout {
  const OverlayItem* item = nullptr;
  PixelRect box;
  std::vector<PixelRect> buttons;  // one per item button
};

// Short and long toast durations, as on the phone.
inline constexpr double kShortToastSeconds = 2.0;
inline constexpr double kLongToastSeconds = 3.5;

class Overlay {
 public:
  using Source = std::function<void(Overlay&)>;

  void AddSource(Source source) { sources_.push_back(std::move(source)); }
  void Push(OverlayItem item);
  void Remove(std::string_view id);
  // A brief flash along the screen's edges (vibration pulses).
  void Pulse(double seconds);

  // Once a frame: runs the sources, then drops items whose time is up.
  void Update(double now);
  const std::vector<OverlayItem>& Items() const { return items_; }
  // Seconds an item has left (nullopt for an item shown until removed or an unknown id).
  std::optional<double> Remaining(std::string_view id) const;
  // 0..1: how strong the edge flash is now.
  float EdgeFlash() const;

  // Toasts stack upwards from the bottom, newest lowest; banners sit on the bottom edge; panels are
  // centred, the last pushed on top. In drawing order.
  std::vector<OverlayLayout> Layout(float width, float height) const;
  // A press at a point: true when an overlay item takes it (a modal panel takes every press);
  // a press on a button also runs it.
  bool Press(float x, float y, float width, float height);
  bool HasModal() const;

 private:
  std::vector<Source> sources_;
  std::vector<OverlayItem> items_;
  std::vector<double> until_;  // per item; 0: until removed
  double now_ = 0;             // the time of the last Update
  double flash_until_ = 0, flash_length_ = 0;
};

}  // namespace desktop
