// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string Join(const std::string& relative) const;
  // Writes a file (folders created as needed); returns its full path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;
  // Reads a whole file; empty when it cannot be read.
  static std::string ReadFile(const std::string& path);

 private:
  std::string path_;
};
