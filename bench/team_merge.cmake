# A three-way merge of 20,000-resource databases (a map in every fourth) with a
# few hundred changes on each side, against loading the same three files.
tarn_add_benchmark(NAME bench_team_merge
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/team_merge_bench.cpp
  LIBS tarn_database)
