// A game service for the title form's tests: it answers request 1 (a character
// accepted as asked), 47 (the apprentices the test lists), 49 (a race's models and
// jobs) and 56 (counted), and keeps the new-game events it hears.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "create_request.h"
#include "rules/ui_events.h"
#include "world/game_requests.h"

// Stands in for the game on the service bus: a test fills the public lists, the form sends its
// requests, and the test then reads what was recorded. The constructor registers one factory per
// request kind, and each factory makes requests bound to this service. The apprentice request
// works on a copy of the list taken when it is created, whereas the race request looks its race up
// when it is executed, so changes to the lists reach the two at different moments. Factories and
// some requests keep a reference to the service, which therefore has to outlive them.
class MainFormGame : public CService {
 public:
  struct Apprentice {
    std::string name, model, race, job;
    bool coloured;
    uint8_t red, green, blue;
  };
  struct Race {
    std::vector<std::string> models, jobs;
  };
  struct NewGame {
    std::string difficulty;
    uint32_t tutorial, apprentice, intelligence, homeSerial;
  };

  MainFormGame() : CService("Game") {
    addRequestFactory(new Factory<Create>(*this));
    addRequestFactory(new Factory<Apprentices>(*this));
    addRequestFactory(new Factory<RaceInfo>(*this));
    addRequestFactory(new Factory<EnsureLoaded>(*this));
  }
  void onEvent(CBusEvent* event) override {
    // Events of other kinds cast to null and are ignored. A null difficulty is kept as "<null>",
    // because a std::string can't be built from a null pointer.
    if (auto* started = dynamic_cast<CUINewGameEvent*>(event))
      newGames.push_back({started->difficultyName() ? started->difficultyName() : "<null>", started->tutorial(),
                          started->apprenticeIndex(), started->intelligenceIndex(),
                          started->homeAreaId().getSerial()});
  }

  std::vector<Apprentice> apprentices;
  std::map<std::string, Race> races;
  std::vector<NewGame> newGames;
  int ensured = 0;

 private:
  template <class R>
  class Factory final : public CRequestFactory {
   public:
    explicit Factory(MainFormGame& game) : CRequestFactory(R::kType), mGame(game) {}
    // The factory keeps no pointer to the new request, so releasing it is up to the caller.
    CBusRequest* create() override { return new R(mGame); }

   private:
    MainFormGame& mGame;
  };

  class Create final : public HeldCreateRequest {
   public:
    // Takes the service only because the factory template constructs every request kind with it.
    explicit Create(MainFormGame&) {}
    bool execute() override { return true; }
  };

  class Apprentices final : public CGameApprenticeListRequest {
   public:
    explicit Apprentices(MainFormGame& game) : mList(game.apprentices) {}
    bool execute() override { return true; }
    int32_t count() override { return int32_t(mList.size()); }
    // The text belongs to this request's own copy of the list, so the pointer holds only as long
    // as the request does.
    const char* modelName(int32_t i) override { return at(i) ? at(i)->model.c_str() : nullptr; }
    const char* displayName(int32_t i) override { return at(i) ? at(i)->name.c_str() : nullptr; }
    const char* raceName(int32_t i) override { return at(i) ? at(i)->race.c_str() : nullptr; }
    const char* className(int32_t i) override { return at(i) ? at(i)->job.c_str() : nullptr; }
    bool colour(int32_t i, uint8_t* red, uint8_t* green, uint8_t* blue) override {
      // On false the three outputs are left untouched.
      if (!at(i) || !at(i)->coloured) return false;
      *red = at(i)->red;
      *green = at(i)->green;
      *blue = at(i)->blue;
      return true;
    }

   private:
    // With two apprentices, 0 and 1 give an entry while -1 and 2 give null, which the accessors
    // above pass on as null or false.
    const Apprentice* at(int32_t i) const { return i >= 0 && size_t(i) < mList.size() ? &mList[size_t(i)] : nullptr; }
    std::vector<Apprentice> mList;
  };

  class RaceInfo final : public CGameRaceInfoRequest {
   public:
    explicit RaceInfo(MainFormGame& game) : mGame(game) {}
    bool execute() override {
      // The name stays null until the caller sets it, and a null must not reach find(), which
      // would build a std::string from it.
      auto found = mName ? mGame.races.find(mName) : mGame.races.end();
      if (found == mGame.races.end()) return false;
      mRace = found->second;
      return true;
    }
    // Hands out the address of the field for the caller to write the name into before execute().
    // Only the pointer is stored, so the text must still be alive then.
    const char** raceName() override { return &mName; }
    int32_t modelCount() override { return int32_t(mRace.models.size()); }
    // Unlike the apprentice list, an index out of range throws here; a negative one becomes a huge
    // size_t and throws too.
    const char* modelName(int32_t i) override { return mRace.models.at(size_t(i)).c_str(); }
    int32_t classCount() override { return int32_t(mRace.jobs.size()); }
    const char* className(int32_t i) override { return mRace.jobs.at(size_t(i)).c_str(); }

   private:
    MainFormGame& mGame;
    const char* mName = nullptr;
    Race mRace;
  };

  class EnsureLoaded final : public CGameEnsureLoadedRequest {
   public:
    explicit EnsureLoaded(MainFormGame& game) : mGame(game) {}
    bool execute() override {
      ++mGame.ensured;
      return true;
    }

   private:
    MainFormGame& mGame;
  };
};
