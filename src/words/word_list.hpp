#pragma once
// The word-list module, main-menu key 2: the options, the extraction of the
// words of the ORIGINAL file into the word list file, the statistics, the
// sort, the counting of equal words into the count file, and the listings on
// the screen, the printer and into a NEW COPY; at the end the count file is
// deleted and, on request, the word list file.

namespace lineforge::menus {
struct Session;
}

namespace lineforge::words {

void WordLister(menus::Session& session);

}  // namespace lineforge::words
