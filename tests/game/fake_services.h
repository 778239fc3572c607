// Stand-ins for the services around the game service. They join the bus in the
// program's order, before the game service, and note what they get as lines of
// text, ids by their random word:
// - FakeUIService keeps the log and the speech, answers dialogs from a script of
//   chosen positions (-1: closed without a choice; an empty script closes every
//   dialog), looks texts up in its string table, reads data files and opens save
//   files over memory (written whole or not at all), and notes the screen requests
//   ("trade 7 1").
// - FakeWorldService makes the loose objects the game asks for and places objects
//   where its free cells allow, noting every try.
// - FakeAIService notes every request it gets as its code and fields ("37 5 2 3 1"),
//   answering false for the codes in `refuse`, and the events it hears.
// A code that none of them makes gives no request.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/service_bus.h"
#include "rules/ai_requests.h"
#include "rules/ui_requests.h"
#include "world/world_requests.h"

// Just the random word is shown, so two ids that differ in their other word read the same in the
// notes: CUniqueId(40, 0) and CUniqueId(40, 1) both give "40". Tests have to pick distinct first
// words.
inline std::string idText(const CUniqueId& id) { return std::to_string(id.getRandom()); }
// Keeps a null pointer apart from an empty text in the notes, and avoids building a std::string
// from null, which is undefined.
inline std::string textOrNull(const char* text) { return text ? text : "(null)"; }

// Makes requests of R, each given the owning service.
template <class Owner, class R>
class FakeFactory : public CRequestFactory {
 public:
  explicit FakeFactory(Owner* owner) : CRequestFactory(R::kType), mOwner(owner) {}
  // A new request for each call, with fresh fields. It holds a plain pointer to the service, which
  // therefore has to outlive it.
  CBusRequest* create() override { return new R(mOwner); }

 private:
  Owner* mOwner;
};

// ---- UI ----

class FakeUIService : public CService {
 public:
  // A request type becomes available by its line here. The nested classes stand further down, but
  // a constructor body is compiled with the whole class in view.
  FakeUIService() : CService("UIService") {
    add<Message>();
    add<Say>();
    add<ReadFile>();
    add<Dialog>();
    add<Trade>();
    add<String>();
    add<OpenRead>();
    add<OpenWrite>();
    add<Locate>();
    add<Select>();
    add<CharacterAction>();
    add<AreaList>();
  }

  // Save files by "area-word/name".
  static std::string saveKey(const CUniqueId& area, const char* name) { return idText(area) + "/" + name; }

  std::vector<std::string> log;
  std::vector<std::string> said;
  // "caption|text|option/option/...".
  std::vector<std::string> dialogs;
  // Taken from the front, one for each dialog executed, also when the answer does not fit the
  // options.
  std::deque<int32_t> answers;
  // Runs inside every dialog's execute, as the events of a modal loop would.
  std::function<void()> duringDialog;
  std::vector<std::string> areaLists;
  std::deque<int32_t> areaAnswers;
  // Lookups hand out pointers into these texts, so an entry must not be changed or erased while a
  // result is in use.
  std::map<std::string, std::string> strings;
  // Data files by name, and save files by saveKey.
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> saves;
  // Trades, locates, selections and shortcuts share this one list, so a test can check their order
  // among each other.
  std::vector<std::string> calls;
  // Run when the trade view opens, to see the game as it stands then.
  std::function<void()> onTrade;
  // rtUILocate and rtUISelectCharacter answer false while set.
  bool refuseScreen = false;
  // The bytes save files may still take; a write past it takes only what fits.
  size_t writeRoom = SIZE_MAX;

 private:
  template <class R>
  void add() {
    addRequestFactory(new FakeFactory<FakeUIService, R>(this));
  }

  class Message : public CUIMessageRequest {
   public:
    explicit Message(FakeUIService* owner) : mOwner(owner) {}
    // Copied, so the caller's buffer may go before execute; null counts as an empty text.
    void setText(const char* text) override { mText = text ? text : ""; }
    bool execute() override {
      mOwner->log.push_back(mText);
      return true;
    }

   private:
    FakeUIService* mOwner;
    std::string mText;
  };

