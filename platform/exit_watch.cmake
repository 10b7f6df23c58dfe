# The exit watcher (process_end.hpp). Its backend replaces exit (and
# quick_exit on POSIX), so, like the thread-start hook's, its objects must
# sit in each executable itself. Executables link the platform_exit_watch
# target (the harness does).
add_library(platform_exit_watch_objects OBJECT exit_watch.cpp)
target_include_directories(platform_exit_watch_objects PRIVATE ${PROJECT_SOURCE_DIR})
add_library(platform_exit_watch INTERFACE)
target_include_directories(platform_exit_watch INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_exit_watch INTERFACE $<TARGET_OBJECTS:platform_exit_watch_objects>)
if(WIN32)
  target_sources(platform_exit_watch_objects PRIVATE win32/exit_watch.cpp)
  target_link_options(platform_exit_watch INTERFACE -Wl,--wrap=exit)
else()
  target_sources(platform_exit_watch_objects PRIVATE posix/exit_watch.cpp)
  target_link_libraries(platform_exit_watch INTERFACE ${CMAKE_DL_LIBS})
endif()
