// Sections: ---- helpers ----, ---- CNewCharacterDialog ----, ---- CEditSignDialog ----
#include "designer/character_dialogs.h"

#include "interface/area_form.h"
#include "media/color.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/message_box.h"
#include "ui/signal.h"
#include "world/character.h"
#include "world/job_template.h"
#include "world/model_template.h"
#include "world/race_template.h"
#include "world/template_factories.h"
#include "world/world_object.h"
#include "world/world_service.h"

// Turns typed and chosen values into a new character or a changed sign. load() finds the parts by
// name and the other methods put up with a null part. Each combo box that is filled here has a
// parallel pointer list: an entry's data is the index into that list, fillTemplates() rebuilds
// both together, and the chosen methods read the pointer back. The typed names reach accept()
// through CheckData(), which keeps them trimmed in mAlias and mName.
CNewCharacterDialog* gNewCharacterDialog = nullptr;
CEditSignDialog* gEditSignDialog = nullptr;

namespace {

// ---- helpers ----

constexpr const char* kUnnamed = "Unnamed";

CDropDownList* listOf(CComboBox* combo) { return combo ? combo->getList() : nullptr; }

void chooseFirst(CComboBox* combo) {
  if (CDropDownList* list = listOf(combo)) list->selectFirst();
}

// What the chosen entry carries, by its data as an index into `carried`.
template <class T>
T* chosenOf(CComboBox* combo, const CPtrList<T>& carried) {
  CDropDownList* list = listOf(combo);
  CDropDownItem* item = list ? list->getSelected() : nullptr;
  // With nothing chosen the index is -1, which the range test turns into null, as it does with
  // data past the end of the list. With three carried templates only 0, 1 and 2 give a pointer.
  const int32_t index = item ? item->getData() : -1;
  return index >= 0 && index < carried.getCount() ? carried.at(index) : nullptr;
}

// The combo box's entries replaced by one per template of the library, each
// captioned with the template's display name.
template <class T, class Library>
void fillWith(CComboBox* combo, CPtrList<T>& carried, const Library& library) {
  // Emptied before the test for the list, so a missing combo box leaves `carried` empty instead of
  // full of pointers from an earlier fill.
  carried.removeAll();
  CDropDownList* list = listOf(combo);
  if (!list) return;
  list->clearItems();
  for (int i = 0; i < library.getCount(); ++i) {
    carried.add(library.at(i));
    // The data must be the template's index in `carried`, because chosenOf() looks it up there and
    // does not ask for the entry's position in the list.
    list->addItem(library.at(i)->displayName(), nullptr, int32_t(i));
  }
}

// Only the copy is trimmed; the edit box keeps the text as typed.
CString trimmedText(const CEditBox* edit) {
  CString text(edit ? edit->getText().c_str() : nullptr);
  text.trim();
  return text;
}

}  // namespace

// ---- CNewCharacterDialog ----

CNewCharacterDialog::CNewCharacterDialog(const CDescriptionNode& node) : CCommonDialog(node) {
  gNewCharacterDialog = this;
  // Registered in the constructor because load() already looks "CheckData" up to connect it to the
  // edits.
  addHandler(CMethodHandler::bind<&CNewCharacterDialog::CheckData>("CheckData", this));
  addHandler(CMethodHandler::bind<&CNewCharacterDialog::fillTemplates>("fillTemplates", this));
}

CNewCharacterDialog::~CNewCharacterDialog() {
  // Cleared only while it still points here, so destroying an older dialog does not wipe out a
  // newer one that has taken over the global.
  if (gNewCharacterDialog == this) gNewCharacterDialog = nullptr;
}

void CNewCharacterDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  const char* layout = "NewCharacterDialog";
  mAliasEdit = findPartAs<CEditBox>("AliasEdit", layout);
  mNameEdit = findPartAs<CEditBox>("NameEdit", layout);
  mLevelEdit = findPartAs<CEditBox>("LevelEdit", layout);
  mModelCombo = findPartAs<CComboBox>("ModelCombo", layout);
  mColorCombo = findPartAs<CComboBox>("ColorCombo", layout);
  mClassCombo = findPartAs<CComboBox>("ClassCombo", layout);
  mRaceCombo = findPartAs<CComboBox>("RaceCombo", layout);
  mJobCombo = findPartAs<CComboBox>("JobCombo", layout);
  mCardCheck = findPartAs<CCheckBox>("CardCheck", layout);
  CHandler* check = findHandler("CheckData");
  if (mAliasEdit) {
    mAliasEdit->setFilter(kAliasCharacters);
    mAliasEdit->connect("Change", check);
  }
  if (mNameEdit) mNameEdit->connect("Change", check);
  chooseFirst(mClassCombo);
}

void CNewCharacterDialog::onShow() {
  CCommonDialog::onShow();
  if (mAliasEdit) getFocusLink().select(mAliasEdit);
  CheckData();
}

