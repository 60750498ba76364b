// The UI event system on a real engine, fed with queued Input events and run with Engine::Frame:
// topmost hit (hierarchy order, canvas sort order, nested override canvases), what lets a press
// through (groups that do not block, non-targets, inactive objects), what keeps a button from
// firing, press/release pairing for clicks, drags to the pressed handler, handlers found up the
// hierarchy, link clicks on rich text, clicks by path with covering elements, and the donut-sim
// script's click and pointer steps routed through it.
#include "platform/engine/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"
#include "platform/sim/script.h"

namespace engine {
namespace {

// Checks which object answers a press by laying rectangles over one another on a canvas and aiming
// at known pixels. Queued pointer events wait in the engine's Input until the next Engine::Frame
// delivers them, whereas ClickPath and Click deliver before they return. The results show up as
// counters bumped by button listeners, or as lines that probes append to one shared log in order
// of arrival. The table-driven tests reuse one engine, so they destroy a row's objects and run a
// frame before the next row. A second fixture sends JSON script steps into the same scene and
// captures warnings.
constexpr float kDt = 1.0f / 60;

// Records the pointer events its object hears, as "Name.kind".
class Probe : public Component, public PointerHandler {
 public:
  // Static, because AddComponent passes no arguments and because the order of events across
  // several probes matters: they all write to one list. The fixture points it at its own log_, and
  // while it is null Note does nothing.
  static inline std::vector<std::string>* log = nullptr;
  // Kept per probe with the full event data, since the shared log holds just a name and a kind and
  // cannot show a drag's position or delta.
  std::vector<PointerEventData> drags;

  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
  void OnDrag(const PointerEventData& d) override {
    Note("drag");
    drags.push_back(d);
  }

 private:
  void Note(const char* kind) {
    if (log) log->push_back(Owner().Name() + "." + kind);
  }
};

// Owns an engine with one canvas at sort order 0 and one event system. The pointers and references
// handed out by the helpers belong to engine_ and go stale once their object is destroyed.
class EventSystemTest : public ::testing::Test {
 protected:
  EventSystemTest() {
    canvas_ = &MakeCanvas("Canvas", 0);
    events_ = &engine_.CreateObject("EventSystem").AddComponent<EventSystem>();
    Probe::log = &log_;
  }
  // log_ is declared after engine_ and so is destroyed before it. Clearing the pointer here keeps
  // probes from writing to a dead vector while the engine is torn down.
  ~EventSystemTest() override { Probe::log = nullptr; }

  Canvas& MakeCanvas(const std::string& name, int sort_order) {
    GameObject& o = CreateUiObject(engine_, name, nullptr);
    auto& c = o.AddComponent<Canvas>();
    c.sort_order = sort_order;
    return c;
  }
  // A UI object centred on a point of its parent's rect, from the parent's bottom-left corner
  // (under the canvas, a screen point: the canvas is 1:1 with the screen).
  GameObject& Place(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size) {
    GameObject& o = CreateUiObject(engine_, name, parent ? parent : &canvas_->Xform());
    auto* rt = o.GetComponent<RectTransform>();
    // Both anchors collapse onto the parent's bottom-left corner, so anchored_position counts
    // pixels from that corner and size_delta is the whole size. A centre of (300, 300) with size
    // (200, 200) covers 200 to 400 on both axes.
    rt->anchor_min = rt->anchor_max = glm::vec2(0);
    rt->anchored_position = centre;
    rt->size_delta = size;
    return o;
  }
  // A UI object filling the canvas, to group others without moving them.
  GameObject& Layer(const std::string& name) {
    GameObject& o = CreateUiObject(engine_, name, &canvas_->Xform());
    auto* rt = o.GetComponent<RectTransform>();
    // Anchors at opposite corners stretch the rect over the parent, and a zero size_delta adds
    // nothing to it. Children placed inside therefore keep the same coordinates as if they sat
    // directly under the canvas.
    rt->anchor_min = glm::vec2(0);
    rt->anchor_max = glm::vec2(1);
    rt->size_delta = glm::vec2(0);
    return o;
  }
  Image& Box(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size) {
    return Place(name, parent, centre, size).AddComponent<Image>();
  }
  Button& MakeButton(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size, int* clicks) {
    // The Image that Box adds is what a raycast hits; the Button on the same object is what
    // handles the press. Some cases disable one of the two and leave the other in place.
    Button& b = Box(name, parent, centre, size).Owner().AddComponent<Button>();
    // The listener copies the pointer, so the counter it points to has to outlive the last click
    // sent to this button. Locals of the test body meet that.
    b.AddListener([clicks] { ++*clicks; });
    return b;
  }
  Probe& MakeProbe(const std::string& name, Transform* parent, glm::vec2 centre, glm::vec2 size) {
    return Box(name, parent, centre, size).Owner().AddComponent<Probe>();
  }

