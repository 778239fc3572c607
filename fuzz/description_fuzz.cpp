// Loads arbitrary bytes as description files the way the program starts. The bytes
// up to the first NUL are a first file whose "Preferences" go into the settings, so
// that the #if directives of the files after it can hold or fail; every further
// NUL-separated part is one more file. Each part becomes a document of the
// registry, and finishLoading hands the "Strings" sections to the string table,
// replaces the '@' references and takes the design scale from "Scale"/"Design".
//
// Then every node is walked through the getters and finders: every string must lie
// in some document's text and end there, every key must be found again in its
// sorted section, every top-level name must be found by the registry, and a copy
// through a substitution list must have the same shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/stream.h"
#include "media/ratio.h"

namespace {

void quiet(const char*) {}

// Settings held in memory, as the #if directives read them. A null key is no key.
class CMemorySettings : public CSettings {
 public:
  CString getString(const char* key, const char* defaultText) override {
    auto found = key ? mStrings.find(key) : mStrings.end();
    return CString(found == mStrings.end() ? defaultText : found->second.c_str());
  }
  int32_t getInteger(const char* key, int32_t defaultValue) override {
    auto found = key ? mIntegers.find(key) : mIntegers.end();
    return found == mIntegers.end() ? defaultValue : found->second;
  }
  void setString(const char* key, const char* text) override {
    if (key) mStrings[key] = text ? text : "";
  }
  void setInteger(const char* key, int32_t value) override {
    if (key) mIntegers[key] = value;
  }

 private:
  std::map<std::string, std::string> mStrings;
  std::map<std::string, int32_t> mIntegers;
};

CHostMovableMemory gMemory;

struct CTexts {
  std::vector<const CMemoryBlock*> blocks;

  // A string of the tree lies inside one document's text and ends there.
  void mustHold(const char* text) const {
    if (!text) return;
    for (const CMemoryBlock* block : blocks) {
      const char* start = reinterpret_cast<const char*>(block->getData());
      if (text >= start && text < start + block->getSize()) {
        if (!std::memchr(text, 0, size_t(start + block->getSize() - text))) std::abort();
        return;
      }
    }
    std::abort();
  }
};

int walk(const CDescriptionNode& node, const CTexts& texts, int depth) {
  if (depth > CDescriptionNode::kMaxDepth + 2) std::abort();
  texts.mustHold(node.name());
  texts.mustHold(node.className());
  int seen = 1;
  for (int i = 0; i < node.valueCount(); ++i) {
    texts.mustHold(node.value(i));
    seen += node.intValue(i) & 1;
    seen += node.int16Value(i) & 1;
    seen += int(node.longValue(i) & 1);
    seen += node.realValue(i) > 0;
    seen += node.scaledValue(i, 7) & 1;
    seen += int(node.hexValue(i) & 1);
    seen += node.boolValue(i);
    seen += node.alignValue(i);
    seen += node.textAlignValue(i);
    seen += node.valueString(i).getLength() & 1;
  }
  if (node.value(node.valueCount(), "default")[0] != 'd' || node.intValue(node.valueCount(), 5) != 5) std::abort();
  for (int i = 0; i < node.attributeCount(); ++i) seen += walk(*node.attributeAt(i), texts, depth + 1);
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    seen += walk(*child, texts, depth + 1);
    if (child->name() && !node.findChild(child->name(), child->className())) std::abort();
  }
  seen += node.childBoolValue("Visible", false) + node.attributeBoolValue("Font", false);
  const CDescriptionNode* font = node.findAttributeOrDefault("Font");
  if (font != &CDescriptionNode::emptyNode() && !font->hasName("Font")) std::abort();
  return seen;
}

// Children only, as collectNodes counts them.
int countChildren(const CDescriptionNode& node) {
  int count = node.childCount();
  for (int i = 0; i < node.childCount(); ++i) count += countChildren(*node.childAt(i));
  return count;
}

void sameShape(const CDescriptionNode& a, const CDescriptionNode& b) {
  if (a.valueCount() != b.valueCount() || a.childCount() != b.childCount() ||
      a.attributeCount() != b.attributeCount())
    std::abort();
  for (int i = 0; i < a.attributeCount(); ++i) sameShape(*a.attributeAt(i), *b.attributeAt(i));
  for (int i = 0; i < a.childCount(); ++i) sameShape(*a.childAt(i), *b.childAt(i));
}

