tarn_add_benchmark(NAME bench_database
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/database_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sample_database.cpp
  LIBS tarn_database)