  // "speaker-word: text [options]", the options left out while none were set.
  class Say : public CUISayRequest {
   public:
    explicit Say(FakeUIService* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mSpeaker; }
    void setText(const char* text) override { mText = text ? text : ""; }
    void setOptions(const char* options) override {
      mOptions = options ? options : "";
      // Tells options set to an empty text from options never set: speaker 3 saying "Hi" gives "3:
      // Hi []" in the first case and "3: Hi" in the second.
      mHasOptions = true;
    }
    bool execute() override {
      std::string line = idText(mSpeaker) + ": " + mText;
      if (mHasOptions) line += " [" + mOptions + "]";
      mOwner->said.push_back(line);
      return true;
    }

   private:
    FakeUIService* mOwner;
    CUniqueId mSpeaker;
    std::string mText, mOptions;
    bool mHasOptions = false;
  };

  // Each successful execute copies the file into a malloc'ed buffer. While mOwns is non-zero the
  // request frees that buffer itself, on the next execute or in its destructor; a caller that sets
  // it to 0 keeps the buffer and has to release it with std::free.
  class ReadFile : public CUIReadFileRequest {
   public:
    explicit ReadFile(FakeUIService* owner) : mOwner(owner) {}
    ~ReadFile() override { release(); }
    const char** fileName() override { return &mName; }
    uint8_t* ownsData() override { return &mOwns; }
    const uint8_t* data() override { return mData; }
    uint32_t size() override { return mSize; }
    bool execute() override {
      if (!mName) return false;
      // Done before the lookup, so that an unknown name leaves null data and size 0, and not the
      // contents of the file read before it.
      release();
      auto found = mOwner->files.find(mName);
      if (found == mOwner->files.end()) return false;
      mSize = uint32_t(found->second.size());
      // At least one byte, because malloc(0) may return null: an empty file then has data with
      // size 0, while a file not found has null data.
      mData = static_cast<uint8_t*>(std::malloc(mSize ? mSize : 1));
      std::memcpy(mData, found->second.data(), mSize);
      return true;
    }

   private:
    void release() {
      // On the first run mData is still null, which std::free accepts. A buffer that the caller
      // took over is just let go.
      if (mOwns) std::free(mData);
      mData = nullptr;
      mSize = 0;
    }
    FakeUIService* mOwner;
    const char* mName = nullptr;
    uint8_t mOwns = 1;
    uint8_t* mData = nullptr;
    uint32_t mSize = 0;
  };

  // The choices are the lines of options() followed by those of addOption, and an answer is a
  // position in that joined list. The dialog is noted first, then duringDialog runs, then the
  // answer is taken, so a callback can see the dialog in the notes and still supply its answer.
  class Dialog : public CUIDialogRequest {
   public:
    explicit Dialog(FakeUIService* owner) : mOwner(owner) {}
    CUniqueId* askingId() override { return &mAsking; }
    CUniqueId* answeringId() override { return &mAnswering; }
    const char** caption() override { return &mCaption; }
    const char** text() override { return &mText; }
    const char** options() override { return &mOptions; }
    // Unlike the lines of options(), an empty choice is kept here and takes up a position.
    void addOption(const char* option) override { mAdded.push_back(option ? option : ""); }
    int32_t* chosen() override { return &mChosen; }
    bool execute() override {
      std::vector<std::string> offered;
      std::string part;
      // The loop has no condition: the end of the text has to pass through the body once, so that
      // the last part is stored before the break. "Yes\n\nNo" gives "Yes" and "No", as empty parts
      // are dropped.
      for (const char* c = mOptions ? mOptions : ""; ; ++c) {
        if (*c && *c != '\n') {
          part += *c;
          continue;
        }
        if (!part.empty()) offered.push_back(part);
        part.clear();
        if (!*c) break;
      }
      // The added choices come after the split ones: with "Yes\nNo" and an added "Later", answer 2
      // picks "Later".
      offered.insert(offered.end(), mAdded.begin(), mAdded.end());
      std::string line = textOrNull(mCaption) + "|" + textOrNull(mText) + "|";
      for (size_t i = 0; i < offered.size(); ++i) line += (i ? "/" : "") + offered[i];
      mOwner->dialogs.push_back(line);
      if (mOwner->duringDialog) mOwner->duringDialog();
      mChosen = -1;
      if (!mOwner->answers.empty()) {
        int32_t answer = mOwner->answers.front();
        mOwner->answers.pop_front();
        // An answer of 2 with two choices offered is out of range and closes the dialog like -1.
        if (answer >= 0 && size_t(answer) < offered.size()) mChosen = answer;
      }
      return mChosen >= 0;
    }