  // Pointer id 0 is used throughout, which is why the tests ask for PressedObject(0). Nothing is
  // delivered until a frame runs.
  void Queue(PointerEvent::Kind kind, glm::vec2 at) { engine_.GetInput().QueuePointer({kind, at, 0}); }
  // Press and release are handled in one frame, in queue order, so a tap needs no frame between
  // them to count as a click.
  void Tap(glm::vec2 at) {
    Queue(PointerEvent::Kind::Down, at);
    Queue(PointerEvent::Kind::Up, at);
    engine_.Frame(kDt);
  }

  Engine engine_;
  Canvas* canvas_ = nullptr;
  EventSystem* events_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(EventSystemTest, OverlappingButtonsOnlyTheTopmostFires) {
  int a = 0, b = 0;
  // A covers 200 to 400 and B 250 to 450 on both axes, so (340, 340) lies in both while (220, 220)
  // lies in A alone.
  MakeButton("A", nullptr, {300, 300}, {200, 200}, &a);
  Button& top = MakeButton("B", nullptr, {350, 350}, {200, 200}, &b);  // later sibling: drawn over A
  Tap({340, 340});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  Tap({220, 220});  // only A there
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // Moving B to the front of the sibling list puts it underneath. The same tap that B took before
  // now goes to A, which shows that order decides here and not size or age.
  top.Xform().SetAsFirstSibling();  // now A draws over B
  Tap({340, 340});
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

// No frame runs before the raycasts, so rects have to be current as soon as the objects are set
// up. Left covers x 100 to 300 and Right x 200 to 400, both at y 100 to 300; Badge covers (370,
// 270) to (410, 310). Hence (390, 290) finds Badge, but (390, 250) lies below it and finds Right.
TEST_F(EventSystemTest, RaycastingManyPointsAtOnceFindsEachPointsTopmost) {
  Box("Left", nullptr, {200, 200}, {200, 200});
  Box("Right", nullptr, {300, 200}, {200, 200});  // later sibling: over Left where they meet
  Box("Glass", nullptr, {150, 200}, {40, 40}).raycast_target = false;
  Canvas& above = MakeCanvas("Above", 3);
  Box("Badge", &above.Xform(), {390, 290}, {40, 40});  // a higher canvas: over Right
  const struct {
    glm::vec2 at;
    const char* top;  // null: nothing takes pointers there
  } cases[] = {
      {{120, 200}, "Left"}, {{150, 200}, "Left"},  // under the glass, which lets presses through
      {{250, 200}, "Right"}, {{390, 290}, "Badge"}, {{390, 250}, "Right"}, {{600, 600}, nullptr},
  };
  std::vector<glm::vec2> points;
  for (const auto& c : cases) points.push_back(c.at);
  std::vector<Graphic*> tops{nullptr};  // resized to one per point
  events_->RaycastEach(points, tops);
  ASSERT_EQ(tops.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(cases[i].top ? cases[i].top : "nothing");
    // The single raycast is first held to the table by name, then the batch result must be the
    // very same Graphic. This ties the two entry points together point by point.
    Graphic* one = events_->Raycast(points[i]);
    EXPECT_EQ(one ? one->Owner().Name() : "", cases[i].top ? cases[i].top : "");
    EXPECT_EQ(tops[i], one);
  }
}

// One row gives the orders of two root canvases and of a canvas nested in the first, which holds
// button A. In the last row A's root has 7, but the nested canvas overrides it with 1, so A
// competes as 1 against 5 and loses.
struct SortCase {
  const char* name;
  int root_a_sort;
  bool nested_override;
  int nested_sort;
  int root_b_sort;
  bool a_wins;
};

TEST_F(EventSystemTest, CanvasSortOrderBeatsHierarchyOrder) {
  // Button A sits in a nested canvas inside root canvas "RootA"; B in "RootB", created later.
  const SortCase cases[] = {
      {"equal orders: the later root is on top", 0, false, 0, 0, false},
      {"a higher root order wins", 5, false, 0, 0, true},
      {"a lower root order loses", 0, false, 0, 5, false},
      {"an overriding nested canvas lifts A", 0, true, 10, 5, true},
      {"a nested order counts only when it overrides", 0, false, 10, 5, false},
      {"an override can lower too", 7, true, 1, 5, false},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas& root_a = MakeCanvas("RootA", c.root_a_sort);
    GameObject& nested = CreateUiObject(engine_, "Nested", &root_a.Xform());
    auto* nested_rt = nested.GetComponent<RectTransform>();
    // The nested canvas is stretched over its root so that (500, 500) inside it is the same screen
    // point as (500, 500) in RootB. Without that the two buttons would not overlap and the tap
    // would compare nothing.
    nested_rt->anchor_min = glm::vec2(0);
    nested_rt->anchor_max = glm::vec2(1);
    nested_rt->size_delta = glm::vec2(0);
    auto& nested_canvas = nested.AddComponent<Canvas>();
    nested_canvas.override_sorting = c.nested_override;
    nested_canvas.sort_order = c.nested_sort;
    Canvas& root_b = MakeCanvas("RootB", c.root_b_sort);
    int a = 0, b = 0;
    MakeButton("A", &nested.Xform(), {500, 500}, {100, 100}, &a);
    MakeButton("B", &root_b.Xform(), {500, 500}, {100, 100}, &b);
    Tap({500, 500});
    EXPECT_EQ(a, c.a_wins ? 1 : 0);
    EXPECT_EQ(b, c.a_wins ? 0 : 1);
    // Both roots go, taking the nested canvas and the buttons with them, and a frame follows. A
    // canvas left over from this row could otherwise take the next row's tap at the same point.
    engine_.Destroy(root_a.Owner());
    engine_.Destroy(root_b.Owner());
    engine_.Frame(kDt);
  }
}

TEST_F(EventSystemTest, PressesFallThroughWhatDoesNotCatchThem) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and reach everything
    // through the cover. Its parent is the Holder layer, which is where the cases "further up" add
    // their component.
    void (*change)(Image& cover);
    bool reaches_below;
  };
  const Case cases[] = {
      {"a plain cover catches the press", [](Image&) {}, false},
      {"a group that does not block raycasts",
       [](Image& cover) { cover.Owner().AddComponent<CanvasGroup>().blocks_raycasts = false; }, true},
      {"a group further up that does not block",
       [](Image& cover) {
         cover.Owner().Xform().Parent()->Owner().AddComponent<CanvasGroup>().blocks_raycasts = false;
       },
       true},
      {"a group of its own that ignores the one further up",
       [](Image& cover) {
         cover.Owner().Xform().Parent()->Owner().AddComponent<CanvasGroup>().blocks_raycasts = false;
         // The cover's own group keeps its default of blocking and stops looking at Holder's
         // group, so the press is caught again in spite of the non-blocking parent.
         cover.Owner().AddComponent<CanvasGroup>().ignore_parent_groups = true;
       },
       false},
      {"a disabled canvas further up",
       [](Image& cover) { cover.Owner().Xform().Parent()->Owner().AddComponent<Canvas>().SetEnabled(false); }, true},
      {"a transparent group still blocks", [](Image& cover) { cover.Owner().AddComponent<CanvasGroup>().alpha = 0; },
       false},
      {"not a raycast target", [](Image& cover) { cover.raycast_target = false; }, true},
      {"an inactive cover", [](Image& cover) { cover.Owner().SetActive(false); }, true},
      {"a disabled graphic", [](Image& cover) { cover.SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int below = 0;
    Button& button = MakeButton("Below", nullptr, {400, 400}, {200, 200}, &below);
    // Created after Below, so the layer and the cover inside it are drawn over the button. The
    // cover spans 250 to 550 and hides the button's 300 to 500 completely.
    GameObject& holder = Layer("Holder");
    Probe& cover = MakeProbe("Cover", &holder.Xform(), {400, 400}, {300, 300});
    // The change is made to the Image, while the Probe on the same object stays enabled. Disabling
    // the graphic alone is enough to let the press through, because hits are found by graphic and
    // not by handler.
    c.change(*cover.Owner().GetComponent<Image>());
    log_.clear();
    Tap({400, 400});
    EXPECT_EQ(below, c.reaches_below ? 1 : 0);
    // Checked together with the counter: a press must reach exactly one of the two, so the probe's
    // log is empty just when the button below fired.
    EXPECT_EQ(log_.empty(), c.reaches_below);
    engine_.Destroy(button.Owner());
    engine_.Destroy(holder);
    engine_.Frame(kDt);
  }
}

// Unlike a cover that lets presses through, an unusable button swallows them. The larger Under
// button behind it would reveal a press that slipped past, so its counter has to stay at 0 in
// every row.
TEST_F(EventSystemTest, ButtonFiresOnlyWhenItCanBeUsed) {
  struct Case {
    const char* name;
    void (*change)(Button& button);
    bool fires;
  };
  const Case cases[] = {
      {"usable", [](Button&) {}, true},
      {"not interactable", [](Button& b) { b.interactable = false; }, false},
      {"in a group that is not interactable",
       [](Button& b) { b.Owner().AddComponent<CanvasGroup>().interactable = false; }, false},
      {"under a parent group that is not interactable",
       [](Button& b) { b.Owner().Xform().Parent()->Owner().AddComponent<CanvasGroup>().interactable = false; },
       false},
      {"its own group ignores the parent's",
       [](Button& b) {
         b.Owner().Xform().Parent()->Owner().AddComponent<CanvasGroup>().interactable = false;
         // The button's own group is interactable by default and cuts off the parent's setting, so
         // the click counts although Panel's group is switched off.
         b.Owner().AddComponent<CanvasGroup>().ignore_parent_groups = true;
       },
       true},
      {"component disabled", [](Button& b) { b.SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int under = 0, clicks = 0;
    Button& below = MakeButton("Under", nullptr, {400, 400}, {300, 300}, &under);
    GameObject& panel = Layer("Panel");
    Button& button = MakeButton("Button", &panel.Xform(), {400, 400}, {200, 200}, &clicks);
    c.change(button);
    Tap({400, 400});
    EXPECT_EQ(clicks, c.fires ? 1 : 0);
    EXPECT_EQ(under, 0);  // an unusable button still catches the press
    engine_.Destroy(below.Owner());
    engine_.Destroy(panel);
    engine_.Frame(kDt);
  }
}

TEST_F(EventSystemTest, RemovedListenersDoNotRun) {
  int kept = 0, removed = 0;
  Button& button = MakeButton("B", nullptr, {200, 200}, {100, 100}, &kept);
  const auto id = button.AddListener([&removed] { ++removed; });
  // The id returned by AddListener picks out one listener; the one added inside MakeButton stays.
  // That one's id was not kept, so RemoveAllListeners is what takes it off further down.
  EXPECT_TRUE(button.RemoveListener(id));
  Tap({200, 200});
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(removed, 0);
  button.RemoveAllListeners();
  Tap({200, 200});
  EXPECT_EQ(kept, 1);
}

// A click needs the release to land on the object that was pressed. The release still goes to X,
// which took the press, so X hears "up" while Y, under the pointer at that moment, hears nothing.
TEST_F(EventSystemTest, PressAndReleaseOnDifferentObjectsIsNoClick) {
  MakeProbe("X", nullptr, {200, 200}, {100, 100});
  MakeProbe("Y", nullptr, {600, 600}, {100, 100});
  Queue(PointerEvent::Kind::Down, {200, 200});
  engine_.Frame(kDt);
  Queue(PointerEvent::Kind::Up, {600, 600});
  engine_.Frame(kDt);
  EXPECT_EQ(log_, (std::vector<std::string>{"X.down", "X.up"}));

  log_.clear();  // back on the pressed object, it is a click again
  Queue(PointerEvent::Kind::Down, {200, 200});
  // Leaving X while held does not cancel the click. The release at (210, 190) is back within X's
  // 150 to 250, and "up" comes before "click".
  Queue(PointerEvent::Kind::Move, {600, 600});
  Queue(PointerEvent::Kind::Up, {210, 190});
  engine_.Frame(kDt);
  EXPECT_EQ(log_, (std::vector<std::string>{"X.down", "X.drag", "X.up", "X.click"}));
}

TEST_F(EventSystemTest, DragsGoToThePressedHandler) {
  Probe& x = MakeProbe("X", nullptr, {200, 200}, {100, 100});
  MakeProbe("Y", nullptr, {600, 600}, {100, 100});
  // This move comes before the press and must leave no trace: no drag is logged, and the first
  // delta below is counted from the press point.
  Queue(PointerEvent::Kind::Move, {600, 600});  // not held: nobody drags
  Queue(PointerEvent::Kind::Down, {200, 200});
  Queue(PointerEvent::Kind::Move, {400, 250});
  engine_.Frame(kDt);
  Queue(PointerEvent::Kind::Move, {600, 600});
  engine_.Frame(kDt);
  // The press outlives the frame it began in and stays with X even though the pointer is now over
  // Y. The release ends it, as the next check of PressedObject shows.
  EXPECT_EQ(events_->PressedObject(0), &x.Owner());
  Queue(PointerEvent::Kind::Up, {600, 600});
  engine_.Frame(kDt);
  EXPECT_EQ(events_->PressedObject(0), nullptr);
  EXPECT_EQ(log_, (std::vector<std::string>{"X.down", "X.drag", "X.drag", "X.up"}));
  ASSERT_EQ(x.drags.size(), 2u);
  EXPECT_EQ(x.drags[0].position, glm::vec2(400, 250));
  // Deltas run from the previous event, not from the press: (400, 250) minus (200, 200) is (200,
  // 50), then (600, 600) minus (400, 250) is (200, 350).
  EXPECT_EQ(x.drags[0].delta, glm::vec2(200, 50));
  EXPECT_EQ(x.drags[1].delta, glm::vec2(200, 350));
}

TEST_F(EventSystemTest, PressGoesToTheNearestHandlerUpTheHierarchy) {
  Probe& parent = MakeProbe("Parent", nullptr, {400, 400}, {400, 400});
  Box("Plain", &parent.Xform(), {150, 150}, {100, 100});  // a child graphic with no handler
  MakeProbe("Own", &parent.Xform(), {300, 300}, {100, 100});
  // Parent's bottom-left corner is its centre 400 minus half its size, 200. Plain's centre is 150
  // from there, at (350, 350), and Own's is 300 from there, at (500, 500). Plain has no handler,
  // so the press climbs to Parent; Own has one, so Parent hears nothing of the second tap.
  Tap({400 - 200 + 150, 400 - 200 + 150});  // on Plain
  Tap({400 - 200 + 300, 400 - 200 + 300});  // on Own
  EXPECT_EQ(log_, (std::vector<std::string>{"Parent.down", "Parent.up", "Parent.click", "Own.down", "Own.up",
                                            "Own.click"}));
}

TEST_F(EventSystemTest, ClickOnARichTextLinkFiresItsId) {
  // Text rect (100, 200)-(700, 400), font 40: glyphs 22 wide on a 48-high first line.
  GameObject& label = Place("Label", nullptr, {400, 300}, {600, 200});
  auto& text = label.AddComponent<Text>();
  // Tags take up no glyphs. "Read the " fills glyphs 0 to 8, so the link text "policy" is glyphs 9
  // to 14.
  text.text = R"(Read the <link="privacy">policy</link>.)";
  text.font_size = 40;
  std::vector<std::string> opened;
  text.OnLinkClicked().Add([&opened](const std::string& id) { opened.push_back(id); });
  int button_clicks = 0;
  label.AddComponent<Button>().AddListener([&button_clicks] { ++button_clicks; });

  // The middle of glyph 11 is 100 + 11.5 * 22 = 353, and the middle of the first line is 400 - 48
  // / 2 = 376. In the same way glyph 2 gives 100 + 2.5 * 22 = 155.
  Tap({353, 376});  // glyph 11, inside the link
  Tap({155, 376});  // glyph 2, plain text
  Queue(PointerEvent::Kind::Down, {353, 376});  // pressed on the link, released off the text
  Queue(PointerEvent::Kind::Up, {900, 900});
  engine_.Frame(kDt);
  // One entry from three gestures: the second tap missed the link, and the third was released off
  // the text, which makes it neither a link click nor a button click.
  EXPECT_EQ(opened, std::vector<std::string>{"privacy"});
  EXPECT_EQ(button_clicks, 2);  // a link click is still a click on what holds the text
}

TEST_F(EventSystemTest, ClickByPathPointsAtTheCentre) {
  int a = 0, partly = 0;
  MakeButton("A", nullptr, {300, 300}, {200, 200}, &a);
  Button& partly_covered = MakeButton("Partly", nullptr, {700, 700}, {200, 200}, &partly);
  Image& cover = Box("Cover", nullptr, {300, 300}, {300, 300});
  Box("Corner", nullptr, {790, 790}, {40, 40});  // over Partly's corner, not its centre
  Text& label = Place("Label", &partly_covered.Xform(), {100, 100}, {150, 50}).AddComponent<Text>();

  // The return value is the object that handled the click, not the one that was asked for. A null
  // therefore means that nothing handled it, even though the path exists.
  EXPECT_EQ(events_->ClickPath("Canvas/A"), nullptr);  // the cover takes it and has no handler
  EXPECT_EQ(a, 0);
  cover.Owner().AddComponent<CanvasGroup>().blocks_raycasts = false;
  EXPECT_EQ(events_->ClickPath("Canvas/A"), engine_.Find("Canvas/A"));
  // No frame has run since the call, so the listener must already have been called inside
  // ClickPath.
  EXPECT_EQ(a, 1);

  // Partly's centre is (700, 700), where its own label lies on top. Corner starts at 770 and is
  // out of the way. The label has no handler, so the click climbs to the button.
  EXPECT_EQ(events_->ClickPath("Canvas/Partly"), &partly_covered.Owner());
  // Clicking the label inside a button reaches the button, as a tap there would.
  EXPECT_EQ(events_->Click(label.Owner()), &partly_covered.Owner());
  EXPECT_EQ(partly, 2);
  EXPECT_EQ(events_->ClickPath("Canvas/Missing"), nullptr);
}

// Field holds a real press by pointer 0 while a click by path hits Pause. The click must not
// release, move or replace that press, or a script that taps a button would break a drag in
// progress.
TEST_F(EventSystemTest, ScriptedClickLeavesAHeldFingerAlone) {
  Probe& field = MakeProbe("Field", nullptr, {540, 960}, {1080, 1920});  // a screen-wide touch area
  int clicks = 0;
  MakeButton("Pause", nullptr, {100, 1800}, {100, 100}, &clicks);
  Queue(PointerEvent::Kind::Down, {540, 500});
  engine_.Frame(kDt);
  events_->ClickPath("Canvas/Pause");
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(engine_.GetInput().PointerHeld());
  EXPECT_EQ(events_->PressedObject(0), &field.Owner());
  // Field has heard its press and nothing else: no "up", "drag" or "click" leaked from the
  // scripted click.
  EXPECT_EQ(log_, std::vector<std::string>{"Field.down"});
}

TEST_F(EventSystemTest, PointerOverUi) {
  int clicks = 0;
  MakeButton("B", nullptr, {200, 200}, {100, 100}, &clicks);
  EXPECT_FALSE(events_->IsPointerOverGameObject());  // no pointer seen yet
  // A move without a press is enough. The answer follows the last pointer position, and before the
  // first event there is none, hence the false above.
  Queue(PointerEvent::Kind::Move, {210, 190});
  engine_.Frame(kDt);
  EXPECT_TRUE(events_->IsPointerOverGameObject());
  Queue(PointerEvent::Kind::Move, {600, 600});
  engine_.Frame(kDt);
  EXPECT_FALSE(events_->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ButtonTintsItsTargetByState) {
  int clicks = 0;
  Button& button = MakeButton("B", nullptr, {200, 200}, {100, 100}, &clicks);
  Image& image = *button.Owner().GetComponent<Image>();
  button.target_graphic = &image;
  // A colour other than white tells multiplying from replacing: on a white image both would give
  // the same result and the checks below could not tell them apart.
  image.color = {1, 0.5f, 1, 1};
  Queue(PointerEvent::Kind::Down, {200, 200});
  engine_.Frame(kDt);
  EXPECT_EQ(image.DrawColor(), image.color * button.pressed_color);
  Queue(PointerEvent::Kind::Up, {200, 200});
  engine_.Frame(kDt);
  // The pointer still rests on the button after the release, yet the image is back to its own
  // colour.
  EXPECT_EQ(image.DrawColor(), image.color);
  button.interactable = false;
  engine_.Frame(kDt);
  EXPECT_EQ(image.DrawColor(), image.color * button.disabled_color);
}

// With two systems enabled, one tap must give one click and not two. The newest becomes current,
// and disabling it hands the role back to the first.
TEST_F(EventSystemTest, OnlyTheCurrentEventSystemDelivers) {
  int clicks = 0;
  MakeButton("B", nullptr, {200, 200}, {100, 100}, &clicks);
  auto& second = engine_.CreateObject("Second").AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::Current(), &second);
  Tap({200, 200});
  EXPECT_EQ(clicks, 1);
  second.SetEnabled(false);
  EXPECT_EQ(EventSystem::Current(), events_);
  Tap({200, 200});
  EXPECT_EQ(clicks, 2);
}

// The donut-sim script's steps.
class ScriptRoutingTest : public EventSystemTest {
 protected:
  ScriptRoutingTest() {
    // This hook takes the place of the earlier one and does not pass messages on, so warnings end
    // up in warnings_ and other levels are dropped.
    previous_hook_ = SetLogHook([this](LogLevel level, std::string_view, std::string_view message) {
      if (level == LogLevel::Warning) warnings_.emplace_back(message);
    });
  }
  // The hook captures this, so it has to be taken out before the members go. The destructor body
  // runs ahead of that, and messages from the engine's teardown reach the earlier hook again.
  ~ScriptRoutingTest() override { SetLogHook(previous_hook_); }

  void Apply(const char* json) {
    const nlohmann::json step = nlohmann::json::parse(json);
    std::string action;
    // The action is the one key that is not a parameter: {"pointer": "down", "x": 0.25, "y": 0.75}
    // gives "pointer". A new step type with further parameters needs them listed here too, or one
    // of them could be taken for the action.
    for (const auto& [key, v] : step.items())
      if (key != "at" && key != "x" && key != "y") action = key;
    // ASSERT_EQ returns from Apply alone: a rejected step is not applied, but the calling test
    // carries on and is marked as failed.
    ASSERT_EQ(actions_.ValidateStep(action, step), "");
    actions_.ApplyStep(engine_, {0, action, step});
  }

  sim::ScriptActions actions_;
  std::vector<std::string> warnings_;
  LogHook previous_hook_;
};

// The step names A but acts like a tap at A's centre, so Cover gets the whole press, release and
// click. The warning has to name the object that took it, so that a script's author can find what
// was in the way.
TEST_F(ScriptRoutingTest, ClickStepIsTakenByWhatCoversTheObject) {
  int a = 0;
  MakeButton("A", nullptr, {300, 300}, {200, 200}, &a);
  MakeProbe("Cover", nullptr, {300, 300}, {300, 300});
  Apply(R"({"click": "Canvas/A"})");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"Cover.down", "Cover.up", "Cover.click"}));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("Canvas/Cover"), std::string::npos) << warnings_[0];
}

// While the app is covered a touch goes to what covers it: a pointer, click or key step reaches
// nothing of the game and is logged as covered; a step that is not a touch (the clock) still applies.
TEST_F(ScriptRoutingTest, TouchStepsWhileTheAppIsCoveredReachNothing) {
  std::vector<std::string> infos;
  // Replaces the fixture's hook for a while, so warnings_ collects nothing until it is put back.
  // The lambda refers to the local infos, so the hook has to be restored before this test returns.
  const LogHook outer = SetLogHook([&](LogLevel level, std::string_view, std::string_view message) {
    if (level == LogLevel::Info) infos.emplace_back(message);
  });
  int a = 0;
  MakeButton("A", nullptr, {300, 300}, {200, 200}, &a);
  engine_.Frame(kDt);
  engine_.SetPaused(true);
  for (const char* step : {R"({"click": "Canvas/A"})", R"({"pointer": "down", "x": 0.1, "y": 0.9})",
                           R"({"pointer": "up", "x": 0.1, "y": 0.9})", R"({"key": "escape"})",
                           R"({"clock": "2026-12-24T09:30"})"})
    Apply(step);
  // One frame runs while covered and another after resuming, so the checks also catch touches that
  // were merely held back and delivered late.
  engine_.Frame(kDt);
  engine_.SetPaused(false);
  engine_.Frame(kDt);
  SetLogHook(outer);
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(engine_.GetInput().GetKeyUp(Key::Escape));
  // Five steps are applied and four are logged: the click, both pointer steps and the key. The
  // clock step is the one that takes effect, as the day read at the end shows.
  EXPECT_EQ(infos.size(), 4u);
  for (const std::string& line : infos) EXPECT_NE(line.find("covered"), std::string::npos) << line;
  EXPECT_EQ(engine_.GetDevice().clock.Now(engine_.GetTime().unscaled_time).day, 24);
}

TEST_F(ScriptRoutingTest, ClickStepWithoutAnEventSystemGoesStraightToTheObject) {
  int a = 0;
  MakeButton("A", nullptr, {300, 300}, {200, 200}, &a);
  MakeProbe("Cover", nullptr, {300, 300}, {300, 300});
  engine_.Destroy(events_->Owner());
  engine_.Frame(kDt);
  // The rest of the test means nothing while an event system is still current, so it stops here if
  // the destruction has not taken effect.
  ASSERT_EQ(EventSystem::Current(), nullptr);
  Apply(R"({"click": "Canvas/A"})");
  // Without an event system there is no hit test, so Cover does not get in the way although it
  // lies on top. The warning marks the click as one that skipped the usual route.
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(log_.empty());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("no event system"), std::string::npos) << warnings_[0];
}

TEST_F(ScriptRoutingTest, PointerStepsAreDeliveredByTheFrameThatFollows) {
  int clicks = 0;
  MakeButton("B", nullptr, {270, 480}, {100, 100}, &clicks);
  // Script coordinates are screen fractions from the top-left: (0.25, 0.75) is pixel (270, 480).
  Apply(R"({"pointer": "down", "x": 0.25, "y": 0.75})");
  Apply(R"({"pointer": "up", "x": 0.25, "y": 0.75})");
  // Pointer steps are queued, unlike click steps, which act at once. Both the press and the
  // release are waiting here, and the single frame below turns them into one click.
  EXPECT_EQ(clicks, 0);
  engine_.Frame(kDt);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
