#pragma once
// The error number a call throws as a TrappedError, or 0 when it returns.

#include "platform/errors.hpp"

namespace lineforge::testing {

template <typename Call>
int ErrorOf(Call&& call) {
  try {
    call();
  } catch (const TrappedError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace lineforge::testing