void CNewCharacterDialog::fillTemplates() {
  if (!gWorldService) return;
  mClasses.removeAll();
  if (CDropDownList* list = listOf(mClassCombo)) {
    list->clearItems();
    // Classes are captioned with name(), where fillWith() uses displayName(), hence a loop of
    // their own. The pairing of entry data and list index is the same.
    CFactoryList<CClassFactory>& classes = gWorldService->characterClasses();
    for (int i = 0; i < classes.getCount(); ++i) {
      mClasses.add(classes.at(i));
      list->addItem(classes.at(i)->name(), nullptr, int32_t(i));
    }
  }
  fillWith(mModelCombo, mModels, gWorldService->models());
  fillWith(mRaceCombo, mRaces, gWorldService->races());
  fillWith(mJobCombo, mJobs, gWorldService->jobs());
  // The refilled lists start again at their first entry. ColorCombo gets no entries here; only its
  // choice goes back to the first.
  for (CComboBox* combo : {mClassCombo, mModelCombo, mColorCombo, mRaceCombo, mJobCombo}) chooseFirst(combo);
}

// The level and the combo boxes stay as the last use left them.
void CNewCharacterDialog::reset() {
  if (mAliasEdit) mAliasEdit->clear();
  if (mNameEdit) mNameEdit->setText(kUnnamed);
}

void CNewCharacterDialog::openWithModel(CModelTemplate* model, const CCellPos& /*cell*/) {
  reset();
  // Two lookups: the model's index in mModels, then the entry whose data is that index. A model
  // added to the World since the last fillTemplates() is not found.
  const int index = mModels.indexOf(model);
  if (CDropDownList* list = listOf(mModelCombo); list && model && index >= 0)
    for (int i = 0; i < list->getItems().getCount(); ++i)
      if (list->getItems().at(i)->getData() == index) list->selectIndex(i);
  if (mAliasEdit) getFocusLink().select(mAliasEdit);
  CheckData();
  show();
}

void CNewCharacterDialog::CheckData() {
  mAlias = trimmedText(mAliasEdit);
  mName = trimmedText(mNameEdit);
  enable(getAcceptButton(), !mName.isEmpty());
}

uint8_t CNewCharacterDialog::level() const {
  const char* text = mLevelEdit ? mLevelEdit->getText().c_str() : nullptr;
  unsigned value = 0;
  // Stops at the first character that is not a digit: "12a" gives 12, while "300" goes 3, 30, 300
  // and returns 255. Returning as soon as 255 is passed also keeps a long row of digits from
  // overflowing `value`.
  for (; text && *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + unsigned(*text - '0');
    // More digits only make it larger; a level is at most 255.
    if (value > 255) return 255;
  }
  return uint8_t(value);
}

CClassFactory* CNewCharacterDialog::chosenClass() const { return chosenOf(mClassCombo, mClasses); }
CModelTemplate* CNewCharacterDialog::chosenModel() const { return chosenOf(mModelCombo, mModels); }
CRaceTemplate* CNewCharacterDialog::chosenRace() const { return chosenOf(mRaceCombo, mRaces); }
CJobTemplate* CNewCharacterDialog::chosenJob() const { return chosenOf(mJobCombo, mJobs); }

void CNewCharacterDialog::accept() {
  // Reads the edit boxes once more, so the record is built from their present text and not from
  // that of the last "Change".
  CheckData();
  // The button is disabled without a name; Enter must not get round that.
  if (mName.isEmpty()) return;
  CCharacterCreation record;
  // c_str() may be null here, as an empty alias is allowed; the record then gets an empty string
  // instead.
  record.identifierName = mAlias.c_str() ? mAlias.c_str() : "";
  record.displayName = mName.c_str();
  record.level = level();
  record.model = chosenModel();
  record.race = chosenRace();
  record.job = chosenJob();
  record.color.randomize();
  CCharacter* made = gWorldService ? gWorldService->createCharacter(chosenClass(), record) : nullptr;
  if (!made) {
    showMessageBox("Error", "Failed to create character.", nullptr, 0);
    return;
  }
  if (gAreaForm) gAreaForm->setCharacter(made);
  CCommonDialog::accept();
}

// ---- CEditSignDialog ----

CEditSignDialog::CEditSignDialog(const CDescriptionNode& node) : CCommonDialog(node) { gEditSignDialog = this; }

CEditSignDialog::~CEditSignDialog() {
  if (gEditSignDialog == this) gEditSignDialog = nullptr;
}

void CEditSignDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  mSignEdit = findPartAs<CEditBox>("SignEdit", "EditSignDialog");
}

// mSign is set only while show() runs, which is when accept() needs it, so no pointer to the sign
// is kept once the dialog has closed.
void CEditSignDialog::open(CSignObject* sign) {
  mSign = sign;
  if (mSignEdit) mSignEdit->setText(sign ? sign->text().c_str() : nullptr);
  show();
  // The dialog is modal: it has closed by now.
  mSign = nullptr;
}

void CEditSignDialog::accept() {
  if (mSign && mSignEdit) mSign->setText(mSignEdit->getText().c_str());
  CCommonDialog::accept();
}
