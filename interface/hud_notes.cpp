/*
 * Draws and fills the small displays of the game screen, from passing messages to stat
 * comparisons. The composite ones take their children from description nodes, look them up by part
 * name once, and later skip whatever was not found. Where a layout caption serves as the format
 * string, the number, order and types of the values passed here must agree with it. The skill icon
 * and the stats take their character from the area form at the time of the call, while the
 * inventory bar and the skill note are handed theirs. Game requests are created, read and deleted
 * within one call.
 */
#include "interface/hud_notes.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "interface/area_form.h"
#include "interface/info_dialog.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/filter.h"
#include "media/font.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/signal.h"
#include "world/affect_template.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/skill_template.h"
#include "world/world_object.h"

// ---- CAreaNote ----

CAreaNote::CAreaNote(CFrame* parent, const char* text) : CControl(parent, alBottom), mText(text) {
  setClassName("AreaNote");
  mCaption = mText.c_str();
  // Up to 99 characters the note stays 5000 ms. From 100 on each character counts 50 ms, so 100
  // still gives 5000 and 200 gives 10000, without a jump at the limit.
  setTimer(periodFor(mText.getLength()));
}

void CAreaNote::create() {
  CControl::create();
  CFont* font = getLook() ? getLook()->getFont() : nullptr;
  int16_t textHeight = font ? font->textHeight(mText.c_str()) : 0;
  // The 10 leaves 5 above and 5 below the shadow text, which paint draws at y 5. Without a font
  // the note is just 10 high.
  setHeight(int16_t(textHeight + 10));
}

void CAreaNote::paint() {
  if (!currentCanvas) return;
  CFont* font = getLook() ? getLook()->getFont() : nullptr;
  const CColor black(0, 0, 0), white(255, 255, 255);
  // White text with a black shadow on a half-transparent black box.
  currentCanvas->setOpacity(128);
  currentCanvas->setForeColor(black);
  currentCanvas->setBackColor(black);
  currentCanvas->fill(CRect(CPoint(0, 0), getExtent()));
  currentCanvas->setTextColor(black);
  if (font) font->drawText(5, 5, mText.c_str(), taLeft);
  // Only the box and the shadow are see-through; the white text is drawn at full opacity, one unit
  // up and left of its shadow.
  currentCanvas->setOpacity(255);
  currentCanvas->setTextColor(white);
  if (font) font->drawText(4, 4, mText.c_str(), taLeft);
}

// The object is gone after this, so the note must have been made with new and no member may be
// used afterwards.
void CAreaNote::onTimer() { delete this; }

// ---- CAffectControl ----

CAffectControl::CAffectControl(CFrame* parent, CAffectTemplate* affect, int32_t level, int32_t minutes,
                               const char* info)
    : CFrame(parent, alTop), mAffect(affect), mInfo(info), mTime(timeText(minutes)) {
  // Without the node the control has no children, which is why each part is tested before it is
  // used.
  const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode("AffectControl") : nullptr;
  if (node) {
    loadContent(*node);
    loadPlacement(*node);
    if (const CDescriptionNode* side = node->findAttribute("Side")) mSide = side->scaledValue(0);
  }
  // Set again after loadPlacement, so that the affect lines stack from the top whatever the node's
  // placement says.
  setAlign(alTop);
  mPicture = dynamic_cast<CImage*>(findPart("Picture"));
  mNameLabel = dynamic_cast<CLabel*>(findPart("NameLabel"));
  mInfoLabel = dynamic_cast<CLabel*>(findPart("InfoLabel"));
  if (mPicture && mAffect) mPicture->setPicture(mAffect->picture());
  if (mNameLabel && mAffect) mNameLabel->setCaption(mAffect->displayName());
  // The level goes in first and the time text second, so the layout's caption must take an integer
  // and then a string.
  if (mInfoLabel) mInfoLabel->format(nullptr, level, mTime.c_str());
}

