# Which project library may use which. Each library names the libraries it links directly; a
# library may include the headers of those and of everything they may use in turn. The
# configuration stops on a link that is not listed here (qlx_check_library_links), and the
# test layers_check stops on an #include that crosses a folder it may not use.

# library -> the libraries it may link directly
# Error types every layer raises, the container included; it uses nothing of ours.
set(QLX_LAYER_errors "")
set(QLX_LAYER_container errors)
set(QLX_LAYER_platform errors)
set(QLX_LAYER_mime platform)
set(QLX_LAYER_i18n platform)
set(QLX_LAYER_outlook_mapi platform)
set(QLX_LAYER_outlook_detect platform)
set(QLX_LAYER_outlook_rtf mime platform)
set(QLX_LAYER_outlook_layer outlook_mapi outlook_detect outlook_rtf mime platform)
set(QLX_LAYER_reader_core mime container platform)
set(QLX_LAYER_outlook_commands outlook_layer reader_core mime platform)
set(QLX_LAYER_outlook_picker outlook_layer)
set(QLX_LAYER_maildir_store outlook_mapi outlook_rtf mime platform)
set(QLX_LAYER_maildir_provider maildir_store)
set(QLX_LAYER_cli outlook_commands reader_core container mime platform)
set(QLX_LAYER_reader_ui reader_core i18n outlook_detect outlook_commands outlook_picker)
# The reader's program, not a library; listed so its includes are checked too.
set(QLX_LAYER_app reader_ui)

# Folder below src/ -> the library built from it.
set(QLX_LAYER_FOLDERS
    errors=errors container=container platform=platform mime=mime i18n=i18n outlook/mapi=outlook_mapi
    outlook/detect=outlook_detect outlook/rtf=outlook_rtf outlook/layer=outlook_layer
    outlook/commands=outlook_commands outlook/picker=outlook_picker reader/core=reader_core
    reader/ui=reader_ui providers/maildir=maildir_store cli=cli app=app)

# The libraries `library` may use, directly or through the ones it links, itself included.
function(qlx_layer_reach library out)
  set(reach ${library})
  set(todo ${library})
  while(todo)
    list(POP_FRONT todo current)
    foreach(next IN LISTS QLX_LAYER_${current})
      if(NOT next IN_LIST reach)
        list(APPEND reach ${next})
        list(APPEND todo ${next})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# The entries of `linked` (names without the qlx_ prefix) that `library` may not link; an
# unknown library may link nothing.
function(qlx_layer_violations library linked out)
  set(wrong "")
  foreach(name IN LISTS linked)
    if(NOT DEFINED QLX_LAYER_${library} OR NOT name IN_LIST QLX_LAYER_${library})
      list(APPEND wrong ${name})
    endif()
  endforeach()
  set(${out} ${wrong} PARENT_SCOPE)
endfunction()

# The library built from the file `relative` (a path below src/); empty outside every folder.
function(qlx_layer_of_path relative out)
  set(found "")
  foreach(entry IN LISTS QLX_LAYER_FOLDERS)
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 folder)
    list(GET pair 1 library)
    if(relative MATCHES "^${folder}/")
      set(found ${library})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Stops the configuration when a project library links another project library that its
# entry above does not list, or when a project library has no entry at all.
function(qlx_check_library_links)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    string(REGEX REPLACE "^qlx_" "" library ${target})
    if(NOT DEFINED QLX_LAYER_${library})
      message(FATAL_ERROR "${target} has no entry in cmake/LibraryLayers.cmake: list the "
                          "libraries it may link there")
    endif()
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(public ${target} INTERFACE_LINK_LIBRARIES)
    set(linked "")
    foreach(item IN LISTS direct public)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item MATCHES "^qlx_(.+)$")
        list(APPEND linked ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    qlx_layer_violations(${library} "${linked}" wrong)
    if(wrong)
      message(FATAL_ERROR "${target} links ${wrong}, which cmake/LibraryLayers.cmake does not "
                          "allow (allowed: ${QLX_LAYER_${library}})")
    endif()
  endforeach()
endfunction()

# Every library target made in `directory` and the folders below it.
function(qlx_libraries_below directory out)
  get_directory_property(found DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
  set(libraries "")
  foreach(target IN LISTS found)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$" AND target MATCHES "^qlx_")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    qlx_libraries_below(${subdirectory} more)
    list(APPEND libraries ${more})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()
