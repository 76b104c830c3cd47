tarn_add_benchmark(NAME bench_database
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/database_bench.cpp
  LIBS tarn_database)
