#pragma once
// Search and replace (main-menu key 1): the screen that chooses the method,
// and the dialogue of the typed method. The list method lives in
// list_replace.hpp, the core of the typed method in typed_replace.hpp.

#include "menus/session.hpp"

namespace lineforge::reformat {

// The method chooser: "1" the list method, "2" the typed method.
void SearchAndReplace(menus::Session& session);

// The typed method: an optional unformat step, up to 12 pairs of strings,
// the search options, and the copy with every accepted hit replaced.
void TypedSearchAndReplace(menus::Session& session);

}  // namespace lineforge::reformat
