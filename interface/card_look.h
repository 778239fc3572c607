// The look of a character card ("CharacterCard"): the icon "Normal", or "Selected"
// while the card is selected, of the icon family its "Background" key names,
// centred in the card. It always counts as transparent; a copy keeps the family.
#pragma once

#include "ui/look.h"

class CIconFamily;

class CCardLook : public CLook {
 public:
  CCardLook(const char* name, const char* baseName) : CLook(name, baseName) { mTransparent = true; }
  CCardLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) { mTransparent = true; }
  CCardLook(const CCardLook& other) = default;

  // The look's keys, then "Background".
  bool loadProperty(const CDescriptionNode& node) override;
  void onLoaded(const CDescriptionNode& node) override;
  void draw(const CControl& control) override;

  CIconFamily* background() const { return mBackground; }

 private:
  CIconFamily* mBackground = nullptr;
};