// For example 125 gives "2h 05m", 60 gives "1h 00m", 59 gives "59m" and 0 gives "0m".
CString CAffectControl::timeText(int32_t minutes) {
  CString text;
  if (minutes < 0)
    text.assignText("infinite");
  else if (minutes > 59)
    text.format("%dh %02dm", int(minutes / 60), int(minutes % 60));
  else
    text.format("%dm", int(minutes));
  return text;
}

CSize CAffectControl::getPreferredExtent() const {
  // A missing label counts as 0 wide. A name of 80, an info text of 120 and a side of 10 give 130.
  int16_t name = mNameLabel ? mNameLabel->getPreferredExtent().width : 0;
  int16_t info = mInfoLabel ? mInfoLabel->getPreferredExtent().width : 0;
  return CSize(int16_t(std::max(name, info) + mSide), getHeight());
}

bool CAffectControl::penDown(const CPenEvent& /*event*/) {
  // showInfo returns only once its modal dialog has closed, so the selection lasts exactly that
  // long.
  setSelected(true);
  CInfoDialog::showInfo(mAffect ? mAffect->displayName() : nullptr, mInfo.c_str(), mAffect ? mAffect->picture() : nullptr);
  setSelected(false);
  return true;
}

// ---- CSkillIcon ----

void CSkillIcon::loadPlacement(const CDescriptionNode& node) {
  setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
}

void CSkillIcon::setSkill(CSkillTemplate* skill) {
  mSkill = skill;
  // Null, or a skill without a picture, leaves the extent as it was.
  if (mSkill && mSkill->picture()) setExtent(mSkill->picture()->getSize());
  invalidate();
}

void CSkillIcon::paint() {
  if (!mSkill || !currentCanvas) return;
  CCharacter* character = gAreaForm ? gAreaForm->character() : nullptr;
  // A skill whose skillData is 0 for the controlled character is drawn through the gray filter;
  // without a character the picture keeps its colours.
  if (character && character->skillData(mSkill) == 0) currentCanvas->setFilter(gGrayFilter);
  if (CDrawable* picture = mSkill->picture()) picture->draw(0, 0);
  // Cleared before the border is drawn, so that neither it nor later drawing on the shared canvas
  // goes through the filter.
  currentCanvas->setFilter(nullptr);
  currentCanvas->setForeColor(isSelected() ? CColor(255, 255, 255) : CColor(0, 0, 0));
  currentCanvas->frame(CRect(CPoint(0, 0), getExtent()));
}

bool CSkillIcon::penDown(const CPenEvent& /*event*/) {
  if (!gAreaForm) return true;
  if (isSelected()) {
    gAreaForm->cancelTarget();
  } else if (CCharacter* character = gAreaForm->character()) {
    // The index given by setIndex picks the queued action to drop. The icons are updated
    // afterwards because the queue they show has changed.
    character->dropPendingAction(mIndex);
    gAreaForm->updateSkillIcons();
  }
  return true;
}

// ---- CInventoryBar ----

void CInventoryBar::loadPlacement(const CDescriptionNode& node) { setAlign(node.alignValue(0, alNone)); }

void CInventoryBar::load(const CDescriptionNode& node) {
  CFrame::load(node);
  // The labels are children from this shared node, so they can be looked up only after it has been
  // loaded.
  loadFrom("InventoryBar");
  mGoldLabel = dynamic_cast<CLabel*>(findPart("GoldLabel"));
  mWeightLabel = dynamic_cast<CLabel*>(findPart("WeightLabel"));
}

