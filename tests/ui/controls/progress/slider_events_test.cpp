/*
 * Drives a slider with mouse, wheel and keyboard input and checks which events come out and which
 * value it ends with. SliderWindow builds a real window, sends it Windows messages and keeps two
 * records: the events seen at the root, and the slider's value at each value change. The table
 * test arranges a case, clears the event record, acts and compares both records. The last test
 * needs no window: it sends events straight to a slider inside a scrolled box, to check how points
 * are converted.
 */
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/controls/controls_test_kit.h"
#include "ui/controls/progress/slider.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/window/window_test_kit.h"

namespace {

using controls_test::Seen;
using controls_test::Sequence;
using ui::EventType;

// A 300 x 300 window whose root holds the slider "sl" at the top left: 110 x 20 pixels, range
// 0..100, a 10 x 10 thumb, step 5. Each value-change event is recorded with the value the
// slider reports while its handlers run.
class SliderWindow {
 public:
  SliderWindow() {
    controls_test::RegisterTestResources();
    root_ = new ui::VBox();
    root_->SetName(L"root");
    slider_ = new ui::Slider();
    slider_->SetName(L"sl");
    for (const auto& attribute : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"width", L"110"}, {L"height", L"20"}, {L"thumbsize", L"10,10"}, {L"step", L"5"}}) {
      slider_->SetAttribute(attribute.first, attribute.second);
    }
    root_->Add(slider_);
    slider_->AttachEvent(EventType::ValueChange, [this](ui::EventArgs*) {
      values_.push_back(slider_->GetValue());
      return true;
    });
    window_.shadow().SetAttached(false);
    opened_ = window_.Open(root_, RECT{100, 100, 400, 400}, false);
    // The recorder is created after the window is open, so events raised while opening are not
    // recorded.
    recorder_ = std::make_unique<controls_test::RootRecorder>(root_);
  }
  // The window is destroyed while all members still exist. The value-change handler writes to
  // values_, and members go in reverse order of declaration, so values_ would otherwise be gone
  // before window_.
  ~SliderWindow() { window_.Destroy(); }

  bool opened() const { return opened_; }
  ui::Slider* slider() { return slider_; }
  const std::vector<double>& values() const { return values_; }
  void Press(int x) { Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10)); }
  void Move(int x) { Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10)); }
  void Release(int x) { Send(WM_LBUTTONUP, 0, MAKELPARAM(x, 10)); }
  // A key pressed and let go while the window has the keyboard.
  void Key(WPARAM key) {
    Send(WM_KEYDOWN, key, 1);
    // This lParam stands for a repeat count of 1, a key that was down before, and a key that is
    // now being released.
    Send(WM_KEYUP, key, 0xC0000001);
  }
  void Wheel(int delta) {
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, so a point
    // over the slider is converted first. The delta passes through short to WORD so that -120
    // keeps its sign in the high word.
    POINT screen{50, 10};
    ClientToScreen(window_.GetHWND(), &screen);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), MAKELPARAM(screen.x, screen.y));
  }
  Sequence Events() const {
    return recorder_->Of({EventType::ValueChange, EventType::ButtonDown, EventType::ButtonUp, EventType::MouseMove,
                          EventType::ScrollWheel});
  }
  void ClearEvents() { recorder_->Clear(); }

 private:
  // SendMessageW returns once the window has handled the message, so results can be checked
  // straight after an action.
  void Send(UINT message, WPARAM wparam, LPARAM lparam) { SendMessageW(window_.GetHWND(), message, wparam, lparam); }

  window_test::TestWindow window_;
  ui::VBox* root_ = nullptr;
  ui::Slider* slider_ = nullptr;
  bool opened_ = false;
  std::unique_ptr<controls_test::RootRecorder> recorder_;
  std::vector<double> values_;
};

struct Case {
  const char* name;
  std::function<void(SliderWindow&)> arrange;  // before recording
  std::function<void(SliderWindow&)> act;
  Sequence expected;
  std::vector<double> reported;  // the value at each value-change event
  double final_value;
};

