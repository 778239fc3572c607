/*
 * Draws a character's portrait with a fading flash, a floating number and a gauge sweep on top. A
 * change in points goes through flash(), which sets colour and level and restarts the timer; each
 * tick of onTimer lowers the level and asks for a repaint, and paint() reads only the state left
 * by these. Hit point and experience changes exclude each other: adding to one clears the other,
 * so the text has one number to show.
 */
#include "interface/portrait.h"

#include <cstdio>

#include "media/canvas.h"
#include "media/filter.h"
#include "media/font.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "ui/look.h"
#include "world/character.h"
#include "world/model_template.h"

namespace {

constexpr uint32_t kIdlePeriod = 100;
constexpr uint32_t kLongPeriod = 2000;
constexpr uint8_t kFadeStep = 10;
const CColor kGreen(0, 255, 0), kRed(255, 0, 0), kYellow(255, 255, 0), kGaugeGrey(128, 128, 128);
constexpr uint8_t kDarken = 16;

// Border point `k` of the rectangle, walking from the top centre leftwards along
// the top row, down the left column, rightwards along the bottom row, up the right
// column and leftwards along the top row back to the centre.
CPoint borderPoint(int32_t k, int16_t width, int16_t height) {
  // A 5x4 rectangle has 14 border points: k 0 to 2 run from (2,0) to (0,0), 3 to 5 down to (0,3),
  // 6 to 9 right to (4,3), 10 to 12 up to (4,0), and 13 is (3,0). Each subtraction makes k
  // relative to the next side, and each corner is counted once.
  int32_t centre = width / 2;
  if (k <= centre) return CPoint(int16_t(centre - k), 0);
  k -= centre + 1;
  if (k < height - 1) return CPoint(0, int16_t(k + 1));
  k -= height - 1;
  if (k < width - 1) return CPoint(int16_t(k + 1), int16_t(height - 1));
  k -= width - 1;
  if (k < height - 1) return CPoint(int16_t(width - 1), int16_t(height - 2 - k));
  k -= height - 1;
  return CPoint(int16_t(width - 2 - k), 0);
}

}  // namespace

// The first tick finds level 0 and kills this timer, unless a flash has started by then.
CPortrait::CPortrait(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) { setTimer(kIdlePeriod); }

CPortrait::~CPortrait() { killTimer(); }

void CPortrait::setCharacter(CCharacter* character) {
  mCharacter = character;
  CModelTemplate* model = character ? character->model() : nullptr;
  mFamily = model ? model->portraits() : nullptr;
  // Without a family the control shrinks to nothing.
  setExtent(mFamily ? mFamily->getCellSize() : CSize());
  invalidate();
}

void CPortrait::addHPChange(int16_t delta) {
  mHPChange = int16_t(mHPChange + delta);
  mXPChange = 0;
  // Changes that cancel out, such as +5 then -5, start no new flash; a running one fades on
  // without a number.
  if (mHPChange > 0)
    flash(kGreen);
  else if (mHPChange < 0)
    flash(kRed);
}

void CPortrait::addXPChange(int16_t delta) {
  mXPChange = int16_t(mXPChange + delta);
  mHPChange = 0;
  flash(kYellow);
}

void CPortrait::flash(const CColor& colour) {
  mFlashColor = colour;
  mFlashLevel = kFlashLevel;
  invalidate();
  setTimer(kHoldPeriod);
}

// A flash of level 200 drops to 190 after 1000 ms, reaches 0 at 2900 ms and loses its number at
// 3000 ms.
void CPortrait::onTimer() {
  if (mFlashLevel == 0) {
    // Killed rather than stopped: setTimer only re-periods a timer it finds, so
    // the next flash needs none left behind.
    killTimer();
    mHPChange = 0;
    mXPChange = 0;
  } else if (mFlashLevel > 9) {
    // At least 10 is left here, so the unsigned level cannot wrap below 0.
    mFlashLevel = uint8_t(mFlashLevel - kFadeStep);
    setTimer(kFadePeriod);
  } else {
    setTimer(kLongPeriod);
    mFlashLevel = 0;
  }
  invalidate();
}

