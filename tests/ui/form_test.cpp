/*
 * Checks forms under a CUIManager: opening, closing and activation, key and focus routing,
 * selection links, the surface and the modal loop. The helper forms and controls append short
 * words to a shared trace from their overrides, so one string comparison checks which hooks ran
 * and in what order. The FormTest fixture holds that trace and a manager, in whose list forms made
 * with plain new appear without being added by the test. The modal tests use the UITest fixture
 * instead, where a driver runs scripted steps, some of them inside a form's still unfinished
 * Open().
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_block.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/display.h"
#include "media/graphics.h"
#include "support/description_text.h"
#include "support/ui_fixture.h"
#include "ui/frame.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

// A handler whose work the test gives.
class CScriptedHandler : public CHandler {
 public:
  CScriptedHandler(const char* name, std::function<void()> work) : CHandler(name), mWork(std::move(work)) {}
  // Drops the argument, so the work must reach what it needs through its captures, which have to
  // live as long as the handler can be invoked.
  void invoke(void* /*argument*/) override { mWork(); }

 private:
  std::function<void()> mWork;
};

// A form that notes what happens to it, keeps an answer and may refuse to close.
class CTestForm : public CForm {
 public:
  // With a null trace the form writes nothing, which suits tests that look only at the order or at
  // the active form.
  CTestForm(const char* name, FormLayer layer, std::string* trace = nullptr)
      : CForm(layer, 0, 0, 50, 50), mTrace(trace) {
    setName(name);
  }
  // Used for docked forms: the align decides the place, so there is no position. mTrace keeps its
  // null default and the form stays silent.
  CTestForm(const char* name, FormLayer layer, int16_t width, int16_t height, int align)
      : CForm(layer, width, height, align) {
    setName(name);
  }
  // Runs before the base destructor, while getName() still works. Once it has ended, virtual calls
  // made by ~CForm no longer reach the overrides below, so nothing later in the destruction is
  // noted by this class.
  ~CTestForm() override { note("~"); }

  bool canClose() override { return closable; }
  // Reads the state at the moment of the call, so the word is right only if the form has already
  // changed state when it tells of the change.
  void onActiveChanged() override { note(isActive() ? "active:" : "inactive:"); }
  void onShow() override { note("show:"); }

  // What canClose() answers; a test sets it to false to have Close() refused.
  bool closable = true;
  // Written while the form runs modally and read after Open() returns, which works because the end
  // of the run does not delete a form that is still referenced.
  int answer = 0;

 private:
  // Writes the word, the name and one space, so "show:" on "form" gives "show:form ". That is why
  // the expected traces end in a space.
  void note(const char* what) {
    if (mTrace) *mTrace += std::string(what) + getName() + " ";
  }
  std::string* mTrace = nullptr;
};

// A control that notes the keys and characters it hears and takes some of them.
class CKeyControl : public CControl {
 public:
  // The code in takes is compared with keys and characters alike. The trace is held by reference
  // and must outlive the control.
  CKeyControl(CFrame* parent, const char* name, std::string& trace, int32_t takes)
      : CControl(parent, 0, 0, 5, 5), mTrace(trace), mTakes(takes) {
    setName(name);
  }
  bool keyDown(const CKeyEvent& event) override {
    // Noted before the decision, so a control that was asked and declined also shows in the trace.
    mTrace += std::string(getName()) + ":down ";
    return event.key() == mTakes;
  }
  bool keyUp(const CKeyEvent& event) override {
    mTrace += std::string(getName()) + ":up ";
    return event.key() == mTakes;
  }
  bool charInput(const CCharEvent& event) override {
    mTrace += std::string(getName()) + ":char ";
    return event.character() == mTakes;
  }

 private:
  std::string& mTrace;
  int32_t mTakes;
};

// Notes the link it still has when it dies.
class CLinkWatcher : public CControl {
 public:
  CLinkWatcher(CFrame* parent, std::vector<const CSelectionLink*>& seen)
      : CControl(parent, 0, 0, 5, 5), mSeen(seen) {}
  // Asks for the link in the derived destructor, ahead of the base destructor, so it records what
  // was left by whoever is deleting the control.
  ~CLinkWatcher() override { mSeen.push_back(getLink()); }

