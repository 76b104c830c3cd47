# Image loaders of the toolkit.
tarn_add_fuzzer(NAME fuzz_gui_bmp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gui_bmp_fuzzer.cpp LIBS tarn_gui_core)
tarn_add_fuzzer(NAME fuzz_gui_jpeg SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gui_jpeg_fuzzer.cpp LIBS tarn_gui_core)
