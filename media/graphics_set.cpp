// Sections: ---- sorted lists ----, ---- making a set ----, ---- entries ----
#include "media/graphics_set.h"

#include <cstring>

#include "core/description.h"
#include "core/file_system.h"
#include "core/log.h"
#include "media/font.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "media/picture_readers.h"

// ---- sorted lists ----

namespace {

// strcmp of `entry` against the first `length` characters of `text`, which has at
// least that many. When those agree, `entry` has as many, and is greater if longer.
int compareName(const char* entry, const char* text, size_t length) {
  // A null name counts as empty, as it does in insertSorted; the two must order names alike or the
  // search misses entries. For the text "Happy.x" with length 5, the entry "Happy" gives 0,
  // "Happy2" gives 1 because its sixth character is not the end, and "Hap" comes out smaller.
  if (!entry) entry = "";
  int order = std::strncmp(entry, text, length);
  if (order != 0) return order;
  return entry[length] ? 1 : 0;
}

const char* nameOf(const CPicture* picture) { return picture->getName(); }
const char* nameOf(const CIconFamily* family) { return family->getName(); }
const char* nameOf(const CFont* font) { return font->getName(); }

template <class T>
T* binarySearch(const CPtrList<T>& list, const char* text, size_t length) {
  if (!text) return nullptr;
  // The match, if there is one, lies in [lo, hi). Among "Arrow", "Happy", "Sad", a search for
  // "Sad" tries index 1, moves lo to 2 and finds it there. Of equal names the first one probed is
  // returned, not necessarily the first in the list: with just two equal entries that is index 1.
  int lo = 0, hi = list.getCount();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int order = compareName(nameOf(list.at(mid)), text, length);
    if (order == 0) return list.at(mid);
    if (order > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return nullptr;
}

template <class T>
bool insertSorted(CPtrList<T>& list, T* item) {
  if (!item) return false;
  const char* name = nameOf(item);
  if (!name) name = "";
  // Walks back from the end, so items arriving in order cost one comparison each. Stopping at an
  // equal name puts a duplicate after those already present. An item's name must not change while
  // it is in the list, since the search depends on this order.
  int at = list.getCount();
  while (at > 0) {
    const char* before = nameOf(list.at(at - 1));
    if (std::strcmp(before ? before : "", name) <= 0) break;
    --at;
  }
  return list.insertAt(at, item) != nullptr;
}

template <class T>
void deleteAll(CPtrList<T>& list) {
  for (int i = 0; i < list.getCount(); ++i) delete list.at(i);
  list.removeAll();
}

bool isPictureClass(const CDescriptionNode& node) {
  // Has to name the same classes as makeBitmap, which returns null for others.
  return node.hasClass("DIBitmap") || node.hasClass("PortableNG") || node.hasClass("Targa");
}

// The font a "CrownFont" or "SmoothFont" node describes. A font whose sheet cannot
// be made is kept: it measures and draws nothing.
CFont* makeFont(const CDescriptionNode& node, CDirectory* folder) {
  if (node.hasClass("CrownFont")) return new CCrownFont(node, folder);
  // Any class but "CrownFont" ends up here, so the caller must have checked the class first.
  return new CSmoothFont(node, folder);
}

CIconFamily* makeIconFamily(const CDescriptionNode& node, CDirectory* folder) {
  return new CIconFamily(node, folder);
}

}  // namespace

// ---- making a set ----

CGraphicsSet::CGraphicsSet(const CDescriptionNode& node, CDirectory* folder) : mName(node.name()) {
  // From here on `folder` is the set's own. It may be null: the scan then does nothing, while the
  // children are still constructed with the null folder.
  folder = folderOf(node, folder);
  // Scanned pictures go in before the described ones, so a child with the same name as a scanned
  // file is placed after it.
  if (node.findAttribute("Bitmaps")) scanBitmaps(folder);
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode& child = *node.childAt(i);
    if (isPictureClass(child))
      addBitmapOrDelete(makeBitmap(child, folder, nullptr));
    else if (child.hasClass("IconFamily"))
      addIconFamilyOrDelete(makeIconFamily(child, folder));
    else if (child.hasClass("CrownFont") || child.hasClass("SmoothFont"))
      addFontOrDelete(makeFont(child, folder));
  }
}

CGraphicsSet::~CGraphicsSet() {
  // mFileNames is a member and is destroyed only after this body, so the names handed to scanned
  // pictures outlive the pictures.
  deleteAll(mFonts);
  deleteAll(mIconFamilies);
  deleteAll(mBitmaps);
}

