# Compiler flags shared by every target of the project.
add_compile_options(-Wall -Wextra)
if(TARNEDIT_WERROR)
  add_compile_options(-Werror)
endif()

if(TARNEDIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TARNEDIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARNEDIT_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Instrument the libraries; only the fuzzer executables link the libFuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds a subdirectory only once its owner has given it a CMakeLists.txt, so the
# subsystems can grow independently.
function(tarn_add_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()
