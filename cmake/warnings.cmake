# Flags shared by every target of the project.
#
# -fcheck-new: allocation failure makes operator new return null, and every
# caller tests for it, so the compiler must not assume new never fails.
add_compile_options(-Wall -Wextra -fcheck-new)
if(VELDMARIS_WERROR)
  add_compile_options(-Werror)
endif()
if(VELDMARIS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every subsystem library is declared the same way: sources listed by the folder,
# the project root as the include root ("core/strings.h").
function(veldmaris_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Sanitized clang builds also carry coverage instrumentation, so the fuzz targets
# explore the libraries they link.
if(VELDMARIS_SANITIZE AND VELDMARIS_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Sanitized programs carry the project's LeakSanitizer suppressions, built in
# through the runtime's default-suppressions hook so that every way of starting
# them uses the same list. Called once every target exists.
function(veldmaris_add_lsan_suppressions)
  if(NOT VELDMARIS_SANITIZE)
    return()
  endif()
  set(list_file ${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(READ ${list_file} VELDMARIS_LSAN_SUPPRESSIONS)
  set(source ${PROJECT_BINARY_DIR}/lsan_suppressions.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/lsan_suppressions.cpp.in ${source} @ONLY)
  _veldmaris_add_to_executables(${PROJECT_SOURCE_DIR} ${source})
endfunction()

function(_veldmaris_add_to_executables dir source)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${source})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _veldmaris_add_to_executables(${subdir} ${source})
  endforeach()
endfunction()