   private:
    FakeUIService* mOwner;
    CUniqueId mAsking, mAnswering;
    const char* mCaption = nullptr;
    const char* mText = nullptr;
    const char* mOptions = nullptr;
    std::vector<std::string> mAdded;
    int32_t mChosen = -1;
  };

  class Trade : public CUITradeRequest {
   public:
    explicit Trade(FakeUIService* owner) : mOwner(owner) {}
    CUniqueId* traderId() override { return &mTrader; }
    CUniqueId* customerId() override { return &mCustomer; }
    bool execute() override {
      mOwner->calls.push_back("trade " + idText(mTrader) + " " + idText(mCustomer));
      // Runs after the note, so the callback finds this trade already in `calls`.
      if (mOwner->onTrade) mOwner->onTrade();
      return true;
    }

   private:
    FakeUIService* mOwner;
    CUniqueId mTrader, mCustomer;
  };

  class String : public CUIStringRequest {
   public:
    explicit String(FakeUIService* owner) : mOwner(owner) {}
    const char** key() override { return &mKey; }
    const char** defaultText() override { return &mDefault; }
    const char* resultText() override { return mResult; }
    bool execute() override {
      // A null key must not reach find, which would build a std::string from it; it is treated as
      // not found.
      auto found = mKey ? mOwner->strings.find(mKey) : mOwner->strings.end();
      // An entry in the table wins even when its text is empty. The default is for a missing one,
      // and execute fails when there is no default either.
      mResult = found != mOwner->strings.end() ? found->second.c_str() : mDefault;
      return mResult != nullptr;
    }

   private:
    FakeUIService* mOwner;
    const char* mKey = nullptr;
    const char* mDefault = nullptr;
    const char* mResult = nullptr;
  };

  // A save file over a string of the owner; execute fails for an area id never set.
  template <class Base>
  class OpenFile : public Base {
   public:
    explicit OpenFile(FakeUIService* owner) : mOwner(owner) {}
    CUniqueId* areaId() override { return &mArea; }
    const char** fileName() override { return &mName; }

   protected:
    std::string* open() {
      if (!mName || mArea.equals(kNoArea)) return nullptr;
      // operator[] makes a missing entry, so opening a file that was never written succeeds and
      // reads as empty. A map's elements stay where they are as others are added, which keeps the
      // pointer good until the entry is erased.
      return &mOwner->saves[saveKey(mArea, mName)];
    }
    // Differs from a default id, so that area 0 still counts as set.
    static inline const CUniqueId kNoArea{0xFFFFFFFFu, 0};
    FakeUIService* mOwner;
    CUniqueId mArea = kNoArea;
    const char* mName = nullptr;
    std::string* mFile = nullptr;
  };

  // Reads straight from the string in `saves`, not from a copy, so the entry must stay in place,
  // and must not get shorter, while the request is open.
  class OpenRead : public OpenFile<CUIOpenFileReadRequest> {
   public:
    using OpenFile::OpenFile;
    bool execute() override {
      mFile = open();
      mAt = 0;
      return mFile != nullptr;
    }
    uint32_t read(void* buffer, uint32_t size) override {
      if (!mFile) return 0;
      // Cut to what is left: of a 10-byte file, reads of 8 return 8, then 2, then 0.
      size_t n = std::min<size_t>(size, mFile->size() - mAt);
      std::memcpy(buffer, mFile->data() + mAt, n);
      mAt += n;
      return uint32_t(n);
    }

   private:
    size_t mAt = 0;
  };

  // Whole or not at all, as the interface writes: the file takes the bytes when the
  // request is deleted after every write went through.
  class OpenWrite : public OpenFile<CUIOpenFileWriteRequest> {
   public:
    using OpenFile::OpenFile;
    // The staged bytes replace the whole former file. After an execute that succeeded and no write
    // at all, that makes an empty file; after a failed execute the save stays as it was.
    ~OpenWrite() override {
      if (mOpen && !mShort) mOwner->saves[mKey] = mStaged;
    }
    bool execute() override {
      mOpen = mName && !mArea.equals(kNoArea);
      // Built now, because mName points to the caller's text, which may be gone when the
      // destructor needs the key.
      if (mOpen) mKey = saveKey(mArea, mName);
      mStaged.clear();
      mShort = false;
      return mOpen;
    }
    uint32_t write(const void* buffer, uint32_t size) override {
      if (!mOpen) return 0;
      // The room is shared by all files of the service and goes down with each write. With 10
      // bytes left, a write of 8 returns 8, and the next write of 8 returns 2 and sets mShort, so
      // that file is not stored.
      size_t n = std::min<size_t>(size, mOwner->writeRoom);
      mOwner->writeRoom -= n;
      if (n < size) mShort = true;
      mStaged.append(static_cast<const char*>(buffer), n);
      return uint32_t(n);
    }

