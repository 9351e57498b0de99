#pragma once

#include <string>
#include <string_view>

namespace lineforge::menus {

// A typed name (already upper case, outer blanks stripped) turned into a
// short DOS file name: drive, path, a last part of at most 8 characters and
// an extension of at most 3 ("ASC" when none is given). Empty when no valid
// name comes about. "/" separates directories like "\".
std::string ValidateFileName(std::string_view typed);

}  // namespace lineforge::menus
