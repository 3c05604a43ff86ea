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
    if(TESSARIUM_SANITIZE)
      # The sanitizers' extra code misleads GCC's flow analysis into "may be used uninitialized" reports that
      # are not there without them (GCC 12 reports std::regex's own states). The normal build keeps the check.
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endforeach()
endfunction()

# TESSARIUM_SANITIZE builds every target (libraries, programs, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer. Undefined behaviour stops the program at once instead of printing and going on, so
# a test that runs into it fails. Include this file before the first target is made: the flags are set for the
# whole tree.
option(TESSARIUM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TESSARIUM_SANITIZE)
  set(TESSARIUM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${TESSARIUM_SANITIZER_FLAGS})
  add_link_options(${TESSARIUM_SANITIZER_FLAGS})
endif()
