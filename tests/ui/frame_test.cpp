/*
 * Checks how a CFrame lays out docked children and spaces, when it repeats a layout, and how it
 * reads its keys, resolves paths, passes on the pen and paints. Most tests build a parentless root
 * frame on the stack, add children with new, ask for a layout and compare the resulting
 * rectangles. Small helpers turn rectangles, signals, pen calls and layout counts into text or
 * numbers, so that order and repetition can be checked too. Tests that need a look, a form path or
 * a paint lock put a form at the top instead.
 */
#include "ui/frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory_block.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "support/description_text.h"
#include "ui/form.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/space.h"
#include "ui/ui_manager.h"

namespace {

// Gives "left,top widthxheight", for example "2,22 96x20".
std::string describe(const CRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// "TopLeft | origin extent", or "hidden".
std::string describe(const CControl& control) {
  // The top-left counts from the area that was still free when the item was laid out, the origin
  // from the frame's own corner. A bottom of 10 in an area starting at y 20 and 80 high has top 70
  // and origin 90.
  if (!control.isShowing(false)) return "hidden";
  const CPoint& t = control.getTopLeft();
  return std::to_string(t.x) + "," + std::to_string(t.y) + " | " +
         describe(CRect(control.getOrigin(), control.getExtent()));
}

// Notes the emissions of a control's signals, by name.
class SignalTrace {
 public:
  // Handlers are allocated one by one because connect() gets a raw pointer: it must stay valid
  // when the vector grows. They also point back at this object, so it must not be moved.
  SignalTrace(CControl& control, std::vector<const char*> names) {
    for (const char* name : names) {
      mHandlers.push_back(std::make_unique<Handler>(name, this));
      control.connect(name, mHandlers.back().get());
    }
  }
  const std::string& trace() const { return mTrace; }

 private:
  class Handler : public CHandler {
   public:
    // The handler carries the signal's name, which is how invoke() knows what to write.
    Handler(const char* name, SignalTrace* owner) : CHandler(name), mOwner(owner) {}
    void invoke(void* /*argument*/) override { mOwner->mTrace += std::string(getName()) + " "; }

   private:
    SignalTrace* mOwner;
  };
  std::vector<std::unique_ptr<Handler>> mHandlers;
  std::string mTrace;
};

// A control that takes the pen while enabled and notes what reaches it.
class PenTarget : public CControl {
 public:
  PenTarget(CFrame* parent, const char* name, int16_t x, int16_t y, std::string& log)
      : CControl(parent, x, y, 40, 40), mLog(log) {
    setName(name);
  }
  // A disabled target notes that it was asked and answers false, which sends the frame on to the
  // next child below.
  bool penDown(const CPenEvent& /*event*/) override {
    mLog += std::string(getName()) + (isEnabled(true) ? ":down " : ":declined ");
    return isEnabled(true);
  }
  bool tap(const CPoint& /*point*/) override {
    // Does not look at the enabled state, so a tap noted for a disabled target would show that the
    // frame had sent it to the wrong child.
    mLog += std::string(getName()) + ":tap ";
    return true;
  }
  void penCancel() override { mLog += std::string(getName()) + ":cancel "; }

 private:
  std::string& mLog;
};

// A control that counts its layouts.
class CountedControl : public CControl {
 public:
  using CControl::CControl;
  // Counts before the base class does the real layout, so a layout run by the frame shows even if
  // it changes nothing.
  void layout(CRect& area) override {
    ++layouts;
    CControl::layout(area);
  }
  // Reset by the tests after the set-up, so that the count covers just the step being checked.
  int layouts = 0;
};

class FrameTest : public ::testing::Test {
 protected:
  // Not named in the tests: forms made while it exists enter its list by themselves.
  CUIManager manager;
};

}  // namespace

// ---- layout ----

TEST_F(FrameTest, ItemsDockInTheirOrderAndLeaveTheClientRect) {
  // Items are written "<align> <size>": tops and bottoms take a height, lefts and
  // rights a width, centres a width x height; "space <align> <size>" is a "Space"
  // node, "hidden <align> <size>" a control hidden before the layout.
  struct Case {
    const char* what;
    int16_t border;
    CSize extent;
    std::vector<std::string> items;
    std::vector<std::string> placed;  // a control: TopLeft | origin extent; a space: its layout rect
    std::string client;
  };
  // A border of 2 leaves 96x96; two tops of 20 then leave 56 from y 42. Centring 31 in 100 gives
  // 34.5, cut to 34. Tops of 80 and 10 in a height of 50 leave -40: the client rect keeps it while
  // the client child gets height 0. The alFrame child gets the full 94x94 inside the border,
  // including the strip the top took. Client, centred and free items come after the docked ones,
  // whatever their order of creation.
  const Case cases[] = {
      {"two tops and a client inside a Border", 2, CSize(100, 100), {"top 20", "top 20", "client"},
       {"0,0 | 2,2 96x20", "0,0 | 2,22 96x20", "0,0 | 2,42 96x56"}, "2,42 96x56"},
      {"a left made before a top takes the full height", 0, CSize(100, 100), {"left 10", "top 20"},
       {"0,0 | 0,0 10x100", "0,0 | 10,0 90x20"}, "10,20 90x80"},
      {"a client made first still comes after the docked ones", 0, CSize(100, 100), {"client", "top 20", "bottom 10"},
       {"0,0 | 0,20 100x70", "0,0 | 0,0 100x20", "0,70 | 0,90 100x10"}, "0,20 100x70"},
      {"right and bottom take from the far edges", 0, CSize(100, 100), {"right 15", "bottom 5", "client"},
       {"85,0 | 85,0 15x100", "0,95 | 0,95 85x5", "0,0 | 0,0 85x95"}, "0,0 85x95"},
      {"a hidden docked child takes no room", 0, CSize(100, 100), {"hidden top 20", "top 10"},
       {"hidden", "0,0 | 0,0 100x10"}, "0,10 100x90"},
      {"a docked child taller than the free height leaves a negative one", 0, CSize(100, 50),
       {"top 80", "top 10", "client"}, {"0,0 | 0,0 100x80", "0,0 | 0,80 100x10", "0,0 | 0,90 100x0"}, "0,90 100x-40"},
      {"a centred child is placed by halves truncated", 0, CSize(100, 100), {"center 31x10"},
       {"34,45 | 34,45 31x10"}, "0,0 100x100"},
      {"an alFrame item covers the client rect exactly and takes nothing", 3, CSize(100, 100), {"top 10", "frame"},
       {"0,0 | 3,3 94x10", "0,0 | 3,3 94x94"}, "3,13 94x84"},
      {"spaces take their size on a docked side", 0, CSize(100, 100),
       {"space top 8", "space left 6", "space bottom 4", "space right 2", "client"},
       {"0,0 100x100", "0,8 100x92", "6,8 94x92", "6,8 94x88", "0,0 | 6,8 92x88"}, "6,8 92x88"},
      {"a space of no side takes nothing", 0, CSize(100, 100), {"space none 8", "space sideways 8", "top 10"},
       {"0,10 100x90", "0,10 100x90", "0,0 | 0,0 100x10"}, "0,10 100x90"},
  };
  // Read with at(), so a mistyped word in a case throws and fails the test instead of passing as
  // another align.
  const std::map<std::string, int> aligns = {{"none", alNone},  {"frame", alFrame},   {"client", alClient},
                                             {"center", alCenter}, {"top", alTop},   {"bottom", alBottom},
                                             {"left", alLeft},     {"right", alRight}, {"sideways", alNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFrame root(nullptr, 0, 0, c.extent.width, c.extent.height);
    root.create();
    root.setBorder(CMargins(c.border));
    std::vector<std::unique_ptr<DescriptionText>> texts;
    // Holds functions instead of strings because the places are not final until the layout below
    // has run.
    std::vector<std::function<std::string()>> placed;
    for (const std::string& item : c.items) {
      std::istringstream words(item);
      std::string kind, side;
      words >> kind;
      if (kind == "space") {
        std::string size;
        words >> side >> size;
        // Builds the key word from the case: subtracting 32 makes an ASCII lower-case letter upper
        // case, so "space top 8" becomes "S : Space(8, alTop);". "sideways" is passed on as it is,
        // to be a word that names no side.
        std::string sideWord = side == "sideways" ? side : "al" + std::string(1, char(side[0] - 32)) + side.substr(1);
        texts.push_back(std::make_unique<DescriptionText>("S : Space(" + size + ", " + sideWord + ");"));
        ASSERT_TRUE(root.loadChild(texts.back()->node("S")));
        // Loading appends, so the space just made is the last one.
        CSpace* space = root.getSpaces().at(root.getSpaces().getCount() - 1);
        // A space's layout rect is the area it was offered, not what it took: a top space of 8
        // reports 0,0 100x100 and the next item starts at y 8.
        placed.push_back([space] { return describe(space->getLayoutRect()); });
        continue;
      }
      bool hidden = kind == "hidden";
      // The word after "hidden" is the real kind, as in "hidden top 20".
      if (hidden) words >> kind;
      int align = aligns.at(kind);
      // A side that the docking decides stays 0, since the layout sets it.
      int16_t w = 0, h = 0;
      // Takes up the "x" between the two numbers of a centre size such as "31x10".
      char x = 0;
      if (align == alTop || align == alBottom) words >> h;
      if (align == alLeft || align == alRight) words >> w;
      if (align == alCenter) words >> w >> x >> h;
      auto* control = new CControl(&root, w, h, align);
      if (hidden) control->hide();
      placed.push_back([control] { return describe(*control); });
    }
    // Null asks for a full pass, from the first item on.
    root.relayout(nullptr);
    std::vector<std::string> got;
    for (auto& place : placed) got.push_back(place());
    EXPECT_EQ(got, c.placed);
    EXPECT_EQ(describe(root.getClientRect()), c.client);
  }
}

TEST_F(FrameTest, AChangedDockedItemLaysOutOnlyFromItselfOn) {
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  auto* first = new CountedControl(&root, 0, 20, alTop);
  auto* middle = new CountedControl(&root, 0, 20, alTop);
  auto* last = new CountedControl(&root, 0, 20, alTop);
  auto* free = new CountedControl(&root, 5, 5, 10, 10);
  // Hidden before the first pass, so last starts at y 20 and has to move when middle appears.
  middle->hide();
  root.relayout(nullptr);
  EXPECT_EQ(last->getOrigin(), CPoint(0, 20));
  first->layouts = middle->layouts = last->layouts = free->layouts = 0;

  // Showing the item asks for the layout by itself. The pass starts at middle: first keeps its
  // count of 0, middle takes y 20 and last is pushed to 40.
  middle->show();
  EXPECT_EQ(middle->getOrigin(), CPoint(0, 20));
  EXPECT_EQ(last->getOrigin(), CPoint(0, 40));
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(0, 60), CSize(100, 40)));
  EXPECT_EQ(first->layouts, 0);
  EXPECT_EQ(middle->layouts, 1);
  EXPECT_EQ(last->layouts, 1);

