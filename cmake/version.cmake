# The project version, set once in project(), for the programs' --version
# (target quizlark_version) and for the Windows version resource.
configure_file(${CMAKE_CURRENT_LIST_DIR}/quizlark_version.h.in
  ${CMAKE_BINARY_DIR}/generated/quizlark_version.h @ONLY)
add_library(quizlark_version INTERFACE)
target_include_directories(quizlark_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# quizlark_version_resource(TARGET DESCRIPTION): Explorer's Properties of the
# target's .dll or .exe show the version and the description.
function(quizlark_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(resource_file_type VFT_APP)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  else()
    set(resource_file_type VFT_DLL)
    set(suffix ${CMAKE_SHARED_MODULE_SUFFIX})
  endif()
  get_target_property(prefix ${target} PREFIX)
  if(NOT prefix)
    set(prefix "")
  endif()
  set(resource_name ${target})
  set(resource_file_name ${prefix}${target}${suffix})
  set(resource_description "${description}")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
