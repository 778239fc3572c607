// The speech panel ("Narration"): what a character says, above its head in the
// area view, with the speaker's "Normal" portrait and, for a speech with options,
// one button per option in the bottom frame. It is the World's speech panel
// (CWorldSpeech): the speaker owns it, places it with showAt whenever it moves and
// deletes it with its next speech or its own end.
//
// Layouts: "Narration" is the panel's content, with the children "Portrait" (an
// image), "TextLabel", "BottomFrame" and "OptionFrame" and the sizes "MinExtent",
// "MaxExtent" and "Portrait"; "NarrationOption" is loaded into the option frame
// once per option and holds a button connected to "OnSelectOption". Buttons are
// collected depth first and show the options in reverse order of collection, so
// the one collected last reads the first option; a button left without an option
// (a layout that adds more than one) is hidden. A missing child is logged once
// and what needs it is left out.
//
// Closing: an option chosen, a tap on the panel outside its buttons, or the timer
// (50 ms a character, at least 5000 ms). The first two happen inside the pen or
// the signal that hit the panel, so the panel lets go of its speaker at once and
// deletes itself once that input is done (CUIManager::deleteAfterEvent).
//
// Sections: ---- CNarrationDialog ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/frame.h"
#include "world/game_interface.h"

class CButton;
class CCharacter;
class CImage;
class CLabel;

// ---- CNarrationDialog ----

class CNarrationDialog : public CFrame, public CWorldSpeech {
 public:
  static constexpr uint32_t kLeastPeriod = 5000;
  static constexpr uint32_t kPeriodPerCharacter = 50;

  // A child of the area view, which must exist; `options` holds one option a line
  // and may be null.
  CNarrationDialog(CCharacter* speaker, const char* text, const char* options);
  ~CNarrationDialog() override;

  // Centred above the point (the view's coordinates) and kept inside the view;
  // hidden while the point lies outside it.
  void showAt(const CPoint& point) override;
  void onTimer() override;
  // A pen down that no child takes closes the panel; true either way.
  bool penDown(const CPenEvent& event) override;

  // ---- handlers ----
  // Posts etUINarrationOption with the button's option and closes the panel.
  void OnSelectOption(void* sender);

  CCharacter* speaker() const { return mSpeaker; }
  const CString& text() const { return mText; }
  const CStringArray& options() const { return mOptions; }
  const CPtrList<CControl>& optionButtons() const { return mButtons; }
  CImage* portrait() const { return mPortrait; }
  CLabel* textLabel() const { return mTextLabel; }
  CFrame* bottomFrame() const { return mBottomFrame; }
  CFrame* optionFrame() const { return mOptionFrame; }
  // The option index a button stands for; -1 for none of them.
  int32_t optionIndexOf(const CControl* button) const;

 private:
  void buildOptions(const char* options);
  void fitSize(const CDescriptionNode& node);
  // The speaker forgets the panel now; the panel goes once the input is done.
  void close();

  CCharacter* mSpeaker = nullptr;
  CString mText;
  CStringArray mOptions;
  CPtrList<CControl> mButtons;  // children of the option frame
  CImage* mPortrait = nullptr;
  CLabel* mTextLabel = nullptr;
  CFrame* mBottomFrame = nullptr;
  CFrame* mOptionFrame = nullptr;
  uint8_t mClosing = 0;
};
