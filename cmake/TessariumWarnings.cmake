# Compiler checks shared by every target this project builds.
#
# tessarium_warnings(<target>...) turns on -Wall -Wextra -Wshadow for the target's own sources (and, with
# TESSARIUM_WERROR, makes them errors). The flags are PRIVATE, so they never leak into targets that link it.
# Outside headers (Qt, GoogleTest, Google Benchmark, libraries found by pkg-config) come in through imported
# targets, whose include folders the compiler sees as system folders, so they add no warnings of their own.
option(TESSARIUM_WERROR "Treat compiler warnings as errors" OFF)

function(tessarium_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
    if(TESSARIUM_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()