  // A free item lays out only itself.
  last->layouts = free->layouts = 0;
  // A free item takes nothing from the area, so moving it cannot shift the docked ones.
  free->setTopLeft(CPoint(7, 7));
  EXPECT_EQ(free->layouts, 1);
  EXPECT_EQ(last->layouts, 0);
}

// Many items added or deleted under a held layout are laid out once, at the last
// release, where they would stand laid out one by one.
TEST_F(FrameTest, AHeldLayoutLaysItsItemsOutOnceAtTheLastRelease) {
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  // Holds are counted: two of them need two releases before anything is laid out.
  root.holdLayout();
  root.holdLayout();
  std::vector<CountedControl*> rows;
  // Each docks itself as a row loaded from its description does, asking for a layout.
  for (int i = 0; i < 4; ++i) {
    // Made without an align and docked by the next call, so that each row asks for a layout of its
    // own while the hold is on.
    rows.push_back(new CountedControl(&root, 0, 20, alNone));
    rows.back()->setAlign(alTop);
  }
  for (CountedControl* row : rows) EXPECT_EQ(row->layouts, 0);
  root.releaseLayout();
  EXPECT_EQ(rows[3]->layouts, 0) << "an inner release lays out nothing";
  root.releaseLayout();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The eight creations and alignments end in one layout per row, stacked 20 apart: 0, 20, 40
    // and 60, leaving 20 of the 100.
    EXPECT_EQ(rows[i]->layouts, 1);
    EXPECT_EQ(rows[i]->getOrigin(), CPoint(0, int16_t(20 * i)));
  }
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(0, 80), CSize(100, 20)));
  // No hold is left, so the deletion lays out at once and the client rect is whole again without a
  // relayout() call.
  root.deleteChildren();
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(0, 0), CSize(100, 100)));
}

