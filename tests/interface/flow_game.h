// A game service for the game flow's tests. It answers what a whole game would:
// 1 (a new character, accepted under the name asked), 21 (no skills), 43 and 44
// (the game's load and save), 48 (the score categories and bonus the test sets)
// and 56 (making sure the world is loaded), and notes each as a line: "create",
// "skills", "load", "save", "score", "ensure"; "load" and "save" name the area's
// id serial, 0 for the whole world.
#pragma once

#include <string>
#include <vector>

#include "core/service_bus.h"
#include "core/unique_id.h"
#include "create_request.h"
#include "world/game_requests.h"

// Answers the game's requests on the service bus with fixed or test-set values, so the UI's flow
// can run without the game's rules. The constructor registers one factory per request code, and
// each factory builds the request class for its code. Every request holds a reference to this
// service and, when executed, appends its word to the shared `lines` and succeeds. The service
// must therefore outlive the requests it makes. Tests set `categories` and `bonus` before the flow
// asks for the score, then read `lines` to check what was asked and in which order.
class FlowGame : public CService {
 public:
  FlowGame() : CService(nullptr) {
    // A code added to this list also needs a case in Factory::create(), which otherwise returns
    // null for it.
    for (uint32_t code : {rtGameCreateCharacter, rtGameSkillList, rtGameLoad, rtGameSave, rtGameScoreInfo,
                          rtGameEnsureLoaded})
      addRequestFactory(new Factory(*this, code));
  }

  // Read at the moment a score request is asked, not copied when it is made, so a change shows in
  // requests that already exist.
  std::vector<int32_t> categories;
  int32_t bonus = 0;
  // Other listeners may append here too, as the game flow's tests do, which puts requests and UI
  // events in one order.
  std::vector<std::string> lines;

  // The lines that start with the word.
  std::vector<std::string> linesOf(const std::string& word) const {
    // Matches by prefix, so "save" finds "save 0" and "save 12" alike. A line shorter than the
    // word doesn't match.
    std::vector<std::string> found;
    for (const std::string& line : lines)
      if (line.compare(0, word.size(), word) == 0) found.push_back(line);
    return found;
  }

 private:
  class Create final : public HeldCreateRequest {
   public:
    explicit Create(FlowGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("create");
      return true;
    }

   private:
    FlowGame& mGame;
  };

  class Skills final : public CGameSkillListRequest {
   public:
    explicit Skills(FlowGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("skills");
      return true;
    }
    // This and the next two hand out the addresses of members, so what a caller stores through
    // them lasts as long as the request.
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    uint8_t* recomputeUsability() override { return &mRecompute; }
    // With a count of 0 a caller that loops over the skills never reaches the getters by index,
    // whose names are null.
    int16_t skillCount() override { return 0; }
    const char* skillName(int32_t) override { return nullptr; }
    int16_t skillLevel(int32_t) override { return 0; }
    int16_t levelAfterPractice(int32_t) override { return 0; }
    const char* school(int32_t) override { return nullptr; }
    int16_t skillKind(int32_t) override { return 0; }
    int16_t practicePoints() override { return 0; }
    uint8_t usable(int32_t) override { return 0; }
    int16_t targetType(int32_t) override { return 0; }
    int16_t averageTimeCost(int32_t) override { return 0; }

   private:
    FlowGame& mGame;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
    uint8_t mRecompute = 1;
  };

  class Load final : public CGameLoadRequest {
   public:
    explicit Load(FlowGame& game) : mGame(game) {}
    // Has to come before execute(), which notes the id held at that moment.
    void setArea(const CUniqueId& id) override { mId = id; }
    bool execute() override {
      mGame.lines.push_back("load " + std::to_string(mId.getSerial()));
      return true;
    }

   private:
    FlowGame& mGame;
    CUniqueId mId;
  };

  class Save final : public CGameSaveRequest {
   public:
    explicit Save(FlowGame& game) : mGame(game) {}
    void setArea(const CUniqueId& id) override { mId = id; }
    // The flag can be set by the caller but has no effect here: execute() releases nothing.
    uint8_t* releaseAfterSaving() override { return &mRelease; }
    bool execute() override {
      mGame.lines.push_back("save " + std::to_string(mId.getSerial()));
      return true;
    }

   private:
    FlowGame& mGame;
    CUniqueId mId;
    uint8_t mRelease = 0;
  };

  class Score final : public CGameScoreInfoRequest {
   public:
    explicit Score(FlowGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("score");
      return true;
    }
    int32_t categoryCount() override { return int32_t(mGame.categories.size()); }
    const char* categoryName(int32_t) override { return "Category"; }
    const char* rankTitle(int32_t) override { return "Unknown"; }
    const char* description(int32_t) override { return ""; }
    int32_t rankIndex(int32_t) override { return 0; }
    int32_t categoryScore(int32_t index) override {
      // An index below 0 or past the end scores 0 instead of reading outside the vector. With
      // categories {40, -10}, index 1 gives -10 and index 2 gives 0.
      return index >= 0 && size_t(index) < mGame.categories.size() ? mGame.categories[size_t(index)] : 0;
    }
    int32_t scorePercent() override { return mGame.bonus; }
    int32_t difficultyIndex() override { return 0; }

   private:
    FlowGame& mGame;
  };

  class Ensure final : public CGameEnsureLoadedRequest {
   public:
    explicit Ensure(FlowGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("ensure");
      return true;
    }

   private:
    FlowGame& mGame;
  };

  // One class serves all the codes; the type given to the base decides which request create()
  // makes.
  struct Factory : CRequestFactory {
    Factory(FlowGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    // Makes a new request on each call, so an area id or flag set on one doesn't carry over to the
    // next.
    CBusRequest* create() override {
      switch (getType()) {
        case rtGameCreateCharacter: return new Create(game);
        case rtGameSkillList: return new Skills(game);
        case rtGameLoad: return new Load(game);
        case rtGameSave: return new Save(game);
        case rtGameScoreInfo: return new Score(game);
        case rtGameEnsureLoaded: return new Ensure(game);
        default: return nullptr;
      }
    }
    FlowGame& game;
  };
};
