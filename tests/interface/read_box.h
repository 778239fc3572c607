// A posted event for the tests that make the program show a message box: run by the
// box's modal loop, it notes the box's caption and message and closes it.
#pragma once

#include <string>
#include <vector>

#include "core/system_event.h"
#include "ui/message_box.h"
#include "ui/ui_manager.h"

class ReadBox : public CSystemEvent {
 public:
  explicit ReadBox(std::vector<std::string>& seen) : mSeen(seen) {}
  bool dispatch() override {
    auto* box = gUIManager->getModalDepth() ? dynamic_cast<CMessageBox*>(gUIManager->getModalTop()) : nullptr;
    if (!box) return false;
    CControl* bar = box->getTitleBar();
    CControl* message = box->findChild("Message", nullptr);
    mSeen.push_back(bar && bar->getCaption() ? bar->getCaption() : "");
    mSeen.push_back(message && message->getCaption() ? message->getCaption() : "");
    box->Close();
    return true;
  }

 private:
  std::vector<std::string>& mSeen;
};