CDirectory* CGraphicsSet::folderOf(const CDescriptionNode& node, CDirectory* folder) {
  if (!node.hasValue(0)) return folder;
  if (!folder) return nullptr;
  CDirectory* named = folder->findDirectory(node.value(0), false);
  // The result is null and not the parent folder, so entries are not read from the wrong place by
  // accident. A null parent returned earlier, without another log line.
  if (!named) logLine("Cannot find folder %s for %s", node.value(0), node.name() ? node.name() : "graphics");
  return named;
}

CPicture* CGraphicsSet::makeBitmap(const CDescriptionNode& node, CDirectory* folder, const char* defaultName) {
  CPicture* picture = nullptr;
  if (node.hasClass("DIBitmap"))
    picture = new CDIBitmap(node, folder, defaultName);
  else if (node.hasClass("PortableNG"))
    picture = new CPortableNG(node, folder, defaultName);
  else if (node.hasClass("Targa"))
    picture = new CTarga(node, folder, defaultName);
  // A described picture must have a readable size to be kept, unlike a scanned one. Callers get
  // null and nothing to delete.
  if (picture && !picture->readSize()) {
    delete picture;
    return nullptr;
  }
  return picture;
}

void CGraphicsSet::scanBitmaps(CDirectory* folder) {
  if (!folder) return;
  for (int i = 0; i < folder->files().getCount(); ++i) {
    const char* fileName = folder->files().at(i)->name().c_str();
    const char* png = fileName ? std::strstr(fileName, ".png") : nullptr;
    if (!png) continue;
    // The name is the part before ".png": for "Happy.png" the difference is 5, giving "Happy".
    auto* name = new CString(fileName, int(png - fileName));
    if (!mFileNames.appendString(name)) continue;  // which deletes it
    auto* picture = new CPortableNG(name->c_str() ? name->c_str() : "", folder->files().at(i));
    if (!picture) continue;
    picture->readSize();  // a picture whose size cannot be read stays, 0 x 0
    addBitmapOrDelete(picture);
  }
}

// ---- entries ----

bool CGraphicsSet::hasName(const char* name) const {
  // Comparing the pointers first makes two null names equal; strcmp runs only when neither is
  // null.
  return mName == name || (mName && name && std::strcmp(mName, name) == 0);
}

// For the three add functions, true means the set owns the item and false leaves it with the
// caller.
bool CGraphicsSet::addBitmap(CPicture* picture) { return insertSorted(mBitmaps, picture); }

bool CGraphicsSet::addIconFamily(CIconFamily* family) { return insertSorted(mIconFamilies, family); }

bool CGraphicsSet::addFont(CFont* font) { return insertSorted(mFonts, font); }

void CGraphicsSet::addBitmapOrDelete(CPicture* picture) {
  // Used while the set is built, when nobody else holds the item: one the list refuses would
  // otherwise leak.
  if (picture && !addBitmap(picture)) delete picture;
}

void CGraphicsSet::addIconFamilyOrDelete(CIconFamily* family) {
  if (family && !addIconFamily(family)) delete family;
}

void CGraphicsSet::addFontOrDelete(CFont* font) {
  if (font && !addFont(font)) delete font;
}

CPicture* CGraphicsSet::findBitmap(const char* name, size_t length) const {
  return binarySearch(mBitmaps, name, length);
}

CPicture* CGraphicsSet::findBitmap(const char* name) const {
  return name ? findBitmap(name, std::strlen(name)) : nullptr;
}

CIconFamily* CGraphicsSet::findIconFamily(const char* name, size_t length) const {
  return binarySearch(mIconFamilies, name, length);
}

CIconFamily* CGraphicsSet::findIconFamily(const char* name) const {
  return name ? findIconFamily(name, std::strlen(name)) : nullptr;
}

CFont* CGraphicsSet::findFont(const char* name, size_t length) const { return binarySearch(mFonts, name, length); }

CFont* CGraphicsSet::findFont(const char* name) const {
  return name ? findFont(name, std::strlen(name)) : nullptr;
}

CIcon* CGraphicsSet::findIcon(const char* name) const {
  const char* dot = name ? std::strchr(name, '.') : nullptr;
  if (!dot) return nullptr;
  // The length form finds the family without copying its name: "Faces.Happy" searches with the
  // first 5 characters, then passes "Happy" to the family. A set's name in front must already be
  // removed, or it would be taken for the family.
  CIconFamily* family = findIconFamily(name, size_t(dot - name));
  return family ? family->findIcon(dot + 1) : nullptr;
}