void CPortrait::changeText(char* text, int size) const {
  if (size <= 0) return;
  text[0] = 0;
  if (mHPChange == 0 && mXPChange == 0) return;
  if (mHPChange != 0 && mXPChange == 0)
    std::snprintf(text, size_t(size), "HP\n%+d", mHPChange);
  else
    std::snprintf(text, size_t(size), "XP\n%+d", mXPChange);
}

int32_t CPortrait::sweepSteps(int16_t time, int16_t maximum, int16_t width, int16_t height) {
  if (time == 0 || maximum == 0 || width <= 0 || height <= 0) return 0;
  // The border of a 50x40 portrait is 176 pixels, the corners counted once; a time of 30 out of
  // 120 sweeps 44 of them.
  int32_t border = 2 * (width + height - 2);
  int32_t steps = int32_t(time) * border / maximum;
  if (steps < 0) return 0;
  return steps > border ? border : steps;
}

bool CPortrait::isTransparent() const { return mFamily && mFamily->getBitmap() && mFamily->getBitmap()->hasAlpha(); }

void CPortrait::paint() {
  CCanvas* canvas = currentCanvas;
  if (!canvas) return;
  CRect client(CPoint(), mExtent);
  CBlendFilter blend(mFlashColor, mFlashLevel);
  if (mFlashLevel > 0) canvas->setFilter(&blend);
  if (mFamily)
    if (CIcon* icon = mFamily->findIcon(isSelected() ? "Selected" : "Normal")) icon->drawCentredInRect(client);
  // The blend is for the icon alone; the text must keep its own colours.
  canvas->setFilter(nullptr);

  char text[24];
  changeText(text, int(sizeof text));
  CLook* look = getLook();
  if (text[0] && look) {
    look->apply(*this);
    const CStyle* style = look->getCurrentStyle() ? look->getCurrentStyle() : look;
    if (CFont* font = style->getFont()) {
      canvas->setTextColor(style->getBackColor());
      // Eight copies one pixel off in the back colour form the outline; the text itself goes over
      // them.
      for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx)
          if (dx || dy) font->drawTextInRect(client + CPoint(dx, dy), text, taCenter, false);
      canvas->setTextColor(style->getTextColor());
      font->drawTextInRect(client, text, taCenter, false);
    }
  }
  canvas->setOpacity(255);
  paintGauge(client);
  // paintGauge returns with its own local filter still set on the canvas, so it has to be cleared
  // before anything else is drawn.
  canvas->setFilter(nullptr);
}

void CPortrait::paintGauge(const CRect& client) {
  if (!mCharacter) return;
  // TIME goes below 0 while waiting for the turn, so both are read signed.
  auto time = int16_t(mCharacter->vital(3)), maximum = int16_t(mCharacter->vital(7));
  // A time of 0 leaves the portrait untouched, while a negative one still gets the darkening below
  // but no sweep.
  if (time == 0 || maximum == 0 || client.isEmpty()) return;
  CCanvas* canvas = currentCanvas;
  CSubFilter darken(CColor(kDarken, kDarken, kDarken));
  CGrayFilter gray;
  CBackFilter back(&darken);
  canvas->setFilter(&back);
  canvas->fill(client);
  // The canvas already holds this filter, so swapping its inner one changes what the following
  // draws do.
  back.setInner(&gray);
  int16_t width = client.width(), height = client.height();
  // The same formula as in sweepSteps; the comparison with steps detects a full gauge only while
  // the two agree.
  int32_t border = 2 * (width + height - 2);
  int32_t steps = sweepSteps(time, maximum, width, height);
  if (steps == border) {
    canvas->fill(client);
    return;
  }
  CPoint centre = client.center();
  for (int32_t k = 0; k < steps; ++k) {
    // The first and last lines are drawn in plain grey as the hands of the sweep; those between go
    // through the filter.
    bool edge = k == 0 || k == steps - 1;
    canvas->setFilter(edge ? nullptr : &back);
    if (edge) canvas->setForeColor(kGaugeGrey);
    canvas->drawLine(centre, borderPoint(k, width, height));
  }
}
