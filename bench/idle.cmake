# The editor sitting idle on its start screen on the SDL back end: share of a
# core used, and how soon a key press is on screen.
tarn_add_benchmark(NAME bench_idle SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/idle_bench.cpp
  LIBS tarn_editor tarn_database tarn_gui_controls tarn_gui_core tarn_gui_sound tarn_platform PkgConfig::SDL2)
