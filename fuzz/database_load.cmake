tarn_add_fuzzer(NAME fuzz_database_load
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/database_load_fuzz.cpp
  LIBS tarn_database)
# Its starting corpus: build/fuzz-x/fuzz/fuzz_database_seeds DIR LOAD_DIR
