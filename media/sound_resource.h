// A sound of the game: a named sound file. Only the name is here yet; sounds are
// found by it in their sets and handed on by the World's templates.
#pragma once

class CSoundResource {
 public:
  // The name is not copied.
  explicit CSoundResource(const char* name) : mName(name) {}
  virtual ~CSoundResource() = default;
  CSoundResource(const CSoundResource&) = delete;
  CSoundResource& operator=(const CSoundResource&) = delete;

  const char* getName() const { return mName; }
  // Equal texts, or both null.
  bool hasName(const char* name) const;

 private:
  const char* mName;
};
