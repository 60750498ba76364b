// Registration of the UI component types for content files; field names are the member names.
#include "platform/engine/ui.h"

#include "platform/engine/event_system.h"
#include "platform/engine/registry.h"

namespace engine {

// Tells the component registry which UI enums, components, fields and methods content can refer to
// by name. Each chain ties a text name to a member pointer, so the strings are the content format
// and renaming one breaks files that use it. Run-time state such as a button's pressed flag or a
// canvas's kept scale is left out.
void RegisterUiComponents(ComponentRegistry& r) {
  r.Enum<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
  r.Enum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
  // The numbers run row by row, three to a row: MiddleRight is 1 * 3 + 2 = 5.
  r.Enum<TextAlignment>("TextAlignment", {{"UpperLeft", 0},
                                          {"UpperCenter", 1},
                                          {"UpperRight", 2},
                                          {"MiddleLeft", 3},
                                          {"MiddleCenter", 4},
                                          {"MiddleRight", 5},
                                          {"LowerLeft", 6},
                                          {"LowerCenter", 7},
                                          {"LowerRight", 8}});
  // Exposes a method and no fields.
  r.Component<QueuedPanel>("QueuedPanel").Method("Open", &QueuedPanel::Open);
  r.Component<RectTransform>("RectTransform")
      .Field("anchor_min", &RectTransform::anchor_min)
      .Field("anchor_max", &RectTransform::anchor_max)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchored_position", &RectTransform::anchored_position)
      .Field("size_delta", &RectTransform::size_delta);
  // Values needn't be in range, as Canvas::ScaleFactor checks them on use: the match is clamped to
  // 0..1, and a reference size that isn't positive gives a factor of 1. On a 2160x1920 screen with
  // the default reference, a match of 0.5 gives about 1.41.
  r.Component<Canvas>("Canvas")
      .Field("sort_order", &Canvas::sort_order)
      .Field("override_sorting", &Canvas::override_sorting)
      .Field("scale_with_screen_size", &Canvas::scale_with_screen_size)
      .Field("reference_resolution", &Canvas::reference_resolution)
      .Field("match_width_or_height", &Canvas::match_width_or_height);
  r.Component<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocks_raycasts", &CanvasGroup::blocks_raycasts)
      .Field("ignore_parent_groups", &CanvasGroup::ignore_parent_groups);
  // The colour and raycast switch are inherited from Graphic and listed again for Text. The fill
  // amount binds straight to the member fill_amount_, whose name differs from the content name.
  r.Component<Image>("Image")
      .Field("color", &Graphic::color)
      .Field("raycast_target", &Graphic::raycast_target)
      .File("sprite", &Image::sprite, FileKind::Sprite)
      .Field("image_type", &Image::image_type)
      .Field("fill_method", &Image::fill_method)
      .Field("fill_origin", &Image::fill_origin)
      .Field("fill_clockwise", &Image::fill_clockwise)
      .Field("fill_amount", &Image::fill_amount_)
      .Field("preserve_aspect", &Image::preserve_aspect);
  r.Component<Text>("Text")
      .Field("color", &Graphic::color)
      .Field("raycast_target", &Graphic::raycast_target)
      .Field("text", &Text::text)
      .Field("font_size", &Text::font_size)
      .Field("alignment", &Text::alignment)
      .Field("rich_text", &Text::rich_text)
      .Field("outline", &Text::outline);
  // Here on_click is the list of calls set in content, not the on_click_ event that AddListener
  // fills.
  r.Component<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("target_graphic", &Button::target_graphic)
      .Field("normal_color", &Button::normal_color)
      .Field("pressed_color", &Button::pressed_color)
      .Field("disabled_color", &Button::disabled_color)
      .Field("on_click", &Button::on_click);
  r.Component<EventSystem>("EventSystem");
}

}  // namespace engine
