# The language level and the compiler cache every project of this tree builds with.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# The C library's checked string and memory functions, as Debian builds its programs:
# a write past a buffer the compiler can size ends the program instead of going on.
# They need the optimizer, which Debug builds go without; a sanitizer build leaves them
# to the sanitizer, which checks every access.
function(pos_harden target)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
endfunction()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
