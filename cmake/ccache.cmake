# ccache when present. Precompiled headers only hit the cache with these sloppiness settings.
find_program(CCACHE_PROGRAM ccache)
set(_launcher)
if(CCACHE_PROGRAM)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${CCACHE_PROGRAM})
endif()

# scripts/build-cost sets this to record the CPU seconds of every compile and link step
# (Ninja's own log only has wall-clock times, which inflate on a busy machine).
set(VARKENDAL_STEP_CPU_LOG "" CACHE FILEPATH "File that collects the CPU seconds of each build step")
if(VARKENDAL_STEP_CPU_LOG)
  set(_step_cpu ${CMAKE_COMMAND} -E env VK_STEP_CPU_LOG=${VARKENDAL_STEP_CPU_LOG}
      ${CMAKE_SOURCE_DIR}/scripts/step-cpu)
  set(CMAKE_CXX_LINKER_LAUNCHER ${_step_cpu})
  list(PREPEND _launcher ${_step_cpu})
endif()
if(_launcher)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
