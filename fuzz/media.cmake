# The media loading of resources against every kind of file a name can reach.
tarn_add_fuzzer(NAME fuzz_media SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/media_fuzz.cpp
  LIBS tarn_gui_sound tarn_gui_core tarn_database PkgConfig::FLUIDSYNTH)
# Writes a starting corpus: build/fuzz/fuzz/fuzz_media_seeds DIR
add_executable(fuzz_media_seeds ${CMAKE_CURRENT_SOURCE_DIR}/media_seeds.cpp)
target_link_libraries(fuzz_media_seeds PRIVATE JPEG::JPEG)
