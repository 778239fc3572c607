// Templates: the named, read-only records the World builds from — races, jobs,
// slots, models, resists, affects, skills, and through their own files the tiles and
// object templates. Each is read once from one description node, a child of a
// library node ("Races", "Floors" ...), and kept for the whole run.
//
// Keys: "value n" of the template node itself, or value n of its first direct child
// named after the key; a missing child or value gives the default. Integers are read
// with atoi and cut to the field's width.
//
// Base fields and their fall-backs:
//   displayName  value 0, else "Name" value 0, else the library's names section
//                ("Section.name" in the string table), else the name itself;
//   comment      "Comment" value 0, else the comments section, else none;
//   picture      the drawable named by value 1, else by "Picture" value 0, else the
//                pictures section's drawable "Section.name";
//   sound        the sound named by "Sound" value 0, else the sounds section's.
// The template owns none of these: the texts live in the descriptions and the string
// table, pictures and sounds in their registries, all as long as the program.
#pragma once

#include <cstdint>

class CDescriptionNode;
class CDrawable;
class CSoundResource;

class CTemplate {
 public:
  explicit CTemplate(const CDescriptionNode& node);
  virtual ~CTemplate() = default;
  CTemplate(const CTemplate&) = delete;
  CTemplate& operator=(const CTemplate&) = delete;

  const char* name() const { return mName; }
  const char* displayName() const { return mDisplayName; }
  const char* comment() const { return mComment; }
  CDrawable* picture() const { return mPicture; }
  CSoundResource* sound() const { return mSound; }
  // The very pointer, or both set and equal.
  bool hasName(const char* text) const;

  // Fills what the node left empty from the library's sections (each may be null);
  // every template ends with a display name.
  void resolveDefaults(const char* names, const char* comments, const char* pictures, const char* sounds);

 private:
  const char* mName;
  const char* mDisplayName = nullptr;
  const char* mComment = nullptr;
  CDrawable* mPicture = nullptr;
  CSoundResource* mSound = nullptr;
};

// Value `i` of the child named `key`, or of the node itself for a null key; null
// when missing. The readers of every template kind share it.
const char* templateValue(const CDescriptionNode& node, const char* key, int i);
int templateInt(const CDescriptionNode& node, const char* key, int i, int defaultValue);