TEST_F(FrameTest, ARequestDuringAPassMovesThePassBackInsteadOfRecursing) {
  // A docked item that grows the one before it while it is laid out.
  class Pusher : public CControl {
   public:
    Pusher(CFrame* parent, CControl* before) : CControl(parent, 0, 10, alTop), mBefore(before) {}
    // Asks for the layout again once it has taken its part, as a Resize handler would.
    void layout(CRect& area) override {
      // The base call comes first so that this item has taken its place before it disturbs the one
      // above it.
      CControl::layout(area);
      ++layouts;
      // The height is 10 only the first time, so the request is made once and the pass can come to
      // an end.
      if (mBefore->getHeight() == 10) mBefore->setHeight(30);
    }
    int layouts = 0;

   private:
    CControl* mBefore;
  };
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  auto* first = new CControl(&root, 0, 10, alTop);
  auto* pusher = new Pusher(&root, first);
  root.relayout(nullptr);
  // The first layout puts the pusher at y 10. Growing first to 30 moves the pass back, and the
  // second layout puts the pusher at 30, leaving 60 of the 100.
  EXPECT_EQ(pusher->layouts, 2);
  EXPECT_EQ(pusher->getOrigin(), CPoint(0, 30));
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(0, 40), CSize(100, 60)));
}

