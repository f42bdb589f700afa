# The fuzz build (TVM_FUZZ): every library compiled with libFuzzer's coverage instrumentation
# and AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz target (tests/fuzz) links
# libFuzzer itself. Only clang has libFuzzer: scripts/fuzz.sh configures this build with it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TVM_FUZZ needs clang (libFuzzer); scripts/fuzz.sh configures it with clang++-14")
endif()
if(TVM_SANITIZE)
  message(FATAL_ERROR "TVM_FUZZ brings its own sanitizers; leave TVM_SANITIZE off")
endif()
# -O1 over the Debug build's -O0: inputs run several times faster, and asserts stay on.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -O1 -g)
add_link_options(-fsanitize=address,undefined)
