#pragma once
// Output of a text file to the screen, the printer or a new file
// (main-menu key 4): the options, the choice of the ORIGINAL file, the
// counting pass with its summary, the optional range of lines and the
// destination, then the output itself.

namespace lineforge::menus {
struct Session;
}

namespace lineforge::output {

void FileOutput(menus::Session& session);

}  // namespace lineforge::output
