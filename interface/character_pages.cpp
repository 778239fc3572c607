// The character view's inventory, equipment and skill pages.
//
// Sections: ---- CInventoryPage ----, ---- CEquipmentPage ----, ---- CSkillPage ----
#include "core/log.h"
#include "interface/area_form.h"
#include "interface/character_view.h"
#include "interface/hud_notes.h"
#include "interface/info_dialog.h"
#include "interface/item_slot.h"
#include "interface/slot_blocks.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "world/character.h"
#include "world/equipment_links.h"
#include "world/game_requests.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/race_template.h"
#include "world/skill_template.h"
#include "world/slot_template.h"
#include "world/world_object.h"
#include "world/world_service.h"

// Each points to the page of its kind built last, or is null. A destructor clears the pointer only
// while it still names the dying page, so a newer page keeps its own.
CInventoryPage* gInventoryPage = nullptr;
CEquipmentPage* gEquipmentPage = nullptr;
CSkillPage* gSkillPage = nullptr;

// ---- CInventoryPage ----

CInventoryPage::CInventoryPage(CPageControl* pageControl, const CDescriptionNode& node)
    : CCharacterPage(pageControl, node), mSelection([this](CSelectable* member) { selectionChanged(member); }) {
  gInventoryPage = this;
  addHandler(CMethodHandler::bind<&CInventoryPage::UpdateData>("UpdateData", this));
  addHandler(CMethodHandler::bind<&CInventoryPage::ShowDetails>("ShowDetails", this));
}

CInventoryPage::~CInventoryPage() {
  if (gInventoryPage == this) gInventoryPage = nullptr;
  // The slots die with the page's children, after the link: they leave it first,
  // quietly, since the controls a change would update go with them.
  mSelection.forget(mSelection.getCurrent());
  for (int i = 0; i < mSlots.getCount(); ++i) mSlots.at(i)->setLink(nullptr);
}

void CInventoryPage::load(const CDescriptionNode& node) {
  CCharacterPage::load(node);
  mInventoryBar = partAs<CInventoryBar>("InventoryBar");
  mInventoryFrame = partAs<CFrame>("InventoryFrame");
  mPicture = partAs<CImage>("Picture");
  mObjectInfo = part("ObjectInfo");
  mNameLabel = partAs<CLabel>("NameLabel");
  mCommentLabel = partAs<CLabel>("CommentLabel");
  mStatsBrief = partAs<CStatsBrief>("StatsBrief");
  setShown(mObjectInfo, false);
}

// The selection and the slot list are emptied before deleteSlotBlocks, since both hold pointers to
// slots that go with the blocks. The frame then stays hidden until UpdateData has filled the new
// grid.
void CInventoryPage::onCharacterChanged() {
  mSelection.select(nullptr);
  mSlots.removeAll();
  if (!mInventoryFrame) return;
  mInventoryFrame->hide();
  deleteSlotBlocks(mInventoryFrame);
  // No character means capacity 0; the loop below uses mCharacter untested and so depends on that
  // leaving no slots in the list.
  int capacity = mCharacter ? mCharacter->inventory().capacity() : 0;
  sizeSlotBlocks(mInventoryFrame, "ObjectSlots", "ObjectSlot", capacity, mSlots);
  CHandler* update = findHandler("UpdateData");
  for (int i = 0; i < mSlots.getCount(); ++i) {
    auto* slot = dynamic_cast<CObjectSlot*>(mSlots.at(i));
    if (!slot) continue;
    slot->setLink(&mSelection);
    slot->setCollection(&mCharacter->inventory());
    slot->setCharacter(mCharacter);
    // The place number is the slot's index in mSlots, the same index by which UpdateData finds the
    // slot for an object's place.
    slot->setPlaceNumber(uint8_t(i));
    if (update) slot->connectDefault(update);
  }
}

