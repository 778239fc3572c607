/*
 * Checks the grammar of description texts and the node tree that parsing yields. Parsed copies a
 * text into a writable buffer ended by a zero and lets its root node parse that buffer; dump then
 * turns nodes into one line that a test can compare as a string. The condition tests also change
 * settings between parses, and the node tests call getters, finders, sorting and copying on the
 * parsed tree. Nodes point into the buffer, so a Parsed has to outlive the nodes taken from it.
 */
#include "core/description.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/settings.h"
#include "media/ratio.h"
#include "support/memory_settings.h"

namespace {

// A parsed document together with the text it points into.
struct Parsed {
  explicit Parsed(const std::string& text) : buffer(text.begin(), text.end()) {
    // parseBlock gets no length, so this zero is what marks the end of the text.
    buffer.push_back(0);
    // Taken after push_back, which may move the buffer. The parser advances this pointer, and its
    // distance from the start becomes parsed.
    char* cursor = buffer.data();
    root.parseBlock(cursor);
    parsed = size_t(cursor - buffer.data());
  }
  std::vector<char> buffer;
  CDescriptionNode root;
  size_t parsed = 0;  // where the parse stopped
};

// Quotes keep a null name (null) apart from an empty one ('') and from a name spelled null
// ('null').
std::string show(const char* text) {
  if (!text) return "null";
  return std::string("'") + text + "'";
}

// One line per node: name:class(values) {attributes} [children]
std::string dump(const CDescriptionNode& node) {
  std::string out = show(node.name());
  // Three cases are told apart: "Foo;" takes its name as class and shows as 'Foo':=, "Foo:Bar;"
  // shows as 'Foo':'Bar', and a Foo followed by a space and another name has no class and shows as
  // plain 'Foo'.
  if (node.className() && !node.classIsName()) out += ":" + show(node.className());
  if (node.classIsName()) out += ":=";
  if (node.valueCount()) {
    out += "(";
    for (int i = 0; i < node.valueCount(); ++i) out += (i ? "," : "") + show(node.value(i));
    out += ")";
  }
  for (int i = 0; i < node.attributeCount(); ++i) out += " ." + dump(*node.attributeAt(i));
  if (node.childCount()) {
    out += " [";
    for (int i = 0; i < node.childCount(); ++i) out += (i ? " " : "") + dump(*node.childAt(i));
    out += "]";
  }
  return out;
}

// Dumps only the children of the root, not its attributes. The string is complete before the
// Parsed and its buffer go away.
std::string children(const std::string& text) {
  Parsed parsed(text);
  std::string out;
  for (int i = 0; i < parsed.root.childCount(); ++i) out += (i ? " " : "") + dump(*parsed.root.childAt(i));
  return out;
}

}  // namespace

TEST(DescriptionGrammar, EntryWithClassValuesAttributesAndChildren) {
  Parsed p("Button : Label (10, 20, \"Hello\") { .Font(\"Big\"); Text(\"a\\nb\"); }");
  ASSERT_EQ(p.root.childCount(), 1);
  const CDescriptionNode& button = *p.root.childAt(0);
  EXPECT_STREQ(button.name(), "Button");
  EXPECT_STREQ(button.className(), "Label");
  EXPECT_EQ(button.valueCount(), 3);
  EXPECT_STREQ(button.value(2), "Hello");
  ASSERT_EQ(button.attributeCount(), 1);
  EXPECT_STREQ(button.attributeAt(0)->name(), "Font");
  EXPECT_STREQ(button.attributeAt(0)->className(), "Font");
  ASSERT_EQ(button.childCount(), 1);
  // The two characters of the escape become a tab and a line feed, so the length stays the same.
  EXPECT_STREQ(button.childAt(0)->value(0), "a\t\nb");
}

