#pragma once
// A failure that stops the running handler. The message is the German text the
// user sees (UTF-8), without the final full stop the failure display may add.

#include <stdexcept>
#include <string>

namespace qor {

class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string &message) : std::runtime_error(message) {}
};

// The floating-point failures.
inline constexpr const char *kDivisionByZero = "Gleitkommadivision durch Null";
inline constexpr const char *kInvalidOperation = "Ungültige Gleitkommaoperation";

}  // namespace qor
