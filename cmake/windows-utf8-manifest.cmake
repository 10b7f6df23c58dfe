# Every Windows program carries a manifest that makes UTF-8 its ANSI code
# page (Windows 10 1903 and later, and Wine): main's argv, getenv and the C
# runtime's file names are then UTF-8 like the rest of the program, not text
# in whatever code page the machine is set to.
#
# The manifest is a resource object that every target made after this point
# links (link_libraries), so programs added anywhere in the tree get it
# without a step of their own. Static libraries take a copy too, which the
# linker never pulls in: the object defines no symbol.
if(NOT WIN32)
  return()
endif()

enable_language(RC)
set(_utf8_manifest_rc ${CMAKE_BINARY_DIR}/windows-utf8-manifest.rc)
file(WRITE ${_utf8_manifest_rc} "1 24 \"${CMAKE_CURRENT_LIST_DIR}/windows-utf8.manifest\"\n")
add_library(windows_utf8_manifest OBJECT ${_utf8_manifest_rc})
link_libraries(windows_utf8_manifest)