void CInventoryBar::showCharacter(CCharacter* character) {
  if (!character) return;
  auto* request = createGameRequest<CGameInventoryRequest>();
  if (!request) return;
  *request->characterId() = character->id();
  *request->collectGroupMoney() = 1;
  // A failed request leaves its defaults, the zeros: better than another
  // character's money or the bare captions.
  request->execute();
  if (mGoldLabel) mGoldLabel->format(nullptr, int32_t(*request->gold()), int32_t(*request->gems()));
  int32_t equipped = *request->equippedLoad(), equipCapacity = *request->equipCapacity();
  int32_t carried = *request->carriedLoad(), carryCapacity = *request->carryCapacity();
  // The comparison is strict: carrying 50 with a capacity of 50 passes 0, carrying 51 passes 255.
  // Each flag comes before the pair of weights it belongs to.
  if (mWeightLabel)
    mWeightLabel->format(nullptr, equipCapacity < equipped ? kOverloaded : 0, equipped, equipCapacity,
                         carryCapacity < carried ? kOverloaded : 0, carried, carryCapacity);
  delete request;
}

// ---- CStatsBrief ----

namespace {

// The three counts add up to the 16 of CStatsBrief::kLabelCount; a new value needs its name here,
// its label name and both counts changed together.
enum { kStatCount = 8, kCombatCount = 4, kVitalCount = 4 };
// The game's names of the values, in the order of the labels.
const char* const kStatNames[kStatCount] = {"STR", "CON", "AGI", "DEX", "INT", "WIS", "CHA", "LCK"};
const char* const kCombatNames[kCombatCount] = {"ATK", "MATK", "DEF", "MDEF"};
const char* const kVitalNames[kVitalCount] = {"HP", "MANA", "STAMINA", "TIME"};

}  // namespace

const char* const CStatsBrief::kLabelNames[kLabelCount] = {
    "StrLabel", "ConLabel", "AgiLabel", "DexLabel", "IntLabel", "WisLabel", "ChaLabel", "LckLabel",
    "AtkLabel", "MAtkLabel", "DefLabel", "MDefLabel", "HPLabel",  "MPLabel",  "SPLabel",  "TPLabel"};

CStatsBrief::CStatsBrief(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  addHandler(CMethodHandler::bind<&CStatsBrief::Collapse>("Collapse", this));
  addHandler(CMethodHandler::bind<&CStatsBrief::Expand>("Expand", this));
}

void CStatsBrief::loadPlacement(const CDescriptionNode& node) { setAlign(node.alignValue(0, alNone)); }

void CStatsBrief::load(const CDescriptionNode& node) {
  CFrame::load(node);
  loadFrom("StatsBrief");
  if (gDescriptionRegistry) {
    const CDescriptionNode& layout = *gDescriptionRegistry->findNodeOrDefault("StatsBrief");
    mExpandedHeight = layout.scaledValue(0);
    mCollapsedHeight = layout.scaledValue(1);
  }
  mCollapseButton = findPart("CollapseButton");
  mExpandButton = findPart("ExpandButton");
  for (int i = 0; i < kLabelCount; ++i) mLabels[i] = dynamic_cast<CLabel*>(findPart(kLabelNames[i]));
  // Comes last because it needs the heights and both buttons. It also leaves the collapse button
  // as the visible one of the two.
  Expand();
}

// The two buttons take turns: each handler hides its own and shows the other, and a missing button
// does not stop the height from changing.
void CStatsBrief::Collapse() {
  if (mCollapseButton) mCollapseButton->hide();
  if (mExpandButton) mExpandButton->show();
  setHeight(mCollapsedHeight);
}

void CStatsBrief::Expand() {
  if (mExpandButton) mExpandButton->hide();
  if (mCollapseButton) mCollapseButton->show();
  setHeight(mExpandedHeight);
}

