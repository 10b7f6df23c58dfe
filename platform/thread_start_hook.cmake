# The thread-start hook (thread_start_hook.hpp). Its backend replaces
# pthread_create, so its objects must sit in each executable itself: in an
# archive nothing would pull them in. Executables link the
# harness_thread_start_hook target, which carries the objects (and on
# Windows the linker option that routes pthread_create through them, and
# the start-up step that orders the thread-exit jobs, win32/thread_exit_order.cpp).
add_library(harness_thread_start_hook_objects OBJECT thread_start_hook.cpp)
set_target_properties(harness_thread_start_hook_objects PROPERTIES EXPORT_NAME thread_start_hook_objects)
# Referred to by the name it is exported under, so that the reference holds
# in the installed package too.
add_library(harness::thread_start_hook_objects ALIAS harness_thread_start_hook_objects)
target_include_directories(harness_thread_start_hook_objects PRIVATE ${PROJECT_SOURCE_DIR})
add_library(harness_thread_start_hook INTERFACE)
set_target_properties(harness_thread_start_hook PROPERTIES EXPORT_NAME thread_start_hook)
target_link_libraries(harness_thread_start_hook INTERFACE $<TARGET_OBJECTS:harness::thread_start_hook_objects>)
if(WIN32)
  target_sources(harness_thread_start_hook_objects PRIVATE win32/thread_start_hook.cpp win32/thread_exit_order.cpp)
  target_link_options(harness_thread_start_hook INTERFACE -Wl,--wrap=pthread_create)
else()
  target_sources(harness_thread_start_hook_objects PRIVATE posix/thread_start_hook.cpp)
  find_package(Threads REQUIRED)
  target_link_libraries(harness_thread_start_hook INTERFACE ${CMAKE_DL_LIBS} Threads::Threads)
endif()
