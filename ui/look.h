// Styles and looks: how a control is drawn.
//
// A style is the drawing state a description gives a control: three colours, a
// pixel filter, an opacity, a text alignment, a background bitmap, an icon, a font,
// and whether it leaves what lies below showing (the transparent flag, which repaints
// read: a transparent control repaints through its parent). A look is the style of
// one control class in one look scheme, with the Bevel of its framed bitmap, the
// Border it draws (frames take it as their own) and the styles it uses while its
// control is disabled or selected.
//
// Key order matters. "Opacity" and "Bitmap" decide the transparent flag only while
// it is clear (a bitmap with alpha, an opacity below 255 set it), so "Transparent"
// before "Opacity(255)" stays transparent; "Transparent" and "Translucent" set it
// and "Opaque" clears it whatever came before. A "Disabled" or "Selected" block
// starts from the look's fields as they are when the block is read: keys after it
// do not reach it.
//
// Ownership: a style owns its filter (a copy clones it); the bitmap, icon and font
// belong to the graphics registry and are shared. A look owns its state styles.
//
// Painting a control is its look's apply, which puts the style of the control's
// state on the current canvas, then its draw, in the canvas state apply left.
//
// Sections: ---- CStyle ----, ---- CLook ----, ---- CFrameLook ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "media/color.h"

class CControl;
class CDescriptionNode;
class CFilter;
class CFont;
class CIcon;
class CPicture;

// ---- CStyle ----

class CStyle {
 public:
  CStyle() = default;
  // Every field; the filter cloned (kinds that cannot be cloned give none).
  CStyle(const CStyle& other);
  // The defaults, then every key of the node.
  explicit CStyle(const CDescriptionNode& node);
  // A copy of the base, then every key of the node.
  CStyle(const CStyle& base, const CDescriptionNode& node);
  CStyle& operator=(const CStyle&) = delete;

  // Each child node of `node` to loadProperty, in order.
  virtual void loadAll(const CDescriptionNode& node);
  // Takes the key the node names; false for a key it does not know.
  virtual bool loadProperty(const CDescriptionNode& node);
  virtual ~CStyle();

  const CColor& getForeColor() const { return mForeColor; }
  const CColor& getBackColor() const { return mBackColor; }
  const CColor& getTextColor() const { return mTextColor; }
  CFilter* getFilter() const { return mFilter; }
  uint8_t getOpacity() const { return mOpacity; }
  int getTextAlign() const { return mTextAlign; }
  bool isTransparent() const { return mTransparent; }
  CPicture* getBitmap() const { return mBitmap; }
  CIcon* getIcon() const { return mIcon; }
  CFont* getFont() const { return mFont; }

 protected:
  CColor mForeColor{255, 255, 255};
  CColor mBackColor;
  CColor mTextColor{255, 255, 255};
  CFilter* mFilter = nullptr;  // owned
  uint8_t mOpacity = 255;
  int32_t mTextAlign = 0;  // taLeft
  bool mTransparent = false;
  CPicture* mBitmap = nullptr;
  CIcon* mIcon = nullptr;
  CFont* mFont = nullptr;
};

// ---- CLook ----

class CLook : public CStyle {
 public:
  // The default style under that name.
  CLook(const char* name, const char* baseName);
  // The base style's fields under the node's name and class; the node's keys are
  // not read here (whoever makes the look loads them next).
  CLook(const CStyle& base, const CDescriptionNode& node);
  // Every field, both names and copies of both state styles; no current style.
  CLook(const CLook& other);

  bool loadProperty(const CDescriptionNode& node) override;
  ~CLook() override;
  // After the look was built from a description and loaded; looks that derive
  // values from their keys work them out here.
  virtual void onLoaded(const CDescriptionNode& /*node*/) {}
  // After the look was copied without a description.
  virtual void onCloned() {}
  // Disabled when the control is and the look has that style, else Selected when
  // the control is selected and the look has that style, else the look itself.
  virtual const CStyle* stateStyle(const CControl& control) const;
  // The control's state style becomes the current style; its colours, filter and
  // opacity go onto the current canvas.
  virtual void apply(const CControl& control);
  // The control's area (0, 0, Extent) in the current style: its bitmap framed by the
  // Bevel, else the back colour inside the Border and the Border's band in the fore
  // colour; nothing at opacity 0.
  virtual void draw(const CControl& control);

  const char* getName() const { return mName; }
  const char* getBaseName() const { return mBaseName; }
  const CMargins& getBevel() const { return mBevel; }
  const CMargins& getBorder() const { return mBorder; }
  // The style of the last apply; null before the first.
  const CStyle* getCurrentStyle() const { return mCurrentStyle; }
  const CStyle* getDisabledStyle() const { return mDisabled; }
  const CStyle* getSelectedStyle() const { return mSelected; }
  // Both null count as equal.
  bool matches(const char* name) const;

 protected:
  // For look classes whose Border has a default of their own, before the keys load.
  void setBorder(const CMargins& border) { mBorder = border; }
  // The look's Bitmap, when it has one, framed by the Bevel over the whole control.
  void drawOwnBitmap(const CControl& control) const;

 private:
  // A state style from the look's fields as they are now, then the node's keys.
  void loadStateStyle(CStyle*& style, const CDescriptionNode& node);

  CMargins mBevel;
  CMargins mBorder;
  const CStyle* mCurrentStyle = nullptr;
  CStyle* mDisabled = nullptr;  // owned
  CStyle* mSelected = nullptr;  // owned
  const char* mName = nullptr;
  const char* mBaseName = nullptr;
};

// ---- CFrameLook ----

// The look class of frames: a look class of its own, so that a "Frame" look copies
// as a frame look, though it adds nothing.
class CFrameLook : public CLook {
 public:
  using CLook::CLook;
  CFrameLook(const CFrameLook& other) = default;
};