void CInventoryPage::UpdateData() {
  if (!mCharacter) return;
  if (mInventoryBar) mInventoryBar->showCharacter(mCharacter);
  // All slots are emptied before one is filled, so an object that moved from place 2 to place 5
  // does not stay visible in 2 as well.
  for (int i = 0; i < mSlots.getCount(); ++i)
    if (auto* slot = dynamic_cast<CObjectSlot*>(mSlots.at(i))) {
      slot->setObject(nullptr);
      slot->setCount(1);
    }
  const CObjectCollection& inventory = mCharacter->inventory();
  for (int i = 0; i < inventory.getCount(); ++i) {
    uint8_t place = inventory.slotAt(i);
    // A stored inventory may hold more objects than places, or two in one place:
    // an object without a slot of its own stays out of the grid.
    auto* slot = place < mSlots.getCount() ? dynamic_cast<CObjectSlot*>(mSlots.at(place)) : nullptr;
    if (!slot) {
      logLine("InventoryPage: %s has no slot for place %d, left out of the grid", mCharacter->displayName().c_str(),
              int(place));
      continue;
    }
    slot->setObject(inventory.at(i));
  }
  setShown(mInventoryFrame, true);
  // The selected slot may now hold another object or none without the selection having changed, so
  // the details are refreshed by hand.
  selectionChanged(mSelection.getCurrent());
}

void CInventoryPage::ShowDetails() {
  auto* slot = dynamic_cast<CObjectSlot*>(mSelection.getCurrent());
  CInfoDialog::showItemInfo(slot ? slot->object() : nullptr);
}

// A slot without an object counts as no selection: the stats get a null preview and the details
// are hidden.
void CInventoryPage::selectionChanged(CSelectable* member) {
  auto* slot = dynamic_cast<CObjectSlot*>(member);
  CWorldObject* object = slot ? slot->object() : nullptr;
  if (mStatsBrief) mStatsBrief->preview(object);
  if (!object) {
    setShown(mObjectInfo, false);
    return;
  }
  const CObjectTemplate* shape = object->objectTemplate();
  if (mPicture) mPicture->setPicture(shape ? shape->picture() : nullptr);
  // If the request does not execute, the labels are emptied and do not keep the texts of the
  // object selected before.
  if (auto* request = createGameRequest<CGameItemInfoRequest>()) {
    *request->itemId() = object->id();
    bool known = request->execute();
    // The texts belong to the request: the labels keep copies.
    if (mNameLabel) mNameLabel->format("%s", known && request->itemName() ? request->itemName() : "");
    if (mCommentLabel) mCommentLabel->format("%s", known && request->comments() ? request->comments() : "");
    delete request;
  }
  setShown(mObjectInfo, true);
}

// ---- CEquipmentPage ----

CEquipmentPage::CEquipmentPage(CPageControl* pageControl, const CDescriptionNode& node)
    : CCharacterPage(pageControl, node) {
  gEquipmentPage = this;
  addHandler(CMethodHandler::bind<&CEquipmentPage::EquipAll>("EquipAll", this));
  addHandler(CMethodHandler::bind<&CEquipmentPage::UnequipAll>("UnequipAll", this));
}

CEquipmentPage::~CEquipmentPage() {
  if (gEquipmentPage == this) gEquipmentPage = nullptr;
  // mSelection is a member of this class and is destroyed before the base class takes down the
  // slots, so no slot may still be linked to it by then.
  mSelection.forget(mSelection.getCurrent());
  for (int i = 0; i < mSlots.getCount(); ++i) mSlots.at(i)->setLink(nullptr);
}

void CEquipmentPage::load(const CDescriptionNode& node) {
  CCharacterPage::load(node);
  mEquipmentFrame = partAs<CFrame>("EquipmentFrame");
  mStatsBrief = partAs<CStatsBrief>("StatsBrief");
}

