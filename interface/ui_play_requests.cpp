/*
 * Carries out the UI requests that act on the play screen and supplies a factory for each. A
 * caller fills a request through its setters or the addresses its accessors return, calls execute,
 * and then reads the result and any output fields. The requests hold ids, not objects, and look
 * them up in the world or the shown area only when executed. The screen itself is reached through
 * shared globals such as gAreaForm and gAreaView, each tested for null before use. Texts given as
 * plain pointers are not copied by the request, so they must stay alive until execute has run.
 */
#include "interface/ui_play_requests.h"

#include <memory>

#include "core/platform.h"
#include "core/service_bus.h"
#include "core/strings.h"
#include "interface/area_form.h"
#include "interface/area_list_dialog.h"
#include "interface/area_view.h"
#include "interface/tutorial.h"
#include "rules/ui_requests.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/placement.h"
#include "world/world_object.h"
#include "world/world_service.h"

// Sections: ---- helpers ----, then one per request, then ---- factories ----.

namespace {

// ---- helpers ----

CCharacter* findCharacter(const CUniqueId& id) {
  return gWorldService ? gWorldService->findCharacter(id, true) : nullptr;
}

// The flash's four steps: on, off, on, off, each held 100 ms.
constexpr int kFlashSteps = 4;
constexpr uint32_t kFlashStep = 100;

// The callable takes true for highlighted and false for normal. The call blocks its caller for the
// whole run, 4 steps of 100 ms or 400 ms when there is a platform to sleep on.
template <class Highlight>
void flash(Highlight highlight) {
  for (int i = 0; i < kFlashSteps; ++i) {
    // Even steps turn it on and odd ones off: 0 on, 1 off, 2 on, 3 off. The step count must stay
    // even, or the highlight would be left on.
    highlight(i % 2 == 0);
    // The sleep serves no timer, so the change is painted here.
    if (gAreaView) gAreaView->flushDirty();
    if (gUIManager) gUIManager->redraw();
    if (gPlatform) gPlatform->sleep(kFlashStep);
  }
}

// ---- 4098 rtUISay ----

class CUIServiceSayRequest final : public CUISayRequest {
 public:
  CUniqueId* characterId() override { return &mCharacter; }
  void setText(const char* text) override { mText = text; }
  void setOptions(const char* options) override { mOptions = options; }
  bool execute() override {
    CCharacter* character = findCharacter(mCharacter);
    if (!character) return false;
    character->say(mText, mOptions);
    return true;
  }

 private:
  CUniqueId mCharacter;
  const char* mText = nullptr;
  const char* mOptions = nullptr;
};

// ---- 4120 rtUIDialog ----

class CUIServiceDialogRequest final : public CUIDialogRequest {
 public:
  CUniqueId* askingId() override { return &mAsking; }
  CUniqueId* answeringId() override { return &mAnswering; }
  const char** caption() override { return &mCaption; }
  const char** text() override { return &mText; }
  const char** options() override { return &mOptions; }
  // A null option still takes a place as an empty one, so the options after it keep the positions
  // the caller counted.
  void addOption(const char* option) override { mAdded.appendText(option ? option : ""); }
  int32_t* chosen() override { return &mChosen; }

  bool execute() override {
    // Reset first, so a run that fails early does not leave the choice of an earlier one.
    mChosen = -1;
    if (!gUIManager) return false;
    CStringArray split(mOptions ? mOptions : "", '\n');
    std::unique_ptr<CUserDialog> dialog(new CUserDialog(mCaption, mText, split));
    if (!dialog) return false;
    // The options added one by one follow those split from the newline-separated text.
    for (int i = 0; i < mAdded.getCount(); ++i) dialog->addOption(mAdded.textAt(i));
    // 255, no choice, is -1 as a signed byte.
    mChosen = int8_t(dialog->run());
    // Option 0 is a valid choice, so only a negative value counts as none.
    return mChosen >= 0;
  }