TEST_F(FrameTest, AnItemDeletedDuringAPassLeavesTheRestOfThePassWhole) {
  // A docked item that deletes the hidden one before it while it is laid out (a
  // visible one would lay the frame out again as it hides).
  class Remover : public CControl {
   public:
    // Takes the test's own pointer by reference, so clearing it after the delete is visible to the
    // test.
    Remover(CFrame* parent, CControl*& before) : CControl(parent, 0, 10, alTop), mBefore(before) {}
    void layout(CRect& area) override {
      CControl::layout(area);
      // Until it is armed the item behaves normally; otherwise a layout caused during the set-up
      // could delete the item too soon.
      if (!armed) return;
      // Takes an item out of the layout list while the pass is walking it.
      delete mBefore;
      mBefore = nullptr;
    }
    bool armed = false;

   private:
    CControl*& mBefore;
  };
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  CControl* first = new CControl(&root, 0, 10, alTop);
  auto* remover = new Remover(&root, first);
  auto* last = new CControl(&root, 0, 10, alTop);
  first->hide();
  remover->armed = true;
  root.relayout(nullptr);
  EXPECT_EQ(first, nullptr);
  // The items stood at places 0, 1 and 2. Once first is deleted, last moves from 2 to 1, so a pass
  // that simply went on to place 2 would miss it. Here last still lands right after the remover.
  EXPECT_EQ(last->getOrigin(), CPoint(0, 10));
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(0, 20), CSize(100, 80)));
}

