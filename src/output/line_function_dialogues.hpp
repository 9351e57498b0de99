#pragma once
// The dialogues of the six line modifications as the module's frame sees
// them: each asks its questions, gives the edit of every line, and may offer
// more once the copy is written. The frame (line_modifications.cpp) does
// everything else: the menu, the confirmation, the files, the copy and the
// closing screens.

#include <memory>
#include <optional>

#include "menus/session.hpp"
#include "output/line_edits.hpp"

namespace lineforge::output {

class LineFunction {
 public:
  virtual ~LineFunction() = default;

  // The questions, from the cursor's row, into `options`; a refusal sets
  // `options.cancelled` and ends the questions. False leaves the module at
  // once, without a message.
  virtual bool Ask(menus::Session& session, LineManipulationOptions& options) = 0;

  // The edit of every line, for the answers given.
  virtual LineEdit& Edit(const LineManipulationOptions& options) = 0;

  // Offered below "File <...> has been handled."; the copy is closed.
  virtual void AfterHandled(menus::Session& /*session*/) {}
  // Offered below "COPY <...> is ready !" and an empty row; `statusRow` is
  // the row the copy showed its progress on.
  virtual void AfterReady(menus::Session& /*session*/, int /*statusRow*/) {}
  // The edit stopped the copy; the files are closed.
  virtual void Stopped(menus::Session& /*session*/, int /*statusRow*/) {}
};

// A function whose edit is made from the answers alone.
template <typename EditType>
class FunctionWithEdit : public LineFunction {
 public:
  LineEdit& Edit(const LineManipulationOptions& options) override { return edit_.emplace(options); }

 protected:
  EditType& edit() { return *edit_; }

 private:
  std::optional<EditType> edit_;
};

// By menu key, "1" to "6".
std::unique_ptr<LineFunction> SpaceTrimFunction();
std::unique_ptr<LineFunction> AreaCopyFunction();
std::unique_ptr<LineFunction> PartDeleteFunction();
std::unique_ptr<LineFunction> TextInsertFunction();
std::unique_ptr<LineFunction> ComplexFunction();
std::unique_ptr<LineFunction> FieldTableFunction();

}  // namespace lineforge::output
