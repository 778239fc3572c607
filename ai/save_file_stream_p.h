// The open save file as a stream. An open-file request serves as the AI's save
// stream: its read or write moves the bytes at the file's current position, so the
// records that write and read themselves on a stream go through it. The request
// knows neither size nor position; a read at the end gives fewer bytes, down to 0.
#pragma once

#include <cstdint>

#include "core/stream.h"
#include "rules/ui_requests.h"

class CAISaveFileStream final : public CStream {
 public:
  explicit CAISaveFileStream(CUIOpenFileReadRequest& file) : mReader(&file) {}
  explicit CAISaveFileStream(CUIOpenFileWriteRequest& file) : mWriter(&file) {}

  uint32_t read(void* buffer, uint32_t length) override { return mReader ? mReader->read(buffer, length) : 0; }
  uint32_t write(const void* buffer, uint32_t length) override {
    return mWriter ? mWriter->write(buffer, length) : 0;
  }

 private:
  CUIOpenFileReadRequest* mReader = nullptr;
  CUIOpenFileWriteRequest* mWriter = nullptr;
};