   private:
    bool mOpen = false, mShort = false;
    std::string mKey, mStaged;
  };

  // The note is made even when refuseScreen turns the request down, so a test sees the attempt.
  // The object and the flash flag are accepted but not noted.
  class Locate : public CUILocateRequest {
   public:
    explicit Locate(FakeUIService* owner) : mOwner(owner) {}
    CUniqueId* areaId() override { return &mArea; }
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* objectId() override { return &mObject; }
    uint8_t* flash() override { return &mFlash; }
    bool execute() override {
      mOwner->calls.push_back("locate " + idText(mArea) + " " + idText(mCharacter));
      return !mOwner->refuseScreen;
    }

   private:
    FakeUIService* mOwner;
    CUniqueId mArea, mCharacter, mObject;
    uint8_t mFlash = 0;
  };

  class Select : public CUISelectCharacterRequest {
   public:
    explicit Select(FakeUIService* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mCharacter; }
    bool execute() override {
      mOwner->calls.push_back("select " + idText(mCharacter));
      return !mOwner->refuseScreen;
    }

   private:
    FakeUIService* mOwner;
    CUniqueId mCharacter;
  };

  class AreaList : public CUIAreaListRequest {
   public:
    explicit AreaList(FakeUIService* owner) : mOwner(owner) {}
    void setCaption(const char* caption) override { mCaption = textOrNull(caption); }
    void setMessage(const char* message) override { mMessage = textOrNull(message); }
    bool addArea(const CUniqueId& area, const char* region) override {
      mRows.push_back({area, textOrNull(region)});
      return true;
    }
    // Depends on an execute before it. Until then, and after a list closed without a choice, the
    // answer is a default id here and null in chosenRegion.
    void chosenArea(CUniqueId* area) override { *area = mChosen >= 0 ? mRows[size_t(mChosen)].first : CUniqueId(); }
    // Points into mRows, so it holds until another area is added or the request is deleted.
    const char* chosenRegion() override { return mChosen >= 0 ? mRows[size_t(mChosen)].second.c_str() : nullptr; }
    bool execute() override {
      std::string line = mCaption + "|" + mMessage + "|";
      for (size_t i = 0; i < mRows.size(); ++i) line += (i ? "/" : "") + idText(mRows[i].first) + " " + mRows[i].second;
      mOwner->areaLists.push_back(line);
      mChosen = -1;
      if (!mOwner->areaAnswers.empty()) {
        int32_t answer = mOwner->areaAnswers.front();
        mOwner->areaAnswers.pop_front();
        // An answer beyond the rows is used up all the same and leaves the list without a choice.
        if (answer >= 0 && size_t(answer) < mRows.size()) mChosen = answer;
      }
      return mChosen >= 0;
    }

   private:
    FakeUIService* mOwner;
    std::string mCaption, mMessage;
    std::vector<std::pair<CUniqueId, std::string>> mRows;
    int32_t mChosen = -1;
  };

  class CharacterAction : public CUICharacterActionRequest {
   public:
    explicit CharacterAction(FakeUIService* owner) : mOwner(owner) {}
    // Noted when called, not on execute, so the notes keep the order of the calls and show whether
    // an execute followed them.
    bool clearShortcuts(const CUniqueId& character) override {
      mOwner->calls.push_back("clear shortcuts " + idText(character));
      return true;
    }
    bool addShortcut(const CUniqueId& character, const char* action) override {
      mOwner->calls.push_back("shortcut " + idText(character) + " " + textOrNull(action));
      return true;
    }
    bool execute() override {
      mOwner->calls.push_back("shortcuts executed");
      return true;
    }

   private:
    FakeUIService* mOwner;
  };
};

// ---- World ----

