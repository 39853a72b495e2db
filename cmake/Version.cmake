# The build's version: the project version, and the commit it was configured from ("unknown"
# outside a git checkout or without git). Read once at configure time.
find_package(Git QUIET)
set(TOPPLE_COMMIT "unknown")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commit RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND commit)
    set(TOPPLE_COMMIT ${commit})
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/build_version.h.in ${PROJECT_BINARY_DIR}/generated/build_version.h @ONLY)
