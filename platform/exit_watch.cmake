# The exit watcher (end_watchers.hpp). Its backend replaces exit, _exit and
# _Exit (and quick_exit and the exec family on POSIX; the imports of
# ExitProcess and TerminateProcess on Windows), so, like the thread-start
# hook's, its objects must sit in each executable itself. Executables link
# the harness_exit_watch target (the harness does).
harness_linked_objects(exit_watch exit_watch.cpp)
target_include_directories(harness_exit_watch_objects PRIVATE ${PROJECT_SOURCE_DIR})
if(WIN32)
  target_sources(harness_exit_watch_objects PRIVATE win32/exit_watch.cpp)
  target_link_options(harness_exit_watch INTERFACE -Wl,--wrap=exit -Wl,--wrap=_exit -Wl,--wrap=_Exit)
else()
  target_sources(harness_exit_watch_objects PRIVATE posix/exit_watch.cpp)
  target_link_libraries(harness_exit_watch INTERFACE ${CMAKE_DL_LIBS})
endif()
