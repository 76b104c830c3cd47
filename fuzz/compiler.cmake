tarn_add_fuzzer(NAME fuzz_compiler
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/compiler_fuzz.cpp
  LIBS tarn_compiler)
