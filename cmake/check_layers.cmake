# The dependency rule as a build step: `cmake -DROOT=<source dir> -P check_layers.cmake` fails, naming
# each file and line, when a layer includes a header of a layer above it or of a front end, or
# when a toast or an outward address skips its one path. The
# platform is the bottom; the package may use the platform; the game may use both, but not the
# front ends' run loops, stand-ins, window and page (platform/sim, platform/desktop, platform/web), so that another
# platform replaces them without touching the game; tools/ (the bots) sits on top of all of them.
set(rules
  "platform|game/|monetization/|tools/"
  "monetization|game/|tools/|platform/sim/|platform/desktop/|platform/web/"
  "game|tools/|platform/sim/|platform/desktop/|platform/web/")
set(problems "")
foreach(rule ${rules})
  string(REPLACE "|" ";" fields "${rule}")
  list(POP_FRONT fields layer)
  file(GLOB_RECURSE files "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      foreach(banned ${fields})
        if(line MATCHES "\"${banned}")
          file(RELATIVE_PATH rel "${ROOT}" "${file}")
          string(APPEND problems "  ${rel}: ${line} (${layer}/ may not include ${banned})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# One path each for what leaves the app: toasts through MobileToast, addresses through the outward
# filter. Only those two files call the platform directly.
set(single_paths
  "android::ShowToast(|monetization/connectivity/mobile_toast.cpp"
  "android::OpenURL(|platform/outward_address.cpp")
file(GLOB_RECURSE sources "${ROOT}/game/*.cpp" "${ROOT}/monetization/*.cpp" "${ROOT}/tools/*.cpp"
  "${ROOT}/platform/*.cpp")
list(FILTER sources EXCLUDE REGEX "/platform/sim/")
foreach(rule ${single_paths})
  string(REPLACE "|" ";" fields "${rule}")
  list(GET fields 0 call)
  list(GET fields 1 owner)
  foreach(file ${sources})
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
    if(rel STREQUAL owner)
      continue()
    endif()
    file(READ "${file}" text)
    string(FIND "${text}" "${call}" at)
    if(NOT at EQUAL -1)
      string(APPEND problems "  ${rel}: calls ${call}...) (only ${owner} does)\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "A layer reaches past its rules:\n${problems}")
endif()
