// The character view, the page base and the status and affect pages; the
// inventory, equipment and skill pages are in character_pages.cpp.
//
// Sections: ---- CCharacterView ----, ---- CCharacterPage ----, ---- CStatusPage ----,
// ---- CAffectPage ----
#include "interface/character_view.h"

#include <cstdlib>

#include "core/description_registry.h"
#include "core/log.h"
#include "interface/item_slot.h"
#include "interface/slot_blocks.h"
#include "media/color.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "world/affect_template.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/job_template.h"
#include "world/race_template.h"
#include "world/resist_template.h"
#include "world/world_service.h"

// This pointer and the two below follow whichever object was constructed last; they do not own it.
CCharacterView* gCharacterView = nullptr;
CStatusPage* gStatusPage = nullptr;
CAffectPage* gAffectPage = nullptr;

namespace {

constexpr const char* kViewLayout = "CharacterView";

// The game's name of a World template's name; the name itself without a World.
const char* gameName(const char* worldName) {
  return gWorldService && worldName ? gWorldService->toGameName(worldName) : worldName;
}

const char* worldName(const char* gameName) {
  // The reverse of gameName, for names that come from a game request. showAffects uses both
  // directions: it turns the game's affect name into a World name to find the template, then turns
  // the template's name back to ask the game for its information.
  return gWorldService && gameName ? gWorldService->fromGameName(gameName) : gameName;
}

template <class Page>
void addPage(CPageControl* control, const char* name) {
  // Without the named node the page is still built from the registry's default node, so its tab
  // exists and the page order holds. Without a registry there is no node to build from and no page
  // is added.
  const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode(name) : nullptr;
  if (!node) {
    logLine("%s: no layout %s, its page left empty", kViewLayout, name);
    if (!gDescriptionRegistry) return;
    node = gDescriptionRegistry->findNodeOrDefault(name);
  }
  if (auto* page = new Page(control, *node)) page->load(*node);
}

}  // namespace

// ---- CCharacterView ----

CCharacterView::CCharacterView(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  gCharacterView = this;
}

CCharacterView::~CCharacterView() {
  // The test keeps the pointer of a newer view: if a second view is built before the first is
  // destroyed, the first must not clear what the second has set.
  if (gCharacterView == this) gCharacterView = nullptr;
}

void CCharacterView::load(const CDescriptionNode& node) {
  CFrame::load(node);
  // The page control is a part of this layout, so it can be looked up only after loadFrom has run.
  loadFrom(kViewLayout);
  mPageControl = dynamic_cast<CPageControl*>(findPart("PageControl", kViewLayout));
  if (mPageControl) {
    addPage<CStatusPage>(mPageControl, "StatusPage");
    addPage<CAffectPage>(mPageControl, "AffectPage");
    addPage<CInventoryPage>(mPageControl, "InventoryPage");
    addPage<CEquipmentPage>(mPageControl, "EquipmentPage");
    addPage<CSkillPage>(mPageControl, "SkillPage");
    mPageControl->showFirstPage();
  }
  realign();
}

void CCharacterView::setCharacter(CCharacter* character) {
  // A repeated character skips the page loop but still reaches the re-read and show() below, so
  // calling this again with the same pointer updates the shown page and brings up the view.
  if (character != mCharacter) {
    mCharacter = character;
    if (mPageControl)
      for (int i = 0; i < mPageControl->getPages().getCount(); ++i)
        if (auto* page = dynamic_cast<CCharacterPage*>(mPageControl->getPages().at(i))) page->setCharacter(character);
  }
  if (auto* shown = dynamic_cast<CCharacterPage*>(mPageControl ? mPageControl->getActivePage() : nullptr))
    shown->UpdateData();
  show();
}

void CCharacterView::refresh() {
  // A hidden view skips the game requests its page would make; setCharacter re-reads the data
  // before it shows the view again.
  if (!isShowing(false)) return;
  if (auto* shown = dynamic_cast<CCharacterPage*>(mPageControl ? mPageControl->getActivePage() : nullptr))
    shown->UpdateData();
  CFrame::refresh();
}