// The race decides the slots: its layout is loaded afresh into the frame and the "ObjectSlot"
// controls in it are collected. With no character or no race the frame stays empty, and UpdateData
// then finds no slots to fill.
void CEquipmentPage::onCharacterChanged() {
  mSelection.select(nullptr);
  mSlots.removeAll();
  if (!mEquipmentFrame) return;
  mEquipmentFrame->deleteChildren();
  CRaceTemplate* race = mCharacter ? mCharacter->race() : nullptr;
  if (!race) return;
  if (const CDescriptionNode* layout = race->equipmentLayout()) {
    mEquipmentFrame->loadContent(*layout);
    mEquipmentFrame->relayout(nullptr);
  }
  mEquipmentFrame->collectDescendants(mSlots, "ObjectSlot", true);
  for (int i = 0; i < mSlots.getCount(); ++i) {
    auto* slot = dynamic_cast<CObjectSlot*>(mSlots.at(i));
    if (!slot) continue;
    slot->setLink(&mSelection);
    slot->setCharacter(mCharacter);
    // A slot the layout draws is enabled only if its place is among the race's own slots; one with
    // no place stays disabled.
    slot->setEnabled(slot->equipmentPlace() && race->slots().indexOf(slot->equipmentPlace()) >= 0);
  }
}

void CEquipmentPage::UpdateData() {
  if (!mCharacter) return;
  for (int i = 0; i < mSlots.getCount(); ++i) {
    auto* slot = dynamic_cast<CObjectSlot*>(mSlots.at(i));
    if (!slot) continue;
    // No link for the place means that nothing is equipped there, and the slot is emptied.
    CEquipmentLink* link = mCharacter->equipment().findBySlot(slot->equipmentPlace());
    slot->setObject(link ? link->object() : nullptr);
  }
  if (mStatsBrief) mStatsBrief->preview(nullptr);
}

void CEquipmentPage::EquipAll() {
  if (!mCharacter) return;
  mCharacter->equipAll();
  // The slots keep the objects set at the last update, so the links are read again after the
  // change.
  UpdateData();
}

void CEquipmentPage::UnequipAll() {
  if (!mCharacter) return;
  mCharacter->unequipAll();
  UpdateData();
}

// ---- CSkillPage ----

const char* const CSkillPage::kCategoryNames[kCategoryCount] = {"Attack", "Magic", "Summon", "Weapon", "Improve"};
// WEAPONATTACK, BASICMAGIC, SUMMON, WEAPON, IMPROVEMENT.
const int16_t CSkillPage::kCategoryKinds[kCategoryCount] = {3, 0, 1, 2, 4};

namespace {

// Requests use the game's skill names and the World its own, so the name is translated before the
// lookup. The result is null for a null name or without a World, and UpdateData skips such skills.
CSkillTemplate* knownSkill(const char* gameName) {
  return gWorldService && gameName ? gWorldService->findSkill(gWorldService->fromGameName(gameName)) : nullptr;
}

}  // namespace

CSkillPage::CSkillPage(CPageControl* pageControl, const CDescriptionNode& node)
    : CCharacterPage(pageControl, node), mSelection([this](CSelectable* member) { selectionChanged(member); }) {
  gSkillPage = this;
  addHandler(CMethodHandler::bind<&CSkillPage::RaiseSkill>("RaiseSkill", this));
  addHandler(CMethodHandler::bind<&CSkillPage::ShowDetails>("ShowDetails", this));
}

CSkillPage::~CSkillPage() {
  if (gSkillPage == this) gSkillPage = nullptr;
  mSelection.forget(mSelection.getCurrent());
  for (int i = 0; i < mSkillSlots.getCount(); ++i) mSkillSlots.at(i)->setLink(nullptr);
}

