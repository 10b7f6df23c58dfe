#pragma once
// Checks a JUnit document with a real XML parser (xmllint): well-formed, and
// valid against the schema the Jenkins xUnit plugin validates with.

#include <string>

namespace machine_reports {

// Raises a GoogleTest failure naming what xmllint found wrong.
void expect_valid_junit(const std::string& document);

}  // namespace machine_reports