// Makes the loose objects the game asks for, noting "id-word template", or refuses
// them while `refuse` is set. Places objects only on the cells of `freeCells`
// ("column,row"), noting each try as "place object area column,row". Character
// placements in regions, party moves, character actions (a follow measures 7
// cells), journal entries and their executes are noted in `calls` too, and so is
// every area info request made.
class FakeWorldService : public CService {
 public:
  FakeWorldService() : CService("WorldService") {
    addRequestFactory(new FakeFactory<FakeWorldService, CreateObject>(this));
    addRequestFactory(new FakeFactory<FakeWorldService, PlaceObject>(this));
    addRequestFactory(new FakeFactory<FakeWorldService, AreaInfo>(this));
    addRequestFactory(new FakeFactory<FakeWorldService, Journal>(this));
    addRequestFactory(new FakeFactory<FakeWorldService, PlaceCharacter>(this));
    addRequestFactory(new FakeFactory<FakeWorldService, MoveParty>(this));
    addRequestFactory(new FakeFactory<FakeWorldService, CharacterAction>(this));
  }

  bool refuse = false;
  std::vector<std::string> objects;
  // May hold exit names and texts such as "into 7" as well, since PlaceObject looks up whatever
  // target it has noted.
  std::set<std::string> freeCells;
  std::vector<std::string> calls;
  // The area info request knows one area.
  CUniqueId areaId{40, 1};
  std::string areaName = "Greenway", areaTitle = "The Greenway";

 private:
  class CreateObject : public CWorldCreateObjectRequest {
   public:
    explicit CreateObject(FakeWorldService* owner) : mOwner(owner) {}
    CUniqueId* objectId() override { return &mId; }
    uint32_t* creationArgument() override { return &mArgument; }
    const char** templateName() override { return &mTemplate; }
    bool execute() override {
      // Comes before any change, so a refused request leaves the id as it was and adds no note.
      if (mOwner->refuse) return false;
      // An id the game chose is kept; else the count of objects so far gives a new one: 900 for
      // the first, 901 for the second. Objects with ids of their own count too. Emptying `objects`
      // makes the numbers start again at 900.
      if (mId.equalsInt(0)) mId = CUniqueId(900 + uint32_t(mOwner->objects.size()), 1);
      mOwner->objects.push_back(idText(mId) + " " + textOrNull(mTemplate));
      return true;
    }

   private:
    FakeWorldService* mOwner;
    CUniqueId mId;
    uint32_t mArgument = 0;
    const char* mTemplate = nullptr;
  };

  class PlaceObject : public CWorldPlaceObjectRequest {
   public:
    explicit PlaceObject(FakeWorldService* owner) : mOwner(owner) {}
    CUniqueId* areaId() override { return &mArea; }
    CUniqueId* objectId() override { return &mObject; }
    CUniqueId* containerId() override { return &mContainer; }
    const char** exitName() override { return &mExit; }
    uint8_t* column() override { return &mColumn; }
    uint8_t* row() override { return &mRow; }
    uint32_t* facing() override { return &mFacing; }
    bool execute() override {
      std::string cell = std::to_string(mColumn) + "," + std::to_string(mRow);
      // An exit name wins over a container, and a container over the cell, which is used when
      // neither is set. Container 7 gives "into 7".
      std::string where = mExit ? std::string(mExit) : !mContainer.equalsInt(0) ? "into " + idText(mContainer) : cell;
      mOwner->calls.push_back("place " + idText(mObject) + " " + idText(mArea) + " " + where);
      // The whole text has to match: column 3 and row 4 need "3,4", without a space, in freeCells.
      return mOwner->freeCells.count(where) > 0;
    }

   private:
    FakeWorldService* mOwner;
    CUniqueId mArea, mObject, mContainer;
    const char* mExit = nullptr;
    uint8_t mColumn = 0, mRow = 0;
    uint32_t mFacing = 0;
  };

