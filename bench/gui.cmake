# Toolkit primitives per depth, a full frame, and the 8-bit table build.
tarn_add_benchmark(NAME bench_gui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gui_bench.cpp
  LIBS tarn_gui_core tarn_platform)
