# Profile-guided optimisation of the layer libraries and donut-sim (GCC).
# Bot and balance runs spend their time in many small engine, UI and physics calls with no single
# hot spot; laying the code out by a measured run made a five-level bot launch a tenth faster.
# The profile comes from a second build of donut-sim, instrumented, in <build>/pgo-train, which
# plays a few seeded bot levels (cmake/pgo_train.cmake). Objects that it never ran are optimised
# as without a profile, so the desktop front end and the tests' paths lose nothing.
# The profile only guides the compiler: the code's results are the same with it or without it.
include(ExternalProject)

set(DONUT_PGO_DIR ${CMAKE_BINARY_DIR}/pgo)
set(DONUT_PGO_PROFILE ${DONUT_PGO_DIR}/profile)
set(DONUT_PGO_TRAINER ${CMAKE_BINARY_DIR}/pgo-train/app/donut-sim)

# Same compiler, build type and flags as this build: an object compiled otherwise than its
# profile's is refused by the compiler. Only what the trainer needs is built.
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
ExternalProject_Add(donut_pgo_trainer
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/pgo-train
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_CACHE_ARGS -DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE}
                   -DCMAKE_C_COMPILER:FILEPATH=${CMAKE_C_COMPILER}
                   -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER}
                   -DCMAKE_C_FLAGS:STRING=${CMAKE_C_FLAGS}
                   -DCMAKE_CXX_FLAGS:STRING=${CMAKE_CXX_FLAGS}
                   -DCMAKE_C_FLAGS_${build_type}:STRING=${CMAKE_C_FLAGS_${build_type}}
                   -DCMAKE_CXX_FLAGS_${build_type}:STRING=${CMAKE_CXX_FLAGS_${build_type}}
                   -DCMAKE_EXE_LINKER_FLAGS:STRING=${CMAKE_EXE_LINKER_FLAGS}
                   -DDONUT_PGO:BOOL=OFF -DDONUT_PGO_GENERATE:PATH=${DONUT_PGO_PROFILE}
                   -DDONUT_TESTS:BOOL=OFF -DDONUT_BENCH:BOOL=OFF -DDONUT_DESKTOP:BOOL=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target donut-sim
  BUILD_BYPRODUCTS ${DONUT_PGO_TRAINER}
  INSTALL_COMMAND ""
  # The trainer follows every source change; its own build decides what to recompile.
  BUILD_ALWAYS ON)

add_custom_command(
  OUTPUT ${DONUT_PGO_DIR}/profile.stamp
  COMMAND ${CMAKE_COMMAND} -DTRAINER=${DONUT_PGO_TRAINER} -DPROFILE=${DONUT_PGO_PROFILE}
          -DWORK=${DONUT_PGO_DIR}/runs -P ${CMAKE_CURRENT_LIST_DIR}/pgo_train.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${DONUT_PGO_DIR}/profile.stamp
  DEPENDS ${DONUT_PGO_TRAINER} ${CMAKE_CURRENT_LIST_DIR}/pgo_train.cmake
  COMMENT "Training the profile-guided build: seeded bot levels with an instrumented donut-sim"
  VERBATIM)
add_custom_target(donut_pgo_profile DEPENDS ${DONUT_PGO_DIR}/profile.stamp)
add_dependencies(donut_pgo_profile donut_pgo_trainer)

# Compiles a target's objects with the profile, after the training run. Object paths are the same
# below both build folders, so the profile's file names match once each folder's prefix is taken off.
# GCC 12 inlines further along the profile's hot paths and then reports string moves there as
# overlapping copies (-Wrestrict, a false positive of that compiler); it stays a warning here and an
# error in every build without the profile.
function(donut_use_profile target)
  target_compile_options(${target} PRIVATE -fprofile-use=${DONUT_PGO_PROFILE} -fprofile-partial-training
    -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile -Wno-error=coverage-mismatch
    -Wno-error=restrict)
  add_dependencies(${target} donut_pgo_profile)
endfunction()
