# harness_linked_objects(<name> <source>...): objects that must sit in each
# executable itself, because from an archive nothing would pull them in
# (they replace a function of the system, or define no symbol at all).
# Makes harness_<name>_objects, an OBJECT library exported as
# <name>_objects, and harness_<name>, an INTERFACE target exported as
# <name> that hands those objects to every link. The objects are referred
# to by the name they are exported under, so that the reference holds in
# the installed package too.
function(harness_linked_objects name)
  add_library(harness_${name}_objects OBJECT ${ARGN})
  set_target_properties(harness_${name}_objects PROPERTIES EXPORT_NAME ${name}_objects)
  add_library(harness::${name}_objects ALIAS harness_${name}_objects)
  add_library(harness_${name} INTERFACE)
  set_target_properties(harness_${name} PROPERTIES EXPORT_NAME ${name})
  target_link_libraries(harness_${name} INTERFACE $<TARGET_OBJECTS:harness::${name}_objects>)
endfunction()
