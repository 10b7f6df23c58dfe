# target_path_for_program(<out-var> <build-path>): how a program of this
# build names a file of the build tree. The Windows build runs under Wine,
# which sees the host's root as drive Z:.
function(target_native_path out path)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    string(REPLACE "/" "\\" native "Z:${path}")
  elseif(WIN32)
    file(TO_NATIVE_PATH "${path}" native)
  else()
    set(native "${path}")
  endif()
  set(${out} "${native}" PARENT_SCOPE)
endfunction()
