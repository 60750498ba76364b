// ImGui draw-list painting of the UI, the debug GUI and the overlays.
#include "platform/desktop/ui_painter.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/desktop/layout_check.h"  // backdrops, outlines, the overlays' look
#include "platform/desktop/overlay.h"
#include "platform/desktop/renderer.h"  // TextureCache
#include "platform/engine/debug_gui.h"

namespace desktop {
namespace {

// Turns the game's UI items, the debug GUI and the overlays into shapes in one ImGui draw list and
// renders them with OpenGL. Each Paint is one ImGui frame and appends the layers back to front, so
// a later layer covers an earlier one. The drawing helpers work in the game area's pixels; Paint
// then shifts the finished draw data into the window. Create must succeed first, as it sets up the
// global ImGui context and the two fonts that Paint uses.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kPi = 3.14159265f;

ImU32 Colour(const glm::vec4& c) {
  const glm::vec4 k = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return ImGui::ColorConvertFloat4ToU32(ImVec4(k.r, k.g, k.b, k.a));
}

ImVec2 Min(const PixelRect& r) { return {r.x, r.y}; }
ImVec2 Max(const PixelRect& r) { return {r.x + r.width, r.y + r.height}; }

// A font from a file when it exists, else ImGui's own at that size.
ImFont* LoadFont(const char* file, float pixels) {
  ImGuiIO& io = ImGui::GetIO();
  // The error_code overload keeps exists from throwing; a path that cannot be checked counts as
  // absent and gets the default font.
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    if (ImFont* f = io.Fonts->AddFontFromFileTTF(file, pixels)) return f;
  }
  ImFontConfig config;
  config.SizePixels = pixels;
  return io.Fonts->AddFontDefault(&config);
}

// Lines of text placed in a rect by alignment, each line centred in a pitch of `pitch` pixels.
void DrawAlignedText(ImDrawList* dl, ImFont* font, float px, float pitch, const PixelRect& rect, ImU32 colour,
                     std::string_view text, int column, int row) {
  // PlaceAlignedLines splits and places the text; the two callbacks measure and draw one line.
  // Both pass the end pointer because a string_view need not end in a NUL, and the wrap width of 0
  // turns wrapping off.
  PlaceAlignedLines(
      rect, px, pitch, text, column, row,
      [&](std::string_view line) { return font->CalcTextSizeA(px, FLT_MAX, 0, line.data(), line.data() + line.size()).x; },
      [&](std::string_view line, float x, float y) {
        dl->AddText(font, px, ImVec2(x, y), colour, line.data(), line.data() + line.size());
      });
}

// A radial fill: the wedge of the rect swept from the origin side, clipped to the rect.
void DrawWedge(ImDrawList* dl, const UiItem& item) {
  const PixelRect& r = item.rect;
  const ImVec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  // Half the diagonal reaches the corners: a 30 by 40 rect gives 25, plus a pixel of slack for the
  // straight chords between arc points.
  const float radius = std::hypot(r.width, r.height) * 0.5f + 1.0f;
  // Screen angles grow clockwise (y points down): bottom, right, top, left.
  static constexpr float kOrigins[4] = {kPi / 2, 0, -kPi / 2, kPi};
  const float start = kOrigins[std::clamp(item.fill_origin, 0, 3)];
  // A clockwise fill of 0.25 from origin 0 starts at the bottom (pi / 2) and sweeps to pi, the
  // left side.
  const float sweep = 2 * kPi * item.fill * (item.clockwise ? 1.0f : -1.0f);
  // Each segment spans about 1/64 of a turn, so half a fill takes 32; small fills still get 4.
  const int segments = std::max(4, static_cast<int>(64 * item.fill));
  dl->PushClipRect(Min(r), Max(r), true);
  const ImU32 colour = Colour(item.color);
  for (int i = 0; i < segments; ++i) {
    const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(segments);
    dl->AddTriangleFilled(centre, ImVec2(centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)),
                          ImVec2(centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)), colour);
  }
  dl->PopClipRect();
}

