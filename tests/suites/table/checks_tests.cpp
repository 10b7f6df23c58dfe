// The checks beside assert_eq, each failing once, so that the reports show
// their messages with the values in their diagnostic forms. The end-to-end
// tests expect each report at the line and column of its check below.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/assertions.hpp"
#include "harness/registration.hpp"

namespace {

struct Opaque {
    int a;
    int b;
    bool operator==(const Opaque&) const = default;
};

}  // namespace

HARNESS_TEST(check_eq_floating_point) {
    harness::assert_eq(0.1 + 0.2, 0.3);
}

HARNESS_TEST(check_eq_containers) {
    const std::map<std::string, std::vector<int>> found{{"a", {1, 2}}};
    harness::assert_eq(found, std::map<std::string, std::vector<int>>{{"a", {1, 3}}}, "the groups");
}

HARNESS_TEST(check_eq_bytes) {
    harness::assert_eq(Opaque{1, 2}, Opaque{1, 3});
}

HARNESS_TEST(check_ge) {
    harness::assert_ge(2, 3, "enough room");
}

HARNESS_TEST(check_near) {
    harness::assert_near(0.25, 0.5, 0.125);
}

HARNESS_TEST(check_passes) {
    harness::assert_ne(1, 2);
    harness::assert_lt(1, 2);
    harness::assert_le(2, 2);
    harness::assert_gt(3, 2);
    harness::assert_ge(3, 3);
    harness::assert_near(0.1 + 0.2, 0.3, 1e-12);
    harness::assert_throws<std::out_of_range>([] { (void)std::vector<int>{}.at(1); });
    harness::assert_throws<std::invalid_argument>([] { (void)std::stoi("x"); }, "stoi");
}

HARNESS_TEST(check_throws) {
    harness::assert_throws<std::invalid_argument>([] { throw std::runtime_error("disk full"); });
}
