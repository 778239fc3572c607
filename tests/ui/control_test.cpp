/*
 * Checks the behaviour of controls in small trees: placement, repaint, looks, signals, selection
 * and timers, and then how the UI manager keeps its forms. Most tests build a frame or form, hang
 * controls below it with new, and leave them to their parent; forms made with new are left to the
 * manager. Changes to a control show up in two records: the pending paints of its form, turned
 * into text by pending(), and the signals it emits, gathered by SignalCount. Both keep the order
 * of events, so one comparison covers number and sequence. Several tests delete a control while it
 * is still in use, to check that paints, waiting calls, links and timers that refer to it go with
 * it.
 */
#include "ui/control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/memory_block.h"
#include "core/timer.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "support/description_text.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

// A handler whose work the test gives; it notes the argument it was called with.
class CScriptedHandler : public CHandler {
 public:
  // Whatever the work captures by reference has to outlive the handler.
  CScriptedHandler(const char* name, std::function<void(void*)> work) : CHandler(name), mWork(std::move(work)) {}
  void invoke(void* argument) override { mWork(argument); }

 private:
  std::function<void(void*)> mWork;
};

// Counts the emissions of a control's signals, by name.
class SignalCount {
 public:
  // Connecting makes a signal that is not there yet, so watching a control adds to its signal
  // list. The handlers keep this object's address and the name pointers: the object must stay
  // where it is, and the names must outlive it.
  SignalCount(CControl& control, std::vector<const char*> names) {
    for (const char* name : names) {
      auto* handler = new CScriptedHandler(name, [this, name](void*) { mTrace += std::string(name) + " "; });
      mHandlers.push_back(handler);
      control.connect(name, handler);
    }
  }
  // The handlers belong to this object, not to the control. Either may go first: the selection
  // test deletes a control while its count is still alive.
  ~SignalCount() {
    for (CHandler* handler : mHandlers) delete handler;
  }
  const std::string& trace() const { return mTrace; }
  void clear() { mTrace.clear(); }

 private:
  std::vector<CHandler*> mHandlers;
  std::string mTrace;
};

// Writes "name left,top widthxheight", the position being relative to the control the paint is
// booked on. An unnamed control gives "?", since a string cannot be built from null.
std::string describe(const CPendingPaint& paint) {
  const CRect& r = paint.rect;
  return std::string(paint.control->getName() ? paint.control->getName() : "?") + " " + std::to_string(r.left()) +
         "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

std::vector<std::string> pending(const CForm& form) {
  std::vector<std::string> out;
  for (int i = 0; i < form.getPendingPaints().getCount(); ++i) out.push_back(describe(*form.getPendingPaints().at(i)));
  return out;
}

class ControlTest : public ::testing::Test {
 protected:
  // A shown 100 x 100 form with nothing pending.
  CForm* shownForm() {
    auto* form = new CForm(flWindow, 0, 0, 100, 100);
    form->setName("form");
    form->show();
    // Showing the form can leave paints of its own; painting them now means that whatever a test
    // finds later comes from its own steps.
    form->paintPending();
    return form;
  }

  // As a member of the fixture it exists before the test body starts and outlives the body's
  // locals.
  CUIManager manager;
};

}  // namespace

// ---- geometry and layout ----

TEST_F(ControlTest, SetBoundsWithANegativeMemberGivesAnEmptyControlAtTheNewPosition) {
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  auto* control = new CControl(&root, 10, 10, 50, 20);
  SignalCount signals(*control, {"Resize"});
  // One negative member empties both sides: (-1, 20) becomes (0, 0), while the position is still
  // taken.
  control->setBounds(CPoint(30, 40), CSize(-1, 20));
  EXPECT_EQ(control->getTopLeft(), CPoint(30, 40));
  EXPECT_EQ(control->getExtent(), CSize(0, 0));
  EXPECT_EQ(control->getOrigin(), CPoint(30, 40));
  EXPECT_TRUE(control->getVisibleRect().isEmpty());
  // (5, -3) also comes out as (0, 0) at the same place, so Resize is not emitted a second time.
  control->setBounds(CPoint(30, 40), CSize(5, -3));  // the same bounds again: nothing happens
  EXPECT_EQ(signals.trace(), "Resize ");
}