void DrawUiItems(ImDrawList* dl, ImFont* font, const std::vector<UiItem>& items, TextureCache& textures) {
  const std::vector<std::optional<glm::vec3>> backdrops = TextBackdrops(items);
  for (size_t i = 0; i < items.size(); ++i) {
    const UiItem& item = items[i];
    if (item.kind == UiItem::Kind::Text) {
      // The alignment packs column and row into one number, three columns to a row: 5 gives column
      // 2, row 1.
      const int a = static_cast<int>(item.alignment);
      const float pitch = item.font_pixels * engine::Text::kLineHeight;
      // Over the 3D view the background varies: an outline keeps the text readable on any of it.
      // TextBackdrops looks behind each text once a frame.
      if (item.outline || !backdrops[i]) {
        // The outline is eight copies of the text, shifted by a width that grows with the font: 2
        // pixels at size 36, never under 1. They go in first so that the real text below covers
        // their middle.
        const float o = std::max(1.0f, item.font_pixels / 18);
        const ImU32 outline = Colour(OutlineFor(item.color));
        for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o), ImVec2(-o, -o), ImVec2(o, o),
                               ImVec2(-o, o), ImVec2(o, -o)}) {
          const PixelRect moved{item.rect.x + d.x, item.rect.y + d.y, item.rect.width, item.rect.height};
          DrawAlignedText(dl, font, item.font_pixels, pitch, moved, outline, item.text, a % 3, a / 3);
        }
      }
      DrawAlignedText(dl, font, item.font_pixels, pitch, item.rect, Colour(item.color), item.text, a % 3, a / 3);
    } else if (item.radial && item.fill < 1) {
      // A wedge uses only the item's colour. A radial item filled to 1 takes the branches below
      // instead and is drawn as a whole rect, with its texture if there is one.
      DrawWedge(dl, item);
    } else if (const unsigned id = textures.Get(item.texture)) {
      // GL rows run bottom-up, so v is flipped.
      dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), Min(item.rect), Max(item.rect),
                   ImVec2(0, 1), ImVec2(1, 0), Colour(item.color));
    } else {
      // A texture id of 0 means there is nothing to sample, so the rect is filled with the plain
      // tint.
      dl->AddRectFilled(Min(item.rect), Max(item.rect), Colour(item.color));
    }
  }
}

void DrawDebugGui(ImDrawList* dl, ImFont* font, const engine::DebugGui& gui) {
  const float px = font->FontSize;
  for (const engine::GuiWidget& w : gui.Widgets()) {
    const PixelRect r{w.rect.x, w.rect.y, w.rect.width, w.rect.height};
    const glm::vec4 tint = w.color;
    switch (w.kind) {
      case engine::GuiWidgetKind::Box:
        dl->AddRectFilled(Min(r), Max(r), Colour(glm::vec4(0.1f, 0.1f, 0.12f, 0.75f) * tint), 4);
        dl->AddRect(Min(r), Max(r), Colour(glm::vec4(0.6f, 0.6f, 0.65f, 0.9f) * tint), 4);
        DrawAlignedText(dl, font, px, px * 1.4f, r, Colour(tint), w.text, 1, 0);
        break;
      case engine::GuiWidgetKind::Label:
        DrawAlignedText(dl, font, px, px * 1.4f, r, Colour(tint), w.text, 0, 0);
        break;
      case engine::GuiWidgetKind::Button:
        dl->AddRectFilled(Min(r), Max(r), Colour(glm::vec4(0.32f, 0.32f, 0.36f, 0.95f) * tint), 4);
        dl->AddRect(Min(r), Max(r), Colour(glm::vec4(0.75f, 0.75f, 0.8f, 1) * tint), 4);
        DrawAlignedText(dl, font, px, px * 1.4f, r, Colour(tint), w.text, 1, 1);
        break;
      case engine::GuiWidgetKind::Toggle: {
        const float box = std::min(r.height, px * 1.1f);
        // The box is centred vertically: at font size 15 it is 16.5 pixels, so a 30 pixel high row
        // puts it 6.75 down.
        const PixelRect check{r.x + 2, r.y + (r.height - box) * 0.5f, box, box};
        dl->AddRect(Min(check), Max(check), Colour(tint), 2, 0, 2);
        if (w.value) {
          const PixelRect inner{check.x + 3, check.y + 3, check.width - 6, check.height - 6};
          dl->AddRectFilled(Min(inner), Max(inner), Colour(tint), 1);
        }
        // The label gets what the box and an 8 pixel gap leave, held at 0 so that a narrow toggle
        // does not yield a negative width.
        const PixelRect label{r.x + box + 8, r.y, std::max(0.0f, r.width - box - 8), r.height};
        DrawAlignedText(dl, font, px, px * 1.4f, label, Colour(tint), w.text, 0, 1);
        break;
      }
    }
  }
}

