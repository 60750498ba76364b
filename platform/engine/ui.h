// The engine's 2D UI in one include: anchored rects, canvases and groups, images, texts, buttons,
// panels that queue for the screen, and the registration of their types (and the event system's) for content files.
#pragma once
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_queued_panel.h"
#include "platform/engine/ui_rect.h"
#include "platform/engine/ui_text.h"

namespace engine {

class ComponentRegistry;

// RectTransform, Canvas, CanvasGroup, Image, Text, Button, QueuedPanel and EventSystem, with the enums
// ImageType, FillMethod and TextAlignment by name.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
