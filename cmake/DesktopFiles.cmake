# What makes the program a desktop program, installed beside it: the desktop entry, the team
# file type, the icons, the AppStream metainfo, the man page and the licence. The files carry
# the reverse-DNS application id in their names; the program sets the same id as its desktop
# file name (src/app/main.cpp).
set(TVM_APP_ID example.tavimar.Tavimar)
set(tvm_dist ${PROJECT_SOURCE_DIR}/resources/dist)
set(tvm_dist_out ${PROJECT_BINARY_DIR}/dist)

install(FILES ${tvm_dist}/${TVM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tvm_dist}/${TVM_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The icons are drawn by resources/tools/drawicons.sh from the program's own paint routine and
# committed, laid out as the hicolor theme wants them.
install(DIRECTORY ${tvm_dist}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The version and its date come from project() and TVM_RELEASE_DATE.
configure_file(${tvm_dist}/${TVM_APP_ID}.metainfo.xml ${tvm_dist_out}/${TVM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${tvm_dist_out}/${TVM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

configure_file(${tvm_dist}/tavimar.1.in ${tvm_dist_out}/tavimar.1 @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${tvm_dist_out}/tavimar.1.gz
                   COMMAND ${GZIP} -9 -n -f -k ${tvm_dist_out}/tavimar.1
                   DEPENDS ${tvm_dist_out}/tavimar.1
                   COMMENT "Compressing the man page")
add_custom_target(tvm_manpage ALL DEPENDS ${tvm_dist_out}/tavimar.1.gz)
install(FILES ${tvm_dist_out}/tavimar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian's place and name for a package's licence, also fine for a plain install.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavimar RENAME copyright)

# A plain install (into /usr/local or any other prefix) refreshes the prefix's MIME database
# and desktop entry cache, so that a file manager knows team files at once. Under DESTDIR, as
# when a package is made, the package system does that on the target machine instead.
install(CODE "set(tvm_datadir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    foreach(tool_and_dir "update-mime-database;mime" "update-desktop-database;applications")
      list(GET tool_and_dir 0 tool)
      list(GET tool_and_dir 1 dir)
      set(path "${CMAKE_INSTALL_PREFIX}/${tvm_datadir}/${dir}")
      find_program(tvm_found_${tool} ${tool})
      if(tvm_found_${tool})
        execute_process(COMMAND ${tvm_found_${tool}} "${path}" RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
          message(WARNING "${tool} ${path} failed (${rc})")
        endif()
      else()
        message(STATUS "${tool} not found: run it on ${path} once it is there")
      endif()
    endforeach()
  endif()
]])