  class AreaInfo : public CWorldAreaInfoRequest {
   public:
    // Noted on creation, so a request that is made but never executed is in `calls` too.
    explicit AreaInfo(FakeWorldService* owner) : mOwner(owner) { owner->calls.push_back("area info"); }
    CUniqueId* areaId() override { return &mArea; }
    const char** areaName() override { return &mName; }
    const char* title() override { return mFound ? mOwner->areaTitle.c_str() : nullptr; }
    // The size, the map position and the title stay zero or null until an execute has found the
    // area, so a caller that reads them too early gets no usable values.
    uint8_t columns() override { return mFound ? 20 : 0; }
    uint8_t rows() override { return mFound ? 10 : 0; }
    int16_t mapX() override { return mFound ? 12 : 0; }
    int16_t mapY() override { return mFound ? 34 : 0; }
    uint32_t mapLevel() override { return mFound ? 2 : 0; }
    // The area is bare: no objects, no characters and no exits, whether or not it was found.
    CUniqueId objectAt(uint8_t, uint8_t) override { return CUniqueId(); }
    CUniqueId characterAt(uint8_t, uint8_t) override { return CUniqueId(); }
    uint16_t exitCount() override { return 0; }
    const char* exitName(int32_t) override { return nullptr; }
    CUniqueId exitTargetArea(int32_t) override { return CUniqueId(); }
    const char* exitTargetExit(int32_t) override { return nullptr; }
    bool execute() override {
      // A name, once set, decides alone and the id is not looked at. The id is not filled in from
      // the name either.
      mFound = mName ? mOwner->areaName == mName : mArea.equals(mOwner->areaId);
      return mFound;
    }

   private:
    FakeWorldService* mOwner;
    CUniqueId mArea;
    const char* mName = nullptr;
    bool mFound = false;
  };

  // Succeeds whatever the target. The near character and the rectangle are accepted, but a wrong
  // value in them would not show in the note.
  class PlaceCharacter : public CWorldPlaceCharacterRequest {
   public:
    explicit PlaceCharacter(FakeWorldService* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* nearCharacterId() override { return &mNear; }
    CUniqueId* areaId() override { return &mArea; }
    const char** exitName() override { return &mExit; }
    uint8_t* firstColumn() override { return &mRect[0]; }
    uint8_t* lastColumn() override { return &mRect[1]; }
    uint8_t* firstRow() override { return &mRect[2]; }
    uint8_t* lastRow() override { return &mRect[3]; }
    bool execute() override {
      mOwner->calls.push_back("place character " + idText(mCharacter) + " " + idText(mArea) + " " +
                              textOrNull(mExit));
      return true;
    }

   private:
    FakeWorldService* mOwner;
    CUniqueId mCharacter, mNear, mArea;
    const char* mExit = nullptr;
    uint8_t mRect[4] = {};
  };

  class MoveParty : public CWorldMovePartyRequest {
   public:
    explicit MoveParty(FakeWorldService* owner) : mOwner(owner) {}
    CUniqueId* partyId() override { return &mParty; }
    CUniqueId* areaId() override { return &mArea; }
    const char** exitName() override { return &mExit; }
    bool execute() override {
      mOwner->calls.push_back("move party " + idText(mParty) + " " + idText(mArea) + " " + textOrNull(mExit));
      return true;
    }

   private:
    FakeWorldService* mOwner;
    CUniqueId mParty, mArea;
    const char* mExit = nullptr;
  };

  // "action code character target exit skill".
  class CharacterAction : public CWorldCharacterActionRequest {
   public:
    explicit CharacterAction(FakeWorldService* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mCharacter; }
    uint32_t* action() override { return &mAction; }
    CUniqueId* targetCharacterId() override { return &mTarget; }
    CUniqueId* targetObjectId() override { return &mObject; }
    const char** exitName() override { return &mExit; }
    const char** skillName() override { return &mSkill; }
    int32_t pathLength() override { return mLength; }
    bool execute() override {
      mOwner->calls.push_back("action " + std::to_string(mAction) + " " + idText(mCharacter) + " " +
                              idText(mTarget) + " " + textOrNull(mExit) + " " + textOrNull(mSkill));
      // Set on execute, so pathLength gives 0 before it and after an action other than a follow.
      mLength = mAction == kFollow ? 7 : 0;
      return true;
    }

   private:
    FakeWorldService* mOwner;
    CUniqueId mCharacter, mTarget, mObject;
    uint32_t mAction = kStop;
    const char* mExit = nullptr;
    const char* mSkill = nullptr;
    int32_t mLength = 0;
  };

  class Journal : public CWorldAddJournalEntryRequest {
   public:
    explicit Journal(FakeWorldService* owner) : mOwner(owner) {}
    // Noted as the entry is added; "journal executed" then marks where the request was carried
    // out.
    void addEntry(const char* topic, const char* title, const char* text, uint8_t kind) override {
      mOwner->calls.push_back("journal " + textOrNull(topic) + "|" + textOrNull(title) + "|" + textOrNull(text) +
                              "|" + std::to_string(kind));
    }
    bool execute() override {
      mOwner->calls.push_back("journal executed");
      return true;
    }

