/*
 * Gives each test its own directory by changing the current directory, which belongs to the whole
 * process, so two objects must be destroyed in reverse order of creation. File names are taken
 * relative to path_, not to wherever the process stands.
 */
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lineforge::testing {

TempDir::TempDir() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "lineforge-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern holds the real name only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Leaves the directory before deleting it. The error_code overloads report failure without
  // throwing, since an exception leaving a destructor ends the program.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file");
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file " + std::string(name));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::Exists(std::string_view name) const { return std::filesystem::exists(path_ / name); }

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  // Directory order is unspecified, so sorting makes comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace lineforge::testing