 private:
  std::vector<const CSelectionLink*>& mSeen;
};

// Lists the names in list order, joined by single spaces without one at the end, unlike the trace.
// An empty list gives an empty string.
std::string order(const CUIManager& manager) {
  std::string out;
  for (int i = 0; i < manager.getFormList().getCount(); ++i) {
    if (!out.empty()) out += " ";
    out += manager.getFormList().at(i)->getName();
  }
  return out;
}

// The trace outlives the manager, which deletes the forms left.
class FormTest : public ::testing::Test {
 protected:
  // Members die in reverse order of declaration. With these two swapped, "~" notes from forms
  // deleted by the manager would be appended to a destroyed string.
  std::string trace;
  CUIManager manager;
};

}  // namespace

// ---- opening and closing ----

TEST_F(FormTest, OpeningAnOpenFormOnlyBringsItToTheFrontOfItsLayer) {
  auto* first = new CTestForm("first", flWindow, &trace);
  auto* second = new CTestForm("second", flWindow, &trace);
  CScriptedHandler shown("Shown", [this] { trace += "Show "; });
  first->connect("Show", &shown);
  first->Open();
  second->Open();
  EXPECT_EQ(order(manager), "first second");
  trace.clear();
  // The second Open() only moves the activation: the form coming up is told first, then the one
  // losing it, and there is no "show:" either.
  first->Open();
  EXPECT_EQ(trace, "active:first inactive:second ");  // no second "Show"
  EXPECT_EQ(order(manager), "second first");
  EXPECT_EQ(manager.getActiveForm(), first);
}

TEST_F(FormTest, CloseGoesThroughCanCloseAndRunsOnlyOnAnOpenForm) {
  auto* form = new CTestForm("form", flWindow, &trace);
  CScriptedHandler hidden("Hidden", [this] { trace += "Hide "; });
  form->connect("Hide", &hidden);
  // Not open yet, so this leaves nothing in the trace checked at the end.
  form->Close();
  form->Open();
  // A refusing form stays open and emits no Hide; the trace below holds a single "Hide " for the
  // three calls and the one handler run.
  form->closable = false;
  form->Close();
  EXPECT_TRUE(form->isOpen());
  form->closable = true;
  form->findHandler("Close")->invoke();
  EXPECT_FALSE(form->isOpen());
  EXPECT_FALSE(form->isShowing(false));
  form->Close();
  // Opening activates before it shows, and closing emits Hide before the form loses its
  // activation. The refused close and the two on a form that was not open added nothing.
  EXPECT_EQ(trace, "active:form show:form Hide inactive:form ");
  form->findHandler("Open")->invoke();
  EXPECT_TRUE(form->isOpen());
}

TEST_F(FormTest, ClosingTheActiveFormActivatesTheTopmostBackgroundOrWindowForm) {
  auto* background = new CTestForm("background", flBackground, &trace);
  auto* window = new CTestForm("window", flWindow, &trace);
  auto* overlay = new CTestForm("overlay", flOverlay, &trace);
  auto* top = new CTestForm("top", flWindow, &trace);
  for (CForm* form : {static_cast<CForm*>(background), static_cast<CForm*>(window), static_cast<CForm*>(overlay),
                      static_cast<CForm*>(top)})
    form->Open();
  EXPECT_EQ(manager.getActiveForm(), top);
  EXPECT_FALSE(overlay->isActive());  // an overlay form never becomes active
  // The overlay form is still open but is passed over, so the activation goes to the next window
  // form and, once that closes, down to the background.
  top->Close();
  EXPECT_EQ(manager.getActiveForm(), window);
  window->Close();
  EXPECT_EQ(manager.getActiveForm(), background);
  trace.clear();
  background->Close();
  EXPECT_EQ(manager.getActiveForm(), nullptr);
  EXPECT_FALSE(background->isActive());
  // With no candidate left the old form is still told that it is inactive, and no "active:"
  // follows.
  EXPECT_EQ(trace, "inactive:background ");
}

