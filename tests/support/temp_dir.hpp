#pragma once
// A fresh temporary directory for one test, made the current directory while
// the test runs (the program's work files go to the current directory), and
// removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lineforge::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file (bytes as given) relative to the directory.
  void Write(std::string_view name, std::string_view bytes) const;
  // The whole content of a file relative to the directory.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // The names of every entry of the directory, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace lineforge::testing
