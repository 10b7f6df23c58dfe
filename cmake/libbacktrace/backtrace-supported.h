/* The build of libbacktrace for the Windows executables: reads the
   executable's own DWARF, allocates with malloc, and is safe to call from
   several threads (the caller holds a lock all the same). */
#define BACKTRACE_SUPPORTED 1
#define BACKTRACE_USES_MALLOC 1
#define BACKTRACE_SUPPORTS_THREADS 1
#define BACKTRACE_SUPPORTS_DATA 0
