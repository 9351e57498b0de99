#pragma once
// Line modifications (menu II, key 2): six ways of changing every line of a
// text file while it is copied. Blanks and tabs at both ends; an area of
// every line; a part of every line deleted; a text inserted; blanks, tabs,
// cuts, additions and mark lines in one go; end-of-field marks and tables.

namespace lineforge::menus {
struct Session;
}

namespace lineforge::output {

// The module's menu of seven, and for the function chosen its questions,
// the files, the copy and its closing screens.
void LineManipulations(menus::Session& session);

}  // namespace lineforge::output
