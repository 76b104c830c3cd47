# Typing one character into the scripts editor's area and drawing the frame,
# in a short and in a long script.
tarn_add_benchmark(NAME bench_script_area
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_area_bench.cpp
  LIBS tarn_editor tarn_gui_controls tarn_gui_core tarn_platform)
