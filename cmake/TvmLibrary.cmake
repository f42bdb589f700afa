# One static library per source folder; every .cpp/.h in the folder belongs to it. DEPS are
# part of its interface; PRIVATE_DEPS only its own (their headers stay out of its users).
function(tvm_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  # A file operation's result is looked at where the call is made.
  target_compile_options(${name} PRIVATE -Werror=unused-result)
endfunction()

# One Qt Test executable per tst_*.cpp file in the calling folder, registered with CTest.
# Files named tst_x11_*.cpp need a real X server (focus moves) and run under xvfb-run.
# The folder's support_*.cpp/.h are one static library, <folder>_support, linked into each of
# its tests, so that it compiles (and its Q_OBJECT classes are moc'ed) once rather than once per
# test. It is built as the tests are: the same libraries, Qt Test and options.
function(tvm_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp)
  file(GLOB support_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  set(support_lib "")
  set(support_headers_only "")
  if(support_sources)
    set(support_lib ${folder}_support)
    add_library(${support_lib} STATIC ${support_sources} ${support_headers})
    target_link_libraries(${support_lib} PUBLIC ${ARG_LIBS} tvm_testsupport Qt6::Test)
    target_compile_options(${support_lib} PRIVATE -Werror=unused-result)
  else()
    set(support_headers_only ${support_headers})
  endif()
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(target ${folder}_${base})
    add_executable(${target} ${src} ${support_headers_only})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${support_lib} tvm_testsupport Qt6::Test)
    # A file operation's result is looked at where the call is made, in tests too.
    target_compile_options(${target} PRIVATE -Werror=unused-result)
    # Tests start the second-process helper by path, so building a test builds it too.
    if(TARGET tvm_filehelper)
      add_dependencies(${target} tvm_filehelper)
    endif()
    # Labels: "x11" needs a real X server, "gui" drives the whole program, "faults" is the
    # long fault-injection run; everything else is a quick "unit" test (scripts/test.sh -L unit).
    if(base MATCHES "^tst_x11_")
      set(label x11)
    elseif(folder STREQUAL "gui")
      set(label gui)
    elseif(base STREQUAL "tst_faultinjection")
      set(label faults)
    else()
      set(label unit)
    endif()
    # A long test may ask for <base>_SHARDS CTest entries, which run side by side: entry k of n
    # gets TVM_TEST_SHARD=k/n, and the test runs its k-th share of its cases.
    set(shards 0)
    if(DEFINED ${base}_SHARDS)
      set(shards ${${base}_SHARDS})
    endif()
    if(base MATCHES "^tst_x11_")
      find_program(XVFB_RUN xvfb-run REQUIRED)
      set(runner ${XVFB_RUN} -a -s "-screen 0 1600x1000x24")
      set(platform xcb)
    else()
      set(runner "")
      set(platform offscreen)
    endif()
    set(work ${CMAKE_CURRENT_BINARY_DIR}/work_${base})
    file(MAKE_DIRECTORY ${work})
    set(names "")
    if(shards GREATER 0)
      math(EXPR last "${shards} - 1")
      foreach(k RANGE ${last})
        add_test(NAME ${target}_${k} COMMAND ${runner} $<TARGET_FILE:${target}>)
        set_tests_properties(${target}_${k} PROPERTIES ENVIRONMENT "TVM_TEST_SHARD=${k}/${shards}")
        list(APPEND names ${target}_${k})
      endforeach()
    else()
      add_test(NAME ${target} COMMAND ${runner} $<TARGET_FILE:${target}>)
      set(names ${target})
    endif()
    set_tests_properties(${names} PROPERTIES
      WORKING_DIRECTORY ${work}
      TIMEOUT 300
      LABELS ${label})
    set_property(TEST ${names} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=${platform};HOME=${work};XDG_CONFIG_HOME=${work}/config;XDG_RUNTIME_DIR=${work};ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1;TVM_TEST_HELPER=$<TARGET_FILE:tvm_filehelper>")
  endforeach()
endfunction()
