// Materials: what items are made of, with resists in the order of the damage types
// and the modifiers of DEF, MDEF, ATK and MATK. A material is its position in the
// registry (an int16); material 0 is the default. Names compare exactly.
//
// "world/materials.lst": records "#Material" NAME, then keys (any case) up to
// "#End": Resists with 18 integers, DFMod with 4; other tokens are skipped. A record
// the file ends inside is not added; "$" between records ends the file.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"
#include "rules/rule_names.h"

class CTokenReader;

// ---- CMaterial ----

class CMaterial {
 public:
  static constexpr int kNameSize = 32;

  // The name is cut to 31 bytes.
  explicit CMaterial(const char* name);

  const char* name() const { return mName; }
  const int16_t* resists() const { return mResists; }
  int16_t* resists() { return mResists; }
  // DEF, MDEF, ATK, MATK.
  const int16_t* defenceModifiers() const { return mDefenceModifiers; }
  int16_t* defenceModifiers() { return mDefenceModifiers; }

 private:
  char mName[kNameSize];
  int16_t mResists[kDamageTypeCount] = {};
  int16_t mDefenceModifiers[kCombatValueCount] = {};
};

using CMaterialRegistry = COwningPtrList<CMaterial>;

// The registry of the game's data, owning its entries, in file order.
extern CMaterialRegistry gMaterials;

void loadMaterials(const char* path);
// The position of the material of exactly that name in gMaterials; -1 at once for an
// empty registry, else -1 with the lines "Unknown material:" and the name.
int16_t findMaterial(const char* name);

// ---- CMaterialValueList ----

// The MATERIALS of a race or class: a negative value forbids equipping that material,
// a positive one prefers it.
class CMaterialValueList {
 public:
  CMaterialValueList() = default;
  ~CMaterialValueList();
  CMaterialValueList(const CMaterialValueList&) = delete;
  CMaterialValueList& operator=(const CMaterialValueList&) = delete;

  // Pairs of a material name and an integer up to "~"; a pair of an unknown material
  // is left out. Starts anew.
  bool read(CTokenReader& reader);
  // The value of the first entry for the material; 0 when there is none.
  int8_t valueOf(int16_t material) const;

  int8_t count() const { return mCount; }
  int16_t materialAt(int32_t index) const { return index >= 0 && index < mCount ? mMaterials[index] : -1; }
  int8_t valueAt(int32_t index) const { return index >= 0 && index < mCount ? mValues[index] : 0; }

 private:
  int16_t* mMaterials = nullptr;
  int8_t* mValues = nullptr;
  int8_t mCount = 0;
};
