# Opening a database of 20,000 resources (6,667 of them media) in the editor
# on the headless back end with a screen-like frame cost, against the command
# line's check of the same file.
tarn_add_benchmark(NAME bench_editor_open
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/editor_open_bench.cpp
  LIBS tarn_editor tarn_database tarn_gui_controls tarn_gui_core tarn_gui_sound tarn_platform)
target_compile_definitions(bench_editor_open PRIVATE TARNEDIT_PROGRAM="$<TARGET_FILE:tarnedit>")
add_dependencies(bench_editor_open tarnedit)
