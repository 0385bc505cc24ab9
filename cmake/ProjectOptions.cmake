# Flags for the project's own code and the helpers every folder uses.

if(QLX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QLX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every project library, gathered as each folder adds its own, for the test and fuzz programs.
set(QLX_LINKED_LIBRARIES "" CACHE INTERNAL "")

function(qlx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O2 reports -Wrestrict on plain std::string concatenation (its bug 105329) and
  # -Wmaybe-uninitialized inside std::string members of aggregates; neither points at our code,
  # and clang (the fuzz build) still checks uninitialized use.
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-maybe-uninitialized>)
endfunction()

# A static library from every .cpp below the calling folder.
function(qlx_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(qlx_${name} STATIC ${sources})
  target_include_directories(qlx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(qlx_${name} PUBLIC qlx_${dep})
  endforeach()
  qlx_warnings(qlx_${name})
  set(QLX_LINKED_LIBRARIES ${QLX_LINKED_LIBRARIES} qlx_${name} CACHE INTERNAL "")
endfunction()

function(qlx_all_libraries out)
  set(${out} ${QLX_LINKED_LIBRARIES} PARENT_SCOPE)
endfunction()
