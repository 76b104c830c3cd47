# Emulated instructions per second of the script machine on a loop-heavy script.
tarn_add_benchmark(NAME bench_script_machine
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine_loop.cpp
  LIBS tarn_script_machine tarn_script_build tarn_database)
