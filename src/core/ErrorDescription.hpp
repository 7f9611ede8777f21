#pragma once

#include <exception>
#include <string>

namespace tavrin {

// The text of a caught error, for logs and callbacks: what() of a std::exception, else
// "unknown error".
std::string describeError(const std::exception_ptr& error);

}  // namespace tavrin