bool sameName(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

const char kMissing[] = "missing";

// Every key is found again by bisection; in the first section of its name a key
// whose name is there once answers with its own value.
void checkSection(const CStringTable& strings, const CDescriptionNode& section, bool firstOfItsName) {
  for (int i = 0; i < section.childCount(); ++i) {
    const CDescriptionNode* key = section.childAt(i);
    const CDescriptionNode* found = section.findSortedChild(key->name());
    if (!found || !sameName(found->name(), key->name())) std::abort();
    if (i > 0 && key->name() && section.childAt(i - 1)->name() &&
        std::strcmp(section.childAt(i - 1)->name(), key->name()) > 0)
      std::abort();  // sorted
    bool unique = (i == 0 || !sameName(section.childAt(i - 1)->name(), key->name())) &&
                  (i + 1 == section.childCount() || !sameName(section.childAt(i + 1)->name(), key->name()));
    if (!firstOfItsName || !unique || !section.name() || !key->name()) continue;
    const char* text = strings.find(section.name(), key->name(), kMissing);
    if (text != (key->hasValue(0) ? key->value(0) : kMissing)) std::abort();
    if (!std::strchr(section.name(), '.') && std::strlen(section.name()) < 200) {
      std::string dotted = std::string(section.name()) + "." + key->name();
      if (strings.lookup(dotted.c_str(), kMissing) != text) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  CMemorySettings settings;
  settings.setInteger("Sound", 1);
  settings.setString("Language", "en");
  {
    CDescriptionRegistry registry;
    CStringTable strings;
    CTexts texts;
    size_t start = 0;
    for (int part = 0; part < 8 && start <= size; ++part) {
      const void* end = std::memchr(data + start, 0, size - start);
      size_t length = end ? size_t(static_cast<const uint8_t*>(end) - (data + start)) : size - start;
      CMemoryStream in(data + start, uint32_t(length));
      auto* document = new CDescriptionDocument(in);
      if (document->textLength() != length || document->parsedLength() > length) std::abort();
      if (!document->textBlock() || document->textBlock()->getSize() != length + 1) std::abort();
      texts.blocks.push_back(document->textBlock());
      if (part == 0) settings.loadPreferences(document->findChild("Preferences"));
      registry.addDocument(document);
      start += length + 1;
    }
    registry.finishLoading();

    int nodes = 0;
    for (int i = 0; i < registry.getDocumentCount(); ++i) {
      const CDescriptionDocument& document = *registry.documentAt(i);
      walk(document, texts, 0);
      nodes += countChildren(document);
      for (int k = 0; k < document.childCount(); ++k) {
        const char* name = document.childAt(k)->name();
        CDescriptionNode* found = registry.findNode(name);
        if (name && (!found || !found->hasName(name))) std::abort();
      }
    }
    CPtrList<CDescriptionNode> all;
    registry.collectNodes(all, nullptr, true);
    if (all.getCount() != nodes) std::abort();
    const CDescriptionNode* main = registry.findNodeOrDefault("Main");
    if ((main != &registry.defaultNode() && !main->hasName("Main")) || registry.findNode(nullptr)) std::abort();

    // The sections in the order finishLoading added them.
    CPtrList<CDescriptionNode> sections;
    registry.collectNodes(sections, "Strings", false);
    if (sections.getCount() != strings.getSectionCount()) std::abort();
    for (int i = 0; i < sections.getCount(); ++i) {
      bool first = true;
      for (int j = 0; j < i && first; ++j)
        if (sections.at(j)->hasName(sections.at(i)->name())) first = false;
      checkSection(strings, *sections.at(i), first);
    }

    // The scale is "Scale"/"Design" as the first document holding "Scale" gives it.
    const CDescriptionNode* design = registry.findNodeOrDefault("Scale")->findChildOrDefault("Design");
    CRatio expected(uint16_t(design->intValue(0, 100)), uint16_t(design->intValue(1, 100)));
    if (!(registry.designScale() == expected)) std::abort();
    for (int v : {-32768, -3, 0, 3, 32767}) registry.unscale(registry.scale(v));

    if (registry.getDocumentCount() > 0) {
      const CDescriptionDocument& first = *registry.documentAt(0);
      CSubstitutionList substitutions;
      if (first.childCount()) substitutions.add(first.childAt(0)->name(), "renamed");
      CDescriptionNode copy(first, substitutions);
      sameShape(first, copy);
      copy.sortChildren();
      for (int i = 0; i < copy.childCount(); ++i)
        if (!copy.findSortedChild(copy.childAt(i)->name())) std::abort();
    }
  }
  if (gMemory.getBlockCount() != 0) std::abort();
  return 0;
}
