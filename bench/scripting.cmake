tarn_add_benchmark(NAME bench_scripting
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scripting_compile.cpp
  LIBS tarn_compiler tarn_script_build)
