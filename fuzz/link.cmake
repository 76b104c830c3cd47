tarn_add_fuzzer(NAME fuzz_link_receive
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/link_receive_fuzz.cpp
  LIBS tarn_link)
