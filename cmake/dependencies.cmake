# nlohmann/json: header-only, from the host's package. Its headers are copied
# into the build tree so that the cross-build sees them without the host's
# whole /usr/include.
find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp
  PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_json_copy ${CMAKE_BINARY_DIR}/third_party/include)
file(COPY ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann DESTINATION ${_json_copy})
add_library(nlohmann_json_headers INTERFACE)
target_include_directories(nlohmann_json_headers SYSTEM INTERFACE ${_json_copy})
