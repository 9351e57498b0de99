// The folders of src/ are layers, and every #include of our own goes down:
//   platform/scan < platform < files < screen < menus < the module folders
//   < cli < the executable (the files directly in src/).
// A module folder includes no other module folder, and the header of a
// module's core includes neither the screen nor the menus (it forward-
// declares the session its dialogue's entry takes); dialogue helper headers
// are dialogue.
// The command line has no screen: it takes the modules' core headers,
// files/ and platform/, never a dialogue, the screen or the menus.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = LINEFORGE_SOURCE_DIR;

const std::map<std::string, int> kRanks = {
    {"platform/scan", 0}, {"platform", 1}, {"files", 2},   {"screen", 3},  {"menus", 4},
    {"reformat", 5},      {"words", 5},    {"viewers", 5}, {"output", 5}, {"cleaning", 5},
    {"cli", 6},
};
constexpr int kModuleRank = 5;
constexpr int kCommandLineRank = 6;
constexpr int kExecutableRank = 7;

// The layer a path below src/ belongs to: its folder, or "platform/scan".
std::string LayerOf(const std::string& relative) {
  if (relative.rfind("platform/scan/", 0) == 0) return "platform/scan";
  const auto slash = relative.find('/');
  return slash == std::string::npos ? "" : relative.substr(0, slash);
}

int RankOf(const std::string& layer) {
  if (layer.empty()) return kExecutableRank;
  const auto found = kRanks.find(layer);
  return found == kRanks.end() ? -1 : found->second;
}

bool IsCoreHeader(const std::string& relative, const std::string& layer) {
  if (RankOf(layer) != kModuleRank) return false;
  return relative.ends_with(".hpp") && relative.find("dialogue") == std::string::npos;
}

// The name in `#include "name"`, or empty for any other line.
std::string IncludedName(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return {};
  const std::size_t end = line.find('"', at + 1);
  return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

// Every fault of one file's includes, one line each.
std::vector<std::string> FaultsOf(const fs::path& file) {
  const std::string relative = fs::relative(file, kSource).generic_string();
  const std::string layer = LayerOf(relative);
  const int rank = RankOf(layer);
  std::vector<std::string> faults;
  if (rank < 0) {
    faults.push_back(relative + ": a folder that is no layer");
    return faults;
  }
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string included = IncludedName(line);
    if (included.empty()) continue;
    const std::string target = LayerOf(included);
    const int targetRank = RankOf(target);
    const std::string where = relative + ":" + std::to_string(number) + " includes \"" + included + "\": ";
    if (target.empty()) {
      if (rank != kExecutableRank) faults.push_back(where + "the executable's files are included by nothing");
    } else if (targetRank < 0) {
      faults.push_back(where + "no layer");
    } else if (target != layer && targetRank >= rank) {
      faults.push_back(where + "not below " + layer);
    } else if (IsCoreHeader(relative, layer) && (target == "screen" || target == "menus")) {
      faults.push_back(where + "a core's header takes neither the screen nor the menus");
    } else if (rank == kCommandLineRank && (target == "screen" || target == "menus")) {
      faults.push_back(where + "the command line takes neither the screen nor the menus");
    } else if (rank == kCommandLineRank && targetRank == kModuleRank && !IsCoreHeader(included, target)) {
      faults.push_back(where + "the command line takes a module's core header, never its dialogue");
    }
  }
  return faults;
}

TEST(Layers, EveryIncludeGoesDown) {
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".hpp" && extension != ".cpp")) continue;
    ++files;
    for (auto& fault : FaultsOf(entry.path())) faults.push_back(std::move(fault));
  }
  ASSERT_GT(files, 0) << "no sources found under " << kSource;
  std::string report;
  for (const auto& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

}  // namespace