// ---- CCharacterPage ----

void CCharacterPage::onShow() {
  CPage::onShow();
  // The view's refresh reaches only the active page, so the data of another page may be out of
  // date by the time its tab is opened.
  UpdateData();
}

void CCharacterPage::setCharacter(CCharacter* character) {
  if (character == mCharacter) return;
  // The new pointer is stored first because onCharacterChanged and UpdateData take no argument and
  // work from mCharacter.
  mCharacter = character;
  onCharacterChanged();
  UpdateData();
}

CControl* CCharacterPage::part(const char* name) const { return findPart(name, getName()); }

// ---- CStatusPage ----

namespace {

// These tables are tied by index: entry i of the names, the labels and the plus buttons is the
// same stat. Reordering one alone would show a value under the wrong label or raise the wrong
// stat.
const char* const kStatNames[CStatusPage::kStatCount] = {"STR", "CON", "AGI", "DEX", "INT", "WIS", "CHA", "LCK"};
const char* const kStatLabels[CStatusPage::kStatCount] = {"StrLabel", "ConLabel", "AgiLabel", "DexLabel",
                                                          "IntLabel", "WisLabel", "ChaLabel", "LckLabel"};
const char* const kPlusButtons[CStatusPage::kStatCount] = {"StrPlus", "ConPlus", "AgiPlus", "DexPlus",
                                                           "IntPlus", "WisPlus", "ChaPlus", "LckPlus"};
const char* const kVitalLabels[CStatusPage::kVitalCount] = {"HPLabel", "MPLabel", "SPLabel", "TPLabel"};
const char* const kCombatNames[CStatusPage::kCombatCount] = {"ATK", "MATK", "DEF", "MDEF"};
const char* const kCombatLabels[CStatusPage::kCombatCount] = {"AtkLabel", "MAtkLabel", "DefLabel", "MDefLabel"};

}  // namespace

CStatusPage::CStatusPage(CPageControl* pageControl, const CDescriptionNode& node) : CCharacterPage(pageControl, node) {
  gStatusPage = this;
  // Bound in the constructor so that load can find the handler by this name and connect the plus
  // buttons to it.
  addHandler(CMethodHandler::bind<&CStatusPage::RaiseStat>("RaiseStat", this));
}

CStatusPage::~CStatusPage() {
  if (gStatusPage == this) gStatusPage = nullptr;
}

void CStatusPage::load(const CDescriptionNode& node) {
  CCharacterPage::load(node);
  mRaceLabel = partAs<CLabel>("RaceLabel");
  mJobLabel = partAs<CLabel>("JobLabel");
  mLvlLabel = partAs<CLabel>("LvlLabel");
  mExpLabel = partAs<CLabel>("ExpLabel");
  mNextExpLabel = partAs<CLabel>("NextExpLabel");
  CHandler* raise = findHandler("RaiseStat");
  for (int i = 0; i < kStatCount; ++i) {
    mStatLabels[i] = partAs<CLabel>(kStatLabels[i]);
    mPlusButtons[i] = part(kPlusButtons[i]);
    // All the plus buttons share one handler, which tells them apart by the sender.
    if (mPlusButtons[i] && raise) mPlusButtons[i]->connectDefault(raise);
  }
  for (int i = 0; i < kVitalCount; ++i) mVitalLabels[i] = partAs<CLabel>(kVitalLabels[i]);
  for (int i = 0; i < kCombatCount; ++i) mCombatLabels[i] = partAs<CLabel>(kCombatLabels[i]);
  mTrainFrame = part("TrainFrame");
  mTrainLabel = partAs<CLabel>("TrainLabel");
}