TEST_F(ControlTest, PlacementComesFromTheNodesValuesAndItsAttributes) {
  struct Case {
    const char* text;
    int align;
    CPoint topLeft;
    CSize extent;
  };
  // The parent is 100 x 80. A bottom control of height 30 starts at 80 - 30 = 50 and gets the full
  // width instead of its own 7; a right one of width 12 starts at 100 - 12 = 88; a centred 30 x 40
  // lies at (70 / 2, 40 / 2) = (35, 20). Two bare numbers are a size, four are position and size.
  // An unknown alignment counts as none, and the Align attribute wins over the node's value. A
  // negative Height gives 0 but, unlike setBounds(), leaves the width alone.
  const Case cases[] = {
      {"C;", alClient, CPoint(0, 0), CSize(100, 80)},
      {"C(alTop) { .Height(20); }", alTop, CPoint(0, 0), CSize(100, 20)},
      {"C(alBottom) { .Extent(7, 30); }", alBottom, CPoint(0, 50), CSize(100, 30)},
      {"C(alRight) { .Extent(12); }", alRight, CPoint(88, 0), CSize(12, 80)},
      {"C(5, 6, 30, 40);", alNone, CPoint(5, 6), CSize(30, 40)},
      {"C(30, 40, alCenter);", alCenter, CPoint(35, 20), CSize(30, 40)},
      {"C(31, 40);", alNone, CPoint(0, 0), CSize(31, 40)},
      {"C(sideways) { .TopLeft(3, 4); .Width(9); .Height(-5); }", alNone, CPoint(3, 4), CSize(9, 0)},
      {"C(alNone) { .Align(alLeft); .Width(15); }", alLeft, CPoint(0, 0), CSize(15, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DescriptionText text(c.text);
    CFrame root(nullptr, 0, 0, 100, 80);
    auto* control = new CControl(&root, text.node("C"));
    control->load(text.node("C"));
    // Aligned controls get their final place from the parent's layout, so the bounds are read
    // after it.
    root.relayout(nullptr);
    EXPECT_TRUE(control->isCreated());
    EXPECT_STREQ(control->getName(), "C");
    EXPECT_STREQ(control->getClassName(), "C");
    EXPECT_EQ(control->getAlign(), c.align);
    EXPECT_EQ(control->getTopLeft(), c.topLeft);
    EXPECT_EQ(control->getExtent(), c.extent);
  }
}

TEST_F(ControlTest, TheClassNameIsTheClassAttributeElseTheNodesClass) {
  DescriptionText text("A : Button; B : Button { .Class(Knob); }");
  CFrame root(nullptr, 0, 0, 10, 10);
  EXPECT_STREQ((new CControl(&root, text.node("A")))->getClassName(), "Button");
  EXPECT_STREQ((new CControl(&root, text.node("B")))->getClassName(), "Knob");
}

TEST_F(ControlTest, DockedChildrenTakeTheFreeAreaInCreationOrderAndClientChildrenComeLast) {
  CFrame root(nullptr, 0, 0, 100, 100);
  root.create();
  root.setBorder(CMargins(2));
  // Made first, yet it gets what the two docked children leave.
  auto* client = new CControl(&root, alClient);
  auto* first = new CControl(&root, 0, 20, alTop);
  auto* second = new CControl(&root, 0, 20, alTop);
  root.relayout(nullptr);
  // The top left counts from inside the border, the visible rectangle from the frame's own corner,
  // hence (0, 0) against (2, 2).
  EXPECT_EQ(first->getTopLeft(), CPoint(0, 0));
  EXPECT_EQ(first->getVisibleRect(), CRect(CPoint(2, 2), CSize(96, 20)));
  EXPECT_EQ(second->getVisibleRect(), CRect(CPoint(2, 22), CSize(96, 20)));
  // The border leaves 96 x 96. Two children of height 20 take 40 of that, so the rest starts at 2
  // + 40 = 42 and is 56 high.
  EXPECT_EQ(root.getClientRect(), CRect(CPoint(2, 42), CSize(96, 56)));
  EXPECT_EQ(client->getVisibleRect(), CRect(CPoint(2, 42), CSize(96, 56)));

  // A docked child that changes lays the frame out again from itself on.
  first->setHeight(30);
  // Ten more pixels in the first child move the second from 22 to 32 and cut the client child from
  // 56 to 46, without a call to relayout() here.
  EXPECT_EQ(second->getOrigin(), CPoint(2, 32));
  EXPECT_EQ(client->getExtent(), CSize(96, 46));
}

TEST_F(ControlTest, AHiddenDockedChildLeavesItsSpaceAndShowingOrHidingTwiceEmitsNothing) {
  CForm* form = shownForm();
  auto* top = new CControl(form, 0, 20, alTop);
  auto* below = new CControl(form, 0, 20, alTop);
  form->relayout(nullptr);
  SignalCount signals(*top, {"Show", "Hide"});
  top->hide();
  top->hide();
  // The child below moves up into the space given free, and back down when the first one shows
  // again.
  EXPECT_EQ(below->getOrigin(), CPoint(0, 0));
  EXPECT_TRUE(top->getVisibleRect().isEmpty());
  EXPECT_EQ(pending(*form), (std::vector<std::string>{"form 0,0 100x100"}));  // where it was
  top->show();
  top->show();
  EXPECT_EQ(below->getOrigin(), CPoint(0, 20));
  EXPECT_EQ(signals.trace(), "Hide Show ");
}

// ---- repaint ----

TEST_F(ControlTest, HiddenAndDisabledInADescriptionTakeEffectWithoutARepaintOrASignal) {
  CForm* form = shownForm();
  auto* quiet = new CControl(form, 10, 10, 20, 20);
  auto* loud = new CControl(form, 40, 10, 20, 20);
  form->relayout(nullptr);
  SignalCount quietSignals(*quiet, {"Show", "Hide", "Resize", "Select"});
  SignalCount loudSignals(*loud, {"Show", "Hide", "Resize", "Select"});
  DescriptionText text("Keys { .Hidden; .Disabled; }");
  // Loaded after the form was shown and painted, so a repaint caused by these keys would appear in
  // the pending list.
  quiet->loadContent(text.node("Keys"));
  EXPECT_FALSE(quiet->isShowing(false));
  EXPECT_FALSE(quiet->isEnabled(false));
  EXPECT_EQ(quietSignals.trace(), "");
  EXPECT_TRUE(pending(*form).empty());

  // The same changes through the operations repaint and emit.
  loud->disable();
  // The paint is booked on the form, in the form's coordinates. Disabling emits none of the four
  // watched signals, so the trace checked below holds just the Hide.
  EXPECT_EQ(pending(*form), (std::vector<std::string>{"form 40,10 20x20"}));
  loud->hide();
  EXPECT_EQ(loudSignals.trace(), "Hide ");
}

TEST_F(ControlTest, InvalidatingAnOpaqueControlEndsAsAPendingPaintOfItsFormOverItsRectangle) {
  DescriptionText styles("Plain { Box { Opaque; BackColor(1, 2, 3); } }");
  CLookScheme scheme(styles.node("Plain"));
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  form->setName("form");
  auto* frame = new CFrame(form, 5, 5, 60, 60);
  auto* box = new CControl(frame, 10, 20, 30, 40);
  // The look is found by this class name, so it has to match the Box entry in the scheme.
  box->setClassName("Box");
  box->create();
  form->setScheme(&scheme);
  ASSERT_NE(box->getLook(), nullptr);
  EXPECT_FALSE(box->isTransparent());

  box->invalidateRect(CRect(CPoint(0, 0), CSize(30, 40)));  // the form is still hidden
  EXPECT_TRUE(pending(*form).empty());

  form->show();
  form->paintPending();
  box->invalidateRect(CRect(CPoint(2, 3), CSize(4, 5)));
  // The offsets of frame, box and rectangle add up: 5 + 10 + 2 = 17 and 5 + 20 + 3 = 28.
  EXPECT_EQ(pending(*form), (std::vector<std::string>{"form 17,28 4x5"}));
  box->invalidate();  // the whole control covers the part pending before
  EXPECT_EQ(pending(*form), (std::vector<std::string>{"form 15,25 30x40"}));
  box->invalidateRect(CRect(CPoint(1, 1), CSize(3, 3)));  // covered: dropped
  EXPECT_EQ(pending(*form).size(), 1u);
}

TEST_F(ControlTest, APendingPaintOfAnAncestorHoldingAnotherLeavesOnlyTheAncestorsWhicheverCameFirst) {
  for (bool ancestorFirst : {true, false}) {
    SCOPED_TRACE(ancestorFirst ? "ancestor first" : "descendant first");
    CForm* form = shownForm();
    auto* frame = new CFrame(form, 10, 10, 50, 50);
    frame->setName("frame");
    auto* child = new CControl(frame, 5, 5, 10, 10);
    child->setName("child");
    form->relayout(nullptr);
    // In the frame the child covers 5 to 15 both ways, which lies inside the frame's 20 x 20, so
    // its paint is dropped or removed depending on which came first.
    if (ancestorFirst) form->addPendingPaint(frame, CRect(CPoint(0, 0), CSize(20, 20)));
    form->addPendingPaint(child, CRect(CPoint(0, 0), CSize(10, 10)));
    if (!ancestorFirst) form->addPendingPaint(frame, CRect(CPoint(0, 0), CSize(20, 20)));
    EXPECT_EQ(pending(*form), (std::vector<std::string>{"frame 0,0 20x20"}));
    // A pending paint that reaches past the frame's stays.
    form->addPendingPaint(child, CRect(CPoint(0, 0), CSize(16, 10)));
    EXPECT_EQ(pending(*form).size(), 2u);
    delete child;  // its own pending paints go with it; the form repaints where it was
    // The form's entry is the child's old place: 10 + 5 = 15 both ways, 10 x 10.
    EXPECT_EQ(pending(*form), (std::vector<std::string>{"frame 0,0 20x20", "form 15,15 10x10"}));
    delete form;
  }
}

TEST_F(ControlTest, RefreshPaintsTheFormOverTheControlBackToFrontIntoTheSurface) {
  // Both are declared ahead of the form because its surface needs them as long as it exists.
  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  DescriptionText styles("Plain { Box { BackColor(255, 0, 0); ForeColor(0, 0, 255); Border(1); } }");
  CLookScheme scheme(styles.node("Plain"));
  auto* form = new CForm(flWindow, 0, 0, 20, 20);
  auto* box = new CControl(form, 5, 5, 6, 6);
  box->setClassName("Box");
  box->create();
  form->setScheme(&scheme);
  form->show();
  ASSERT_NE(form->getSurface(), nullptr);
  // The surface gets the form's size before the first painting, so that there are pixels to paint
  // into.
  form->getSurface()->setSize(form->getExtent());
  form->paintPending();

  box->refresh();
  // refresh() paints at once instead of booking a paint.
  EXPECT_TRUE(pending(*form).empty());
  CMemoryCanvas& surface = *form->getSurface();
  surface.beginDraw();
  auto at = [&surface](int x, int y) { return *surface.pixelAddress(int16_t(x), int16_t(y)); };
  // The border is drawn in the ForeColor and the inside in the BackColor. The box covers pixels 5
  // to 10, so with a border of 1 the blue lies on 5 and 10 and the red on 6 to 9; 4 and 11 are
  // just outside.
  const uint16_t red = CColor(255, 0, 0).toRGB565(), blue = CColor(0, 0, 255).toRGB565();
  EXPECT_EQ(at(5, 5), blue);
  EXPECT_EQ(at(10, 10), blue);
  EXPECT_EQ(at(6, 6), red);
  EXPECT_EQ(at(9, 9), red);
  EXPECT_EQ(at(4, 4), 0);
  EXPECT_EQ(at(11, 11), 0);
  surface.endDraw();
  EXPECT_EQ(surface.getOpacity(), 255);
  delete form;  // before the graphics registry and the movable memory
}

// ---- looks ----

TEST_F(ControlTest, ALookKeyGivesTheControlAnOwnLookDerivedFromItsCurrentOne) {
  DescriptionText styles("Plain { Box { BackColor(1, 2, 3); } }");
  CLookScheme scheme(styles.node("Plain"));
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  // The scheme is set before the control loads, so that the look it derives from is the scheme's
  // Box look.
  form->setScheme(&scheme);
  DescriptionText text("Box(0, 0, 10, 10) { .Look { Transparent; } } Again { .Look { ForeColor(4, 5, 6); } }");
  auto* box = new CControl(form, text.node("Box"));
  box->load(text.node("Box"));
  CLook* schemeLook = scheme.findLook("Box");
  ASSERT_NE(box->getOwnLook(), nullptr);
  EXPECT_EQ(box->getLook(), box->getOwnLook());
  EXPECT_TRUE(box->isTransparent());
  // The scheme's look is shared by name, so the control's key must not change it; the back colour
  // below shows what the own look took over.
  EXPECT_FALSE(schemeLook->isTransparent());
  EXPECT_EQ(box->getLook()->getBackColor().toRGB565(), CColor(1, 2, 3).toRGB565());

  box->loadContent(text.node("Again"));  // derived from the first own look, then replacing it
  // "Again" does not mention Transparent; it can only come from the first own look.
  EXPECT_TRUE(box->isTransparent());
  EXPECT_EQ(box->getLook()->getForeColor().toRGB565(), CColor(4, 5, 6).toRGB565());
  // Taking the scheme away leaves an own look in place.
  form->setScheme(nullptr);
  EXPECT_EQ(box->getLook(), box->getOwnLook());
}

// ---- signals and handlers ----

TEST_F(ControlTest, EmitByNameNeverMakesASignal) {
  CFrame root(nullptr, 0, 0, 100, 100);
  auto* control = new CControl(&root, 0, 0, 10, 10);
  // With no such signal the answer is false, and the count below shows that asking did not make
  // one.
  EXPECT_FALSE(control->emit("Resize"));
  EXPECT_FALSE(control->emitDefault(nullptr));
  EXPECT_EQ(control->getSignals().getCount(), 0);

  void* seen = nullptr;
  CScriptedHandler noting("Note", [&seen](void* argument) { seen = argument; });
  // Connecting, unlike emitting, makes the signal.
  ASSERT_TRUE(control->connect("Resize", &noting));
  EXPECT_TRUE(control->emit("Resize"));
  EXPECT_EQ(seen, control);  // by name the control passes itself
  EXPECT_FALSE(control->emitDefault(nullptr));  // still no Default signal
}

TEST_F(ControlTest, BuiltInSignalsAndHandlersAreMadeOnFirstLookupOnly) {
  CFrame root(nullptr, 0, 0, 100, 100);
  auto* control = new CControl(&root, 0, 0, 10, 10);
  for (const char* name : {"Default", "Show", "Hide", "Resize", "Select"}) {
    SCOPED_TRACE(name);
    CSignal* signal = control->findSignal(name);
    ASSERT_NE(signal, nullptr);
    EXPECT_STREQ(signal->getName(), name);
    EXPECT_EQ(control->findSignal(name), signal);
  }
  // A null name means the Default signal.
  EXPECT_EQ(control->findSignal(nullptr), control->getDefaultSignal());
  // Five names, five signals: the repeated lookups and the one by null added none.
  EXPECT_EQ(control->getSignals().getCount(), 5);
  // Names are matched by case, so "default" is not "Default".
  for (const char* name : {"Scroll", "ClientChange", "default", "Bogus"}) EXPECT_EQ(control->findSignal(name), nullptr);
  EXPECT_NE(root.findSignal("Scroll"), nullptr);  // a frame's own

  for (const char* name : {"Show", "Hide", "Invalidate", "Refresh"}) {
    SCOPED_TRACE(name);
    CHandler* handler = control->findHandler(name);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(control->findHandler(name), handler);
    // This link back to the control is what lets waiting calls to its handlers be dropped when it
    // is deleted.
    EXPECT_TRUE(handler->refersTo(control));
  }
  // Unlike a signal, a handler has no default, so null finds nothing. Failed lookups add nothing
  // either, and the count stays at four.
  EXPECT_EQ(control->findHandler(nullptr), nullptr);
  EXPECT_EQ(control->findHandler("Open"), nullptr);
  EXPECT_EQ(control->getHandlers().getCount(), 4);
}

TEST_F(ControlTest, ConnectInADescriptionJoinsHandlersToSignalsAndSkipsWhatItCannotFind) {
  CFrame root(nullptr, 0, 0, 100, 100);
  root.setName("root");
  // One name joins that handler to the Default signal; two name the signal and then the handler.
  // "Frame." reaches the parent's handler. An unknown handler or signal is passed over without
  // stopping the entries after it.
  DescriptionText text(
      "C(0, 0, 10, 10) { .Connect(Hide); .Connect(Resize, Show); .Connect(Frame.Hide); .Connect(Nowhere);"
      " .Connect(Resize, Nothing); .Connect(Bogus, Show); .Connect(Show, Hide, Refresh); }");
  auto* control = new CControl(&root, text.node("C"));
  control->load(text.node("C"));
  // Hide and Frame.Hide.
  EXPECT_EQ(control->getDefaultSignal()->handlers().getCount(), 2);
  EXPECT_EQ(control->findSignal("Resize")->handlers().getCount(), 1);
  EXPECT_FALSE(control->loadProperty(*text.node("C").findAttribute("Connect")));

  // One emission runs both handlers, hiding the control and its parent.
  EXPECT_TRUE(control->emitDefault(nullptr));
  EXPECT_FALSE(control->isShowing(false));
  EXPECT_FALSE(root.isShowing(false));
  control->setExtent(CSize(20, 20));  // "Resize" shows it again
  EXPECT_TRUE(control->isShowing(false));
}

TEST_F(ControlTest, AHandlerThatDeletesTheEmittingControlRemovesTheWaitingCallsThatReferToIt) {
  struct Case {
    const char* name;
    bool controlAsArgument;
    std::string trace;
  };
  const Case cases[] = {
      {"the control as argument", true, "killer "},
      // Only the control's own handler refers to it; the bystander still runs.
      {"no argument", false, "killer bystander "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string trace;
    CFrame root(nullptr, 0, 0, 100, 100);
    auto* control = new CControl(&root, 0, 0, 10, 10);
    // Captures the local pointer by reference and clears it after the delete, so the test can tell
    // that the control went during its own emission.
    CScriptedHandler killer("Kill", [&](void*) {
      trace += "killer ";
      delete control;
      control = nullptr;
    });
    CScriptedHandler bystander("Watch", [&trace](void*) { trace += "bystander "; });
    control->connectDefault(&killer);
    // One of the control's own handlers waits between the two scripted ones; it must not run once
    // the control is gone.
    control->connectDefault(control->findHandler("Refresh"));
    control->connectDefault(&bystander);
    // The emission still answers true although its control is deleted on the way. With the control
    // as argument the bystander's waiting call refers to it too and is removed; with null it does
    // not, and runs.
    EXPECT_TRUE(c.controlAsArgument ? control->emit(nullptr, control) : control->emitDefault(nullptr));
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(manager.getQueuedCallCount(), 0);
    EXPECT_EQ(root.getChildren().getCount(), 0);
    // The signal died with the control, so the handler may no longer list it.
    EXPECT_EQ(killer.signals().getCount(), 0);
  }
}

// ---- selection ----

TEST_F(ControlTest, ControlsOfASelectionLinkSelectThemselvesOnPenDown) {
  // Declared before the frame, so it is destroyed after it and outlives the controls that point to
  // it.
  CSelectionLink link;
  CFrame root(nullptr, 0, 0, 100, 100);
  auto* a = new CControl(&root, 0, 0, 10, 10);
  auto* b = new CControl(&root, 20, 0, 10, 10);
  auto* off = new CControl(&root, 40, 0, 10, 10);
  auto* alone = new CControl(&root, 60, 0, 10, 10);
  for (CControl* member : {a, b, off}) member->setLink(&link);
  off->disable();
  SignalCount aSignals(*a, {"Select"});
  SignalCount bSignals(*b, {"Select"});
  CPenDownEvent pen(CPoint(1, 1));
  // penDown() is called directly, so one point serves controls lying elsewhere. It answers true
  // when the control becomes selected, and false when it already was, is disabled or has no link.
  EXPECT_TRUE(a->penDown(pen));
  EXPECT_FALSE(a->penDown(pen));  // already selected
  EXPECT_TRUE(b->penDown(pen));
  EXPECT_FALSE(off->penDown(pen));
  EXPECT_FALSE(alone->penDown(pen));
  EXPECT_EQ(link.getCurrent(), b);
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(b->isSelected());
  // The signal is emitted for both changes, so b taking over adds a second one to a.
  EXPECT_EQ(aSignals.trace(), "Select Select ");  // selected, then deselected
  EXPECT_EQ(bSignals.trace(), "Select ");

  DescriptionText text("Keys { .Selected; }");
  a->loadContent(text.node("Keys"));
  // The key goes through the link, so a replaces b as its current member.
  EXPECT_EQ(link.getCurrent(), a);
  alone->loadContent(text.node("Keys"));  // without a link it selects only itself
  EXPECT_TRUE(alone->isSelected());
  delete a;  // the link is left without a current member
  EXPECT_EQ(link.getCurrent(), nullptr);
}

// ---- timer ----

namespace {

class CTicking : public CControl {
 public:
  using CControl::CControl;
  void onTimer() override {
    // Counted before onFire runs, because onFire may delete this control and no member may be
    // touched after that.
    ++fired;
    if (onFire) onFire();
  }
  int fired = 0;
  std::function<void()> onFire;
};

}  // namespace

TEST_F(ControlTest, TheControlsTimerCallsOnTimerUntilKilledOrTheControlGoes) {
  CFrame root(nullptr, 0, 0, 100, 100);
  // Timer counts are compared with this number, so timers the manager may hold itself do not
  // matter.
  const int own = manager.timers().getCount();
  auto* control = new CTicking(&root, 0, 0, 10, 10);
  control->setTimer(30);
  for (int i = 0; i < 3; ++i) manager.onTick(10);
  EXPECT_EQ(control->fired, 1);
  control->setTimer(50);  // the same timer, counting the new period from now
  EXPECT_EQ(manager.timers().getCount(), own + 1);
  // 40 ms are short of the new period of 50 but past the old one of 30, so a timer still on the
  // old period would fire here. The next tick completes the 50.
  for (int i = 0; i < 4; ++i) manager.onTick(10);
  EXPECT_EQ(control->fired, 1);
  manager.onTick(10);
  EXPECT_EQ(control->fired, 2);
  control->killTimer();
  EXPECT_EQ(manager.timers().getCount(), own);
  // 100 ms, twice the last period, without a call.
  for (int i = 0; i < 10; ++i) manager.onTick(10);
  EXPECT_EQ(control->fired, 2);

  // A control that deletes itself from its own timer.
  control->setTimer(10);
  control->onFire = [&control] { delete control; };
  manager.onTick(10);
  // The timer has to go with its control even while it is firing.
  EXPECT_EQ(manager.timers().getCount(), own);
  EXPECT_EQ(root.getChildren().getCount(), 0);
}

// ---- the UI manager and its forms ----

namespace {

class CTracedForm : public CForm {
 public:
  // The trace is kept by reference and written on destruction, so it has to outlive the manager
  // that deletes the form; both tests declare it first.
  CTracedForm(const char* name, std::string& trace) : CForm(flWindow, 0, 0, 50, 50), mTrace(trace) {
    setName(name);
  }
  ~CTracedForm() override {
    // The name is written before the other form is deleted, so a form that takes another appears
    // ahead of it in the trace.
    mTrace += std::string("~") + getName() + " ";
    delete takes;
  }
  // Deleted along with this form; null means there is none.
  CForm* takes = nullptr;

 private:
  std::string& mTrace;
};

}  // namespace

TEST(UIManagerForms, FormsJoinTheManagerWhenMadeAndLeaveItWhenDeleted) {
  std::string trace;
  CUIManager manager;
  auto* first = new CTracedForm("first", trace);
  auto* second = new CTracedForm("second", trace);
  // Neither form was added by hand: making them was enough.
  ASSERT_EQ(manager.getFormList().getCount(), 2);
  EXPECT_EQ(manager.getFormList().at(1), second);
  EXPECT_EQ(first->getForm(), first);
  EXPECT_FALSE(first->isShowing(false));  // forms start hidden
  delete first;
  EXPECT_EQ(manager.getFormList().getCount(), 1);
  EXPECT_EQ(manager.getFormList().at(0), second);
}

TEST(UIManagerForms, DestroyingTheManagerWithFormsControlsTimersAndWaitingCallsLeftIsClean) {
  std::string trace;
  int calls = 0;
  // Connected to a signal and also queued below, so it would count a call by either way.
  CCallbackHandler counting("Count", &calls, [](void* n) { ++*static_cast<int*>(n); });
  auto* manager = new CUIManager();
  auto* bottom = new CTracedForm("bottom", trace);
  auto* middle = new CTracedForm("middle", trace);
  auto* top = new CTracedForm("top", trace);
  // Deleting top also removes bottom from the manager's list while the manager is working through
  // it; bottom must not be deleted a second time.
  top->takes = bottom;  // a form that deletes another one
  middle->show();
  auto* frame = new CFrame(middle, 0, 0, 40, 40);
  auto* control = new CTicking(frame, 0, 0, 10, 10);
  control->setTimer(10);
  control->connect("Hide", &counting);
  // Ties a control's signal to a handler of the manager itself, so the link has to come apart
  // whichever end goes first.
  control->connect("Show", manager->getShutDownHandler());
  (new CTicking(top, 0, 0, 5, 5))->setTimer(20);
  // The three waiting calls refer to the tree in different ways: by a control's own handler, by a
  // control as argument, and by both.
  manager->queueCall(new CQueuedCall(control->findHandler("Refresh"), nullptr));
  manager->queueCall(new CQueuedCall(&counting, control));
  manager->queueCall(new CQueuedCall(frame->findHandler("Hide"), frame));
  middle->invalidate();
  delete manager;
  // Showing middle made the order bottom, top, middle, and the manager deletes from the top down.
  // top then takes bottom with it.
  EXPECT_EQ(trace, "~middle ~top ~bottom ");  // opening raised the middle one to the top
  EXPECT_EQ(gUIManager, nullptr);
  // Neither of the two controls' timers, nor one of the manager's, may remain in the list.
  EXPECT_EQ(CTimer::timerList(), nullptr);
  EXPECT_EQ(counting.signals().getCount(), 0);
  // Forms, controls and calls went without a Hide being emitted or a waiting call being carried
  // out.
  EXPECT_EQ(calls, 0);
}
