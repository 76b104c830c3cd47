# A frame with a map editor whose whole view is redrawn, against the same frame without it.
tarn_add_benchmark(NAME bench_map_editor SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/map_editor_bench.cpp
  LIBS tarn_editor tarn_database tarn_gui_controls tarn_gui_core tarn_gui_sound tarn_platform)
