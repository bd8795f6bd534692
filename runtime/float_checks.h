#pragma once
// Arithmetic with the floating-point failures switched on: division by zero,
// invalid operations and overflow raise a Failure instead of yielding inf/NaN.

namespace qor {

// Clears the floating-point exception flags on construction; Check() raises the
// Failure for any of division by zero, invalid operation or overflow raised
// since then (in that order of precedence).
class FloatChecks {
  public:
    FloatChecks();
    void Check() const;
};

}  // namespace qor
