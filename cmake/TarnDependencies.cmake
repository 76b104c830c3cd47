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
find_package(nlohmann_json 3 REQUIRED)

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
