# The changed mark of the database's history after an in-place change of one
# map (what every frame of a map stroke asks), against after a change of
# everything, at 1,000 and 20,000 resources.
tarn_add_benchmark(NAME bench_database_history
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/database_history_bench.cpp
  LIBS tarn_editor tarn_database)
