// A fresh folder under the build tree for one test, removed with everything in it
// when the test ends. Tests never write into the source tree.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#ifndef VELDMARIS_TEST_TMP
#error "VELDMARIS_TEST_TMP names the folder for test files"
#endif

// Gives one test a uniquely named folder and deletes the whole tree with the object. The
// constructor makes the folder and the destructor walks it; the static helpers take full paths,
// which operator/ builds from a name.
class TempFolder {
 public:
  TempFolder() {
    mkdir(VELDMARIS_TEST_TMP, 0777);
    std::string pattern = std::string(VELDMARIS_TEST_TMP) + "/fs_XXXXXX";
    // mkdtemp writes the unique name into pattern itself. On failure mPath stays empty, and the
    // destructor then removes nothing.
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~TempFolder() {
    if (!mPath.empty()) removeTree(mPath);
  }
  // A copy would remove the same folder a second time, perhaps while the other still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return mPath; }
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

  static bool write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes buffered bytes, so a write can still fail here.
    return std::fclose(f) == 0 && ok;
  }
  static std::string read(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // Tells an absent file from an empty one, which reads as "".
    if (!f) return "<missing>";
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
    std::fclose(f);
    return bytes;
  }
  static bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
  }
  static long sizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
  }

 private:
  static void removeTree(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string child = path + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a link to a folder is unlinked and its target left
        // alone.
        if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
          removeTree(child);
        else
          unlink(child.c_str());
      }
      closedir(dir);
    }
    // rmdir takes only an empty folder, hence the children first.
    rmdir(path.c_str());
  }

  std::string mPath;
};