TEST_F(FormTest, ActivatingAFreeWindowFormRaisesItAboveTheOtherFreeWindowFormsOnly) {
  // The background and the bar are docked by their align; one, two and three are free window
  // forms, and only those change places below.
  auto* background = new CTestForm("background", flBackground, 0, 0, alClient);
  auto* bar = new CTestForm("bar", flWindow, 0, 20, alTop);
  auto* one = new CTestForm("one", flWindow);
  auto* two = new CTestForm("two", flWindow);
  auto* three = new CTestForm("three", flWindow);
  auto* overlay = new CTestForm("overlay", flOverlay);
  auto* popup = new CTestForm("popup", flPopup);
  for (CForm* form : {static_cast<CForm*>(background), static_cast<CForm*>(bar), static_cast<CForm*>(one),
                      static_cast<CForm*>(two), static_cast<CForm*>(three), static_cast<CForm*>(overlay),
                      static_cast<CForm*>(popup)})
    form->Open();
  EXPECT_EQ(order(manager), "background bar one two three overlay popup");
  EXPECT_EQ(manager.getActiveForm(), three);

  // The steps build on each other: every expected order starts from the one the step before left.
  struct Step {
    CForm* activated;
    const char* order;
  };
  // Raising one turns "one two three" into "two three one", and raising two then gives "three one
  // two". The bar and the background become active without moving, and no raise passes the overlay
  // or the popup.
  const Step steps[] = {
      {one, "background bar two three one overlay popup"},
      {two, "background bar three one two overlay popup"},
      {bar, "background bar three one two overlay popup"},  // a docked form keeps its place
      {background, "background bar three one two overlay popup"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.activated->getName());
    manager.setActiveForm(step.activated);
    EXPECT_EQ(order(manager), step.order);
    EXPECT_EQ(manager.getActiveForm(), step.activated);
    EXPECT_TRUE(step.activated->isActive());
  }
  // Asking for an overlay or a popup form leaves the activation with the background from the last
  // step.
  manager.setActiveForm(overlay);
  manager.setActiveForm(popup);
  EXPECT_EQ(manager.getActiveForm(), background);
  EXPECT_FALSE(overlay->isActive() || popup->isActive());
}

TEST_F(FormTest, AFormMadeSinceTheLastNumberingSortsAboveTheOlderFreeFormsOfItsLayer) {
  auto* older = new CTestForm("older", flWindow);
  auto* old = new CTestForm("old", flWindow);
  older->Open();
  old->Open();
  // Reopening raises older above old, so the list no longer follows the order of creation when the
  // new forms arrive.
  older->Open();
  EXPECT_EQ(order(manager), "old older");
  // These three are not opened, yet they appear in the list at once. The new window form goes on
  // top of its layer, while popup and under are placed by layer even though they were made last.
  new CTestForm("new", flWindow);
  new CTestForm("popup", flPopup);
  new CTestForm("under", flBackground);
  EXPECT_EQ(order(manager), "under old older new popup");
}

TEST_F(FormTest, AFormDeletedWhileOpenEmitsHideWhileStillInTheListAndLeavesNoTarget) {
  auto* below = new CTestForm("below", flWindow, &trace);
  auto* form = new CTestForm("form", flWindow, &trace);
  below->Open();
  form->Open();
  // Looks the form up while Hide is being emitted, which shows whether the manager still lists it
  // at that moment.
  CScriptedHandler hidden("Hidden", [&] {
    trace += manager.getFormList().indexOf(form) >= 0 ? "Hide(listed) " : "Hide(gone) ";
  });
  form->connect("Hide", &hidden);
  trace.clear();
  // The base destructor closes the form after ~CTestForm has run, so the trace has no
  // "inactive:form "; below still gets its own note because it is whole.
  delete form;
  // The derived part is gone first; the form's own steps close it.
  EXPECT_EQ(trace, "~form Hide(listed) active:below ");
  EXPECT_EQ(order(manager), "below");
  EXPECT_EQ(manager.getActiveForm(), below);
}