TEST_F(FrameTest, NoClientFitsTheFrameToItsItemsWhateverItsSize) {
  struct Case {
    const char* node;
    // A child's 10x10 is used on one side: the height when docked to the top, the width when
    // docked to the left.
    std::vector<int> sides;  // per child: alTop children of height 10, alLeft of width 10
    CSize extent;
  };
  // Three tops of 10 make 30, whether the node asks for 0, 5, 30 or 200. A border of 2 adds 4 for
  // 34, and two lefts give a width of 20. With NoClient(false) the 60 from the node stands.
  const Case cases[] = {
      {"F(0, 0, alTop) { .NoClient; }", {alTop, alTop, alTop}, CSize(100, 30)},
      {"F(0, 5, alTop) { .NoClient; }", {alTop, alTop, alTop}, CSize(100, 30)},
      {"F(0, 30, alTop) { .NoClient; }", {alTop, alTop, alTop}, CSize(100, 30)},
      {"F(0, 200, alBottom) { .NoClient; }", {alTop, alTop, alTop}, CSize(100, 30)},
      {"F(0, 60, alTop) { .NoClient; .Border(2); }", {alTop, alTop, alTop}, CSize(100, 34)},
      {"F(50, 0, alLeft) { .NoClient(true); }", {alLeft, alLeft}, CSize(20, 100)},
      {"F(0, 60, alTop) { .NoClient(false); }", {alTop, alTop, alTop}, CSize(100, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    DescriptionText text(c.node);
    CFrame outer(nullptr, 0, 0, 100, 100);
    outer.create();
    // The constructor takes place and size from the node, and load() then applies the keys. The
    // children come afterwards, so the fit has to happen in the layout.
    auto* frame = new CFrame(&outer, text.node("F"));
    frame->load(text.node("F"));
    for (int side : c.sides) new CControl(frame, 10, 10, side);
    outer.relayout(nullptr);
    EXPECT_EQ(frame->getExtent(), c.extent);
    // Laid out again, it holds still.
    outer.relayout(nullptr);
    EXPECT_EQ(frame->getExtent(), c.extent);
  }
}

TEST_F(FrameTest, BorderAndNoClientKeys) {
  struct Case {
    const char* node;
    CMargins border;
    bool noClient;
  };
  // One value sets all margins, two or four set them in the forms CMargins offers. Three values
  // match none of these and leave the border empty, and NoClient(yes) leaves the flag off.
  const Case cases[] = {
      {"F { .Border(3); }", CMargins(3), false},
      {"F { .Border(1, 2); }", CMargins(1, 2), false},
      {"F { .Border(1, 2, 3, 4); }", CMargins(CSize(1, 2), CSize(3, 4)), false},
      {"F { .Border(1, 2, 3); }", CMargins(), false},
      {"F { .NoClient; }", CMargins(), true},
      {"F { .NoClient(true); }", CMargins(), true},
      {"F { .NoClient(yes); }", CMargins(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    DescriptionText text(c.node);
    CFrame frame(nullptr, text.node("F"));
    frame.load(text.node("F"));
    EXPECT_EQ(frame.getBorder(), c.border);
    EXPECT_EQ(frame.isNoClient(), c.noClient);
  }
  // A key the frame does not know is reported with false.
  DescriptionText unknown("Key { .Bordr(3); }");
  CFrame frame(nullptr, 0, 0, 10, 10);
  EXPECT_FALSE(frame.loadProperty(*unknown.node("Key").attributeAt(0)));
}

TEST_F(FrameTest, TheBorderFollowsTheLookAndABorderKeyWinsUntilTheLookChanges) {
  // Both schemes describe the class Panel, which the two frames below are made of, with a border
  // of 4 or 6.
  DescriptionText styles("Plain { Panel { Border(4); } } Wide { Panel { Border(6); } }");
  CLookScheme plain(styles.node("Plain")), wide(styles.node("Wide"));
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  // Set before the frames are made, so that they have a look while their keys are loaded.
  form->setScheme(&plain);
  DescriptionText text("Keyed : Panel(0, 0, 50, 50) { .Border(1); } Plain : Panel(50, 0, 50, 50);");
  auto* keyed = new CFrame(form, text.node("Keyed"));
  keyed->load(text.node("Keyed"));
  auto* plainFrame = new CFrame(form, text.node("Plain"));
  plainFrame->load(text.node("Plain"));
  // Without a look the border checks below would say nothing about the scheme.
  ASSERT_NE(keyed->getLook(), nullptr);
  EXPECT_EQ(keyed->getBorder(), CMargins(1));
  EXPECT_EQ(plainFrame->getBorder(), CMargins(4));
  // A border of 4 on both sides takes 8 from 50 and leaves 42.
  EXPECT_EQ(plainFrame->getClientRect(), CRect(CPoint(4, 4), CSize(42, 42)));

  // The new look sets the border of both frames, so the 1 from the key is lost. A border of 6
  // leaves 38.
  form->setScheme(&wide);
  EXPECT_EQ(keyed->getBorder(), CMargins(6));
  EXPECT_EQ(plainFrame->getClientRect(), CRect(CPoint(6, 6), CSize(38, 38)));
  delete form;  // before the schemes
}

TEST_F(FrameTest, ClientChangeWaitsForTheLoadToEndAndThenFiresOncePerChange) {
  class Watched : public CFrame {
   public:
    using CFrame::CFrame;
    void onClientChanged() override { ++changes; }
    int changes = 0;
  };
  DescriptionText text("F(0, 0, 100, 100) { .Border(1); A : Space(5, alTop); B : Space(5, alLeft); Other; }");
  Watched frame(nullptr, text.node("F"));
  // Connected before the load, so a signal sent too early, for the border or for one of the
  // spaces, would show up as an extra word.
  SignalTrace signals(frame, {"ClientChange", "Scroll"});
  frame.load(text.node("F"));
  EXPECT_EQ(signals.trace(), "ClientChange ");
  EXPECT_EQ(frame.changes, 1);
  EXPECT_EQ(frame.getSpaces().getCount(), 2);
  // The border and the space put the corner at 1 + 5 = 6; 100 less two borders and the space
  // leaves 93.
  EXPECT_EQ(frame.getClientRect(), CRect(CPoint(6, 6), CSize(93, 93)));

  frame.relayout(nullptr);  // nothing changed
  EXPECT_EQ(frame.changes, 1);
  // Changes the client rect outside a load, so the hook and the signal follow at once.
  frame.setBorder(CMargins(2));
  EXPECT_EQ(signals.trace(), "ClientChange ClientChange ");
  EXPECT_EQ(frame.changes, 2);
}

TEST_F(FrameTest, TheScrollOffsetShiftsEveryChildAndIsReportedOnceCreated) {
  CFrame root(nullptr, 0, 0, 100, 100);
  SignalTrace signals(root, {"Scroll", "ClientChange"});
  auto* inner = new CFrame(&root, 10, 10, 50, 50);
  auto* deep = new CControl(inner, 5, 5, 10, 10);
  root.setScrollOffset(CPoint(1, 1));  // not created yet: no signal
  EXPECT_EQ(signals.trace(), "");
  root.create();
  root.setScrollOffset(CPoint(0, 4));
  // The same offset again is no change and gives no second signal. ClientChange stays out of the
  // trace as well, so scrolling does not count as a change of the client rect.
  root.setScrollOffset(CPoint(0, 4));
  EXPECT_EQ(signals.trace(), "Scroll ");
  // The offset is subtracted: 10 - 4 = 6. The grandchild moves along, to 6 + 5 = 11, while the
  // stored top-left of the child keeps its value.
  EXPECT_EQ(inner->getOrigin(), CPoint(10, 6));
  EXPECT_EQ(deep->getOrigin(), CPoint(15, 11));
  EXPECT_EQ(inner->getTopLeft(), CPoint(10, 10));
}

// ---- children ----

TEST_F(FrameTest, MoveChildChangesTheZOrderAndKeepsAHiddenChildHidden) {
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  auto* a = new CControl(&root, 0, 10, alTop);
  auto* b = new CControl(&root, 0, 0, 10, 10);
  auto* c = new CControl(&root, 0, 0, 10, 10);
  a->setName("a"), b->setName("b"), c->setName("c");
  root.relayout(nullptr);
  auto order = [&root] {
    std::string names;
    for (int i = 0; i < root.getChildren().getCount(); ++i) names += root.getChildren().at(i)->getName();
    return names;
  };
  SignalTrace signals(*c, {"Show", "Hide"});
  // A showing child is hidden for the move and shown again, hence the one Hide and Show pair in
  // the trace.
  root.moveChild(c, 0);
  EXPECT_EQ(order(), "cab");
  EXPECT_EQ(signals.trace(), "Hide Show ");
  EXPECT_TRUE(c->isShowing(false));
  EXPECT_EQ(a->getOrigin(), CPoint(0, 0));  // the layout order is still by creation

  b->hide();
  // Taken from "cab" to the front. The child was hidden before, so it must not be shown at the end
  // of the move.
  root.moveChild(b, 0);
  EXPECT_EQ(order(), "bca");
  EXPECT_FALSE(b->isShowing(false));

  CControl stranger(nullptr, 0, 0, 1, 1);
  // With three children the places are 0 to 2. An index outside them, a control of another parent
  // and a move to the present place change nothing and send no signal.
  for (int index : {-1, 3, 7}) root.moveChild(a, index);
  root.moveChild(&stranger, 0);
  root.moveChild(a, 2);  // where it is
  EXPECT_EQ(order(), "bca");
  EXPECT_EQ(signals.trace(), "Hide Show ");
}

TEST_F(FrameTest, DeleteChildrenTakesEveryChildAndSpaceAndLaysOutAgain) {
  DescriptionText text("F(0, 0, 100, 100) { S : Space(10, alTop); }");
  CFrame root(nullptr, text.node("F"));
  root.load(text.node("F"));
  // A frame with a child of its own, so the deletion has to go deeper than one level.
  auto* nested = new CFrame(&root, 0, 20, alTop);
  new CControl(nested, 0, 5, alTop);
  new CControl(&root, alClient);
  root.relayout(nullptr);
  // The space takes 10 and the nested frame 20, which leaves 70 from y 30. The client child takes
  // nothing.
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(0, 30), CSize(100, 70)));
  root.deleteChildren();
  EXPECT_EQ(root.getChildren().getCount(), 0);
  EXPECT_EQ(root.getSpaces().getCount(), 0);
  // The layout order keeps its own list of the items; an entry left there would be used by the
  // next pass after its item is gone.
  EXPECT_EQ(root.getLayoutOrder().getCount(), 0);
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(0, 0), CSize(100, 100)));
}