void CSkillPage::load(const CDescriptionNode& node) {
  CCharacterPage::load(node);
  // A category the layout lacks stays null and UpdateData passes it over: its skills get no slot,
  // though mKnown still lists them.
  for (int i = 0; i < kCategoryCount; ++i) mCategories[i] = partAs<CFrame>(kCategoryNames[i]);
  mEmpty = part("Empty");
  mPicture = partAs<CImage>("Picture");
  mSkillInfo = part("SkillInfo");
  mNameLabel = partAs<CLabel>("NameLabel");
  mKnowledgeLabel = partAs<CLabel>("KnowledgeLabel");
  mCommentLabel = partAs<CLabel>("CommentLabel");
  mPlusButton = part("PlusButton");
  mPractFrame = part("PractFrame");
  mPractLabel = partAs<CLabel>("PractLabel");
  mDisabledLabel = partAs<CLabel>("DisabledLabel");
  if (CHandler* raise = findHandler("RaiseSkill"))
    if (mPlusButton) mPlusButton->connectDefault(raise);
  setShown(mSkillInfo, false);
}

// The order matters. The selected skill is noted first; the selection and the slot list are
// cleared before slot blocks are deleted; and mKnown is filled before a slot is selected again,
// because selectionChanged reads the levels from it.
void CSkillPage::UpdateData() {
  if (!mCharacter) return;
  mCharacter->refreshSkills();
  // The selection is found again by its skill below; the slots it pointed at go.
  CSkillTemplate* selected = selectedSlot() ? selectedSlot()->skill() : nullptr;
  mSelection.select(nullptr);
  mSkillSlots.removeAll();
  mKnown.clear();

  auto* request = createGameRequest<CGameSkillListRequest>();
  if (!request) return;
  *request->characterId() = mCharacter->id();
  // A request that does not execute leaves the page as it was.
  if (!request->execute()) {
    delete request;
    return;
  }
  int16_t count = request->skillCount();
  for (int16_t i = 0; i < count; ++i)
    if (CSkillTemplate* skill = knownSkill(request->skillName(i)))
      mKnown.push_back({skill, request->skillLevel(i), request->levelAfterPractice(i)});

  // One pass per category: index 0, "Attack", takes the skills whose kind is 3. The frame is
  // hidden at the start and shown again only by a known skill of its kind, so an empty category
  // stays hidden.
  for (int c = 0; c < kCategoryCount; ++c) {
    CFrame* frame = mCategories[c];
    if (!frame) continue;
    frame->hide();
    deleteSlotBlocks(frame);
    CPtrList<CControl> slots;
    frame->collectDescendants(slots, "SkillSlot", true);
    int taken = 0;
    for (int16_t i = 0; i < count; ++i) {
      if (request->skillKind(i) != kCategoryKinds[c]) continue;
      CSkillTemplate* skill = knownSkill(request->skillName(i));
      if (!skill) continue;
      frame->show();
      // Slots already in the frame are used first. With 2 there and 3 skills to show, the third
      // skill finds taken at 2 and asks for one more block; if none can be added, the rest of the
      // category is left out.
      if (taken >= slots.getCount() && !addSlotBlock(frame, "SkillSlots", "SkillSlot", slots)) break;
      auto* slot = dynamic_cast<CSkillSlot*>(slots.at(taken));
      if (!slot) break;
      slot->setLink(&mSelection);
      slot->setCharacter(mCharacter);
      slot->setSkill(skill);
      slot->setCount(uint16_t(request->skillLevel(i)));
      slot->show();
      mSkillSlots.add(slot);
      ++taken;
    }
    // There can be more slots than skills; those past the last skill used are hidden.
    for (int i = taken; i < slots.getCount(); ++i) slots.at(i)->hide();
  }
  bool any = false;
  for (CFrame* frame : mCategories) any = any || (frame && frame->isShowing(false));
  setShown(mEmpty, !any);

  mPracticePoints = request->practicePoints();
  setShown(mPlusButton, mPracticePoints > 0);
  setShown(mPractFrame, mPracticePoints > 0);
  if (mPractLabel) mPractLabel->format(nullptr, int32_t(mPracticePoints));
  delete request;

  setShown(mSkillInfo, false);
  for (int i = 0; i < mSkillSlots.getCount() && selected; ++i)
    if (mSkillSlots.at(i)->skill() == selected) {
      mSkillSlots.at(i)->select();
      return;
    }
  // Reached when nothing was selected before or the skill has no slot now. With no selection this
  // hides the plus button again, so practice points alone do not keep it on the page.
  selectionChanged(mSelection.getCurrent());
}

