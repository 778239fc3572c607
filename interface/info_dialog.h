// The information dialog ("InfoDialog"): a title, an optional picture and one or
// more pages of text, shown modally over play, which it pauses meanwhile.
//
// A body that begins with a tab is split at its tabs into page titles and page
// texts, alternately (an odd last title gives a page without text); any other body
// is one page whose tab reads the title. The dialog remembers per title the page
// it showed last, in the setting "InfoPage." + title, and opens on it again.
//
// Layout "InfoDialog": "ImageFrame" holding "Image", "PageControl", and the sizes
// "Extent" (what surrounds the text), "MinSize" and "MaxSize". A missing child is
// logged once and what needs it is left out. Each page's label takes the keys of
// the node "InfoText" after the scheme's "Label" look.
//
// Sections: ---- CInfoDialog ----
#pragma once

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/dialog.h"

class CDrawable;
class CWorldObject;
class CImage;
class CLabel;
class CPageControl;

// ---- CInfoDialog ----

class CInfoDialog : public CDialog {
 public:
  // The texts are copied; the picture may be null.
  CInfoDialog(const char* title, const char* body, CDrawable* picture);
  ~CInfoDialog() override;

  // Built, run modally inside a pause of the area form, and deleted.
  static void showInfo(const char* title, const char* body, CDrawable* picture);
  // "Item Info": game request 18's detail text for the object, with its template's
  // picture; nothing when the request fails.
  static void showItemInfo(CWorldObject* object);

  // The shown page's tab caption stored under "InfoPage." + title.
  void onHide() override;

  const CString& title() const { return mTitle; }
  const CStringArray& pageTexts() const { return mPageTexts; }
  CPageControl* pageControl() const { return mPageControl; }
  CControl* imageFrame() const { return mImageFrame; }
  CImage* image() const { return mImage; }
  // The setting a title's page is kept under.
  static CString settingKey(const char* title);

 private:
  void buildPages(const char* body);
  // A page of the page control with its caption and, when given, a wrapped label.
  void addPage(const char* caption, const char* text);
  void fitSize(CDrawable* picture);

  CString mTitle;
  CStringArray mPageTexts;
  CPageControl* mPageControl = nullptr;
  CControl* mImageFrame = nullptr;
  CImage* mImage = nullptr;
  CPtrList<CLabel> mLabels;  // children of the pages
};