void CStatusPage::UpdateData() {
  if (!mCharacter) return;
  // Race, job, level and experience come straight from the character, so they are updated even
  // when the stats request below cannot be created or fails.
  if (mRaceLabel) mRaceLabel->setCaption(mCharacter->race() ? mCharacter->race()->displayName() : "");
  if (mJobLabel) mJobLabel->setCaption(mCharacter->job() ? mCharacter->job()->displayName() : "");
  if (mLvlLabel) mLvlLabel->format(nullptr, int32_t(mCharacter->level()));
  if (mExpLabel) mExpLabel->format(nullptr, mCharacter->experience());
  if (mNextExpLabel) mNextExpLabel->format(nullptr, mCharacter->experienceToNext());

  auto* request = createGameRequest<CGameCharacterStatsRequest>();
  if (!request) return;
  *request->characterId() = mCharacter->id();
  // A request that does not execute leaves the labels as they were.
  if (request->execute()) {
    for (int i = 0; i < kStatCount; ++i) {
      int16_t base = 0, bonus = 0;
      request->stat(kStatNames[i], &base, &bonus);
      if (!mStatLabels[i]) continue;
      // The caption is the format, so it is set anew on each update: base 12 with bonus 3 gives
      // "12+3", bonus -2 gives "12-2", and bonus 0 gives "12", where the extra argument goes
      // unused.
      mStatLabels[i]->setCaption(bonus != 0 ? "%d%+d" : "%d");
      mStatLabels[i]->format(nullptr, int32_t(base), int32_t(bonus));
    }
    int32_t points = request->unspentStatPoints();
    // The plus buttons show only while there are points to spend; the same number fills the train
    // label below.
    for (CControl* plus : mPlusButtons) setShown(plus, points > 0);
    // Each label gets two entries of the character's vitals, i and i + 4: HPLabel takes 0 and 4,
    // TPLabel takes 3 and 7. The 4 must stay in step with kVitalCount.
    for (int i = 0; i < kVitalCount; ++i)
      if (mVitalLabels[i])
        mVitalLabels[i]->format(nullptr, int32_t(mCharacter->vital(i)), int32_t(mCharacter->vital(i + 4)));
    for (int i = 0; i < kCombatCount; ++i)
      if (mCombatLabels[i]) mCombatLabels[i]->format(nullptr, int32_t(request->combatValue(kCombatNames[i])));
    if (mTrainLabel) mTrainLabel->format(nullptr, points);
  }
  delete request;
}

void CStatusPage::RaiseStat(void* sender) {
  const char* stat = nullptr;
  // The sender is tested for null because a button the layout lacks is null in the array too, and
  // would otherwise match.
  for (int i = 0; i < kStatCount; ++i)
    if (sender && sender == mPlusButtons[i]) stat = kStatNames[i];
  if (!stat || !mCharacter) return;
  auto* request = createGameRequest<CGameRaiseStatRequest>();
  if (!request) return;
  *request->characterId() = mCharacter->id();
  *request->mode() = 0;
  *request->statName() = stat;
  bool raised = request->execute();
  delete request;
  // Raising a stat can change the other figures and the points left, so the whole page is read
  // again; a refused request changes nothing shown.
  if (raised) UpdateData();
}

// ---- CAffectPage ----

namespace {

constexpr uint8_t kLeastGlow = 30;
// The largest glow is 200 + 30 = 230, which still fits the uint8_t it is cast to.
constexpr int32_t kGlowSpan = 200;

}  // namespace

CAffectPage::CAffectPage(CPageControl* pageControl, const CDescriptionNode& node) : CCharacterPage(pageControl, node) {
  gAffectPage = this;
}

CAffectPage::~CAffectPage() {
  if (gAffectPage == this) gAffectPage = nullptr;
}

void CAffectPage::load(const CDescriptionNode& node) {
  CCharacterPage::load(node);
  mResists = partAs<CFrame>("Resists");
  mAffects = partAs<CFrame>("Affects");
  mEmpty = part("Empty");
}

void CAffectPage::UpdateData() {
  if (!mCharacter) return;
  showResists();
  showAffects();
  // This must follow showAffects, which leaves the affects frame showing only if it found an
  // affect to list. Resistances do not count here.
  setShown(mEmpty, !mAffects || !mAffects->isShowing(false));
}

