# The exit watcher (process_end.hpp). Its backend replaces exit (and
# quick_exit on POSIX), so, like the thread-start hook's, its objects must
# sit in each executable itself. Executables link the harness_exit_watch
# target (the harness does).
add_library(harness_exit_watch_objects OBJECT exit_watch.cpp)
set_target_properties(harness_exit_watch_objects PROPERTIES EXPORT_NAME exit_watch_objects)
# Referred to by the name it is exported under, so that the reference holds
# in the installed package too.
add_library(harness::exit_watch_objects ALIAS harness_exit_watch_objects)
target_include_directories(harness_exit_watch_objects PRIVATE ${PROJECT_SOURCE_DIR})
add_library(harness_exit_watch INTERFACE)
set_target_properties(harness_exit_watch PROPERTIES EXPORT_NAME exit_watch)
target_link_libraries(harness_exit_watch INTERFACE $<TARGET_OBJECTS:harness::exit_watch_objects>)
if(WIN32)
  target_sources(harness_exit_watch_objects PRIVATE win32/exit_watch.cpp)
  target_link_options(harness_exit_watch INTERFACE -Wl,--wrap=exit)
else()
  target_sources(harness_exit_watch_objects PRIVATE posix/exit_watch.cpp)
  target_link_libraries(harness_exit_watch INTERFACE ${CMAKE_DL_LIBS})
endif()