// A space ends a value just as a comma does, so in "X(1 , 2)" the comma ends a second, empty
// value. A list holds ten values at most: with eleven, the last is read as the name of a new
// entry, and the ')' after it ends the document before Y.
TEST(DescriptionGrammar, Cases) {
  struct {
    const char* text;
    const char* tree;
  } cases[] = {
      // classes
      {"Foo;", "'Foo':="},
      {"Foo:Bar;", "'Foo':'Bar'"},
      {"Foo Bar;", "'Foo' 'Bar':="},
      {"A{Foo }B;", "'A':= ['Foo'] 'B':="},
      {"A{Foo}B;", "'A':= ['Foo']"},  // a name directly followed by '}' ends the document
      // value lists and their spacing
      {"X(1,2);", "'X':=('1','2')"},
      {"X(1 2);", "'X':=('1','2')"},
      {"X(1 , 2);", "'X':=('1','','2')"},
      {"X(1 );", "'X':=('1','')"},
      {"X();", "'X':=('')"},
      {"X(null, \"q\" );", "'X':=(null,'q','')"},
      {"X(\"a\"b) Y;", "'X':=('a','') 'Y':="},  // the character after a quote is its stop
      {"A(\"open", "'A':=('open')"},
      {"X(1,2,3,4,5,6,7,8,9,10,11);Y;", "'X':=('1','2','3','4','5','6','7','8','9','10') '11'"},
      // comments and line ends
      {"// note\r\nFoo;", "'Foo':="},
      {"// note\nFoo;", "'Foo':="},
      {"/*/ Foo;", "'Foo':="},
      {"/*/ */Foo;", "'*'"},  // "/*/" is a whole comment; '*' is a token character
      {"A; /* unterminated", "'A':="},
      // early ends and odd starts
      {"A; } B;", "'A':="},
      {"(1);", "'':=('1')"},
      {":K; {A;} B;", "'':'K' '':= ['A':=] 'B':="},
      {"A:B, C;", "'A':'B'"},
      {"\"quoted\" B;", "'quoted'"},
      {"A, B;", "'A'"},
      {"null; B;", "null 'B':="},
      {"nullx; B;", "null"},  // the fifth character stops the null token
      {".Hidden; Shown;", "'Shown':= .'Hidden':="},
  };
  for (auto& c : cases) {
    Parsed parsed(c.text);
    std::string got;
    for (int i = 0; i < parsed.root.childCount(); ++i) got += (i ? " " : "") + dump(*parsed.root.childAt(i));
    // The root's attributes are appended after its children whatever their order in the text, so
    // Shown comes before .Hidden.
    for (int i = 0; i < parsed.root.attributeCount(); ++i) got += " ." + dump(*parsed.root.attributeAt(i));
    EXPECT_EQ(got, c.tree) << c.text;
  }
}

// Each rewrite swaps two characters for two, so it fits in the buffer: an escaped quote or
// backslash gets 0x01 in place of its backslash, and a line end written as backslash and line
// feed, or as CR LF, becomes two tabs. The unknown escape \x stays as it is.
TEST(DescriptionGrammar, QuotedStringRewrites) {
  Parsed p("S(\"a\\\"b\", \"c\\\\d\", \"e\\xf\", \"line\\\nnext\", \"raw\r\nend\");");
  const CDescriptionNode& s = *p.root.childAt(0);
  ASSERT_EQ(s.valueCount(), 5);
  EXPECT_EQ(std::string(s.value(0)), "a\x01\"b");
  EXPECT_EQ(std::string(s.value(1)), "c\x01\\d");
  EXPECT_EQ(std::string(s.value(2)), "e\\xf");
  EXPECT_EQ(std::string(s.value(3)), "line\t\tnext");
  EXPECT_EQ(std::string(s.value(4)), "raw\t\tend");
}

