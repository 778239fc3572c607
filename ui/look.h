// Styles and looks: how a control is drawn.
//
// A style is the drawing state a description gives a control: colours, opacity and
// whether it leaves what lies below showing (the transparent flag, which repaints
// read: a transparent control repaints through its parent). A look is the style of
// one control class in one look scheme, with the Border it draws (frames take it as
// their own) and the styles it uses while its control is disabled or selected.
//
// Painting a control is its look's apply, which puts the style of the control's
// state on the current canvas, then its draw.
//
// Sections: ---- CStyle ----, ---- CLook ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "media/color.h"

class CControl;
class CDescriptionNode;

// ---- CStyle ----

class CStyle {
 public:
  CStyle() = default;
  CStyle(const CStyle& other) = default;
  // The defaults, then every key of the node.
  explicit CStyle(const CDescriptionNode& node);
  // A copy of the base, then every key of the node.
  CStyle(const CStyle& base, const CDescriptionNode& node);
  CStyle& operator=(const CStyle&) = delete;

  // Each child node of `node` to loadProperty, in order.
  virtual void loadAll(const CDescriptionNode& node);
  // Takes the key the node names; false for a key it does not know.
  virtual bool loadProperty(const CDescriptionNode& node);
  virtual ~CStyle() = default;

  const CColor& getForeColor() const { return mForeColor; }
  const CColor& getBackColor() const { return mBackColor; }
  const CColor& getTextColor() const { return mTextColor; }
  uint8_t getOpacity() const { return mOpacity; }
  bool isTransparent() const { return mTransparent; }

 protected:
  CColor mForeColor{255, 255, 255};
  CColor mBackColor;
  CColor mTextColor{255, 255, 255};
  uint8_t mOpacity = 255;
  bool mTransparent = false;
};

// ---- CLook ----

class CLook : public CStyle {
 public:
  // The default style under that name.
  CLook(const char* name, const char* baseName);
  // The base style's fields under the node's name and class; the node's keys are
  // not read here.
  CLook(const CStyle& base, const CDescriptionNode& node);
  // Both state styles are copied; the current style is not.
  CLook(const CLook& other);

  bool loadProperty(const CDescriptionNode& node) override;
  ~CLook() override;
  // Disabled when the control is and the look has that style, else Selected when
  // the control is selected and the look has that style, else the look itself.
  virtual const CStyle* stateStyle(const CControl& control) const;
  // The control's state style onto the current canvas.
  virtual void apply(const CControl& control);
  // The control's area in the style of the last apply: the back colour inside the
  // Border, the band of the Border in the fore colour; nothing at opacity 0.
  virtual void draw(const CControl& control);

  const char* getName() const { return mName; }
  const char* getBaseName() const { return mBaseName; }
  const CMargins& getBorder() const { return mBorder; }
  const CStyle* getCurrentStyle() const { return mCurrentStyle; }
  const CStyle* getDisabledStyle() const { return mDisabled; }
  const CStyle* getSelectedStyle() const { return mSelected; }
  // Both null count as equal.
  bool matches(const char* name) const;

 private:
  // A state style from the look's fields as they are now, then the node's keys.
  void loadStateStyle(CStyle*& style, const CDescriptionNode& node);

  CMargins mBorder;
  const CStyle* mCurrentStyle = nullptr;
  CStyle* mDisabled = nullptr;
  CStyle* mSelected = nullptr;
  const char* mName = nullptr;
  const char* mBaseName = nullptr;
};
