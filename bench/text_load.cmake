# tarnedit load of a 20,000-resource dump against python3's json.load of the
# same file: time and peak memory of the whole processes.
tarn_add_benchmark(NAME bench_text_load
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/text_load_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sample_database.cpp
  LIBS tarn_database)
target_compile_definitions(bench_text_load PRIVATE TARNEDIT_EXECUTABLE="$<TARGET_FILE:tarnedit>")
add_dependencies(bench_text_load tarnedit)
