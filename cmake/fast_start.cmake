# Every run of the check starts six processes of ours (the check, its keeper
# and four calls of nelk), and a soak starts hundreds of runs a minute. On
# Linux about half of such a short process's processor time went to the
# dynamic loader binding the shared libstdc++ (one call of nelk: 4.9 ms with
# it, 2.2 ms without), so the product's programs carry the C++ runtime
# themselves. libc stays shared: the check's thread-start hook finds libc's
# pthread_create through the dynamic linker. The sanitizers need the shared
# runtime, so their builds keep it; the Windows programs are static already.
function(link_for_fast_start target)
  if(WIN32 OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