TEST_F(FormTest, TheLastReleaseDeletesTheForm) {
  auto* form = new CTestForm("form", flWindow, &trace);
  // A new form starts with one reference, so this makes two: the first release leaves one and the
  // second deletes the form. The pointer must not be used after that.
  form->retain();
  form->release();
  EXPECT_EQ(trace, "");
  form->release();
  EXPECT_EQ(trace, "~form ");
}

// ---- keys and focus ----

TEST_F(FormTest, TabFocusesTheNextFocusableDescendantWrappingAndSkippingDisabledAndHiddenOnes) {
  // Candidates are members of the form's focus link, searched in tree order through nested frames.
  // Here a and b qualify; off is disabled, inHidden sits in a hidden frame and outside has no
  // link.
  auto* form = new CTestForm("form", flWindow);
  auto* panel = new CFrame(form, 0, 0, 40, 40);
  auto* a = new CControl(panel, 0, 0, 5, 5);
  auto* off = new CControl(panel, 0, 0, 5, 5);
  auto* hiddenFrame = new CFrame(panel, 0, 0, 20, 20);
  auto* inHidden = new CControl(hiddenFrame, 0, 0, 5, 5);
  auto* outside = new CControl(form, 0, 0, 5, 5);  // not in the focus link
  auto* b = new CControl(form, 0, 0, 5, 5);
  for (CControl* member : {a, off, inHidden, b}) member->setLink(&form->getFocusLink());
  off->disable();
  hiddenFrame->hide();
  (void)outside;
  form->Open();
  // 9 is the tab character.
  const CCharEvent tab(9);
  // The form starts without a focus, so the first tab lands on a; the third wraps from b back to
  // a.
  const CControl* expected[] = {a, b, a, b};
  for (const CControl* focus : expected) {
    EXPECT_TRUE(form->charInput(tab));
    EXPECT_EQ(form->getFocus(), focus);
  }
  // The focus is the selected member of the link, so moving it to b also deselected a.
  EXPECT_TRUE(a->isSelected() == false && b->isSelected());

  // With the only member left disabled, the focus stays where it is.
  a->disable();
  // The search finds nothing else and ends at b. The tab still counts as taken.
  EXPECT_TRUE(form->charInput(tab));
  EXPECT_EQ(form->getFocus(), b);
  // Disabling the focused control does not take the focus away, and a tab with no candidate at all
  // does not clear it.
  b->disable();
  EXPECT_TRUE(form->charInput(tab));
  EXPECT_EQ(form->getFocus(), b);

  // A form with no focusable member keeps no focus.
  auto* bare = new CTestForm("bare", flWindow);
  new CControl(bare, 0, 0, 5, 5);
  bare->Open();
  EXPECT_TRUE(bare->charInput(tab));
  EXPECT_EQ(bare->getFocus(), nullptr);
}

