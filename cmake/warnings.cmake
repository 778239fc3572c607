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
