// Object kinds: the named factories through which the "Objects" library makes its
// templates. An "Objects" child's class names its kind; the World registers, in
// this order:
//   "Item" CItemObjectTemplate (1), "Equipment" CEquipmentObjectTemplate (2),
//   "Large" CLargeObjectTemplate (3), "Fixed" CFixedObjectTemplate (4),
//   "Wall" CWallObjectTemplate (5), "Sign" CSignObjectTemplate (4, sign objects).
// The base factory makes a plain object template of kind 0.
//
// Character classes: the named factories of the world characters, registered in
// this order: "Apprentice", "Master", "NPC", "Traveller". A character's class name
// is its factory's name.
#pragma once

#include <cstring>

#include "core/object_list.h"
#include "core/strings.h"

class CCharacter;
class CDescriptionNode;
class CObjectTemplate;

// ---- CObjectKindFactory ----

class CObjectKindFactory {
 public:
  // The name is a constant text and is not copied.
  explicit CObjectKindFactory(const char* name) : mName(name) {}
  virtual ~CObjectKindFactory() = default;
  CObjectKindFactory(const CObjectKindFactory&) = delete;
  CObjectKindFactory& operator=(const CObjectKindFactory&) = delete;

  const char* name() const { return mName; }
  // A new template of the kind, owned by the caller; null when out of memory.
  virtual CObjectTemplate* create(const CDescriptionNode& node);

 private:
  const char* mName;
};

// The six kinds in their registration order, appended to the list.
void registerObjectKinds(CObjectList<CObjectKindFactory>& kinds);

// ---- CClassFactory ----

class CClassFactory {
 public:
  // The name is a constant text and is not copied.
  explicit CClassFactory(const char* name) : mName(name) {}
  virtual ~CClassFactory() = default;
  CClassFactory(const CClassFactory&) = delete;
  CClassFactory& operator=(const CClassFactory&) = delete;

  const char* name() const { return mName; }
  // A new character of the class, named by the factory's name; owned by the caller,
  // null when out of memory.
  virtual CCharacter* create() = 0;

 private:
  const char* mName;
};

// The four classes in their registration order, appended to the list.
void registerCharacterClasses(CObjectList<CClassFactory>& classes);

// ---- CFactoryList<T> ----

// An owning list of named factories.
template <class T>
class CFactoryList : public CObjectList<T> {
 public:
  CFactoryList() : CObjectList<T>(true) {}

  // The first factory whose name is the very pointer or equal by strcmp; null for
  // a null name or none.
  T* findByName(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < this->getCount(); ++i) {
      T* item = this->at(i);
      if (namesEqual(item->name(), name)) return item;
    }
    return nullptr;
  }
};
