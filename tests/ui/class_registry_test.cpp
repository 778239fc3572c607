/*
 * Follows description text on its way to live objects: class names to forms, controls and looks,
 * includes to the content they bring in, and dotted paths to the controls they reach. A test
 * registers the classes it needs, adds text with addDocument(), then builds from a node by
 * createForm(), createControl() or record(). The registration has to come first, because a class
 * name that is unknown when a node is built gives no control. CRecorder makes the load itself
 * visible by keeping a line for the keys and children it is handed, so the order and number of
 * loads can be compared as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "ui/control_class.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

// Adds nothing to CControl; its own type lets a dynamic_cast tell which registered class built a
// control.
class CKnob : public CControl {
 public:
  CKnob(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {}
};

// Like CKnob, tells by its type alone which factory made a look.
class CKnobLook : public CLook {
 public:
  using CLook::CLook;
  CKnobLook(const CKnobLook& other) = default;
};

// Fixes the form type to flWindow, so that a node is all that is needed to construct it.
class CSheet : public CForm {
 public:
  explicit CSheet(const CDescriptionNode& node) : CForm(flWindow, node) {}
};

// Writes down every key and child node it is given, as "name:class(values)".
class CRecorder : public CControl {
 public:
  CRecorder(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {}
  bool loadProperty(const CDescriptionNode& node) override {
    // Noted before the base sees it, so the key is listed whatever the base makes of it. The dot
    // tells keys from child nodes in the trace.
    seen.push_back("." + describe(node));
    return CControl::loadProperty(node);
  }
  bool loadChild(const CDescriptionNode& node) override {
    // The base goes first because it handles Include itself. The included content comes back
    // through these two overrides, so the trace shows it in place of the Include, which gets no
    // line.
    if (CControl::loadChild(node)) return true;
    seen.push_back(describe(node));
    return false;
  }
  // Without a written class the class equals the name, so .Caption("set") reads
  // "Caption:Caption(set)". A null is spelt out, as building a std::string from it would be
  // undefined.
  static std::string describe(const CDescriptionNode& node) {
    auto text = [](const char* s) { return std::string(s ? s : "null"); };
    std::string out = text(node.name()) + ":" + text(node.className()) + "(";
    for (int i = 0; i < node.valueCount(); ++i) out += (i ? "," : "") + text(node.value(i));
    return out + ")";
  }
  std::string trace() const {
    std::string out;
    for (const std::string& line : seen) out += (out.empty() ? "" : " ") + line;
    return out;
  }
  int count(const std::string& line) const {
    int n = 0;
    // The whole line has to match, values included; the comparison adds 1 or 0.
    for (const std::string& s : seen) n += s == line;
    return n;
  }
  std::vector<std::string> seen;
};

class ClassRegistryTest : public ::testing::Test {
 protected:
  // A description file as the registry keeps it, searched after those added before.
  void addDocument(const std::string& text) {
    // The stream is local and the document outlives it, so the document has to take in the whole
    // text while it is constructed.
    CMemoryStream stream(text.data(), uint32_t(text.size()));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
  }
  const CDescriptionNode& node(const char* name) { return *gDescriptionRegistry->findNodeOrDefault(name); }
  // A recorder loaded from the registry's node of that name.
  CRecorder* record(CFrame& parent, const char* name) {
    auto* recorder = new CRecorder(&parent, node(name));
    // Loading is a separate step after construction: a virtual call from the base's constructor
    // would not reach CRecorder's overrides.
    recorder->load(node(name));
    return recorder;
  }

  // Declared before the manager and so destroyed after it: members go in reverse order, and the
  // blocks must last as long as anything in the manager uses them.
  CHostMovableMemory memory;  // the documents' text blocks
  CUIManager manager;
};

}  // namespace

// ---- registries ----

TEST_F(ClassRegistryTest, TheManagerRegistersEveryClassOfTheToolkit) {
  // Checks presence only; a further class in the toolkit does not fail this test.
  for (const char* name : {"Dialog", "KeyboardForm"}) EXPECT_NE(manager.findFormClass(name), nullptr) << name;
  for (const char* name : {"Bevel",   "BitmapButton", "Button", "CheckBox",    "ComboBox",  "Console",    "EditBox",
                           "Frame",   "IconButton",   "Image",  "Keyboard",    "KeyButton", "Label",      "ListBox",
                           "MenuBar", "PageControl",  "Panel",  "ProgressBar", "ScrollBar", "ScrollFrame"})
    EXPECT_NE(manager.findControlClass(name), nullptr) << name;
}

TEST_F(ClassRegistryTest, TheFirstEntryOfANameBuildsAndUnknownClassesBuildNothing) {
  ASSERT_NE(manager.findControlClass("Frame"), nullptr);
  manager.addControlClass(new CControlClassOf<CKnob>("Knob"));
  manager.addControlClass(new CControlClassOf<CFrame>("Knob"));  // never found
  manager.addFormClass(new CFormClassOf<CSheet>("Sheet"));
  EXPECT_EQ(manager.findControlClass(nullptr), nullptr);
  // Names are compared with their case, and the next line shows that control and form classes are
  // looked up apart: Knob exists only as a control.
  EXPECT_EQ(manager.findControlClass("knob"), nullptr);
  EXPECT_EQ(manager.findFormClass("Knob"), nullptr);

  addDocument("Main:Sheet(0, 0, 50, 40) { K:Knob(1, 2, 10, 10) { .Caption(\"k\"); } } Bad:Nothing(0, 0, 5, 5);");
  CForm* form = manager.createForm(node("Main"));
  ASSERT_NE(dynamic_cast<CSheet*>(form), nullptr);
  EXPECT_STREQ(form->getName(), "Main");
  EXPECT_EQ(form->getExtent(), CSize(50, 40));
  EXPECT_TRUE(form->isCreated());
  EXPECT_EQ(manager.getFormList().indexOf(form), 0);
  // The second argument narrows the search to a class: Main is a Sheet, so asking for a Dialog of
  // that name finds nothing, while leaving the class out finds it.
  EXPECT_EQ(manager.findFormByName("Main", "Sheet"), form);
  EXPECT_EQ(manager.findFormByName("Main", "Dialog"), nullptr);
  EXPECT_EQ(manager.findFormByName("Main"), form);
  EXPECT_EQ(manager.createForm(node("Bad")), nullptr);

  ASSERT_EQ(form->getChildren().getCount(), 1);  // built by the form's own load
  CControl* knob = form->getChildren().at(0);
  ASSERT_NE(dynamic_cast<CKnob*>(knob), nullptr);
  EXPECT_EQ(knob->getParent(), form);
  EXPECT_EQ(knob->getForm(), form);
  EXPECT_STREQ(knob->getCaption(), "k");
  EXPECT_EQ(knob->getTopLeft(), CPoint(1, 2));
  EXPECT_TRUE(knob->isCreated());
  // A failed build returns null and leaves the parent as it was, so the child count below is still
  // 1.
  EXPECT_EQ(manager.createControl(form, node("Bad")), nullptr);
  EXPECT_EQ(form->getChildren().getCount(), 1);
}

TEST_F(ClassRegistryTest, AClassDerivedInClassesBuildsItsBaseUnderTheNewNameWithTheLookOfThatName) {
  manager.addControlClass(new CControlClassOf<CKnob>("Knob"));
  gLookRegistry->addFactory(new CLookFactoryOf<CKnobLook>("Knob"));
  addDocument(
      "Classes { Slider:Knob; Pane:Frame; Ghost:Nowhere; }"
      " Plain:Style { Slider { BackColor(1, 2, 3); } Knob { BackColor(4, 5, 6); } }"
      " S:Slider(0, 0, 10, 10); P:Pane(0, 0, 20, 20);");
  // Each entry registers a control class and a look factory under the new name. Ghost's base is
  // unknown, so it gets neither.
  manager.loadClasses(node("Classes"));
  EXPECT_EQ(manager.findControlClass("Ghost"), nullptr);
  EXPECT_EQ(gLookRegistry->findFactory("Ghost"), nullptr);
  ASSERT_NE(manager.findControlClass("Slider"), nullptr);
  ASSERT_NE(gLookRegistry->findFactory("Pane"), nullptr);

  // Schemes load after the classes, as at start-up.
  CLookScheme scheme(node("Plain"));
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  form->setScheme(&scheme);
  CControl* slider = manager.createControl(form, node("S"));
  ASSERT_NE(dynamic_cast<CKnob*>(slider), nullptr);
  EXPECT_STREQ(slider->getClassName(), "Slider");
  ASSERT_NE(slider->getLook(), nullptr);
  EXPECT_EQ(slider->getLook(), scheme.findLook("Slider"));
  EXPECT_NE(dynamic_cast<CKnobLook*>(slider->getLook()), nullptr) << "the base's look class";
  // Slider takes the colours of its own entry in the scheme, not those of Knob, the class it was
  // derived from.
  EXPECT_EQ(slider->getLook()->getBackColor().toRGB565(), CColor(1, 2, 3).toRGB565());

  CControl* pane = manager.createControl(form, node("P"));
  ASSERT_NE(dynamic_cast<CFrame*>(pane), nullptr);
  EXPECT_STREQ(pane->getClassName(), "Pane");
  EXPECT_EQ(pane->getLook(), nullptr);  // the scheme has none of that name
  // The scheme is a local and ends with this test body, while the form is still with the manager,
  // so the form has to let go of it first.
  form->setScheme(nullptr);
}

// ---- Include ----

TEST_F(ClassRegistryTest, AnIncludeWithoutAClassLoadsTheContentOfTheNodeFoundByNameAndClass) {
  // Two nodes share the name Parts. Include(Parts) takes the first, Set, and Include(Parts, Other)
  // picks the second by its class. In A the nested Include(Extra) puts .Disabled between .Caption
  // and Row, which is the order the trace expects.
  addDocument(
      "Parts:Set { .Caption(\"set\"); Include(Extra); Row(1); }"
      " Parts:Other { .Hidden; }"
      " Extra { .Disabled; }"
      " A { Include(Parts); } B { Include(Parts, Other); } C { Include(Missing); Include(Parts, Missing); }");
  CFrame root(nullptr, 0, 0, 100, 100);
  CRecorder* a = record(root, "A");
  EXPECT_EQ(a->trace(), ".Caption:Caption(set) .Disabled:Disabled() Row:Row(1)");
  EXPECT_STREQ(a->getCaption(), "set");
  EXPECT_FALSE(a->isEnabled(false));
  CRecorder* b = record(root, "B");
  EXPECT_EQ(b->trace(), ".Hidden:Hidden()");
  EXPECT_EQ(record(root, "C")->trace(), "");
  // An Include counts as handled even when its node is missing, so it is not taken for an unknown
  // child.
  EXPECT_TRUE(a->loadChild(*node("C").childAt(0)));
  // childAt() counts child nodes without the dotted keys: in Parts:Set, 0 is the Include and 1 is
  // Row, which a plain control does not take.
  EXPECT_FALSE(a->loadChild(*node("Parts").childAt(1)));
}

TEST_F(ClassRegistryTest, AnIncludeOfATemplateCopiesItWithEachWholeFormalValueReplacedByTheActualOne) {
  // Alpha and Beta are the formal values. Names, classes and values are replaced alike, but only
  // when the whole word matches, so Alphas stays. With (One, Two), Alpha:Beta(Beta, Alpha) becomes
  // One:Two(Two,One). First gives no second value, so its Beta stays as written.
  addDocument(
      "Row(Alpha, Beta) { .Caption(Alpha, Alphas, Gamma, Beta); Alpha:Beta(Beta, Alpha); Beta; Gamma:Alpha; }"
      " Both { Include:Row(One, Two); } First { Include:Row(One); } Missing { Include:Nowhere(One, Two); }");
  struct Case {
    const char* control;
    const char* trace;
  };
  const Case cases[] = {
      {"Both", ".Caption:Caption(One,Alphas,Gamma,Two) One:Two(Two,One) Two:Two() Gamma:One()"},
      {"First", ".Caption:Caption(One,Alphas,Gamma,Beta) One:Beta(Beta,One) Beta:Beta() Gamma:One()"},
      {"Missing", ""},
  };
  CFrame root(nullptr, 0, 0, 100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    CRecorder* recorder = record(root, c.control);
    EXPECT_EQ(recorder->trace(), c.trace);
    // With an empty trace nothing was loaded, so there is no caption to compare.
    if (*c.trace) EXPECT_STREQ(recorder->getCaption(), "One");  // the copy lives on in the registry
  }
  EXPECT_STREQ(node("Row").value(0), "Alpha");  // the template itself is unchanged
}

TEST_F(ClassRegistryTest, AnIncludeThatIncludesItselfStopsAtSixteenWithOneLogLine) {
  // Loop and Echo include themselves twice on purpose. If reaching the limit only skipped one
  // include, the second one on each level would still run and the loads would double per level, up
  // to 2^16 - 1. Exactly 16 loads show that the first refusal ends the including for the whole
  // load.
  addDocument(
      "Loop { .Caption(loop); Include(Loop); Include(Loop); }"
      " Echo(A) { .Caption(A); Include:Echo(A); Include:Echo(A); }"
      " Ping { .Caption(ping); Include(Pong); } Pong { Include:Back(x); } Back(y) { Include(Ping); }"
      " L { Include(Loop); } E { Include:Echo(echo); } P { Include(Ping); }");
  struct Case {
    const char* control;
    const char* key;
    const char* named;
    int loads;
  };
  // The log names the include that was refused. Loop and Echo are refused at depth 17 after one
  // load per depth. Ping loads at depths 1, 4, 7, 10, 13 and 16, six times, and the Pong it
  // includes next would be the seventeenth.
  const Case cases[] = {
      {"L", ".Caption:Caption(loop)", "Loop", 16},
      {"E", ".Caption:Caption(echo)", "Echo", 16},
      {"P", ".Caption:Caption(ping)", "Pong", 6},  // three includes a round: Ping at depth 16 is the last
  };
  CFrame root(nullptr, 0, 0, 100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    for (int run = 0; run < 2; ++run) {  // a second load is bounded afresh
      // Made anew for each run, so the single line expected below belongs to this load alone.
      LogCapture log;
      CRecorder* recorder = record(root, c.control);
      EXPECT_EQ(recorder->count(c.key), c.loads);
      ASSERT_EQ(log.lines(), 1);
      EXPECT_NE(log.text()[0].find(std::string("Include of ") + c.named), std::string::npos) << log.text()[0];
    }
  }
}

TEST_F(ClassRegistryTest, SixteenNestedIncludesLoadWithoutALogLine) {
  std::string text = "Top { Include(N1); }";
  // Builds a chain in which N1 is included at depth 1 and N16 at depth 16, the last depth allowed.
  // N16 includes nothing, so the limit is reached but not passed.
  for (int i = 1; i <= 16; ++i)
    text += " N" + std::to_string(i) + " { .Caption(n" + std::to_string(i) + ");" +
            (i < 16 ? " Include(N" + std::to_string(i + 1) + ");" : std::string()) + " }";
  addDocument(text);
  CFrame root(nullptr, 0, 0, 100, 100);
  LogCapture log;
  CRecorder* recorder = record(root, "Top");
  EXPECT_EQ(recorder->seen.size(), 16u);
  EXPECT_STREQ(recorder->getCaption(), "n16");
  EXPECT_EQ(log.lines(), 0);
}

TEST_F(ClassRegistryTest, IncludesThatMultiplyStopAtTheirBudgetWithOneLogLine) {
  // Each node includes the next twice: 8191 includes, none nested deeper than 13.
  std::string text = "Top { Include(N1); }";
  for (int i = 1; i <= 13; ++i) {
    std::string next = "Include(N" + std::to_string(i + 1) + ");";
    text += " N" + std::to_string(i) + " { .Caption(n); " + (i < 13 ? next + " " + next : std::string()) + " }";
  }
  addDocument(text);
  CFrame root(nullptr, 0, 0, 100, 100);
  for (int run = 0; run < 2; ++run) {
    LogCapture log;
    CRecorder* recorder = record(root, "Top");
    // Each include brings exactly one .Caption, so the recorded lines count the includes: 4096 of
    // the 8191 are loaded. The depth stays at 13, below 16, so it is the number that stops them.
    EXPECT_EQ(recorder->seen.size(), 4096u);
    // Has to be an ASSERT: the next line reads the first log entry, which must exist.
    ASSERT_EQ(log.lines(), 1);
    EXPECT_NE(log.text()[0].find("Include of N"), std::string::npos) << log.text()[0];
  }
}

// ---- paths ----

TEST_F(ClassRegistryTest, APlainControlResolvesItsOwnNamesAndItsAncestors) {
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  form->setName("Main");
  auto* outer = new CFrame(form, 0, 0, 100, 100);
  outer->setName("Outer");
  auto* inner = new CFrame(outer, 0, 0, 50, 50);
  inner->setName("Inner");
  auto* control = new CControl(inner, 0, 0, 10, 10);
  control->setName("C");
  struct Case {
    const char* path;
    CControl* found;
  };
  // The tree is Main, Outer, Inner, C. A path is resolved step by step, each part from the control
  // found so far: Frame.Frame goes from C to Inner to Outer. A fourth Frame would have to go above
  // the form and gives null. C does not find itself by its name, only by Self, and Core needs a
  // form's name after it.
  const Case cases[] = {
      {nullptr, nullptr},      {"Self", control},         {"Frame", inner},       {"Form", form},
      {"Outer", outer},        {"Main", form},            {"C", nullptr},         {"Nobody", nullptr},
      {"Frame.Frame", outer},  {"Inner.Frame", outer},    {"Outer.Form", form},   {"Form.Self", form},
      {"Core.Main", form},     {"Core.Main.Self", form},  {"Core.Other", nullptr}, {"Nobody.Self", nullptr},
      {"Core", nullptr},       {"Frame.Frame.Frame.Frame", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "null");
    EXPECT_EQ(control->resolvePath(c.path), c.found);
  }
  EXPECT_EQ(manager.findForm(nullptr), nullptr);
  EXPECT_EQ(manager.findForm("Main"), form);
  EXPECT_EQ(manager.findForm("Mai"), nullptr);
  // findForm() takes a path too: once Main is found, the rest is resolved from that form. A
  // shortened name such as "Mai" matches nothing.
  EXPECT_EQ(manager.findForm("Main.Self"), form);
  delete form;
}

TEST_F(ClassRegistryTest, AConnectThatResolvesNothingConnectsNothingSilently) {
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  form->setName("Main");
  // The last part of a target is the action and the parts before it lead to the control. With two
  // values the first names the signal, otherwise it is the default one. The entries fail at
  // different places: an unknown form, an unknown child, an unknown action on a form that exists,
  // or a signal on a control that is not there.
  DescriptionText text(
      "C(0, 0, 10, 10) { .Connect(Core.Nowhere.Hide); .Connect(Frame.Missing.Show); .Connect(Core.Main.Nope);"
      " .Connect(Nobody.Hide); .Connect(Core.Nowhere.Resize, Show); .Connect(Resize, Core.Main.Nope.Hide);"
      " .Connect(Frame.Nope); }");
  LogCapture log;
  auto* control = new CControl(form, text.node("C"));
  control->load(text.node("C"));
  EXPECT_EQ(log.lines(), 0);
  EXPECT_FALSE(control->getDefaultSignal()->hasHandlers());
  EXPECT_FALSE(control->findSignal("Resize")->hasHandlers());
  delete form;
}

// ---- frames ----

TEST_F(ClassRegistryTest, AFramesChildNodesBecomeControlsThroughTheRegistryAndUnknownClassesAreSkipped) {
  manager.addControlClass(new CControlClassOf<CKnob>("Knob"));
  addDocument(
      "Outer:Frame(0, 0, 100, 100) { A:Knob(0, 0, 10, 10); X:Nothing(0, 0, 5, 5); Include(More);"
      " Inner:Frame(alClient) { B:Knob(alTop) { .Height(5); } } }"
      " More { C:Knob(1, 1, 4, 4); }");
  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  auto* outer = dynamic_cast<CFrame*>(manager.createControl(form, node("Outer")));
  ASSERT_NE(outer, nullptr);
  std::string names;
  for (int i = 0; i < outer->getChildren().getCount(); ++i)
    names += std::string(i ? " " : "") + outer->getChildren().at(i)->getName();
  // X has an unknown class and leaves no gap. C comes from More and takes the place of the
  // Include, ahead of Inner.
  EXPECT_EQ(names, "A C Inner");
  auto* inner = dynamic_cast<CFrame*>(outer->getChildren().at(2));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->getChildren().getCount(), 1);
  CControl* b = inner->getChildren().at(0);
  EXPECT_NE(dynamic_cast<CKnob*>(b), nullptr);
  EXPECT_EQ(b->getForm(), form);
  // Inner fills Outer's 100 by 100, and alTop stretches B across that width and keeps its Height
  // of 5.
  EXPECT_EQ(b->getExtent(), CSize(100, 5));
  EXPECT_FALSE(outer->loadChild(*node("Outer").findChild("X")));
  EXPECT_EQ(outer->getChildren().getCount(), 3);
}

TEST_F(ClassRegistryTest, FramePathsReachAcrossFramesAndCoreReachesOtherFormsFromPlainControlsOnly) {
  auto* other = new CForm(flWindow, 0, 0, 100, 100);
  other->setName("F");
  auto* target = new CControl(other, 0, 0, 10, 10);
  target->setName("C");

  auto* form = new CForm(flWindow, 0, 0, 100, 100);
  form->setName("Main");
  auto* outer = new CFrame(form, 0, 0, 100, 100);
  outer->setName("O");
  auto* b = new CControl(outer, 0, 0, 10, 10);
  b->setName("B");
  auto* inner = new CFrame(outer, 0, 0, 50, 50);
  inner->setName("I");
  auto* namesake = new CControl(inner, 0, 0, 5, 5);
  // Gives the name O two meanings: seen from inner it is a child as well as the parent frame, so
  // the checks below show which is searched first.
  namesake->setName("O");  // named like the frame's ancestor
  DescriptionText text("c(0, 0, 5, 5) { .Connect(Frame.Frame.B.Hide); .Connect(Resize, Core.F.C.Hide); }");
  auto* c = new CControl(inner, text.node("c"));
  c->load(text.node("c"));

  EXPECT_EQ(c->resolvePath("Frame.Frame.B"), b);
  EXPECT_EQ(c->resolvePath("Core.F.C"), target);
  EXPECT_EQ(c->resolvePath("Core.F"), other);
  EXPECT_EQ(inner->resolvePath("Core.F.C"), nullptr) << "a frame knows no Core";
  EXPECT_EQ(inner->resolvePath("O"), namesake) << "its child before its ancestor";
  EXPECT_EQ(c->resolvePath("O"), outer) << "a plain control has only ancestors";

  // The first Connect names no signal, so the default one hides b, two frames up and one down.
  EXPECT_TRUE(c->emitDefault(nullptr));
  EXPECT_FALSE(b->isShowing(false));
  // Growing from 5 by 5 to 6 by 6 sends Resize, which is connected to a control on another form.
  c->setExtent(CSize(6, 6));
  EXPECT_FALSE(target->isShowing(false));
}
