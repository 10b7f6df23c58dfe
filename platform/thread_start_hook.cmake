# The thread-start hook (thread_start_hook.hpp). Its backend replaces
# pthread_create, so its objects must sit in each executable itself: in an
# archive nothing would pull them in. Executables link the
# harness_thread_start_hook target, which carries the objects (and on
# Windows the linker option that routes pthread_create through them, and
# the start-up step that orders the thread-exit jobs, win32/thread_exit_order.cpp).
harness_linked_objects(thread_start_hook thread_start_hook.cpp)
target_include_directories(harness_thread_start_hook_objects PRIVATE ${PROJECT_SOURCE_DIR})
if(WIN32)
  target_sources(harness_thread_start_hook_objects PRIVATE win32/thread_start_hook.cpp win32/thread_exit_order.cpp)
  target_link_options(harness_thread_start_hook INTERFACE -Wl,--wrap=pthread_create)
else()
  target_sources(harness_thread_start_hook_objects PRIVATE posix/thread_start_hook.cpp)
  find_package(Threads REQUIRED)
  target_link_libraries(harness_thread_start_hook INTERFACE ${CMAKE_DL_LIBS} Threads::Threads)
endif()
