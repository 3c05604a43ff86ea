# TESSARIUM_FUZZ builds the libFuzzer harnesses of fuzz/. It needs clang: every target is instrumented for
# coverage (-fsanitize=fuzzer-no-link) and built with AddressSanitizer and UndefinedBehaviorSanitizer, so the
# fuzzer sees the core's branches and any memory or undefined-behaviour fault stops it with the input.
# Include this file before the first target is made.
option(TESSARIUM_FUZZ "Build the libFuzzer harnesses in fuzz/ (needs clang)" OFF)
if(TESSARIUM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TESSARIUM_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(TESSARIUM_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
  add_compile_options(${TESSARIUM_FUZZ_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
