# Every Windows program carries a manifest that makes UTF-8 its ANSI code
# page (Windows 10 1903 and later, and Wine): main's argv, getenv and the C
# runtime's file names are then UTF-8 like the rest of the program, not text
# in whatever code page the machine is set to.
#
# The manifest is a resource object. It defines no symbol, so from an
# archive the linker would never pull it in: the harness_utf8_manifest
# target hands the object itself to each program's link. Every target of
# this project made after this point links it (link_libraries), so our
# programs get it without a step of their own; the harness passes it on to
# the programs of whoever uses the harness (harness/CMakeLists.txt).
if(NOT WIN32)
  return()
endif()

enable_language(RC)
set(_utf8_manifest_rc ${PROJECT_BINARY_DIR}/windows-utf8-manifest.rc)
file(WRITE ${_utf8_manifest_rc} "1 24 \"${CMAKE_CURRENT_LIST_DIR}/windows-utf8.manifest\"\n")
harness_linked_objects(utf8_manifest ${_utf8_manifest_rc})
link_libraries(harness_utf8_manifest)
