/*
 * Checks canvas scaling, anchored layout, button clicks, the floating joystick and the reading of
 * widget fields from JSON against worked numbers. The Ui fixture builds a world with one root
 * canvas; its helpers place widgets and feed pointer events to the world's Input, and world.Step
 * runs the frame in which the widgets answer them. Events therefore have to be fed before the Step
 * whose result is tested. A click reaches either a code listener or a binding that names an
 * operation in the shared Registry. JoystickUi adds a stick to the same canvas, and the last tests
 * use widgets that belong to no world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/Input.h"
#include "platform/io/Log.h"
#include "platform/math/Color.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

constexpr double kStep = 1.0 / 60.0;

// A component the buttons call through the registry.
class ClickCounter final : public Component {
public:
    int total = 0;
    void Add(int n) { total += n; }
    void Bump() { total += 1; }
    // The names given here are joined to the registered class name, so a binding calls
    // "WidgetTestCounter.Add". Add takes an int while a binding carries text, so "3" has to be
    // converted on the way, and "many" makes the call fail.
    static void Describe(Describer<ClickCounter>& d) {
        d.Operation("Add", &ClickCounter::Add);
        d.Operation("Bump", &ClickCounter::Bump);
    }
};

// Globals because the static operation has no object to keep its result in. They outlive a test,
// so a test that counts calls sets the counter to zero first.
int g_staticCalls = 0;
std::string g_staticArgument;

// Called from every Ui constructor, thus once for each fixture test. With several tests in one
// process the same names are registered again, which the Registry has to accept.
void RegisterTestOperations() {
    Registry::Instance().AddComponent<ClickCounter>("WidgetTestCounter");
    Registry::Instance().AddOperation({"WidgetTest.Static", true, [](std::string_view arg) -> Json {
                                           ++g_staticCalls;
                                           // The argument comes as a view, so it is copied into a
                                           // string that can still be read after the click has
                                           // returned.
                                           g_staticArgument = std::string(arg);
                                           return nullptr;
                                       }});
}

// Resolves the object names found in JSON by looking them up in a live world. It keeps only a
// reference, so the world must outlive it.
struct WorldNames final : ValueContext {
    explicit WorldNames(World& w) : world(w) {}
    SceneObject* FindObject(std::string_view path) const override { return world.Find(path); }
    World& world;
};

// Runs the type's own Describe into an empty RecordInfo, so a test can read and write fields by
// name without going through the Registry.
template <class T>
RecordInfo DescriptionOf() {
    RecordInfo info;
    Describer<T> d(info);
    T::Describe(d);
    return info;
}

// The tolerance covers float rounding and expected values written to four decimals, such as
// 151.1111 for 151.111... The text in `what` tells which widget and screen size failed, as callers
// use this in loops.
void ExpectRect(const Rect& r, Rect expected, const std::string& what) {
    constexpr float kTol = 1e-3f;
    EXPECT_NEAR(r.min.x, expected.min.x, kTol) << what;
    EXPECT_NEAR(r.min.y, expected.min.y, kTol) << what;
    EXPECT_NEAR(r.max.x, expected.max.x, kTol) << what;
    EXPECT_NEAR(r.max.y, expected.max.y, kTol) << what;
}

// A world with one root canvas on a 1280 × 720 screen, and a mouse and fingers to use on it.
class Ui : public ::testing::Test {
protected:
    // At 1280 × 720 the canvas scale is 1, so in the tests that keep this size one layout unit is
    // one screen pixel. The Step runs one frame with the canvas in place before a test adds its
    // widgets.
    Ui() : canvasObject(world.CreateObject("Canvas")), canvas(canvasObject.AddComponent<Canvas>()) {
        RegisterTestOperations();
        input().SetScreenSize(1280, 720);
        world.Step(kStep);
    }

    Input& input() { return world.input(); }

    // With both anchors at one point, sizeDelta is the widget's size; with the anchors apart, it
    // is added to the stretch between them, so a negative value makes an inset. The default
    // anchors and pivot put the widget's centre at the parent's centre plus anchoredPosition. A
    // null parent means the root canvas.
    SceneObject& Widget(const std::string& name, SceneObject* parent, Vec2 anchoredPosition, Vec2 size,
                        Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
        SceneObject& o = world.CreateObject(name, parent ? parent : &canvasObject);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchoredPosition = anchoredPosition;
        rt.sizeDelta = size;
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        return o;
    }
    // A button whose clicks are counted in `clicks` by a code listener.
    Button& CountingButton(const std::string& name, Vec2 centre, Vec2 size, int& clicks, SceneObject* parent = nullptr) {
        // Both anchors are at the parent's bottom-left corner, so `centre` is counted from there.
        // For a button directly on a canvas at scale 1 that makes it a screen position, the same
        // numbers a test passes to Tap.
        SceneObject& o = Widget(name, parent, centre, size, {0, 0}, {0, 0});
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        // The listener keeps a reference to the caller's counter, so the counter must live as long
        // as the button can still be clicked.
        b.AddListener([&clicks] { ++clicks; });
        return b;
    }

    // The position is set before the button goes down, so the press happens at p and not where the
    // pointer was left by an earlier call. The Step then lets the widgets see it.
    void MouseDown(Vec2 p) {
        input().SetPointerPosition(p);
        input().SetPointerButton(0, true);
        world.Step(kStep);
    }
    void MouseUp(Vec2 p) {
        input().SetPointerPosition(p);
        input().SetPointerButton(0, false);
        world.Step(kStep);
    }
    // Press and release fall in two separate frames; the case of both within one frame is tested
    // on its own in the press test.
    void Tap(Vec2 p) {
        MouseDown(p);
        MouseUp(p);
    }

    // Must stay declared before the two references: members are initialised in declaration order,
    // and both are bound to things created in this world.
    World world;
    SceneObject& canvasObject;
    Canvas& canvas;
};

}  // namespace

TEST(Canvas, ScaleFollowsTheHeightByDefaultOrTheWidthOrABlend) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    // Match 1 uses the height ratio alone and match 0 the width ratio: 720 × 1280 gives 1280/720
    // or 720/1280 = 0.5625. Between them the blend is geometric: 1280 × 1440 has ratios 1 and 2,
    // and a match of 0.5 gives the square root of 2, not 1.5.
    const Case cases[] = {
        {{1280, 720}, 1, 1},     {{2560, 1440}, 1, 2},     {{720, 1280}, 1, 1280.0f / 720},
        {{720, 1280}, 0, 0.5625f}, {{1280, 1440}, 0.5f, 1.41421356f}, {{1920, 720}, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFactor(c.screen, Canvas::kReferenceResolution, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(Ui, AnchoredLayoutHoldsAtEveryScreenSize) {
    // A panel in the top-right corner, a child stretched inside it with an inset, and a
    // widget in the bottom-left corner.
    SceneObject& panel = Widget("panel", nullptr, {-20, -10}, {300, 200}, {1, 1}, {1, 1}, {1, 1});
    // Stretched over the whole panel and then shrunk by 20 × 40 about its centre, which leaves 10
    // units free at the left and right and 20 at the top and bottom. On the 300 × 200 panel it
    // measures 280 × 160.
    SceneObject& inset = Widget("inset", &panel, {0, 0}, {-20, -40}, {0, 0}, {1, 1});
    SceneObject& corner = Widget("corner", nullptr, {30, 40}, {100, 50}, {0, 0}, {0, 0}, {0, 0});

    struct Case {
        int width, height;
        Rect panel, inset, corner;
    };
    // At 720 × 1280 the scale is 1280/720 = 1.7778, so the panel's right edge is 720 - 20 × 1.7778
    // = 684.4444 and its width 300 × 1.7778 = 533.3333, which puts the left edge at 151.1111. The
    // margins scale with the sizes.
    const Case cases[] = {
        {1280, 720, {{960, 510}, {1260, 710}}, {{970, 530}, {1250, 690}}, {{30, 40}, {130, 90}}},
        {2560, 1440, {{1920, 1020}, {2520, 1420}}, {{1940, 1060}, {2500, 1380}}, {{60, 80}, {260, 180}}},
        {720, 1280, {{151.1111f, 906.6667f}, {684.4444f, 1262.2222f}}, {{168.8889f, 942.2222f}, {666.6667f, 1226.6667f}},
         {{53.3333f, 71.1111f}, {231.1111f, 160}}},
    };
    // One list serves every pass, and the count is expected to be 4 each time, so CollectDrawOrder
    // has to replace the old contents and not append to them.
    std::vector<Canvas::DrawItem> drawn;
    for (const Case& c : cases) {
        // No Step follows the change of size: screenRect has to give the new layout at once, not
        // one left from the last frame.
        input().SetScreenSize(c.width, c.height);
        std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        ExpectRect(panel.GetComponent<RectTransform>()->screenRect(), c.panel, "panel " + size);
        ExpectRect(inset.GetComponent<RectTransform>()->screenRect(), c.inset, "inset " + size);
        ExpectRect(corner.GetComponent<RectTransform>()->screenRect(), c.corner, "corner " + size);

        // The renderer's top-down pass lays out the same rectangles, parents before children.
        Canvas::CollectDrawOrder(world, drawn);
        // An ASSERT, since the lines below index the list and a shorter one would be read past its
        // end. The canvas object itself is the first item, so three widgets make four.
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_EQ(drawn[0].object, &canvasObject);
        EXPECT_EQ(drawn[1].object, &panel);
        EXPECT_EQ(drawn[2].object, &inset);
        EXPECT_EQ(drawn[3].object, &corner);
        ExpectRect(drawn[2].layout.rect, c.inset, "drawn inset " + size);
    }

    corner.SetActive(false);
    Canvas::CollectDrawOrder(world, drawn);
    EXPECT_EQ(drawn.size(), 3u) << "an inactive widget is not drawn";
}

TEST_F(Ui, LocalScaleScalesAWidgetAndItsChildrenAboutThePivot) {
    SceneObject& box = Widget("box", nullptr, {0, 0}, {100, 100});  // centred on the screen
    SceneObject& child = Widget("child", &box, {25, 0}, {10, 10});
    // The box grows from 100 to 200 about its centre at 640, 360. The child's offset doubles along
    // with its size: its centre moves to 640 + 25 × 2 = 690 and its 10 units become 20, hence 680
    // to 700.
    box.transform().SetLocalScale({2, 2, 1});
    ExpectRect(box.GetComponent<RectTransform>()->screenRect(), {{540, 260}, {740, 460}}, "box");
    ExpectRect(child.GetComponent<RectTransform>()->screenRect(), {{680, 350}, {700, 370}}, "child");
}

TEST_F(Ui, AClickCallsItsBoundOperationOnlyWhenActiveEnabledAndInteractable) {
    SceneObject& counterObject = world.CreateObject("Counter");
    auto& counter = counterObject.AddComponent<ClickCounter>();
    SceneObject& group = Widget("group", nullptr, {0, 0}, {400, 400});
    SceneObject& buttonObject = Widget("Play", &group, {0, 0}, {100, 50});
    auto& button = buttonObject.AddComponent<Button>();
    // The text "3" is what separates a click that went through from one that did not: the counter
    // ends at 3 or stays at 0. The button has no Image, so the tap below also needs the button to
    // take presses on its own rectangle.
    button.onClick = {{"WidgetTestCounter.Add", "3", counterObject}};

    struct Case {
        bool groupActive, enabled, interactable;
        int expected;
    };
    // One case with everything on, then each condition switched off alone, so that a condition no
    // longer checked shows as a 3 where 0 is expected. The loop sets all three each time, so no
    // case leans on the one before.
    const Case cases[] = {{true, true, true, 3}, {false, true, true, 0}, {true, false, true, 0}, {true, true, false, 0}};
    for (const Case& c : cases) {
        group.SetActive(c.groupActive);
        button.SetEnabled(c.enabled);
        button.interactable = c.interactable;
        counter.total = 0;
        button.Click();
        EXPECT_EQ(counter.total, c.expected) << "direct, active " << c.groupActive << " enabled " << c.enabled
                                             << " interactable " << c.interactable;
        // Cleared again because the direct click above has already added to the total; the tap
        // must reach the same result by way of the pointer.
        counter.total = 0;
        Tap({640, 360});
        EXPECT_EQ(counter.total, c.expected) << "tapped, active " << c.groupActive << " enabled " << c.enabled
                                             << " interactable " << c.interactable;
    }
}

TEST_F(Ui, BindingsResolveStaticOperationsAndComponentsWithoutATarget) {
    world.CreateObject("Counter").AddComponent<ClickCounter>();
    auto& button = Widget("b", nullptr, {0, 0}, {10, 10}).AddComponent<Button>();
    g_staticCalls = 0;
    // Neither binding names a target. The static operation needs none, while Bump needs a
    // component to run on and finds it by searching the world.
    button.onClick = {{"WidgetTest.Static", "hello", nullptr}, {"WidgetTestCounter.Bump", "", nullptr}};
    button.Click();
    EXPECT_EQ(g_staticCalls, 1);
    EXPECT_EQ(g_staticArgument, "hello");
    EXPECT_EQ(world.FindComponent<ClickCounter>()->total, 1) << "the first live object carrying the class";
}

TEST_F(Ui, ABindingThatResolvesToNothingLogsOneLineAndTheOthersStillRun) {
    SceneObject& counterObject = world.CreateObject("Counter");
    auto& counter = counterObject.AddComponent<ClickCounter>();
    SceneObject& plain = world.CreateObject("Plain");
    auto& button = Widget("Shop", nullptr, {0, 0}, {10, 10}).AddComponent<Button>();
    // Four bindings fail in different ways: an unknown operation of a known class, an unknown
    // class, a target without the component, and an argument that is no number. The good one
    // stands last, so its 2 in the total proves that the failures before it did not end the click.
    button.onClick = {{"WidgetTestCounter.Fly", "", nullptr},
                      {"NoSuchClass.Bump", "", nullptr},
                      {"WidgetTestCounter.Bump", "", plain},
                      {"WidgetTestCounter.Add", "many", counterObject},
                      {"WidgetTestCounter.Add", "2", counterObject}};
    LogCapture log;
    button.Click();
    EXPECT_EQ(counter.total, 2);
    auto lines = log.Drain();
    // The count is asserted before the lines are indexed. Four lines for five bindings also means
    // that the one that worked logged nothing.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("button \"Shop\": no operation \"WidgetTestCounter.Fly\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("no operation \"NoSuchClass.Bump\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("on \"Plain\""), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\"WidgetTestCounter.Add\" failed"), std::string::npos) << lines[3];
}

TEST_F(Ui, OnClickIsReadFromContentAsANameAnObjectOrAList) {
    world.CreateObject("Counter").AddComponent<ClickCounter>();
    RecordInfo info = DescriptionOf<Button>();
    const FieldInfo* field = info.FindField("onClick");
    ASSERT_NE(field, nullptr);
    WorldNames names(world);
    Button b;

    // A bare string is short for a list of one binding with only the operation set.
    field->set(&b, "UIManager.TapToStart", names);
    ASSERT_EQ(b.onClick.size(), 1u);
    EXPECT_EQ(b.onClick[0].operation, "UIManager.TapToStart");

    // Setting the field again replaces the earlier binding, so two remain and not three. The
    // number 2 is kept as the text "2", and the target's name is resolved to the object through
    // `names`, then written back as a name by get.
    field->set(&b, Json::parse(R"([{"operation": "Shop.BuyHero", "argument": 2, "target": "Counter"},
                                   {"operation": "UIManager.NextButton", "argument": "x"}])"),
               names);
    ASSERT_EQ(b.onClick.size(), 2u);
    EXPECT_EQ(b.onClick[0].argument, "2");
    EXPECT_EQ(b.onClick[0].target.get(), world.Find("Counter"));
    EXPECT_EQ(b.onClick[1].argument, "x");
    EXPECT_EQ(field->get(&b)[0]["target"], "Counter");

    struct Bad {
        const char* json;
        const char* message;
    };
    // Errors within a list carry the index of the entry, as in "[0]: operation: ...", while a
    // single object's error starts at the field name. Unknown fields and unknown targets are
    // refused, not skipped.
    const Bad bad[] = {
        {R"(5)", "expected an operation name"},
        {R"([{"operation": 3}])", "[0]: operation: expected a string, got an integer"},
        {R"([{"argument": "1"}])", "[0]: operation: missing or empty"},
        {R"({"operation": "A.B", "colour": 1})", "colour: no such field"},
        {R"({"operation": "A.B", "target": "Nobody"})", "target: no object named \"Nobody\""},
    };
    for (const Bad& c : bad) {
        try {
            field->set(&b, Json::parse(c.json), names);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

TEST_F(Ui, APressMustBeReleasedOverTheSameButtonToClick) {
    int clicks = 0;
    CountingButton("b", {200, 200}, {100, 60}, clicks);  // covers 150..250 × 170..230

    Tap({200, 200});
    EXPECT_EQ(clicks, 1);

    MouseDown({200, 200});
    MouseUp({400, 200});
    EXPECT_EQ(clicks, 1) << "released outside";

    MouseDown({400, 200});
    MouseUp({200, 200});
    EXPECT_EQ(clicks, 1) << "pressed outside";

    // Leaving the button while pressed does not cancel the press: only where it began and where it
    // ends count. Both 160, 180 and 240, 220 lie within the button, and the frame in between has
    // the pointer outside.
    MouseDown({160, 180});
    input().SetPointerPosition({400, 400});
    world.Step(kStep);
    MouseUp({240, 220});
    EXPECT_EQ(clicks, 2) << "dragged out and back in";

    // A press and release fed between two frames is a click.
    input().SetPointerPosition({200, 200});
    // Both changes arrive before the next Step. If only the latest button state were looked at in
    // each frame, the press would go unseen and the count would stay at 2.
    input().SetPointerButton(0, true);
    input().SetPointerButton(0, false);
    world.Step(kStep);
    EXPECT_EQ(clicks, 3);

    input().TouchDown(0, {200, 200});
    world.Step(kStep);
    input().TouchUp(0, {210, 205});
    world.Step(kStep);
    EXPECT_EQ(clicks, 4) << "a finger taps like the mouse";

    input().TouchDown(1, {200, 200});
    world.Step(kStep);
    input().TouchCancel(1);
    world.Step(kStep);
    EXPECT_EQ(clicks, 4) << "a cancelled touch does not click";
}

TEST_F(Ui, TheTopmostRaycastTargetTakesThePress) {
    int lower = 0, upper = 0;
    // The two overlap: the lower covers x 150 to 250 and the upper 190 to 290. So 230 lies in both
    // and 170 in the lower one alone.
    Button& a = CountingButton("lower", {200, 200}, {100, 100}, lower);
    Button& b = CountingButton("upper", {240, 200}, {100, 100}, upper);

    Tap({230, 200});
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(0, 1)) << "the later sibling is drawn on top";
    Tap({170, 200});
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(1, 1)) << "outside the upper one";

    // The upper button stays inactive from here on. The later taps at 200, 200 fall inside its
    // rectangle as well and could not reach the lower button otherwise.
    b.object().SetActive(false);
    Tap({230, 200});
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(2, 1)) << "an inactive button takes nothing";

    // A panel drawn over the button keeps presses from it, unless it lets them through.
    SceneObject& panel = Widget("panel", nullptr, {0, 0}, {2000, 2000});
    auto& panelImage = panel.AddComponent<Image>();
    Tap({200, 200});
    EXPECT_EQ(lower, 2);
    panelImage.raycastTarget = false;
    Tap({200, 200});
    EXPECT_EQ(lower, 3);

    // A label on the button passes its press to the button it belongs to.
    SceneObject& label = Widget("label", &a.object(), {0, 0}, {50, 20});
    label.AddComponent<Text>().raycastTarget = true;
    Tap({200, 200});
    EXPECT_EQ(lower, 4);

    // A canvas sorted above wins though it was created later.
    SceneObject& overlay = world.CreateObject("Overlay");
    overlay.AddComponent<Canvas>().sortingOrder = 5;
    int top = 0;
    CountingButton("top", {200, 200}, {40, 40}, top, &overlay);
    // The root canvas goes above the overlay's 5 first, so the older button gets the tap; back at
    // 0 it lies below, and the same tap goes to the overlay. Only the sorting order changed
    // between the two.
    canvas.sortingOrder = 10;
    Tap({200, 200});
    EXPECT_EQ(std::make_pair(lower, top), std::make_pair(5, 0));
    canvas.sortingOrder = 0;
    Tap({200, 200});
    EXPECT_EQ(std::make_pair(lower, top), std::make_pair(5, 1));
}

namespace {
// A floating joystick over the left half of the screen with a ring of radius 100.
struct Stick {
    Joystick* joystick;
    SceneObject* ring;
    SceneObject* knob;
};
}  // namespace

class JoystickUi : public Ui {
protected:
    JoystickUi() {
        // Anchored from the bottom-left corner to half the width and the full height with no extra
        // size, so the area is 640 × 720 pixels at scale 1.
        SceneObject& area = Widget("JoystickArea", nullptr, {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
        // Fully transparent, yet still an Image that takes presses, so the area can be touched
        // anywhere without being seen.
        area.AddComponent<Image>().color = Color::Clear();
        SceneObject& ring = Widget("Background", &area, {0, 0}, {200, 200}, {0, 0}, {0, 0});
        SceneObject& knob = Widget("Handle", &ring, {0, 0}, {80, 80});
        auto& j = area.AddComponent<Joystick>();
        j.deadZone = 0.1f;
        j.background = ring;
        j.handle = knob;
        stick = {&j, &ring, &knob};
        world.Step(kStep);
    }
    // Plain pointers to objects the world owns. They are filled in by the constructor and stay
    // valid as long as a test does not destroy those objects.
    Stick stick{};
};

TEST_F(JoystickUi, APressInTheAreaShowsTheStickThereAndDragsSetItsValue) {
    Joystick& j = *stick.joystick;
    EXPECT_FALSE(j.visible());
    EXPECT_FALSE(stick.ring->activeSelf()) << "hidden until pressed";

    input().TouchDown(0, {300, 200});
    world.Step(kStep);
    ASSERT_TRUE(j.visible());
    EXPECT_TRUE(stick.ring->activeInHierarchy());
    Rect ring = stick.ring->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(ring.center().x, 300, 1e-3);
    EXPECT_NEAR(ring.center().y, 200, 1e-3);
    EXPECT_EQ(j.value(), (Vec2{0, 0}));

    struct Case {
        Vec2 offset;  // screen pixels from the press point
        Vec2 expected;
    };
    // The offset is divided by the radius of 100 and limited to length 1: 300, 400 has length 500
    // and becomes 0.6, 0.8, keeping its direction. The dead zone of 0.1 goes by length: 6, -7 is
    // 9.2 pixels or 0.092 and counts as zero. Beyond it the value is not rescaled, so 20 pixels
    // give 0.2.
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}},         {{0, -100}, {0, -1}}, {{300, 400}, {0.6f, 0.8f}},
        {{5, 0}, {0, 0}},             {{6, -7}, {0, 0}},    {{-20, 0}, {-0.2f, 0}},
    };
    for (const Case& c : cases) {
        input().TouchMove(0, Vec2{300, 200} + c.offset);
        world.Step(kStep);
        EXPECT_NEAR(j.Horizontal(), c.expected.x, 1e-5) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(j.Vertical(), c.expected.y, 1e-5) << c.offset.x << "," << c.offset.y;
        EXPECT_LE(j.value().Length(), 1.0f + 1e-6f);
    }
    // The finger is 500 pixels away, but the knob stops at the rim, at the value times the radius:
    // 0.6 × 100 and 0.8 × 100.
    input().TouchMove(0, {300 + 300, 200 + 400});
    world.Step(kStep);
    EXPECT_NEAR(stick.knob->GetComponent<RectTransform>()->anchoredPosition.x, 60, 1e-3) << "the knob at the rim";
    EXPECT_NEAR(stick.knob->GetComponent<RectTransform>()->anchoredPosition.y, 80, 1e-3);

    input().TouchUp(0, {600, 600});
    world.Step(kStep);
    EXPECT_EQ(j.value(), (Vec2{0, 0}));
    EXPECT_FALSE(j.visible());
    EXPECT_FALSE(stick.ring->activeSelf());
}

TEST_F(JoystickUi, TheStickRadiusScalesWithTheScreen) {
    // The canvas scale becomes 2, so the ring's radius of 100 units is 200 pixels on the screen
    // and the drag of 100 pixels gives 0.5.
    input().SetScreenSize(2560, 1440);
    input().TouchDown(0, {600, 400});
    input().TouchMove(0, {700, 400});
    // The press and the move were both fed before this frame. Two frames run before the stick is
    // read, so the test does not depend on the drag counting in the very frame of the press.
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_NEAR(stick.joystick->Horizontal(), 0.5f, 1e-5) << "100 pixels is half of a radius of 200 pixels";
}

TEST_F(JoystickUi, APressOutsideTheAreaDoesNotTakeTheStick) {
    input().TouchDown(0, {1000, 200});
    input().TouchMove(0, {900, 200});
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_FALSE(stick.joystick->visible());
    EXPECT_EQ(stick.joystick->value(), (Vec2{0, 0}));
}

TEST_F(JoystickUi, OneFingerSteersWhileAnotherTapsAButton) {
    int clicks = 0;
    CountingButton("Fire", {1100, 200}, {100, 100}, clicks);
    input().TouchDown(0, {300, 200});
    world.Step(kStep);
    // A full radius straight up, which holds Vertical at 1 while the other fingers come and go.
    input().TouchMove(0, {300, 300});
    input().TouchDown(1, {1100, 200});
    world.Step(kStep);
    input().TouchDown(2, {200, 100});  // a second finger on the stick is refused
    input().TouchUp(1, {1100, 200});
    world.Step(kStep);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stick.joystick->pointerId(), 0);
    EXPECT_NEAR(stick.joystick->Vertical(), 1, 1e-5);
    // The move is purely sideways. Had this finger taken the stick, Vertical would no longer be 1,
    // whether measured from its own press point or from the first finger's.
    input().TouchMove(2, {400, 100});
    world.Step(kStep);
    EXPECT_NEAR(stick.joystick->Vertical(), 1, 1e-5) << "the refused finger does not steer";
}

TEST_F(JoystickUi, SetValueHoldsUntilChangedAndDeactivationLetsGo) {
    Joystick& j = *stick.joystick;
    // The vector has length 5 and is brought to length 1, giving 0.6, 0.8. No finger is down, and
    // the two frames that follow must not reset it.
    j.SetValue({3, 4});
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_NEAR(j.Horizontal(), 0.6f, 1e-6);
    EXPECT_NEAR(j.Vertical(), 0.8f, 1e-6);

    input().TouchDown(0, {300, 200});
    input().TouchMove(0, {250, 200});
    world.Step(kStep);
    world.Step(kStep);
    ASSERT_NEAR(j.Horizontal(), -0.5f, 1e-5);
    // The checks come without a Step in between, so letting go has to happen within SetActive
    // itself and not in a later frame, in which an inactive component would not run.
    j.object().SetActive(false);
    EXPECT_EQ(j.value(), (Vec2{0, 0}));
    EXPECT_FALSE(j.visible());
    EXPECT_FALSE(stick.ring->activeSelf());
    j.object().SetActive(true);
    // The finger was never lifted, only moved. A stick that still remembered it would jump to a
    // new value here; a new press is needed to take it again.
    input().TouchMove(0, {200, 200});
    world.Step(kStep);
    EXPECT_EQ(j.value(), (Vec2{0, 0})) << "the finger let go of the stick when it was hidden";
}

TEST(Widgets, FillsAreKeptInZeroToOne) {
    Bar bar;
    Image image;
    for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}}) {
        bar.SetFill(in);
        image.SetFillAmount(in);
        EXPECT_EQ(bar.fill(), out) << in;
        EXPECT_EQ(image.fillAmount(), out) << in;
    }
    RecordInfo barInfo = DescriptionOf<Bar>();
    struct None final : ValueContext {
        SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } none;
    // A value from JSON must pass through the same limit as SetFill: 7 is stored as 1.
    barInfo.ReadObject(&bar, Json::parse(R"({"fill": 7, "direction": "RightToLeft"})"), none);
    EXPECT_EQ(bar.fill(), 1.0f) << "content is clamped too";
    bar.SetFill(0.25f);
    // A quarter of the 200 wide bar is 50, measured from the right edge, so the filled part is 250
    // to 300. From bottom to top, a quarter of the height of 20 is 5, hence 10 to 15.
    ExpectRect(bar.FillRect({{100, 10}, {300, 30}}), {{250, 10}, {300, 30}}, "right to left");
    bar.direction = Bar::Direction::BottomToTop;
    ExpectRect(bar.FillRect({{100, 10}, {300, 30}}), {{100, 10}, {300, 15}}, "bottom to top");
}

TEST(Widgets, ContentSetsTheAuthoredFields) {
    struct None final : ValueContext {
        SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } none;
    Text text;
    // In an eight-digit colour the last pair is alpha: 80 in hex is 128, so alpha is 128/255. The
    // Image below gives only three numbers, and its alpha is then 1.
    DescriptionOf<Text>().ReadObject(
        &text, Json::parse(R"({"text": "开始游戏", "fontSize": 32, "color": "#FF000080", "alignment": "MiddleCenter"})"),
        none);
    EXPECT_EQ(text.text, "开始游戏");
    EXPECT_EQ(text.fontSize, 32);
    EXPECT_EQ(text.alignment, Text::Alignment::MiddleCenter);
    EXPECT_FLOAT_EQ(text.color.r, 1);
    EXPECT_FLOAT_EQ(text.color.a, 128 / 255.0f);

    Image image;
    DescriptionOf<Image>().ReadObject(
        &image, Json::parse(R"({"sprite": "Icon/UI/SoundOn", "color": [0.5, 0.5, 0.5], "fillMethod": "Radial360", "fillAmount": 0.3})"),
        none);
    EXPECT_EQ(image.sprite, "Icon/UI/SoundOn");
    EXPECT_EQ(image.color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(image.fillMethod, Image::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.3f);

    RectTransform rt;
    DescriptionOf<RectTransform>().ReadObject(
        &rt, Json::parse(R"({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -8], "sizeDelta": [-16, 40]})"),
        none);
    EXPECT_EQ(rt.anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(rt.sizeDelta, (Vec2{-16, 40}));

    // Five digits instead of a full set, a colour by name, a list of two numbers, and digits that
    // are not hex: each has to throw a FieldError and not pass as some default colour.
    for (const char* bad : {R"("#12345")", R"("red")", R"([1, 0])", R"("#GG0000")"}) {
        Color c;
        EXPECT_THROW(Codec<Color>::Read(Json::parse(bad), c, none), FieldError) << bad;
    }
}
