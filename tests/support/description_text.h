// A description text parsed in place, for tests that build things from nodes. The
// text lives as long as the object, as the node strings point into it.
#pragma once

#include <string>
#include <vector>

#include "core/description.h"

class DescriptionText {
 public:
  explicit DescriptionText(const std::string& text) : mText(text.begin(), text.end()) {
    mText.push_back(0);
    char* cursor = mText.data();
    mRoot.parseBlock(cursor);
  }
  DescriptionText(const DescriptionText&) = delete;
  DescriptionText& operator=(const DescriptionText&) = delete;

  // The top-level entry of that name; the empty node when there is none.
  const CDescriptionNode& node(const char* name) const {
    const CDescriptionNode* found = mRoot.findChild(name);
    return found ? *found : CDescriptionNode::emptyNode();
  }
  CDescriptionNode& root() { return mRoot; }

 private:
  std::vector<char> mText;
  CDescriptionNode mRoot;
};
