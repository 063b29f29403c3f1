# Shared settings for every Windows program the project builds.

add_library(launcher_options INTERFACE)
target_compile_options(launcher_options INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_compile_definitions(launcher_options INTERFACE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601
  CURL_STATICLIB JSON_USE_EXCEPTION=1)
# Everything static, so each .exe needs nothing beyond Windows' own DLLs.
target_link_options(launcher_options INTERFACE -static -static-libgcc -static-libstdc++)
target_include_directories(launcher_options INTERFACE ${CMAKE_SOURCE_DIR}/src)

include(${CMAKE_CURRENT_LIST_DIR}/DelayImports.cmake)
# Loaded on first use, not at start-up: under Wine bcrypt brings in the TLS libraries of the
# system (about 2.5 MiB resident) and crypt32 more, though only a secure transfer or a random
# number needs them; comctl32 registers all its window classes, though only a tooltip needs one.
set(launcher_delay_loaded "")
foreach(dll bcrypt crypt32 comctl32)
  launcher_delay_import_library(${dll} library)
  list(APPEND launcher_delay_loaded ${library})
endforeach()

add_library(launcher_deps INTERFACE)
target_include_directories(launcher_deps SYSTEM INTERFACE ${LAUNCHER_DEPS}/include)
target_link_libraries(launcher_deps INTERFACE
  ${LAUNCHER_DEPS}/lib/libcurl.a
  ${LAUNCHER_DEPS}/lib/libssl.a
  ${LAUNCHER_DEPS}/lib/libcrypto.a
  ${LAUNCHER_DEPS}/lib/libjsoncpp.a
  ${LAUNCHER_DEPS}/lib/libminizip.a
  ${LAUNCHER_DEPS}/lib/libthai.a
  ${LAUNCHER_DEPS}/lib/libdatrie.a
  z
  ${launcher_delay_loaded}
  ws2_32 iphlpapi wldap32
  usp10 gdiplus gdi32 user32 imm32 uxtheme msimg32 comdlg32 winmm
  shell32 shlwapi ole32 oleaut32 uuid advapi32 version)

# A Windows console program from the .cpp files of one folder (not recursive).
function(launcher_program name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c ${folder}/*.rc)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE launcher_options ${ARGN})
endfunction()