TEST_F(FrameTest, ASpaceLeavesTheLayoutWhenDeletedAndOutlivesNothingOfItsFrame) {
  DescriptionText text("F(0, 0, 100, 100) { S : Space(10, alTop); T : Space; }");
  auto* root = new CFrame(nullptr, text.node("F"));
  root->load(text.node("F"));
  ASSERT_EQ(root->getSpaces().getCount(), 2);
  // A space without arguments gets size 0 and no side, so it takes no room.
  EXPECT_EQ(root->getSpaces().at(1)->getSize(), 0);
  EXPECT_EQ(root->getSpaces().at(1)->getAlign(), alNone);
  CSpace* space = root->getSpaces().at(0);
  space->setAlign(alLeft);  // stored only
  EXPECT_EQ(root->getClientRect(), CRect(CPoint(0, 10), CSize(100, 90)));
  // Applies the stored side: the 10 now comes off the width instead of the height.
  space->realign();
  EXPECT_EQ(root->getClientRect(), CRect(CPoint(10, 0), CSize(90, 100)));
  // The space removes itself from both lists of its frame, so deleting the frame later does not
  // meet it again.
  delete space;
  EXPECT_EQ(root->getSpaces().getCount(), 1);
  EXPECT_EQ(root->getLayoutOrder().getCount(), 1);
  root->relayout(nullptr);
  EXPECT_EQ(root->getClientRect(), CRect(CPoint(0, 0), CSize(100, 100)));
  delete root;  // with its remaining space
}

// ---- paths ----

