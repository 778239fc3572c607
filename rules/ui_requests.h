// The UI requests that the game and AI services and the rules send, at their
// interface level: each class has only its accessor operations, so a sender depends
// on this header alone and links nothing of the game interface, whose request
// classes derive from these.
//
// A sender creates a request by its code on the bus (createUIRequest: null while no
// service makes the code), writes its inputs through the accessors, executes it,
// reads its outputs and deletes it. Text fields hold pointers that the request
// neither copies nor frees; the sender keeps the texts alive until it deletes the
// request.
//
// Sections: ---- codes ----, ---- creating ----, then one per request.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

// ---- codes ----

enum : uint32_t {
  rtUIMessage = 4097,
  rtUISay = 4098,
  rtUIReadFile = 4117,
  rtUIDialog = 4120,
  rtUITrade = 4126,
  rtUIString = 4127,
  rtUIOpenFileRead = 4128,
  rtUIOpenFileWrite = 4129,
  rtUILocate = 4131,
  rtUISelectCharacter = 4134,
  rtUIUserControl = 4135,
  rtUIAreaNote = 4137,
  rtUIAreaList = 4139,
  rtUITutorial = 4142,
  rtUICharacterAction = 4143,
};

// ---- creating ----

// The request of T's code from the bus, as T; null when no service makes the code,
// or when the one that does makes another type (that request is deleted).
template <class T>
T* createUIRequest() {
  CBusRequest* request = gServiceBus ? gServiceBus->createRequest(T::kType) : nullptr;
  T* typed = dynamic_cast<T*>(request);
  if (request && !typed) delete request;
  return typed;
}

// ---- 4097 CUIMessageRequest ----

// A log line for the message line; execute always succeeds.
class CUIMessageRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUIMessage;

  virtual void setText(const char* text) = 0;

 protected:
  CUIMessageRequest() : CBusRequest(kType) {}
};

// ---- 4098 CUISayRequest ----

// The character says the text in its speech panel, with the options (answers
// separated by line feeds) when there are any; false when the character is unknown.
// The chosen answer comes back as an event.
class CUISayRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUISay;

  virtual CUniqueId* characterId() = 0;
  virtual void setText(const char* text) = 0;
  virtual void setOptions(const char* options) = 0;

 protected:
  CUISayRequest() : CBusRequest(kType) {}
};

// ---- 4117 CUIReadFileRequest ----

// Reads a whole data file of the archives; false when there is no file name or the
// file cannot be found, opened or read whole. A name without '/' is also searched
// in every folder below the root. The request frees its buffer when it is deleted
// or executed again, unless the sender cleared the owns-data flag to keep it.
class CUIReadFileRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUIReadFile;

  virtual const char** fileName() = 0;
  // Default 1.
  virtual uint8_t* ownsData() = 0;
  // Null and 0 until a read succeeds.
  virtual const uint8_t* data() = 0;
  virtual uint32_t size() = 0;

 protected:
  CUIReadFileRequest() : CBusRequest(kType) {}
};

// ---- 4120 CUIDialogRequest ----

// A modal option box: the options of the options text (split at line feeds, runs of
// them giving no empty option) and then the added ones, in order. Execute stores the
// chosen position (0 for the first) and answers true; closed without a choice it
// answers false and the position stays -1. The character ids are carried for the
// sender, not read.
class CUIDialogRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUIDialog;

  virtual CUniqueId* askingId() = 0;
  virtual CUniqueId* answeringId() = 0;
  virtual const char** caption() = 0;
  virtual const char** text() = 0;
  virtual const char** options() = 0;
  // The request keeps a copy.
  virtual void addOption(const char* option) = 0;
  virtual int32_t* chosen() = 0;

 protected:
  CUIDialogRequest() : CBusRequest(kType) {}
};

// ---- 4126 CUITradeRequest ----

// Opens the trade view of the player's character with the trader; false unless both
// characters exist.
class CUITradeRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUITrade;

  virtual CUniqueId* traderId() = 0;
  virtual CUniqueId* customerId() = 0;

 protected:
  CUITradeRequest() : CBusRequest(kType) {}
};

// ---- 4127 CUIStringRequest ----

// A display text of the string table: "Section.Key", or a bare key searched in every
// section. The result is the table's text, else the default; true when there is one.
class CUIStringRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUIString;

  virtual const char** key() = 0;
  virtual const char** defaultText() = 0;
  // Owned by the string table; stays valid.
  virtual const char* resultText() = 0;

 protected:
  CUIStringRequest() : CBusRequest(kType) {}
};

