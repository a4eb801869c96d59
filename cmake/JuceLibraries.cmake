# JUCE's modules are compiled once into two static libraries shared by the
# engine, the user interface, the tests and the benchmarks. The engine library
# holds only the modules that need no display.

set(HALVORA_JUCE_DEFINITIONS
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_USE_LAME_AUDIO_FORMAT=0
  JUCE_USE_WINDOWS_MEDIA_FORMAT=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=1
  JUCE_JACK=1
  JUCE_ALSA=1
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_CHECK_MEMORY_LEAKS=0)

set(HALVORA_JUCE_ENGINE_MODULES
  juce_core juce_events juce_data_structures
  juce_audio_basics juce_audio_formats juce_audio_devices)
set(HALVORA_JUCE_GUI_MODULES
  juce_graphics juce_gui_basics juce_gui_extra juce_opengl
  juce_audio_processors juce_audio_utils)

pkg_check_modules(HALVORA_ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(HALVORA_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HALVORA_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HALVORA_IMAGES REQUIRED IMPORTED_TARGET libpng libjpeg)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)

function(halvora_juce_library name)
  cmake_parse_arguments(ARG "" "" "MODULES;LINK" ${ARGN})
  add_library(${name} STATIC)
  set(available)
  foreach(module IN LISTS ARG_MODULES)
    target_sources(${name} PRIVATE "${JUCE_MODULES_DIR}/${module}/${module}.cpp")
    list(APPEND available JUCE_MODULE_AVAILABLE_${module}=1)
  endforeach()
  target_include_directories(${name} SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
  target_compile_definitions(${name} PUBLIC ${HALVORA_JUCE_DEFINITIONS} ${available}
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1>)
  target_compile_options(${name} PRIVATE -w)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

halvora_juce_library(halvora_juce_engine
  MODULES ${HALVORA_JUCE_ENGINE_MODULES}
  LINK PkgConfig::HALVORA_ALSA PkgConfig::HALVORA_CURL ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)

halvora_juce_library(halvora_juce_gui
  MODULES ${HALVORA_JUCE_GUI_MODULES}
  LINK halvora_juce_engine PkgConfig::HALVORA_FREETYPE PkgConfig::HALVORA_IMAGES OpenGL::GL)
