# The layers of src/, from the ground: core, storage, the models (windows, library, commands,
# export, settings, onboarding), bridge, platform, views (ui/ and every views/ folder, app/views/
# too), app. Shared by the build (each layer's include root) and the layer check.

set(TAVRIN_LAYER_NAMES core storage models bridge platform views app)

# The layer index (0..6) of a path relative to src/, or -1 for a path in no layer.
function(tavrin_layer_of path out)
  if(path MATCHES "^ui/" OR path MATCHES "/views/")
    set(layer 5)
  elseif(path MATCHES "^app/")
    set(layer 6)
  elseif(path MATCHES "^platform/")
    set(layer 4)
  elseif(path MATCHES "^bridge/")
    set(layer 3)
  elseif(path MATCHES "^(windows|library|commands|export|settings|onboarding)/")
    set(layer 2)
  elseif(path MATCHES "^storage/")
    set(layer 1)
  elseif(path MATCHES "^core/")
    set(layer 0)
  else()
    set(layer -1)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# The highest layer a folder of tests/ may include: the tests of a layer see that layer and the
# ones below it, the end-to-end rig and its shared support everything.
function(tavrin_test_layer_of folder out)
  set(table
    storage=1 database=1
    library=2 onboarding=2
    bridge=3
    settings=4 export=4 pagefeatures=4 platform=4 packaging=4
    commands=5 libraryviews=5 profiles=5
    windows=6 app=6 desktop=6 support=6)
  set(layer -1)
  foreach(entry IN LISTS table)
    if(entry MATCHES "^${folder}=([0-9])$")
      set(layer ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()
