// The designer's new character and edit sign dialogs, both modal common dialogs
// built only with the setting "System", each one instance through its global.
//
// The new character dialog makes a character of one of the World's character
// classes from an alias (its identifier name, which may stay empty), a name (its
// display name, which may not), a level and the chosen model, race and job. The
// character rollout resets it and opens it; the design menu opens it with a model.
// Its combo boxes are filled whenever the area form shows with "System" (the
// handler "fillTemplates"). Accepted, the World makes the character outside every
// area and it becomes the area form's current character; when the game refuses it,
// a message box says so and the dialog stays open with what was typed.
//
// The edit sign dialog changes the text of a sign object as typed, not trimmed; an
// empty text leaves the sign without one.
//
// A part the layout lacks is logged at load and what needs it does nothing.
//
// Sections: ---- CNewCharacterDialog ----, ---- CEditSignDialog ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/common_dialog.h"

class CCellPos;
class CCheckBox;
class CClassFactory;
class CComboBox;
class CEditBox;
class CJobTemplate;
class CModelTemplate;
class CRaceTemplate;
class CSignObject;

// ---- CNewCharacterDialog ----

class CNewCharacterDialog : public CCommonDialog {
 public:
  static constexpr const char* kAliasCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

  explicit CNewCharacterDialog(const CDescriptionNode& node);
  ~CNewCharacterDialog() override;

  // The dialog's load, the parts, the alias filter, "CheckData" on both names'
  // "Change", the first class chosen.
  void load(const CDescriptionNode& node) override;
  // The common dialog's show, then the focus to the alias and the data check.
  void onShow() override;
  // Makes the character; closes only when the World has it.
  void accept() override;

  // The classes, models, races and jobs of the World afresh, in library order, and
  // the first entry of each combo box chosen.
  void fillTemplates();
  // An empty alias and the name "Unnamed".
  void reset();
  // Reset, the model's entry chosen (the choice stays when no entry carries it),
  // then opened. The cell is the design menu's and is not used.
  void openWithModel(CModelTemplate* model, const CCellPos& cell);
  // Alias and name taken trimmed; accept is enabled exactly when the name is not empty.
  void CheckData();

  const CString& alias() const { return mAlias; }
  const CString& name() const { return mName; }
  // The decimal value that "LevelEdit" begins with: 0 when it does not begin with a
  // digit, 255 at most.
  uint8_t level() const;

 private:
  CClassFactory* chosenClass() const;
  CModelTemplate* chosenModel() const;
  CRaceTemplate* chosenRace() const;
  CJobTemplate* chosenJob() const;

  CEditBox* mAliasEdit = nullptr;
  CEditBox* mNameEdit = nullptr;
  CEditBox* mLevelEdit = nullptr;
  CComboBox* mModelCombo = nullptr;
  CComboBox* mColorCombo = nullptr;
  CComboBox* mClassCombo = nullptr;
  CComboBox* mRaceCombo = nullptr;
  CComboBox* mJobCombo = nullptr;
  CCheckBox* mCardCheck = nullptr;
  CString mAlias;
  CString mName;
  // What entry i of each combo box carries.
  CPtrList<CClassFactory> mClasses;
  CPtrList<CModelTemplate> mModels;
  CPtrList<CRaceTemplate> mRaces;
  CPtrList<CJobTemplate> mJobs;
};

extern CNewCharacterDialog* gNewCharacterDialog;

// ---- CEditSignDialog ----

class CEditSignDialog : public CCommonDialog {
 public:
  explicit CEditSignDialog(const CDescriptionNode& node);
  ~CEditSignDialog() override;

  void load(const CDescriptionNode& node) override;
  // The sign's text into "SignEdit", then opened; returns once it closed.
  void open(CSignObject* sign);
  // The sign takes the text as typed, then the dialog closes.
  void accept() override;

  CSignObject* sign() const { return mSign; }

 private:
  CEditBox* mSignEdit = nullptr;
  CSignObject* mSign = nullptr;
};

extern CEditSignDialog* gEditSignDialog;