void DrawOverlay(ImDrawList* dl, ImFont* font, const Overlay& overlay, glm::ivec2 size) {
  const auto w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  const float px = OverlayStyle::FontPixels(h);
  for (const OverlayLayout& l : overlay.Layout(w, h)) {
    const OverlayItem& item = *l.item;
    switch (item.kind) {
      case OverlayKind::Toast:
        dl->AddRectFilled(Min(l.box), Max(l.box), IM_COL32(40, 40, 44, 230), l.box.height * 0.5f);
        DrawAlignedText(dl, font, px, px * 1.2f, l.box, IM_COL32_WHITE, item.text, 1, 1);
        break;
      case OverlayKind::Banner:
        dl->AddRectFilled(Min(l.box), Max(l.box), IM_COL32(245, 245, 245, 255));
        DrawAlignedText(dl, font, px, px * 1.2f, {l.box.x + px, l.box.y, l.box.width, l.box.height},
                        IM_COL32(30, 30, 30, 255), item.title.empty() ? item.text : item.title, 0, 1);
        break;
      case OverlayKind::Panel: {
        // The dimming covers the whole game area and must precede the panel's own box, or it would
        // darken the panel too.
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(0, 0, 0, 140));
        dl->AddRectFilled(Min(l.box), Max(l.box), Colour(OverlayStyle::kPanel), px * 0.6f);
        const PixelRect title{l.box.x, l.box.y + px, l.box.width, px * 2};
        DrawAlignedText(dl, font, px * 1.3f, px * 1.6f, title, Colour(OverlayStyle::kPanelText), item.title, 1, 0);
        // The body starts below the title, which ends at 3 px from the box's top, and wraps a px
        // short of both sides.
        dl->AddText(font, px, ImVec2(l.box.x + px, l.box.y + px * 3.5f), IM_COL32(50, 50, 50, 255),
                    item.text.c_str(), nullptr, l.box.width - 2 * px);
        break;
      }
    }
    // Button rects and the item's buttons are matched by index, so the layout must keep their
    // order and give no more rects than there are buttons.
    for (size_t b = 0; b < l.buttons.size(); ++b) {
      const PixelRect& r = l.buttons[b];
      dl->AddRectFilled(Min(r), Max(r), Colour(OverlayStyle::kButton), r.height * 0.3f);
      // A long label shrinks to fit its button, half a letter's margin either side.
      const std::string& label = item.buttons[b].label;
      const float wide = font->CalcTextSizeA(px, FLT_MAX, 0, label.c_str()).x;
      // With px 20, a 200 pixel label on a 120 pixel button shrinks to 20 * 100 / 200 = 10 and
      // ends up 100 wide. The test for a positive width keeps the division defined.
      const float label_px = wide > r.width - px && wide > 0 ? px * (r.width - px) / wide : px;
      DrawAlignedText(dl, font, label_px, label_px * 1.2f, r, Colour(OverlayStyle::kLabel), label, 1, 1);
    }
  }
  if (const float flash = overlay.EdgeFlash(); flash > 0) {
    const ImU32 c = Colour({1.0f, 0.85f, 0.3f, 0.7f * flash});
    const float t = std::max(6.0f, w * 0.02f);
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, t), c);
    dl->AddRectFilled(ImVec2(0, h - t), ImVec2(w, h), c);
    // The side strips stop short of the top and bottom ones: the colour is translucent, so
    // overlapping corners would look stronger.
    dl->AddRectFilled(ImVec2(0, t), ImVec2(t, h - t), c);
    dl->AddRectFilled(ImVec2(w - t, t), ImVec2(w, h - t), c);
  }
}

}  // namespace

std::unique_ptr<UiPainter> UiPainter::Create(std::string* error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  std::unique_ptr<UiPainter> p(new UiPainter());
  // Large enough that titles stay sharp when scaled down; the debug GUI's own small size.
  p->ui_font_ = LoadFont(kUiFontFile, 64);
  p->gui_font_ = LoadFont(kRegularFont, 15);
  if (!ImGui_ImplOpenGL3_Init("#version 330")) {
    if (error) *error = "the ImGui OpenGL back end did not start";
    ImGui::DestroyContext();
    // Returning destroys p, and a null ui_font_ tells the destructor that the context is already
    // gone, so it does not shut down a back end that never started.
    p->ui_font_ = p->gui_font_ = nullptr;
    return nullptr;
  }
  return p;
}

UiPainter::~UiPainter() {
  if (!ui_font_) return;
  // The back end goes first because its shutdown still needs the ImGui context.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
}

void UiPainter::Paint(const std::vector<UiItem>& items, const engine::DebugGui& gui, const Overlay& overlay,
                      TextureCache& textures, glm::ivec2 size, float dt, int left, int window_width) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // Coordinates are drawable pixels throughout, so no framebuffer scale.
  io.DisplaySize = ImVec2(static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1)));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui requires a positive time step between frames, so a dt of 0 becomes 0.0001.
  io.DeltaTime = std::max(dt, 1e-4f);
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  DrawUiItems(dl, ui_font_, items, textures);
  DrawDebugGui(dl, gui_font_, gui);
  DrawOverlay(dl, ui_font_, overlay, size);
  ImGui::Render();
  // Everything above is in the game area's pixels; the back end's projection moves it into the
  // window (clip rects included), so the bars beside the area stay clear.
  ImDrawData* data = ImGui::GetDrawData();
  // This comes after Render, which fills in these fields itself, and before the back end reads
  // them. With left 100, an 800 wide area and a 1000 wide window, the projection spans -100 to
  // 900, so x = 0 lands 100 pixels into the window.
  data->DisplayPos = ImVec2(static_cast<float>(-left), 0);
  // A window_width of 0 falls back to left plus the area's width.
  data->DisplaySize.x = static_cast<float>(std::max(window_width, left + std::max(size.x, 1)));
  ImGui_ImplOpenGL3_RenderDrawData(data);
  // Reset first, since draw_calls is summed over the command lists below.
  counts_ = {};
  counts_.vertices = data->TotalVtxCount;
  for (int i = 0; i < data->CmdListsCount; ++i) counts_.draw_calls += data->CmdLists[i]->CmdBuffer.Size;
}

}  // namespace desktop
