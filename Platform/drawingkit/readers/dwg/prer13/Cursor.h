#pragma once
// The byte cursor over a pre-R13 file, with the file's text fields.

#include <string>

#include "Kernel/ByteCursor.h"

namespace PreR13 {

class Cursor : public Kernel::ByteCursor {
public:
  using ByteCursor::ByteCursor;
  // Text with a 16-bit length before it.
  std::string Text() { return Fixed(U16()); }
};

} // namespace PreR13
