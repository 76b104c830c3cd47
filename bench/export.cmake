# The export of a whole database (checks, indexes, tile colours, client,
# server and database files, update list) at 1,000 and 20,000 resources.
tarn_add_benchmark(NAME bench_export
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/export_bench.cpp
  LIBS tarn_database tarn_script_build)
