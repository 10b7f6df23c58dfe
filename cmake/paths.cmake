# target_native_path(<out-var> <build-path>): how a program of this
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

# define_native_path(<target> <macro> <build-path>): hands a program of this
# build the path of a file as a C string literal, <macro>, in the form that
# program sees (backslashes doubled for the literal).
function(define_native_path target macro path)
  target_native_path(native "${path}")
  string(REPLACE "\\" "\\\\" literal "${native}")
  target_compile_definitions(${target} PRIVATE "${macro}=\"${literal}\"")
endfunction()