TEST_F(FrameTest, PathsResolveThroughChildrenParentsAndTheStarHead) {
  // Root
  //   A (first)   X, Y { Z, Root }
  //   B           X, Q
  //   A (second)  W
  CFrame root(nullptr, 0, 0, 100, 100);
  root.setName("Root");
  // Labels tell apart controls that share a name: A1 and A2 are both named "A", Root and YRoot
  // both "Root".
  std::map<std::string, CControl*> at = {{"Root", &root}};
  auto frame = [&at](const char* label, const char* name, const char* parent) {
    // The parent is looked up by label with at(), so it has to be made first, and it must be a
    // frame for the cast to hold.
    auto* made = new CFrame(static_cast<CFrame*>(at.at(parent)), 0, 0, 10, 10);
    made->setName(name);
    at[label] = made;
  };
  auto control = [&at](const char* label, const char* name, const char* parent) {
    auto* made = new CControl(static_cast<CFrame*>(at.at(parent)), 0, 0, 10, 10);
    made->setName(name);
    at[label] = made;
  };
  frame("A1", "A", "Root");
  control("X1", "X", "A1");
  frame("Y", "Y", "A1");
  control("Z", "Z", "Y");
  control("YRoot", "Root", "Y");
  frame("B", "B", "Root");
  control("X2", "X", "B");
  control("Q", "Q", "B");
  frame("A2", "A", "Root");
  control("W", "W", "A2");

  struct Case {
    const char* from;
    const char* path;
    const char* found;  // a label; null for none
  };
  // A step looks for a child first and then for an ancestor. "Frame.Frame.B.X" from Y goes up to
  // A1 and Root, then down through B to X2. A named step settles on the first match without trying
  // a later one, so A.W fails, while the star head tries on until the rest of the path fits and
  // finds W.
  const Case cases[] = {
      {"Root", nullptr, nullptr},
      {"Root", "Self", "Root"},
      {"Root", "A", "A1"},
      {"Root", "A.X", "X1"},
      {"Root", "A.Y.Z", "Z"},
      {"Root", "A.W", nullptr},  // only the first A is asked
      {"Root", "*.W", "W"},
      {"Root", "*.X", "X1"},
      {"Root", "*.Q", "Q"},
      {"Root", "*.Nothing", nullptr},
      {"Root", "B.Q", "Q"},
      {"Root", "Frame", nullptr},
      {"Root", "Frame.A", nullptr},  // no parent: a child named "Frame" is looked for
      {"Root", "Form.A", nullptr},
      {"Root", "Nothing", nullptr},
      {"Y", "Frame", "A1"},
      {"Y", "Frame.X", "X1"},
      {"Y", "Frame.Frame.B.X", "X2"},
      {"Y", "Z", "Z"},
      {"Y", "A", "A1"},        // an ancestor
      {"Y", "Root", "YRoot"},  // a child before an ancestor of the same name
      {"Y", "Root.B", nullptr},  // the child is asked, not the ancestor
      {"B", "Q", "Q"},
      {"B", "Y", nullptr},
  };
  for (const Case& c : cases) {
    // The null path is replaced for the message, because a null pointer cannot be appended to a
    // string.
    SCOPED_TRACE(std::string(c.from) + " " + (c.path ? c.path : "(null)"));
    CControl* expected = c.found ? at.at(c.found) : nullptr;
    EXPECT_EQ(at.at(c.from)->resolvePath(c.path), expected);
  }

  // Signals and handlers take the same paths.
  EXPECT_NE(root.findSignal("A.Y.Show"), nullptr);
  // Fails for the same reason as the path A.W: the first A has no W.
  EXPECT_EQ(root.findSignal("A.W.Show"), nullptr);
}

TEST_F(FrameTest, PathsThroughAFormStartAtTheForm) {
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  auto* panel = new CFrame(form, 0, 0, 50, 50);
  panel->setName("Panel");
  auto* inner = new CFrame(panel, 0, 0, 10, 10);
  auto* button = new CControl(form, 60, 60, 10, 10);
  button->setName("Button");
  // The form is reached from two levels down, past the panel.
  EXPECT_EQ(inner->resolvePath("Form"), form);
  EXPECT_EQ(inner->resolvePath("Form.Button"), button);
  // On the form itself "Form" means the form again, so repeating it changes nothing.
  EXPECT_EQ(inner->resolvePath("Form.Form.Panel"), panel);
  EXPECT_EQ(form->resolvePath("Form.Button"), button);
  delete form;
}

TEST_F(FrameTest, FindChildAndCollectDescendants) {
  CFrame root(nullptr, 0, 0, 100, 100);
  // Makes frames throughout, so that any of them can be given children, and sets the class name by
  // hand to have something to filter by.
  auto make = [](CFrame* parent, const char* name, const char* className) -> CFrame* {
    auto* made = new CFrame(parent, 0, 0, 1, 1);
    made->setName(name);
    made->setClassName(className);
    return made;
  };
  CFrame* panel = make(&root, "panel", "Panel");
  CFrame* deepOk = make(panel, "ok", "Button");
  CFrame* label = make(&root, "label", "Label");
  CFrame* ok = make(&root, "ok", "Label");
  CFrame* deepCancel = make(label, "cancel", "Button");

  EXPECT_EQ(root.findChild("ok", nullptr), ok);  // direct children first
  // The direct child named ok is a Label and does not fit, so the search goes on into the panel.
  EXPECT_EQ(root.findChild("ok", "Button"), deepOk);
  EXPECT_EQ(root.findChild("cancel", nullptr), deepCancel);
  // Name and class have to match on the same control; a null name finds nothing.
  EXPECT_EQ(root.findChild("cancel", "Label"), nullptr);
  EXPECT_EQ(root.findChild(nullptr, nullptr), nullptr);
  // The search covers descendants and leaves out the frame it starts from.
  EXPECT_EQ(deepOk->findChild("ok", nullptr), nullptr);

  // A null class name lets every control through. The names come in tree order, a parent ahead of
  // its children.
  auto names = [&root](const char* className, bool recursive) {
    CPtrList<CControl> list;
    root.collectDescendants(list, className, recursive);
    std::string out;
    for (int i = 0; i < list.getCount(); ++i) out += std::string(list.at(i)->getName()) + " ";
    return out;
  };
  EXPECT_EQ(names(nullptr, false), "panel label ok ");
  EXPECT_EQ(names(nullptr, true), "panel ok label cancel ok ");
  EXPECT_EQ(names("Button", true), "ok cancel ");
  EXPECT_EQ(names("Button", false), "");
  EXPECT_TRUE(root.contains(deepCancel));
  EXPECT_FALSE(panel->contains(deepCancel));
}