   private:
    FakeWorldService* mOwner;
  };
};

// ---- AI ----

class FakeAIService : public CService {
 public:
  FakeAIService() : CService("AIService") {
    add<UpdateActions>();
    add<KnowledgeTalk>();
    add<EmotionTalk>();
    add<CreateParty>();
    add<DeleteParty>();
    add<ModifyParty>();
    add<DeleteCharacter>();
    add<CreateCharacter>();
    add<SaveCharacter>();
    add<AddCharacter>();
    add<Load>();
    add<Save>();
    add<ModifyBattle>();
  }
  // Codes are kept in the order of delivery, in a list apart from the requests, so the order
  // between an event and a request cannot be read from them.
  void onEvent(CBusEvent* event) override { events.push_back(event->getType()); }

  std::vector<uint32_t> events;
  std::vector<std::string> requests;
  std::set<uint32_t> refuse;

 private:
  template <class R>
  void add() {
    addRequestFactory(new FakeFactory<FakeAIService, R>(this));
  }

  // Notes the code and the fields; the answer is false for a refused code.
  template <class Base>
  class Noting : public Base {
   public:
    explicit Noting(FakeAIService* owner) : mOwner(owner) {}

   protected:
    // Base::kType opens the note, and the field text follows after a space, which is left out when
    // there are no fields. The note comes before the look into `refuse`, so a refused request is
    // on record as well. The derived classes return this result from execute, which makes it the
    // request's answer.
    bool note(const std::string& fields) {
      mOwner->requests.push_back(std::to_string(Base::kType) + (fields.empty() ? "" : " " + fields));
      return mOwner->refuse.count(Base::kType) == 0;
    }
    FakeAIService* mOwner;
  };

  // The battle is a plain pointer, noted as set or not and not followed, so a test may pass a
  // record in any state. Which battle it was does not show.
  class UpdateActions : public Noting<CAIUpdateActionsRequest> {
   public:
    using Noting::Noting;
    CGameBattle** evaluator() override { return &mBattle; }
    CUniqueId* actorId() override { return &mActor; }
    CUniqueId* targetId() override { return &mTarget; }
    int32_t* skillId() override { return &mSkill; }
    bool execute() override {
      return note(std::string(mBattle ? "battle" : "none") + " " + idText(mActor) + " " + idText(mTarget) + " " +
                  std::to_string(mSkill));
    }

   private:
    CGameBattle* mBattle = nullptr;
    CUniqueId mActor, mTarget;
    int32_t mSkill = 0;
  };

  class KnowledgeTalk : public Noting<CAIKnowledgeTalkRequest> {
   public:
    using Noting::Noting;
    CUniqueId* speakerId() override { return &mSpeaker; }
    CUniqueId* listenerId() override { return &mListener; }
    uint8_t* ownActions() override { return &mOwn; }
    bool execute() override { return note(idText(mSpeaker) + " " + idText(mListener) + " " + std::to_string(mOwn)); }

   private:
    CUniqueId mSpeaker, mListener;
    // Starts at 1 and is noted as it stands, so a note ending in 0 means that the caller cleared
    // it.
    uint8_t mOwn = 1;
  };

  class EmotionTalk : public Noting<CAIEmotionTalkRequest> {
   public:
    using Noting::Noting;
    CUniqueId* speakerId() override { return &mSpeaker; }
    CUniqueId* listenerId() override { return &mListener; }
    bool execute() override { return note(idText(mSpeaker) + " " + idText(mListener)); }

   private:
    CUniqueId mSpeaker, mListener;
  };

  class CreateParty : public Noting<CAICreatePartyRequest> {
   public:
    using Noting::Noting;
    CUniqueId* leaderId() override { return &mLeader; }
    CUniqueId* groupId() override { return &mGroup; }
    bool execute() override { return note(idText(mLeader) + " " + idText(mGroup)); }

   private:
    CUniqueId mLeader, mGroup;
  };

  class DeleteParty : public Noting<CAIDeletePartyRequest> {
   public:
    using Noting::Noting;
    CUniqueId* groupId() override { return &mGroup; }
    bool execute() override { return note(idText(mGroup)); }

   private:
    CUniqueId mGroup;
  };

