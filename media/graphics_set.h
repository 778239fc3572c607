// A graphics set: a named library of bitmaps, icon families and fonts, each kept
// sorted by name (strcmp byte order) so that lookups are binary searches.
// "Design.Arrows" names the bitmap Arrows of the set Design; the registry splits
// such names.
//
// A set node, as the descriptions give it:
//
//   Design:GraphicsSet("design") {   value 0, optional: the set's folder below the
//     .Bitmaps;                      given one; ".Bitmaps": every file of that folder
//     Frame:DIBitmap;                whose name contains ".png" is a PNG picture,
//     Faces:IconFamily(...) {...}    named by the text before the first ".png"
//     Small:CrownFont {...}          (a backup "Logo.png.old" is also "Logo")
//   }
//
// The children are made by class: "DIBitmap", "PortableNG" and "Targa" pictures
// (makeBitmap; a picture whose file is missing or cannot be opened is dropped
// without a word, while one the reader refuses stays, logged, without pixels; the
// folder scan keeps every PNG it finds alike), "IconFamily",
// "CrownFont" and "SmoothFont"; any other class is skipped. A value 0 that names no
// folder is logged once; the set then scans nothing and finds none of its
// children's files.
#pragma once

#include <cstddef>

#include "core/ptr_list.h"
#include "core/strings.h"

class CDescriptionNode;
class CDirectory;
class CFileEntry;
class CFont;
class CIcon;
class CIconFamily;
class CPicture;

class CGraphicsSet {
 public:
  // An empty set, filled through the add operations. The name is not copied.
  explicit CGraphicsSet(const char* name) : mName(name) {}
  // The set a "GraphicsSet" node describes, its files looked up below `folder`.
  CGraphicsSet(const CDescriptionNode& node, CDirectory* folder);
  ~CGraphicsSet();
  CGraphicsSet(const CGraphicsSet&) = delete;
  CGraphicsSet& operator=(const CGraphicsSet&) = delete;

  // The folder that value 0 of a "Graphics" or "GraphicsSet" node names below
  // `folder` (not searched deeper), or `folder` itself without a value 0. Null, with
  // one log line when there was a folder to look in, when it names none.
  static CDirectory* folderOf(const CDescriptionNode& node, CDirectory* folder);
  // The picture a node of class "DIBitmap", "PortableNG" or "Targa" describes, its
  // file found in `folder` (value 0, else the default name or the node's name with
  // the class's extension), its size read. Null for any other class and for a
  // picture whose size cannot be read.
  static CPicture* makeBitmap(const CDescriptionNode& node, CDirectory* folder, const char* defaultName);

  const char* getName() const { return mName; }
  bool hasName(const char* name) const;
  const CPtrList<CPicture>& getBitmaps() const { return mBitmaps; }
  const CPtrList<CIconFamily>& getIconFamilies() const { return mIconFamilies; }
  const CPtrList<CFont>& getFonts() const { return mFonts; }
  // The names the folder scan found, which its pictures' names point into.
  const CStringArray& getFileNames() const { return mFileNames; }

  // The set takes each and keeps its list sorted; false (nothing taken) for null or
  // when the list is full.
  bool addBitmap(CPicture* picture);
  bool addIconFamily(CIconFamily* family);
  bool addFont(CFont* font);

  // Exact names; `length` compares only that many characters of the text (the part
  // of a longer name before a dot). Null when nothing matches.
  CPicture* findBitmap(const char* name, size_t length) const;
  CPicture* findBitmap(const char* name) const;
  CIconFamily* findIconFamily(const char* name, size_t length) const;
  CIconFamily* findIconFamily(const char* name) const;
  CFont* findFont(const char* name, size_t length) const;
  CFont* findFont(const char* name) const;
  // "family.icon": the family by binary search, then the icon in it.
  CIcon* findIcon(const char* name) const;

 private:
  void scanBitmaps(CDirectory* folder);
  void addBitmapOrDelete(CPicture* picture);
  void addIconFamilyOrDelete(CIconFamily* family);
  void addFontOrDelete(CFont* font);

  const char* mName;
  // The three lists own their items.
  CPtrList<CPicture> mBitmaps;
  CPtrList<CIconFamily> mIconFamilies;
  CPtrList<CFont> mFonts;
  CStringArray mFileNames;
};