TEST(DescriptionGrammar, ConditionsReadTheSettings) {
  // The parser is not handed this object, yet values set on it change what the next parse reads,
  // so it must exist before children is called.
  MemorySettings settings;
  const std::string text = "#if Sound\nA;\n#else\nB;\n#endif\nC;";
  EXPECT_EQ(children(text), "'B':= 'C':=");
  settings.setBoolean("Sound", true);
  EXPECT_EQ(children(text), "'A':= 'C':=");
  EXPECT_EQ(children("#if !Sound\nA;\n#endif\nC;"), "'C':=");

  settings.setString("Lang", "de");
  EXPECT_EQ(children("#if Lang == de\nA;\n#else\nB;\n#endif"), "'A':=");
  EXPECT_EQ(children("#if !Lang == de\nA;\n#endif"), "'A':=");  // the operator alone decides
  EXPECT_EQ(children("#if Lang != de\nA;\n#endif"), "");
  EXPECT_EQ(children("#if Missing == null\nA;\n#endif"), "'A':=");
  // A missing setting equals null but not the empty string.
  EXPECT_EQ(children("#if Missing == \"\"\nA;\n#endif"), "");
  // A name directly followed by '=' is a Boolean test, and what follows is an entry.
  settings.setBoolean("Flag", true);
  // The entry that starts at '=' has an empty name and ends the document, so neither A nor B
  // appears.
  EXPECT_EQ(children("#if Flag==x\nA;\n#endif\nB;"), "''");
  // A condition is one per block: the inner block has its own.
  EXPECT_EQ(children("#if Nope\nP{ Q; }\n#endif\nR{ #if Nope\nS;\n#endif\nT; }"), "'R':= ['T':=]");
}

TEST(DescriptionGrammar, DeepNestingEndsTheDocument) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "N{";
  text += "Leaf;";
  for (int i = 0; i < 100; ++i) text += "}";
  text += "After;";
  Parsed p(text);
  EXPECT_LT(p.parsed, text.size());  // the document is cut, not read to its end
  // The outer blocks do not resume after the cut, so After is missing as well.
  ASSERT_EQ(p.root.childCount(), 1);
  int depth = 0;
  for (const CDescriptionNode* node = p.root.childAt(0); node; node = node->firstChild()) ++depth;
  // The entry that reaches the depth limit is kept but gets no children, hence one more than
  // kMaxDepth.
  EXPECT_EQ(depth, CDescriptionNode::kMaxDepth + 1);
}

TEST(DescriptionNode, Getters) {
  Parsed p("V(42, -7, 0x1F, 0x1G, 0x1FG, 0X1F, true, TRUE, alCenter, taRight);"
           "Flags{ On; Off(false); }");
  const CDescriptionNode& v = *p.root.childAt(0);
  EXPECT_EQ(v.valueCount(), 10);
  EXPECT_EQ(v.intValue(0), 42);
  EXPECT_EQ(v.int16Value(1), -7);
  EXPECT_EQ(v.intValue(20, 5), 5);
  EXPECT_EQ(v.intValue(256), 42);  // indexes are taken modulo 256
  EXPECT_EQ(v.hexValue(2), 0x1Fu);
  // A character that is no hex digit still takes up a place and counts as 0: 0x1G gives 0x10, and
  // 0x1FG gives 0x1F0.
  EXPECT_EQ(v.hexValue(3), 0x10u);
  EXPECT_EQ(v.hexValue(4), 0x1F0u);
  // The prefix with a capital X is not accepted, so the default comes back.
  EXPECT_EQ(v.hexValue(5, 99), 99u);
  EXPECT_TRUE(v.boolValue(6));
  // A value that is present but spelled TRUE gives false, not the default.
  EXPECT_FALSE(v.boolValue(7, true));
  EXPECT_EQ(v.alignValue(8), alCenter);
  EXPECT_EQ(v.textAlignValue(9), taRight);
  EXPECT_EQ(v.alignValue(9, alTop), alTop);
  EXPECT_TRUE(v.valueString(20).isNull());
  EXPECT_TRUE(v.valueString(0).equals("42"));

  Parsed q("N(null, abc);");
  const CDescriptionNode& n = *q.root.childAt(0);
  EXPECT_EQ(n.intValue(0, 3), 3);  // a null value gives the default
  EXPECT_EQ(n.intValue(1, 3), 0);  // a non-number gives 0
  EXPECT_TRUE(n.valueString(0).isNull());

  const CDescriptionNode& flags = *p.root.childAt(1);
  // An entry without a value counts as true; the false default shows that the entry itself
  // decides.
  EXPECT_TRUE(flags.childBoolValue("On", false));
  EXPECT_FALSE(flags.childBoolValue("Off", true));
  EXPECT_TRUE(flags.childBoolValue("Missing", true));
}