void CAffectPage::showResists() {
  if (!mResists) return;
  CPtrList<CControl> slots;
  // Slots and resistances are matched by position: slot i shows resistance i, and slots past the
  // last one are cleared.
  mResists->collectDescendants(slots, "ResistSlot", true);
  auto* request = createGameRequest<CGameCharacterResistsRequest>();
  bool known = false;
  if (request) {
    *request->characterId() = mCharacter->id();
    // known stays false when there is no request, and the loop tests it first, so a null request
    // is never read.
    known = request->execute();
  }
  for (int i = 0; i < slots.getCount(); ++i) {
    auto* slot = dynamic_cast<CItemSlot*>(slots.at(i));
    if (!slot) continue;
    // Without an answer the part shows nothing.
    if (!known || i >= request->resistCount()) {
      slot->setTemplate(nullptr);
      slot->setCount(0);
      slot->setGlowLevel(0);
      continue;
    }
    const char* name = request->damageTypeName(i);
    slot->setTemplate(gWorldService && name ? gWorldService->findResist(name) : nullptr);
    int32_t value = request->resist(i);
    // The slot's count carries only the size, and the colour carries the sign: -40 shows 40 in red
    // with glow 70, 250 shows 250 in green with glow 230, and 0 has the least glow, 30.
    int32_t size = std::abs(value);
    slot->setCount(uint16_t(size));
    if (value > 0) slot->setGlowColor(CColor(0, 255, 0));
    if (value < 0) slot->setGlowColor(CColor(255, 0, 0));
    slot->setGlowLevel(uint8_t((size < kGlowSpan ? size : kGlowSpan) + kLeastGlow));
  }
  delete request;
}

void CAffectPage::showAffects() {
  if (!mAffects) return;
  // Hidden until an affect known to the World turns up, so a failed request or an empty list
  // leaves the frame hidden.
  mAffects->hide();
  // Blocks added by an earlier update go before the slots are collected, or the list would hold
  // slots that are about to be deleted.
  deleteSlotBlocks(mAffects);
  CPtrList<CControl> slots;
  mAffects->collectDescendants(slots, "AffectSlot", true);
  auto* request = createGameRequest<CGameCharacterAffectsRequest>();
  if (!request) return;
  *request->characterId() = mCharacter->id();
  // Counts the filled slots apart from the affect index, so a skipped affect leaves no gap: if
  // affect 1 of 0 to 2 is unknown, affect 2 takes slot 1.
  int shown = 0;
  if (request->execute()) {
    int16_t count = *request->activeAffectCount();
    for (int i = 0; i < count; ++i) {
      const char* name = nullptr;
      int16_t power = 0, minutes = 0;
      if (!request->activeAffect(i, &name, &power, &minutes)) continue;
      CAffectTemplate* affect = gWorldService ? gWorldService->findCharacterAffect(worldName(name)) : nullptr;
      // An affect the World does not know is skipped.
      if (!affect) continue;
      mAffects->show();
      // When the slots run out, another block is loaded and its slots join the list; if that
      // fails, the remaining affects are left out.
      if (shown >= slots.getCount() && !addSlotBlock(mAffects, "AffectSlots", "AffectSlot", slots)) break;
      auto* slot = dynamic_cast<CItemSlot*>(slots.at(shown));
      if (!slot) continue;
      slot->show();
      slot->setTemplate(affect);
      // Slots are reused between updates, so the old text is cleared in case the information
      // request fails.
      slot->setInformation(nullptr);
      if (auto* info = createGameRequest<CGameAffectInfoRequest>()) {
        *info->affectName() = gameName(affect->name());
        *info->characterId() = mCharacter->id();
        if (info->execute()) slot->setInformation(info->informationText());
        delete info;
      }
      ++shown;
    }
  }
  delete request;
  // The slots left over may still hold affects from an earlier update.
  for (int i = shown; i < slots.getCount(); ++i) slots.at(i)->hide();
}
