#include "runtime/float_checks.h"

#include <cfenv>

#include "runtime/failure.h"

// The checks read the processor's sticky exception flags, which both the x87
// unit (extended precision) and the SSE unit (double) set. This relies on the
// compiler's default strict floating-point semantics: the build must not use
// -ffast-math or similar options that let operations be folded, reordered or
// dropped.

namespace qor {

namespace {
constexpr int kCheckedFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}

FloatChecks::FloatChecks() {
    std::feclearexcept(kCheckedFlags);
}

void FloatChecks::Check() const {
    const int raised = std::fetestexcept(kCheckedFlags);
    if (raised & FE_DIVBYZERO) throw Failure(kDivisionByZero);
    if (raised & FE_INVALID) throw Failure(kInvalidOperation);
    if (raised & FE_OVERFLOW) throw Failure(kOverflow);
}

}  // namespace qor
