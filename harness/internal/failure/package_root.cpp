#include "harness/internal/failure/package_root.hpp"

#include "harness/registration.hpp"

namespace harness {

namespace {

// Constant initialised, like the list of registrations, so that it is valid
// whatever order the static objects of different files are built in.
constinit const PackageRoot* first_root = nullptr;

}  // namespace

PackageRoot::PackageRoot(std::string_view root) noexcept : root_(root), next_(first_root) { first_root = this; }

std::string_view relative_to_package_root(std::string_view file) {
    for (const PackageRoot* at = first_root; at != nullptr; at = at->next()) {
        const std::string_view relative = detail::relative_source_path(file, at->root());
        if (relative.size() != file.size()) return relative;
    }
    return file;
}

}  // namespace harness