CSkillSlot* CSkillPage::selectedSlot() const { return dynamic_cast<CSkillSlot*>(mSelection.getCurrent()); }

void CSkillPage::ShowDetails() {
  CSkillSlot* slot = selectedSlot();
  CSkillTemplate* skill = slot ? slot->skill() : nullptr;
  if (!skill) return;
  auto* request = createGameRequest<CGameSkillDescriptionRequest>();
  if (!request) return;
  *request->skillName() = gWorldService ? gWorldService->toGameName(skill->name()) : skill->name();
  // The dialog is given the text before the request that holds it is deleted.
  if (request->execute()) CInfoDialog::showInfo("Skill Info", request->descriptionText(), nullptr);
  delete request;
}

// Runs as the selection's callback and is also called directly by UpdateData, when no slot was
// selected again.
void CSkillPage::selectionChanged(CSelectable* member) {
  auto* slot = dynamic_cast<CSkillSlot*>(member);
  CSkillTemplate* skill = slot ? slot->skill() : nullptr;
  if (!skill) {
    setShown(mSkillInfo, false);
    setShown(mPlusButton, false);
    setShown(mDisabledLabel, false);
    return;
  }
  if (mPicture) mPicture->setPicture(skill->picture());
  if (mNameLabel) mNameLabel->setCaption(skill->displayName());
  // The second number is the gain from practice: level 40 with 43 after practice gives 40 and 3
  // and enables the plus button, while 43 with 43 gives a gain of 0 and disables it.
  for (const Known& known : mKnown) {
    if (known.skill != skill) continue;
    if (mKnowledgeLabel) mKnowledgeLabel->format(nullptr, int32_t(known.level), int32_t(known.raised - known.level));
    enable(mPlusButton, known.raised > known.level);
    break;
  }
  if (mCommentLabel) mCommentLabel->setCaption(skill->comment());
  setShown(mSkillInfo, true);
  // Two separate conditions govern the button: it is visible while practice points remain, and the
  // loop above enables it only if practice would raise this skill.
  setShown(mPlusButton, mPracticePoints > 0);
  auto* request = createGameRequest<CGameSkillUsabilityRequest>();
  if (!request) return;
  *request->characterId() = mCharacter ? mCharacter->id() : CUniqueId();
  *request->skillName() = gWorldService ? gWorldService->toGameName(skill->name()) : skill->name();
  // Only a clear refusal marks the skill as disabled: if the request does not execute, usable is
  // true and the request's own answer is not read.
  bool usable = !request->execute() || request->usable();
  if (mDisabledLabel) {
    if (!usable) mDisabledLabel->format(nullptr, request->failureText() ? request->failureText() : "");
    setShown(mDisabledLabel, !usable);
  }
  delete request;
}

// UpdateData deletes slot blocks, so the local slot must not be used after that call. With a skill
// selected, the form's actions are refreshed whether or not the raise went through.
void CSkillPage::RaiseSkill() {
  CSkillSlot* slot = selectedSlot();
  if (!slot || !slot->skill() || !mCharacter) return;
  auto* request = createGameRequest<CGameRaiseStatRequest>();
  if (request) {
    *request->characterId() = mCharacter->id();
    *request->mode() = 1;
    *request->skillName() = gWorldService ? gWorldService->toGameName(slot->skill()->name()) : slot->skill()->name();
    // UpdateData keeps the slot that shows the same skill selected.
    if (request->execute()) UpdateData();
    delete request;
  }
  if (gAreaForm) gAreaForm->refreshActions();
}