 private:
  CUniqueId mAsking, mAnswering;
  const char* mCaption = nullptr;
  const char* mText = nullptr;
  const char* mOptions = nullptr;
  CStringArray mAdded;
  int32_t mChosen = -1;
};

// ---- 4126 rtUITrade ----

class CUIServiceTradeRequest final : public CUITradeRequest {
 public:
  CUniqueId* traderId() override { return &mTrader; }
  CUniqueId* customerId() override { return &mCustomer; }
  bool execute() override {
    CCharacter* customer = findCharacter(mCustomer);
    // The trader is looked up only once the customer is found, so the single null test below
    // covers both.
    CCharacter* trader = customer ? findCharacter(mTrader) : nullptr;
    if (!trader) return false;
    if (gAreaForm) gAreaForm->showTradeView(customer, trader);
    return true;
  }

 private:
  CUniqueId mTrader, mCustomer;
};

// ---- 4131 rtUILocate ----

class CUIServiceLocateRequest final : public CUILocateRequest {
 public:
  CUniqueId* areaId() override { return &mArea; }
  CUniqueId* characterId() override { return &mCharacter; }
  CUniqueId* objectId() override { return &mObject; }
  uint8_t* flash() override { return &mFlash; }

  bool execute() override {
    if (!gAreaForm) return false;
    // A zero area id stands for the area the form already shows; any other id is looked up in the
    // world.
    CArea* area = mArea.equalsInt(0) ? gAreaForm->area() : gWorldService ? gWorldService->findArea(mArea) : nullptr;
    if (!area) return false;
    // The area is switched before the target is looked for, so a false result from here on still
    // leaves the view on this area.
    gAreaForm->setArea(area);
    gAreaForm->ShowArea();
    // Only the named area's own characters count: one elsewhere falls to the object.
    CCharacter* character = mCharacter.equalsInt(0) ? nullptr : area->characters().findById(mCharacter);
    // A character found here settles the request, even when it has no location; the object id is
    // tried only when the character id is zero or not in this area.
    if (character) {
      CCharacterLocation* location = character->location();
      if (!location) return false;
      centre(location->cell());
      // The leading :: is needed, because the member flash() of this class hides the helper of the
      // same name.
      if (mFlash && gAreaView) ::flash([character](bool on) { gAreaView->setCharacterHighlighted(character, on); });
      return true;
    }
    if (mObject.equalsInt(0)) return false;
    CWorldObject* container = nullptr;
    CCharacter* carrier = nullptr;
    CWorldObject* object =
        CWorldService::findObjectWithCarrier(area->objects(), area->characters(), mObject, &container, &carrier);
    CPlacement* placement = object ? object->areaPlacement() : nullptr;
    // The cell only means something in the area now shown, so an object placed elsewhere, or not
    // placed at all, is refused.
    if (!placement || placement->area() != area) return false;
    centre(placement->cell());
    if (mFlash && gAreaView) ::flash([object](bool on) { gAreaView->setObjectHighlighted(object, on); });
    return true;
  }

 private:
  // At once with the flash, smoothly without.
  void centre(const CCellPos& cell) const {
    if (gAreaView) gAreaView->centerOnCell(cell, mFlash == 0);
  }

  CUniqueId mArea, mCharacter, mObject;
  uint8_t mFlash = 0;
};

// ---- 4134 rtUISelectCharacter ----

class CUIServiceSelectCharacterRequest final : public CUISelectCharacterRequest {
 public:
  CUniqueId* characterId() override { return &mCharacter; }
  bool execute() override {
    if (!gAreaForm) return false;
    // A zero id is a valid request: it leaves the form without a current character.
    if (mCharacter.equalsInt(0)) {
      gAreaForm->setCharacter(nullptr);
      return true;
    }
    CCharacter* character = findCharacter(mCharacter);
    CArea* area = character && character->location() ? character->location()->area() : nullptr;
    // Everything is checked before the form is touched, so a failure keeps the former area and
    // character.
    if (!area) return false;
    gAreaForm->setArea(area);
    gAreaForm->setCharacter(character);
    return true;
  }

 private:
  CUniqueId mCharacter;
};

// ---- 4135 rtUIUserControl ----

class CUIServiceUserControlRequest final : public CUIUserControlRequest {
 public:
  const char** controlName() override { return &mName; }
  bool execute() override { return gAreaForm && gAreaForm->addUserControl(mName); }

