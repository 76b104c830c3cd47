tarn_add_fuzzer(NAME fuzz_sound_wave SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sound_wave.cpp LIBS tarn_gui_sound PkgConfig::FLUIDSYNTH)
tarn_add_fuzzer(NAME fuzz_sound_midi SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sound_midi.cpp LIBS tarn_gui_sound PkgConfig::FLUIDSYNTH)
tarn_add_fuzzer(NAME fuzz_sound_music SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sound_music.cpp LIBS tarn_gui_sound PkgConfig::FLUIDSYNTH)