// ---- pen ----

TEST_F(FrameTest, ThePenGoesToTheTopmostVisibleChildThatTakesIt) {
  std::string log;
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  auto* lower = new PenTarget(&root, "lower", 10, 10, log);
  auto* upper = new PenTarget(&root, "upper", 20, 20, log);
  auto* inner = new CFrame(&root, 60, 60, 40, 40);
  new PenTarget(inner, "deep", 0, 0, log);
  // Made last, it lies above the others and covers 30,30 and 15,15 as well, yet it is missing from
  // the log because it is hidden.
  auto* hidden = new PenTarget(&root, "hidden", 0, 0, log);
  hidden->hide();
  root.relayout(nullptr);
  upper->disable();

  // The disabled child on top declines; the enabled one below takes the pen and the tap.
  EXPECT_TRUE(root.penDown(CPenDownEvent(CPoint(30, 30))));
  // The frame remembers who took the pen and sends the tap there without searching again; upper,
  // still on top at this point, hears no tap.
  EXPECT_EQ(root.getPenChild(), lower);
  EXPECT_TRUE(root.tap(CPoint(30, 30)));
  EXPECT_EQ(log, "upper:declined lower:down lower:tap ");

  log.clear();
  EXPECT_TRUE(root.penDown(CPenDownEvent(CPoint(65, 65))));  // through the inner frame
  // A frame remembers its direct child and the inner frame remembers the target in turn, so
  // cancelling has to clear both levels.
  EXPECT_EQ(root.getPenChild(), inner);
  root.penCancel();
  EXPECT_EQ(root.getPenChild(), nullptr);
  EXPECT_EQ(inner->getPenChild(), nullptr);
  EXPECT_EQ(log, "deep:down deep:cancel ");

  log.clear();
  EXPECT_FALSE(root.penDown(CPenDownEvent(CPoint(5, 5))));  // only the hidden child is there
  EXPECT_EQ(root.getPenChild(), nullptr);
  // Nobody took the pen down, so there is no child to receive the tap.
  EXPECT_FALSE(root.tap(CPoint(5, 5)));
  EXPECT_EQ(log, "");

  // A pen child that goes takes nothing with it.
  root.penDown(CPenDownEvent(CPoint(15, 15)));
  EXPECT_EQ(root.getPenChild(), lower);
  // Upper begins at 20,20, so 15,15 belonged to lower. Deleting it clears the remembered child,
  // and the pen up that follows finds nobody.
  delete lower;
  EXPECT_EQ(root.getPenChild(), nullptr);
  EXPECT_FALSE(root.penUp(CPenUpEvent(CPoint(15, 15))));
}

// ---- painting ----

TEST_F(FrameTest, AFramePaintsItselfAndItsChildrenUnderOnePaintLock) {
  class LockWatcher : public CControl {
   public:
    LockWatcher(CFrame* parent, std::vector<int>& locks) : CControl(parent, 0, 0, 10, 10), mLocks(locks) {}
    // Records the form's lock count at the moment this control is painted.
    void paint() override { mLocks.push_back(getForm()->getPaintLock()); }

   private:
    std::vector<int>& mLocks;
  };
  // Both are made before the form, whose surface depends on them.
  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  std::vector<int> locks;
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  auto* frame = new CFrame(form, 10, 10, 50, 50);
  new LockWatcher(frame, locks);
  auto* nested = new CFrame(frame, 20, 20, 20, 20);
  new LockWatcher(nested, locks);
  form->show();
  // Works off what is waiting from show(), so that it does not mix with the painting measured
  // below.
  form->paintPending();
  ASSERT_NE(form->getSurface(), nullptr);
  // The form was shown without being opened, so the surface is given its size by hand.
  form->getSurface()->setSize(form->getExtent());
  locks.clear();
  frame->paintAll();
  // The direct child is painted under the frame's own lock. The nested frame adds one for its own
  // children, so its watcher sees 2, and the count is back to 0 afterwards.
  EXPECT_EQ(locks, (std::vector<int>{1, 2}));
  EXPECT_EQ(form->getPaintLock(), 0);
  frame->hide();
  // A hidden frame paints neither itself nor its children, so no further counts are recorded.
  frame->paintAll();
  EXPECT_EQ(locks.size(), 2u);
  delete form;  // before the graphics registry and the movable memory
}
