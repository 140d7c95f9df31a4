# The layers of the product's folders, bottom first (ARCHITECTURE.md draws them). A folder
# may use (include, link) the folders of the layers below its own, and within its own layer
# those named before it. "registry" is the registry's accessors (app/Registry.h), which
# declare the central objects and depend on nothing. tests, bench, fuzz and tools stand
# outside the layers and may use any of them.
set(VORN_LAYERS
  "resources i18n platform device hooks"
  "registry support settings net updater"
  "effects actions"
  "pairing tour ui"
  "app")
set(VORN_REGISTRY_FILES app/Registry.h app/Registry.cpp app/VornAppPrivate.h)
set(VORN_REGISTRY_TARGETS vorn_registry)

# out: "layer;position" of a unit, or empty when it stands outside the layers.
function(vorn_layer_of unit out)
  set(layer 0)
  foreach(row IN LISTS VORN_LAYERS)
    string(REPLACE " " ";" units "${row}")
    list(FIND units "${unit}" position)
    if(position GREATER -1)
      set(${out} "${layer};${position}" PARENT_SCOPE)
      return()
    endif()
    math(EXPR layer "${layer} + 1")
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# out: TRUE when unit `from` may use unit `to`.
function(vorn_may_use from to out)
  vorn_layer_of(${from} a)
  vorn_layer_of(${to} b)
  set(${out} TRUE PARENT_SCOPE)
  if(from STREQUAL to OR a STREQUAL "")
    return()
  endif()
  if(b STREQUAL "")
    set(${out} FALSE PARENT_SCOPE) # a layered folder uses nothing outside the layers
    return()
  endif()
  list(GET a 0 fromLayer)
  list(GET a 1 fromPosition)
  list(GET b 0 toLayer)
  list(GET b 1 toPosition)
  if(toLayer GREATER fromLayer OR (toLayer EQUAL fromLayer AND toPosition GREATER fromPosition))
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# out: the unit of a source path relative to the top folder ("device/FrameWriter.cpp").
function(vorn_unit_of_path path out)
  if(path IN_LIST VORN_REGISTRY_FILES)
    set(${out} registry PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" folder "${path}")
    set(${out} ${folder} PARENT_SCOPE)
  endif()
endfunction()

# Every product target's direct links, checked against the layers at configure time.
function(vorn_check_link_layers)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(problems "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      vorn_unit_of_target(${target} from)
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT links)
        continue()
      endif()
      foreach(link IN LISTS links)
        if(NOT TARGET ${link})
          continue()
        endif()
        get_target_property(imported ${link} IMPORTED)
        if(imported)
          continue()
        endif()
        vorn_unit_of_target(${link} to)
        vorn_check_use(problems ${target} ${from} links ${link} ${to})
      endforeach()
    endforeach()
  endwhile()
  vorn_stop_on("${problems}" "A library links")
endfunction()

function(vorn_unit_of_target target out)
  if(target IN_LIST VORN_REGISTRY_TARGETS)
    list(GET VORN_REGISTRY_FILES 0 path)
  else()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${dir})
    string(APPEND path "/")
  endif()
  vorn_unit_of_path(${path} unit)
  set(${out} ${unit} PARENT_SCOPE)
endfunction()

# Appends to the text in the variable named `found` that `user` (of unit from) uses `used`
# (of unit to) when the layers forbid it; `how` says the use ("includes", "links").
function(vorn_check_use found user from how used to)
  vorn_may_use(${from} ${to} ok)
  if(NOT ok)
    set(${found} "${${found}}\n  ${user} (${from}) ${how} ${used} (${to})" PARENT_SCOPE)
  endif()
endfunction()

# Stops with every use found against the layers, if there is any.
function(vorn_stop_on found what)
  if(found)
    message(FATAL_ERROR "${what} against the layers (ARCHITECTURE.md):${found}")
  endif()
endfunction()