  class ModifyParty : public Noting<CAIModifyPartyRequest> {
   public:
    using Noting::Noting;
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* groupId() override { return &mGroup; }
    uint8_t* join() override { return &mJoin; }
    // The flag ends the note: character 2 and group 7 give "2 7 0" while it is untouched and "2 7
    // 1" once it is set to 1.
    bool execute() override { return note(idText(mCharacter) + " " + idText(mGroup) + " " + std::to_string(mJoin)); }

   private:
    CUniqueId mCharacter, mGroup;
    uint8_t mJoin = 0;
  };

  class DeleteCharacter : public Noting<CAIDeleteCharacterRequest> {
   public:
    using Noting::Noting;
    CUniqueId* characterId() override { return &mCharacter; }
    bool execute() override { return note(idText(mCharacter)); }

   private:
    CUniqueId mCharacter;
  };

  // The mediator record is noted as "record" or "none".
  class CreateCharacter : public Noting<CAICreateCharacterRequest> {
   public:
    using Noting::Noting;
    CUniqueId* characterId() override { return &mCharacter; }
    int32_t* raceIndex() override { return &mRace; }
    int32_t* classIndex() override { return &mClass; }
    int32_t* characterType() override { return &mType; }
    CMediatorRecord** mediatorRecord() override { return &mRecord; }
    bool execute() override {
      return note(idText(mCharacter) + " " + std::to_string(mRace) + " " + std::to_string(mClass) + " " +
                  std::to_string(mType) + " " + (mRecord ? "record" : "none"));
    }

   private:
    CUniqueId mCharacter;
    int32_t mRace = 0, mClass = 0, mType = 0;
    CMediatorRecord* mRecord = nullptr;
  };

  // The stream is taken but nothing is written to it, so a save made in a test holds no bytes from
  // this request.
  class SaveCharacter : public Noting<CAISaveCharacterRequest> {
   public:
    using Noting::Noting;
    CUniqueId* characterId() override { return &mCharacter; }
    COutputStream** stream() override { return &mStream; }
    bool execute() override { return note(idText(mCharacter)); }

   private:
    CUniqueId mCharacter;
    COutputStream* mStream = nullptr;
  };

  class AddCharacter : public Noting<CAIAddCharacterRequest> {
   public:
    using Noting::Noting;
    CUniqueId* characterId() override { return &mCharacter; }
    int32_t* unused() override { return &mUnused; }
    int32_t* characterType() override { return &mType; }
    // mUnused is left out, so a value put there does not show.
    bool execute() override { return note(idText(mCharacter) + " " + std::to_string(mType)); }

   private:
    CUniqueId mCharacter;
    int32_t mUnused = 0, mType = 0;
  };

  // "whole" while setArea was not called, else the area.
  class Load : public Noting<CAILoadRequest> {
   public:
    using Noting::Noting;
    void setArea(const CUniqueId& area) override {
      mArea = area;
      // A flag of its own, not a test for a zero id: setArea with id 0 notes "0" and not "whole".
      mWhole = false;
    }
    bool execute() override { return note(mWhole ? "whole" : idText(mArea)); }

   private:
    CUniqueId mArea;
    bool mWhole = true;
  };

  // The drop flag ends the note: a whole save without it gives "whole 0", and area 40 with the
  // flag at 1 gives "40 1".
  class Save : public Noting<CAISaveRequest> {
   public:
    using Noting::Noting;
    void setArea(const CUniqueId& area) override {
      mArea = area;
      mWhole = false;
    }
    uint8_t* dropAfterSaving() override { return &mDrop; }
    bool execute() override { return note((mWhole ? "whole" : idText(mArea)) + " " + std::to_string(mDrop)); }

   private:
    CUniqueId mArea;
    bool mWhole = true;
    uint8_t mDrop = 0;
  };

  // Its operations are the work: each is noted at once.
  class ModifyBattle : public Noting<CAIModifyBattleRequest> {
   public:
    using Noting::Noting;
    // The answer of note is dropped here and in character and group, so a refused code takes
    // effect when execute returns false. All notes of one request begin with the same code.
    void setBattle(const CUniqueId& battle) override { note("battle " + idText(battle)); }
    void character(const CUniqueId& id, bool add) override { note(std::string(add ? "add " : "remove ") + idText(id)); }
    void group(const CUniqueId& id, bool add) override {
      note(std::string(add ? "add group " : "remove group ") + idText(id));
    }
    // Closes the run of notes, so a test can tell operations that were carried out from those
    // merely set.
    bool execute() override { return note("executed"); }
  };
};