 private:
  const char* mName = nullptr;
};

// ---- 4137 rtUIAreaNote ----

class CUIServiceAreaNoteRequest final : public CUIAreaNoteRequest {
 public:
  void setText(const char* text) override { mText = text; }
  bool execute() override {
    if (gAreaView) gAreaView->addAreaNote(mText);
    return true;
  }

 private:
  const char* mText = nullptr;
};

// ---- 4139 rtUIAreaList ----

class CUIServiceAreaListRequest final : public CUIAreaListRequest {
 public:
  // The rows live in the one shared dialog, not in the request, so making a new request discards
  // those of an earlier one. Fill and execute one request before making the next.
  CUIServiceAreaListRequest() {
    if (gAreaListDialog) gAreaListDialog->clearRows();
  }
  void setCaption(const char* caption) override { mCaption.assignText(caption); }
  void setMessage(const char* message) override { mMessage.assignText(message); }
  bool addArea(const CUniqueId& id, const char* region) override {
    CArea* area = gWorldService ? gWorldService->findArea(id) : nullptr;
    if (!area) return false;
    // A null region adds a row for the area alone; otherwise the name is resolved to one of that
    // area's exits.
    if (gAreaListDialog) gAreaListDialog->addRow(area, region ? area->exitByName(region) : nullptr);
    return true;
  }
  void chosenArea(CUniqueId* area) override {
    if (area) *area = mArea;
  }
  const char* chosenRegion() override { return mRegion; }

  bool execute() override {
    // When this fails, the chosen area and region keep what they held before, so read them only
    // after a true result.
    if (!gAreaListDialog || !gAreaListDialog->run(mCaption.c_str(), mMessage.c_str())) return false;
    CAreaListItem* row = gAreaListDialog->selectedRow();
    if (!row || !row->area()) return false;
    mArea = row->area()->id();
    // Only the pointer is kept, unlike the area id, so the name must be read while the text behind
    // it lives.
    mRegion = row->region() ? row->region()->name().c_str() : nullptr;
    return true;
  }

 private:
  CString mCaption, mMessage;
  CUniqueId mArea;
  const char* mRegion = nullptr;
};

// ---- 4142 rtUITutorial ----

class CUIServiceTutorialRequest final : public CUITutorialRequest {
 public:
  void addPage(const char* text) override { mPages.appendText(text ? text : ""); }
  bool execute() override {
    CTutorialTopic topic(mPages);
    // The outcome is not passed on: the request succeeds whether or not the pages were shown.
    topic.tryShow();
    return true;
  }

 private:
  CStringArray mPages;
};

// ---- factories ----

template <class R>
class CPlayRequestFactory final : public CRequestFactory {
 public:
  // The code comes from the request class itself, so a factory cannot be registered under a code
  // other than its class's kType.
  CPlayRequestFactory() : CRequestFactory(R::kType) {}
  CBusRequest* create() override { return new R; }
};

}  // namespace

// Each call makes a new factory, which CUIService::registerRequests passes straight to
// addRequestFactory. A new request needs both a case here and its code in one of the lists there.
CRequestFactory* newPlayRequestFactory(uint32_t type) {
  switch (type) {
    case rtUISay: return new CPlayRequestFactory<CUIServiceSayRequest>;
    case rtUIDialog: return new CPlayRequestFactory<CUIServiceDialogRequest>;
    case rtUITrade: return new CPlayRequestFactory<CUIServiceTradeRequest>;
    case rtUILocate: return new CPlayRequestFactory<CUIServiceLocateRequest>;
    case rtUISelectCharacter: return new CPlayRequestFactory<CUIServiceSelectCharacterRequest>;
    case rtUIUserControl: return new CPlayRequestFactory<CUIServiceUserControlRequest>;
    case rtUIAreaNote: return new CPlayRequestFactory<CUIServiceAreaNoteRequest>;
    case rtUIAreaList: return new CPlayRequestFactory<CUIServiceAreaListRequest>;
    case rtUITutorial: return new CPlayRequestFactory<CUIServiceTutorialRequest>;
    default: return nullptr;
  }
}
