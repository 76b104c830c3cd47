tarn_add_benchmark(NAME bench_database
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/database_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sample_database.cpp
  LIBS tarn_database)

# `tarnedit info` of databases of 1,000 to 100,000 resources (a map in every
# fourth) against `cat` of the same file: time and peak memory of the whole
# processes. TARN_BENCH_TARNEDIT names another tarnedit to measure.
tarn_add_benchmark(NAME bench_database_process
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/database_process_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sample_database.cpp
  LIBS tarn_database)
target_compile_definitions(bench_database_process PRIVATE TARNEDIT_EXECUTABLE="$<TARGET_FILE:tarnedit>")
add_dependencies(bench_database_process tarnedit)