TEST_F(FormTest, KeysGoToTheFocusedControlThenToTheShowingKeyControlsInOrder) {
  auto* form = new CTestForm("form", flWindow);
  auto* focused = new CKeyControl(form, "focused", trace, 'F');
  auto* hiddenKeys = new CKeyControl(form, "hidden", trace, 'H');
  auto* first = new CKeyControl(form, "first", trace, 'A');
  auto* second = new CKeyControl(form, "second", trace, 'B');
  // The focus comes from the link and is separate from the key controls; focused is not added to
  // that list.
  focused->setLink(&form->getFocusLink());
  focused->select();
  hiddenKeys->hide();
  form->Open();
  // The first control is added twice and the count stays at 3: a repeated control gets no second
  // place and would otherwise hear a key twice.
  for (CControl* control : {static_cast<CControl*>(hiddenKeys), static_cast<CControl*>(first),
                            static_cast<CControl*>(second), static_cast<CControl*>(first)})
    form->addKeyControl(control);
  EXPECT_EQ(form->getKeyControls().getCount(), 3);

  // The send function lets one table drive key downs, key ups and characters; taken is the result
  // expected from the form.
  struct Case {
    const char* name;
    std::function<bool()> send;
    bool taken;
    std::string trace;
  };
  // The focus is asked first, then the list until one takes the event. 'B' passes focused and
  // first before second takes it. 'H' is declined although the hidden control would take it, since
  // a control that is not showing is not asked.
  const Case cases[] = {
      {"taken by the focus", [&] { return form->keyDown(CKeyDownEvent('F')); }, true, "focused:down "},
      {"taken by a key control",
       [&] { return form->keyDown(CKeyDownEvent('B')); }, true, "focused:down first:down second:down "},
      {"taken by nobody", [&] { return form->keyUp(CKeyUpEvent('H')); }, false,
       "focused:up first:up second:up "},
      {"a character", [&] { return form->charInput(CCharEvent('A')); }, true, "focused:char first:char "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    EXPECT_EQ(c.send(), c.taken);
    EXPECT_EQ(trace, c.trace);
  }
  delete first;  // a key control that dies leaves the list
  EXPECT_EQ(form->getKeyControls().getCount(), 2);
  // Deleting the focused control clears the focus instead of leaving a pointer to it.
  delete focused;
  EXPECT_EQ(form->getFocus(), nullptr);
}

TEST_F(FormTest, DeletingAFormLeavesNoMemberPointingAtItsFocusLink) {
  // Members deeper down and one not focused: each would reach the dead link when it
  // dies after it.
  std::vector<const CSelectionLink*> seen;
  auto* form = new CTestForm("form", flWindow);
  auto* panel = new CFrame(form, 0, 0, 40, 40);
  auto* inner = new CFrame(panel, 0, 0, 20, 20);
  auto* deep = new CLinkWatcher(inner, seen);
  auto* other = new CLinkWatcher(panel, seen);
  deep->setLink(&form->getFocusLink());
  other->setLink(&form->getFocusLink());
  form->Open();
  // Gives the focus to deep, which comes before other in tree order, so the form dies with one
  // focused and one unfocused member.
  form->focusNext();
  ASSERT_EQ(form->getFocus(), deep);
  delete form;
  // Both watchers saw a null link, so the form had detached them before their destructors ran, at
  // either depth.
  EXPECT_EQ(seen, (std::vector<const CSelectionLink*>{nullptr, nullptr}));
}

TEST_F(FormTest, APenDownOutsideClosesAPopupAndIsSwallowedByAModalForm) {
  auto* popup = new CTestForm("popup", flPopup);
  auto* modal = new CTestForm("modal", flWindow);
  auto* plain = new CTestForm("plain", flWindow);
  auto* disabled = new CTestForm("disabled", flWindow);
  modal->setModal(true);  // opened modally only in the loop; here the flag alone counts
  popup->Open();
  plain->Open();
  disabled->Open();
  disabled->disable();
  // The point lies outside the 50x50 forms made at 0,0.
  const CPenDownEvent pen(CPoint(100, 100));
  // The popup closes but answers false, so the pen down is not used up; the modal form below
  // answers true and keeps it from going further.
  EXPECT_FALSE(popup->penDownOutside(pen));
  EXPECT_FALSE(popup->isOpen());
  EXPECT_TRUE(modal->penDownOutside(pen));
  EXPECT_FALSE(plain->penDownOutside(pen));
  EXPECT_FALSE(disabled->penDown(pen));
  // Still active because it was opened last; the declined pen down changed nothing. An enabled
  // form takes the activation on a pen down, as plain does next.
  EXPECT_EQ(manager.getActiveForm(), disabled);
  plain->penDown(pen);
  EXPECT_EQ(manager.getActiveForm(), plain);

  popup->Open();
  auto* second = new CTestForm("second", flPopup);
  second->Open();
  // Closes the open forms of the popup layer together and leaves the window form alone.
  manager.closePopups();
  EXPECT_FALSE(popup->isOpen() || second->isOpen());
  EXPECT_TRUE(plain->isOpen());
}

TEST_F(FormTest, TheModalKeyAndTheOpenAndCloseHandlersComeFromTheDescription) {
  // A key without a value counts as true. Bogus is a key the form does not know.
  DescriptionText text("A { .Modal; } B { .Modal(false); } C { .Modal(true); } D { .Bogus; }");
  const struct {
    const char* name;
    bool modal;
  } cases[] = {{"A", true}, {"B", false}, {"C", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives on the stack, so its destructor takes it out of the manager's list before the manager
    // deletes the forms that are left.
    CTestForm form(c.name, flWindow);
    form.loadContent(text.node(c.name));
    EXPECT_EQ(form.isModal(), c.modal);
  }
  CTestForm form("D", flWindow);
  // False tells the caller that the key was not recognised. The Open and Close handlers below
  // exist although nothing was loaded into this form.
  EXPECT_FALSE(form.loadProperty(*text.node("D").findAttribute("Bogus")));
  EXPECT_NE(form.findHandler("Open"), nullptr);
  EXPECT_NE(form.findHandler("Close"), nullptr);
  EXPECT_EQ(form.findHandler("Bogus"), nullptr);
}

// ---- selection links ----

namespace {

class CTracedMember : public CSelectable {
 public:
  CTracedMember(const char* name, std::string& trace) : mName(name), mTrace(trace) {}
  void setSelected(bool flag) override {
    // Noted before the base call, so the ":paint" that follows comes from the base class
    // invalidating the member as its state changes.
    mTrace += std::string(mName) + (flag ? ":on " : ":off ");
    CSelectable::setSelected(flag);
  }
  void invalidate() override { mTrace += std::string(mName) + ":paint "; }

 private:
  const char* mName;
  std::string& mTrace;
};

class CTracedLink : public CSelectionLink {
 public:
  explicit CTracedLink(std::string& trace) : mTrace(trace) {}
  void onChanged(CSelectable* member) override {
    // "current" means that the link had already stored the new member when it reported the change;
    // "other" would show a report made too early.
    mTrace += std::string("changed:") + (member ? (getCurrent() == member ? "current" : "other") : "none") + " ";
  }

 private:
  std::string& mTrace;
};

}  // namespace

TEST(SelectionLink, SelectingTellsTheOldMemberThenTheNewOneThenTheLinkAndTheCurrentOneAgainNobody) {
  std::string trace;
  CTracedLink link(trace);
  CTracedMember a("a", trace), b("b", trace);
  a.setLink(&link);
  b.setLink(&link);
  struct Step {
    CSelectable* selected;
    const char* trace;
  };
  // The steps run on one link in sequence. Selecting what is already current, a member or nobody,
  // gives an empty trace, which keeps repeated selections from repainting.
  const Step steps[] = {
      {&a, "a:on a:paint changed:current "},
      {&a, ""},
      {&b, "a:off a:paint b:on b:paint changed:current "},
      {nullptr, "b:off b:paint changed:none "},
      {nullptr, ""},
  };
  for (const Step& step : steps) {
    trace.clear();
    link.select(step.selected);
    EXPECT_EQ(trace, step.trace);
    EXPECT_EQ(link.getCurrent(), step.selected);
  }
  b.select();
  EXPECT_TRUE(b.isSelected());
  EXPECT_FALSE(a.isSelected());
  trace.clear();
  // Deselects and selects the same member again, passing through "changed:none", so listeners hear
  // of it where a plain select() of the current member would be silent.
  link.reselect();
  EXPECT_EQ(trace, "b:off b:paint changed:none b:on b:paint changed:current ");
}

TEST(SelectionLink, AMemberThatDiesLeavesTheLinkWithoutACurrentOneAndALinkThatDiesFreesItsCurrentMember) {
  std::string trace;
  // Declared outside the link's block so that it outlives the link.
  CTracedMember kept("kept", trace);
  {
    CTracedLink link(trace);
    {
      CTracedMember gone("gone", trace);
      gone.setLink(&link);
      gone.select();
      trace.clear();
    }
    EXPECT_EQ(link.getCurrent(), nullptr);
    // The dying member is dropped silently: the link neither deselects it nor reports a change.
    EXPECT_EQ(trace, "");
    kept.setLink(&link);
    kept.select();
  }
  // The link is gone here, so anything but null would point at a destroyed object.
  EXPECT_EQ(kept.getLink(), nullptr);
}

// ---- the surface ----

TEST(FormSurface, TheSurfaceTakesTheExtentOnOpenAndOnResizeAndGivesItsPixelsBackOnClose) {
  // The memory and the registry are made before the manager and outlive its block, so the form and
  // its surface go while both still exist.
  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  {
    CUIManager manager;
    auto* form = new CForm(flWindow, 0, 0, 30, 20);
    ASSERT_NE(form->getSurface(), nullptr);
    // The surface object exists from the start but has no size until the form opens.
    EXPECT_EQ(form->getSurface()->getSize(), CSize(0, 0));
    form->Open();
    EXPECT_EQ(form->getSurface()->getSize(), CSize(30, 20));
    form->setExtent(CSize(40, 10));
    EXPECT_EQ(form->getSurface()->getSize(), CSize(40, 10));
    form->Close();
    EXPECT_EQ(form->getSurface()->getSize(), CSize(0, 0));
    form->setExtent(CSize(50, 50));  // closed: no pixels
    EXPECT_EQ(form->getSurface()->getSize(), CSize(0, 0));
  }
}

// ---- the modal loop ----

namespace {

// Has no manager of its own, unlike FormTest: start() has to succeed first, and the manager is
// then reached through gUIManager.
class FormRunTest : public UITest {};

}  // namespace

TEST_F(FormRunTest, AClientFormLiesBelowTheFormsDockedBeforeIt) {
  ASSERT_TRUE(start());
  auto* bar = new CTestForm("bar", flWindow, 0, 20, alTop);
  auto* client = new CTestForm("client", flWindow, 0, 0, alClient);
  bar->Open();
  client->Open();
  EXPECT_EQ(bar->getFormScreenRect(), CRect(CPoint(0, 0), CSize(240, 20)));
  // The bar takes 20 of the 320 rows and leaves 300 from y 20. Closing it lays the client out
  // again over the full height.
  EXPECT_EQ(client->getFormScreenRect(), CRect(CPoint(0, 20), CSize(240, 300)));
  EXPECT_EQ(client->getUncovered().count(), 1);
  bar->Close();
  EXPECT_EQ(client->getFormScreenRect(), CRect(CPoint(0, 0), CSize(240, 320)));
}

TEST_F(FormRunTest, AModalFormClosedByItsOwnHandlerReturnsFromOpenAfterThatEventWithItsAnswer) {
  ASSERT_TRUE(start());
  std::string trace;
  auto* dialog = new CTestForm("dialog", flWindow);
  dialog->setModal(true);
  // Ties the form's default signal to its own Close handler, so emitDefault() below closes the
  // dialog from inside.
  dialog->connectDefault(dialog->findHandler("Close"));
  driver
      .act("opens the dialog",
           [&] {
             // Does not return until the dialog closes; the next driver step runs inside this
             // call, at modal depth 1. The answer has to be read before the delete.
             dialog->Open();
             trace += "returned " + std::to_string(dialog->answer) + " ";
             delete dialog;
           })
      .act("answers",
           [&] {
             trace += "depth " + std::to_string(gUIManager->getModalDepth()) + " ";
             dialog->answer = 7;
             // Closes the dialog, but the step runs to its end first: "closed " comes before
             // "returned 7 ".
             dialog->emitDefault(nullptr);
             trace += "closed ";
           })
      .act("goes on", [&] { trace += "after "; });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(trace, "depth 1 closed returned 7 after ");
  EXPECT_EQ(gUIManager->getModalDepth(), 0);
}

TEST_F(FormRunTest, AFormReleasedDuringItsModalRunGoesWhenTheRunEnds) {
  ASSERT_TRUE(start());
  std::string trace;
  auto* dialog = new CTestForm("dialog", flWindow, &trace);
  dialog->setModal(true);
  driver
      .act("opens the dialog",
           [&] {
             // The form is already deleted when this returns, since "~dialog " precedes "returned
             // ", so nothing here may touch dialog afterwards.
             dialog->Open();
             trace += "returned ";
           })
      .act("releases and closes it",
           [&] {
             // Gives up the reference the form was made with. The run keeps the form alive, which
             // is why Close() can still be called on it.
             dialog->release();
             trace += "released ";
             dialog->Close();
           });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(trace, "active:dialog show:dialog released inactive:dialog ~dialog returned ");
}
