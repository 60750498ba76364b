# The profile-guided build's training run (cmake -P): the instrumented donut-sim TRAINER plays
# seeded bot levels from fresh installs in WORK, writing its profile to PROFILE, made anew.
# A good player through the first levels, retries and finishes included, then a weaker one who fails.
file(REMOVE_RECURSE ${PROFILE} ${WORK})
set(runs "1 5 1" "0.6 2 2")
foreach(run IN LISTS runs)
  separate_arguments(run)
  list(GET run 0 skill)
  list(GET run 1 levels)
  list(GET run 2 seed)
  set(data ${WORK}/skill-${skill}-seed-${seed})
  execute_process(
    COMMAND ${TRAINER} run --bot steady --skill ${skill} --levels ${levels} --seed ${seed}
            --clock 2026-03-02T10:00 --data ${data}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the profile-guided build's training run failed (${result}): ${TRAINER} "
                        "run --bot steady --skill ${skill} --levels ${levels} --seed ${seed}\n${errors}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
