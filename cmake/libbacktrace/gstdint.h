/* What configure's GCC_HEADER_STDINT writes where <stdint.h> is complete,
   as MinGW-w64's is. */
#include <stdint.h>
