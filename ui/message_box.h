// The message box: the toolkit's modal message. A caption, a text, an optional
// picture, and Yes and No buttons (type 1), a Close button (type 2) or none (type
// 0). showMessageBox runs one and answers 1 when Yes was pressed, else 0.
//
// The whole layout comes from the description node "MessageBox" (any class): its
// content is loaded into the box, which then looks up the parts it fills by name,
// "ImageFrame", "Image", "Message", "ButtonsFrame", "YesButton", "NoButton" and
// "CloseButton". The buttons frame and the buttons are expected hidden; the box
// shows those its type needs. A part the node lacks is logged once and whatever
// needs it is left out.
//
// Size: the node's "Extent" (the fixed part: borders, margins, title) plus the
// message's one-line width and, with a picture, the picture's width; the height is
// the message wrapped at its width or the picture, the taller, plus the buttons
// frame when there are buttons. Both are kept between "MinSize" and "MaxSize"; a
// MaxSize of 0 on an axis, or none at all, sets no upper bound there, so a node
// without it still gives a box that can be seen and answered.
//
// A box without buttons closes on any pen down, inside or outside it, and on Enter
// or Escape. With buttons the form's key routing lets the Default and Cancel
// buttons answer Enter and Escape, and a pen down outside is swallowed.
//
// The caption and the text are not copied: they must outlive the box.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "ui/dialog.h"

class CDrawable;

enum { mbNoButton = 0, mbYesNo = 1, mbClose = 2 };

class CMessageBox : public CDialog {
 public:
  CMessageBox(const char* caption, const char* text, CDrawable* picture, int type);

  // A box without buttons closes on Enter and Escape.
  bool keyDown(const CKeyEvent& event) override;
  bool penDown(const CPenEvent& event) override;
  bool penDownOutside(const CPenEvent& event) override;

  // The body of the handler "Accept": answers 1 and closes.
  void Accept();

  int getType() const { return mType; }
  uint8_t getAnswer() const { return mAnswer; }

 private:
  // The named part, or null after one log line.
  CControl* part(const char* name);
  void fitSize(CDrawable* picture);

  int32_t mType;
  uint8_t mAnswer = 0;
  CControl* mImageFrame = nullptr;
  CControl* mImage = nullptr;
  CControl* mMessage = nullptr;
  CControl* mButtonsFrame = nullptr;
  CControl* mYesButton = nullptr;
  CControl* mNoButton = nullptr;
  CControl* mCloseButton = nullptr;
};

// Runs a message box to its end; 1 when Yes was pressed, else 0.
uint8_t showMessageBox(const char* caption, const char* text, CDrawable* picture, int type);