// ---- 4128 and 4129 save files ----

// A file of a save folder: the world-level folder "Void" for the null area id, else
// the area's own. Execute opens it (a missing file reads as empty, and nothing is
// made for it) and answers false when it cannot; the request then serves as the
// stream, and deleting it closes the file: a written file takes its place only then,
// and only when every write went through. The area id starts as no area, so execute
// fails until it is set.
class CUIOpenFileRequest : public CBusRequest {
 public:
  virtual CUniqueId* areaId() = 0;
  virtual const char** fileName() = 0;

 protected:
  using CBusRequest::CBusRequest;
};

class CUIOpenFileReadRequest : public CUIOpenFileRequest {
 public:
  static constexpr uint32_t kType = rtUIOpenFileRead;

  // Bytes read from the current position; 0 without a stream.
  virtual uint32_t read(void* buffer, uint32_t size) = 0;

 protected:
  CUIOpenFileReadRequest() : CUIOpenFileRequest(kType) {}
};

class CUIOpenFileWriteRequest : public CUIOpenFileRequest {
 public:
  static constexpr uint32_t kType = rtUIOpenFileWrite;

  // Bytes written at the current position; 0 without a stream. The file was
  // truncated when it opened.
  virtual uint32_t write(const void* buffer, uint32_t size) = 0;

 protected:
  CUIOpenFileWriteRequest() : CUIOpenFileRequest(kType) {}
};

// ---- 4131 CUILocateRequest ----

// Shows the area (the current one for the null id) and centres the view on the
// character of that area, else on the object; false when neither is there.
class CUILocateRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUILocate;

  virtual CUniqueId* areaId() = 0;
  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* objectId() = 0;
  // 1: jump and flash the highlight instead of scrolling.
  virtual uint8_t* flash() = 0;

 protected:
  CUILocateRequest() : CBusRequest(kType) {}
};

// ---- 4134 CUISelectCharacterRequest ----

// Makes the character current (the null id: none); false for a character that is
// not placed in an area.
class CUISelectCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUISelectCharacter;

  virtual CUniqueId* characterId() = 0;

 protected:
  CUISelectCharacterRequest() : CBusRequest(kType) {}
};

// ---- 4135 CUIUserControlRequest ----

// The next free user control of the area form shows the name as its caption and
// signals the game when tapped; false once every one is taken.
class CUIUserControlRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUIUserControl;

  virtual const char** controlName() = 0;

 protected:
  CUIUserControlRequest() : CBusRequest(kType) {}
};

// ---- 4137 CUIAreaNoteRequest ----

// A note in the area view; execute always succeeds.
class CUIAreaNoteRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUIAreaNote;

  virtual void setText(const char* text) = 0;

 protected:
  CUIAreaNoteRequest() : CBusRequest(kType) {}
};

// ---- 4139 CUIAreaListRequest ----

// The player picks one region of the listed areas; execute answers whether a row was
// accepted, and the choice is read after it.
class CUIAreaListRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUIAreaList;

  // Both copied.
  virtual void setCaption(const char* caption) = 0;
  virtual void setMessage(const char* message) = 0;
  // False when the World has no area of that id.
  virtual bool addArea(const CUniqueId& area, const char* region) = 0;
  virtual void chosenArea(CUniqueId* area) = 0;
  // The region's own name; null before a choice.
  virtual const char* chosenRegion() = 0;

 protected:
  CUIAreaListRequest() : CBusRequest(kType) {}
};

// ---- 4142 CUITutorialRequest ----

// The pages in the tutorial's popup at once, centred on the screen; execute returns
// once the player has closed it, and always succeeds.
class CUITutorialRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUITutorial;

  // The request keeps a copy.
  virtual void addPage(const char* text) = 0;

 protected:
  CUITutorialRequest() : CBusRequest(kType) {}
};

// ---- 4143 CUICharacterActionRequest ----

// The operations do the work on the character's shortcuts; execute does nothing, and
// the sender deletes the request without calling it.
class CUICharacterActionRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtUICharacterAction;

  // False for an unknown character.
  virtual bool clearShortcuts(const CUniqueId& character) = 0;
  // The action goes into the first empty shortcut; false for an unknown character
  // or action, or when no shortcut is empty.
  virtual bool addShortcut(const CUniqueId& character, const char* action) = 0;

 protected:
  CUICharacterActionRequest() : CBusRequest(kType) {}
};