TEST(SliderEvents, DragReleaseWheelAndKeys) {
  const Seen changed{L"sl", EventType::ValueChange, 0, 0};
  const LPARAM at_5 = MAKELPARAM(5, 10);
  // The track runs from x 5 to 105, so the value is x - 5: 60 gives 55 and 85 gives 80. A release
  // sets the value from its own point, 30 giving 25, whatever the last move left. Presses and
  // moves that the slider handles do not show up at the root.
  const Case cases[] = {
      {"press on the thumb, drag and release: one event, at the release", nullptr,
       [](SliderWindow& w) {
         w.Press(5);
         w.Move(60);
         w.Move(85);
         w.Release(30);
       },
       {changed}, {25}, 25},
      {"the drag moves the value before any event", nullptr,
       [](SliderWindow& w) {
         w.Press(5);
         w.Move(60);
       },
       {}, {}, 55},
      {"past the right end while dragging: max", nullptr,
       [](SliderWindow& w) {
         w.Press(5);
         w.Move(200);
         w.Release(108);
       },
       {changed}, {100}, 100},
      {"a press off the thumb does not drag; the release still sets the value", nullptr,
       [](SliderWindow& w) {
         w.Press(60);
         w.Move(80);
         w.Release(80);
       },
       {changed}, {75}, 75},
      {"wheel up steps by the step", [](SliderWindow& w) { w.slider()->SetValue(50); },
       [](SliderWindow& w) { w.Wheel(120); }, {changed}, {55}, 55},
      {"wheel up past max reports max", [](SliderWindow& w) { w.slider()->SetValue(98); },
       [](SliderWindow& w) { w.Wheel(120); }, {changed}, {100}, 100},
      {"wheel down past min reports min", [](SliderWindow& w) { w.slider()->SetValue(3); },
       [](SliderWindow& w) { w.Wheel(-120); }, {changed}, {0}, 0},
      // The window's hit test passes over a control without mouse input.
      {"mouse input off: press and release reach the parent, the value stays",
       [](SliderWindow& w) { w.slider()->SetMouseEnabled(false); },
       [](SliderWindow& w) {
         w.Press(5);
         w.Release(5);
       },
       {{L"root", EventType::ButtonDown, MK_LBUTTON, at_5}, {L"root", EventType::ButtonUp, 0, at_5}}, {}, 0},
      {"Tab reaches it: Right and Up step up, Left and Down step down",
       [](SliderWindow& w) { w.slider()->SetValue(50); },
       [](SliderWindow& w) {
         // Tab moves the keyboard to the slider and changes no value, so six keys make five
         // events.
         for (WPARAM key : {VK_TAB, VK_RIGHT, VK_UP, VK_LEFT, VK_DOWN, VK_DOWN}) w.Key(key);
       },
       {changed, changed, changed, changed, changed}, {55, 60, 55, 50, 45}, 45},
      {"End and Home go to the ends of the range", [](SliderWindow& w) { w.slider()->SetValue(50); },
       [](SliderWindow& w) {
         for (WPARAM key : {VK_TAB, VK_END, VK_HOME}) w.Key(key);
       },
       {changed, changed}, {100, 0}, 0},
      {"a key past the end reports the end", [](SliderWindow& w) { w.slider()->SetValue(98); },
       [](SliderWindow& w) {
         for (WPARAM key : {VK_TAB, VK_RIGHT}) w.Key(key);
       },
       {changed}, {100}, 100},
      {"keyboard off: Tab passes it by and the keys change nothing",
       [](SliderWindow& w) {
         w.slider()->SetValue(50);
         w.slider()->SetKeyboardEnabled(false);
       },
       [](SliderWindow& w) {
         for (WPARAM key : {VK_TAB, VK_RIGHT}) w.Key(key);
       },
       {}, {}, 50},
      {"disabled: neither drag, release nor keys change anything",
       [](SliderWindow& w) { w.slider()->SetEnabled(false); },
       [](SliderWindow& w) {
         // Unlike a slider with mouse input off, a disabled one does not let the press and release
         // through to the root: the expected list is empty.
         w.Press(5);
         w.Move(60);
         w.Release(60);
         w.Key(VK_TAB);
         w.Key(VK_RIGHT);
       },
       {}, {}, 0},
  };
  for (const Case& c : cases) {
    SliderWindow window;
    ASSERT_TRUE(window.opened()) << c.name;
    if (c.arrange) c.arrange(window);
    // Only the recorder is cleared, not the values. The reported lists therefore also show that
    // SetValue raises no value-change event, or the 50 from arranging would come first.
    window.ClearEvents();
    c.act(window);
    EXPECT_EQ(window.Events(), c.expected) << c.name;
    EXPECT_EQ(window.values(), c.reported) << c.name;
    EXPECT_DOUBLE_EQ(window.slider()->GetValue(), c.final_value) << c.name;
  }
}

// A box that reports a scroll position, as a scrolled list does.
class ScrolledBox : public ui::HBox {
 public:
  explicit ScrolledBox(SIZE scroll) : scroll_(scroll) {}
  bool HasScrollRange() const override { return true; }
  SIZE GetScrollPos() const override { return scroll_; }

 private:
  SIZE scroll_;
};

TEST(SliderEvents, ThePressAndTheDragUseTheSameScrolledPoint) {
  controls_test::RegisterTestResources();
  // Laid out at x 30..140 inside a box scrolled by 30: shown at 0..110 in the window.
  ScrolledBox box(SIZE{30, 0});
  auto* slider = new ui::Slider();
  box.Add(slider);
  slider->SetPos(RECT{30, 0, 140, 20});
  std::vector<double> reported;
  slider->AttachEvent(EventType::ValueChange, [&](ui::EventArgs*) {
    reported.push_back(slider->GetValue());
    return true;
  });
  // No window's hit test is involved, so the slider itself has to turn the window point into a
  // layout point by adding the box's scroll of 30.
  const auto send = [&](EventType type, int x) { slider->SendEvent(type, 0, 0, 0, POINT{x, 10}); };

  send(EventType::ButtonDown, 5);  // the thumb, at 30..40 in layout
  EXPECT_TRUE(slider->IsMouseFocused());
  // Window x 30 is layout x 60, and the track starts half a thumb in, at 35: 60 - 35 = 25. Without
  // the scroll, 30 would lie before the track and give 0.
  send(EventType::MouseMove, 30);
  EXPECT_DOUBLE_EQ(slider->GetValue(), 25);
  // The release gives 55 + 30 - 35 = 50. It is the only value reported, since the move raised no
  // event.
  send(EventType::ButtonUp, 55);
  EXPECT_FALSE(slider->IsMouseFocused());
  EXPECT_EQ(reported, std::vector<double>{50});

  // Without mouse input the slider hands mouse events to its parent and keeps its value.
  std::vector<ui::EventType> at_parent;
  box.AttachBubbledEvent(EventType::All, [&](ui::EventArgs* event) {
    at_parent.push_back(event->type);
    return true;
  });
  slider->SetMouseEnabled(false);
  send(EventType::ButtonDown, 5);
  // A release at 30 would set the value to 25 if the slider still handled it, so the 50 below
  // shows that it did not.
  send(EventType::ButtonUp, 30);
  EXPECT_EQ(at_parent, (std::vector<ui::EventType>{EventType::ButtonDown, EventType::ButtonUp}));
  EXPECT_DOUBLE_EQ(slider->GetValue(), 50);
}

}  // namespace
