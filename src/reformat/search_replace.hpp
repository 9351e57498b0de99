#pragma once
// Search and replace (main-menu key 1): the screen that chooses the method,
// and the unformat step the typed method may begin with. The methods live in
// typed_replace.hpp and list_replace.hpp.

namespace lineforge::menus {
struct Session;
}

namespace lineforge::reformat {

// The method chooser: "1" the list method, "2" the typed method.
void SearchAndReplace(menus::Session& session);

// The typed method's first question: whether to unformat the file first, and
// if so the unformat module on a file the user chooses.
enum class UnformatStep {
  kChooseOriginal,  // the ORIGINAL file is still to be chosen
  kOriginalGiven,   // the unformatted copy is the file to search
  kQuit,            // the user quit: the module ends
};
UnformatStep UnformatBeforeSearch(menus::Session& session);

}  // namespace lineforge::reformat
