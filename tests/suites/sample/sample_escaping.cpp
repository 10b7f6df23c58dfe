// Output that no report can copy as it stands: markup that would end or
// open an XML section, a carriage return, an escape sequence, quotes and a
// backslash, and a byte that is not UTF-8. The machine-readable reports must
// escape or replace each of them and still be well formed.
#include <iostream>

#include "harness/registration.hpp"

HARNESS_TEST(escape_awkward_output) {
    std::cout << "ends ]]> and opens <?pi?>\r\n"
                 "\x1b[31mred\x1b[0m \"quoted\" back\\slash\n"
                 "caf\xC3\xA9 then \xFF alone\n";
}
