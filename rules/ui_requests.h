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

// ---- codes ----

enum : uint32_t {
  rtUIMessage = 4097,
  rtUISay = 4098,
  rtUIReadFile = 4117,
  rtUIString = 4127,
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