TEST(DescriptionNode, ScaledValues) {
  Parsed p("S(3, -3, 5);");
  const CDescriptionNode& s = *p.root.childAt(0);
  setDesignScale(CRatio(1, 2));
  // Halves round upwards: 1.5 becomes 2 and -1.5 becomes -1. With 3/2 below, 5 becomes 7.5 and
  // then 8.
  EXPECT_EQ(s.scaledValue(0), 2);
  EXPECT_EQ(s.scaledValue(1), -1);
  EXPECT_EQ(s.scaledValue(9, 7), 7);  // a missing value gives the default unscaled
  setDesignScale(CRatio(3, 2));
  EXPECT_EQ(s.scaledValue(2), 8);
  // The scale is shared by the whole program, so it goes back to the neutral ratio before other
  // tests run.
  setDesignScale(CRatio());
  EXPECT_EQ(s.scaledValue(2), 5);
}

TEST(DescriptionNode, Finders) {
  Parsed p("A:K{ X:K; B{ Y:K; } } B:K; Z{ Y:J; }");
  const CDescriptionNode& root = p.root;
  EXPECT_STREQ(root.findChild("B")->className(), "K");  // direct children first
  EXPECT_STREQ(root.findChild("Y", nullptr, true)->className(), "K");
  // The class is part of the match: the Y:K inside A is passed over for the Y:J inside Z.
  EXPECT_STREQ(root.findChild("Y", "J", true)->className(), "J");
  EXPECT_EQ(root.findChild("Y"), nullptr);
  // The result is one shared empty node rather than null, so a getter can be chained and falls
  // back to its default.
  EXPECT_EQ(root.findChildOrDefault("Nothing"), &CDescriptionNode::emptyNode());
  EXPECT_EQ(root.findChildOrDefault("Nothing")->intValue(0, 9), 9);

  CPtrList<CDescriptionNode> found;
  root.collectChildren(found, "K", true);
  std::string names;
  for (int i = 0; i < found.getCount(); ++i) names += found.at(i)->name();
  // A and B match at the top, then X and Y inside A. The nested B and the Y of class J do not
  // match.
  EXPECT_EQ(names, "ABXY");  // each level's matches before its descendants'

  Parsed s("C; null; A; B;");
  // The sorted search relies on this order: null, A, B, C.
  s.root.sortChildren();
  EXPECT_EQ(s.root.childAt(0)->name(), nullptr);  // null names sort first
  EXPECT_STREQ(s.root.findSortedChild("B")->name(), "B");
  EXPECT_EQ(s.root.findSortedChild("D"), nullptr);
}

TEST(DescriptionNode, CopyWithSubstitution) {
  Parsed p("Tpl:Kind(X, keep){ Inner(X); }");
  CSubstitutionList subs;
  subs.add("X", "Y");
  // Values equal to a key are replaced in the node and in its descendants; others, such as keep,
  // stay as they are.
  CDescriptionNode copy(*p.root.childAt(0), subs);
  EXPECT_EQ(dump(copy), "'Tpl':'Kind'('Y','keep') ['Inner':=('Y')]");
  EXPECT_EQ(subs.lookup(nullptr), nullptr);
  // A text without an entry comes back unchanged, so the copy can pass each value through lookup.
  EXPECT_STREQ(subs.lookup("other"), "other");
}