void CStatsBrief::preview(CWorldObject* object) {
  CCharacter* character = gAreaForm ? gAreaForm->character() : nullptr;
  if (!character) return;
  auto* stats = createGameRequest<CGameCharacterStatsRequest>();
  auto* vitals = createGameRequest<CGameCharacterVitalsRequest>();
  // From here on a null pointer means that there is nothing to compare, whether no object was
  // given, the request could not be made or the game refused it.
  CGamePreviewEquipRequest* wearing = object ? createGameRequest<CGamePreviewEquipRequest>() : nullptr;
  if (stats) {
    *stats->characterId() = character->id();
    stats->execute();
  }
  if (vitals) {
    *vitals->characterId() = character->id();
    vitals->execute();
  }
  if (wearing) {
    *wearing->characterId() = character->id();
    *wearing->itemId() = object->id();
    // A failure text (already worn, cannot be worn) means there is nothing to compare.
    if (!wearing->execute() || wearing->failureText()) {
      delete wearing;
      wearing = nullptr;
    }
  }

  // Both arrays use the order of mLabels: 0 to 7 the stats, 8 to 11 the combat values, 12 to 15
  // the vitals. Index 9, for example, is "MATK" and "MAtkLabel".
  int32_t now[kLabelCount] = {}, with[kLabelCount] = {};
  for (int i = 0; i < kStatCount; ++i) {
    int16_t base = 0, bonus = 0;
    if (stats) stats->stat(kStatNames[i], &base, &bonus);
    now[i] = int32_t(base) + bonus;
    // Reset so that the current values do not pass for the compared ones when the second query
    // writes nothing.
    base = bonus = 0;
    if (wearing) wearing->stat(kStatNames[i], &base, &bonus);
    with[i] = int32_t(base) + bonus;
  }
  for (int i = 0; i < kCombatCount; ++i) {
    now[kStatCount + i] = stats ? stats->combatValue(kCombatNames[i]) : 0;
    with[kStatCount + i] = wearing ? wearing->combatValue(kCombatNames[i]) : 0;
  }
  for (int i = 0; i < kVitalCount; ++i) {
    now[kStatCount + kCombatCount + i] = vitals ? vitals->vital(kVitalNames[i], true) : 0;
    with[kStatCount + kCombatCount + i] = wearing ? wearing->vital(kVitalNames[i], true) : 0;
  }
  delete stats;
  delete vitals;

  for (int i = 0; i < kLabelCount; ++i) {
    CLabel* label = mLabels[i];
    if (!label) continue;
    // Without a comparison the second array holds only zeros, and subtracting would show a value
    // of 14 as a loss of 14.
    int32_t difference = wearing ? with[i] - now[i] : 0;
    if (difference > 0)
      label->setTextColor(CColor(0, 128, 0));
    else if (difference < 0)
      label->setTextColor(CColor(192, 0, 0));
    else
      label->clearTextColor();
    // The plus flag prints the sign itself: 14 now and 17 with the item reads "14+3" in green, 12
    // with the item reads "14-2" in red. For an unchanged value the format takes just the first
    // argument.
    label->setCaption(difference != 0 ? "%d%+d" : "%d");
    label->format(nullptr, now[i], difference);
  }
  // Deleted only now because the loop above tests the pointer to tell whether there is a
  // comparison.
  delete wearing;
}

// ---- CSkillNote ----

void CSkillNote::load(const CDescriptionNode& node) {
  CFrame::load(node);
  mPicture = dynamic_cast<CImage*>(findPart("Picture"));
  mTextLabel = dynamic_cast<CLabel*>(findPart("TextLabel"));
}

void CSkillNote::showResult(CCharacter* actor, CCharacter* target, CSkillTemplate* skill, bool success) {
  // With any of the three missing the note stays as it is, neither shown nor given a new time.
  if (!actor || !target || !skill) return;
  if (mPicture) {
    mPicture->setPicture(skill->picture());
    // A failed use shows the skill's picture in its disabled state.
    mPicture->setEnabled(success);
  }
  if (mTextLabel) {
    const char* actorName = actor->displayName().c_str();
    const char* skillName = skill->displayName();
    const char* targetName = actor == target ? "self" : target->displayName().c_str();
    mTextLabel->format(success ? "%s has successfully used %s on %s" : "%s has failed to use %s on %s",
                       actorName ? actorName : "", skillName ? skillName : "", targetName ? targetName : "");
  }
  show();
  setTimer(kShownPeriod);
}

void CSkillNote::onTimer() {
  // Killed rather than stopped, so the next result starts a timer of its own.
  killTimer();
  hide();
}
