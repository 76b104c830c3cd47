# Third-party libraries, all from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
pkg_check_modules(UNICORN REQUIRED IMPORTED_TARGET unicorn)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# SDL2, FluidSynth, FreeType, fontconfig, libjpeg and libpng are opened at run
# time (dlopen) by the code that needs them, so the command-line verbs never
# map them or the dozens of libraries they pull in. The build takes only
# their headers and checks that the library the program will open is
# installed.
set(TARNEDIT_SDL2_SONAME "libSDL2-2.0.so.0" CACHE STRING "The SDL2 library the program opens")
set(TARNEDIT_FLUIDSYNTH_SONAME "libfluidsynth.so.3" CACHE STRING
  "The FluidSynth library the program opens")
set(TARNEDIT_FREETYPE_SONAME "libfreetype.so.6" CACHE STRING
  "The FreeType library the program opens")
set(TARNEDIT_FONTCONFIG_SONAME "libfontconfig.so.1" CACHE STRING
  "The fontconfig library the program opens")
set(TARNEDIT_JPEG_SONAME "libjpeg.so.62" CACHE STRING "The libjpeg library the program opens")
set(TARNEDIT_PNG_SONAME "libpng16.so.16" CACHE STRING "The libpng library the program opens")
function(tarn_runtime_library prefix soname target)
  find_library(${prefix}_RUNTIME_LIBRARY NAMES ${soname} HINTS ${${prefix}_LIBRARY_DIRS}
    NO_CACHE)
  if(NOT ${prefix}_RUNTIME_LIBRARY)
    message(FATAL_ERROR "${soname} not found: install the package that holds it")
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${${prefix}_INCLUDE_DIRS})
  target_compile_options(${target} INTERFACE ${${prefix}_CFLAGS_OTHER})
endfunction()
tarn_runtime_library(SDL2 ${TARNEDIT_SDL2_SONAME} tarn_sdl2_headers)
tarn_runtime_library(FLUIDSYNTH ${TARNEDIT_FLUIDSYNTH_SONAME} tarn_fluidsynth_headers)
tarn_runtime_library(FREETYPE ${TARNEDIT_FREETYPE_SONAME} tarn_freetype_headers)
tarn_runtime_library(FONTCONFIG ${TARNEDIT_FONTCONFIG_SONAME} tarn_fontconfig_headers)
tarn_runtime_library(JPEG ${TARNEDIT_JPEG_SONAME} tarn_jpeg_headers)
tarn_runtime_library(PNG ${TARNEDIT_PNG_SONAME} tarn_png_headers)

find_program(NASM_EXECUTABLE nasm)
if(NOT NASM_EXECUTABLE)
  message(WARNING "nasm not found: script builds will report the assembler as missing")
endif()

if(TARNEDIT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TARNEDIT_BENCH)
  find_package(benchmark REQUIRED)
endif()
