# Emulated instructions per second of the script machine on loop-heavy code.
tarn_add_benchmark(NAME bench_script_machine
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine_loop.cpp
  LIBS tarn_script_machine)
target_compile_definitions(bench_script_machine PRIVATE TARN_NASM="${NASM_EXECUTABLE}")
