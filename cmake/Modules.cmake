# The program's modules: shared libraries of its own that it loads when first used
# (src/core/Module.h), so that the executable links neither print support nor the workbook
# writer. Installed into lib/tavimar under the prefix; in the build tree they are made in one
# folder, where the build's executables (the program, the tests) load them from.
file(RELATIVE_PATH TVM_MODULE_DIR_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR}/tavimar)
set(TVM_BUILD_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)
add_custom_target(tvm_modules)

# tvm_module(name SOURCES... LIBS...): libtavimar-<name>.so from the sources.
function(tvm_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target tvm_module_${name})
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME tavimar-${name}
    PREFIX lib
    LIBRARY_OUTPUT_DIRECTORY ${TVM_BUILD_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  # Every symbol the module uses is found when it is made, not when it is loaded; not so in
  # the sanitizer and fuzz builds, whose runtime (clang's) lives in the executable alone.
  if(NOT TVM_SANITIZE AND NOT TVM_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  target_compile_options(${target} PRIVATE -Werror=unused-result)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tavimar)
  add_dependencies(tvm_modules ${target})
endfunction()
