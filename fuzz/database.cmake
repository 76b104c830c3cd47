tarn_add_fuzzer(NAME fuzz_database
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/database_fuzz.cpp
  LIBS tarn_database)
# Writes a starting corpus: build/fuzz-x/fuzz/fuzz_database_seeds DIR
add_executable(fuzz_database_seeds ${CMAKE_CURRENT_SOURCE_DIR}/database_seeds.cpp)
target_link_libraries(fuzz_database_seeds PRIVATE tarn_database)
