# The font files the application embeds as Qt resources, taken from the npm packages pinned in
# deps/package-lock.json (scripts/setup installs them). The Material icon fonts ship as WOFF2 only: they are
# turned into TrueType at build time (woff2_decompress, Debian's woff2), which the Windows font engine loads.
set(ORVIK_NPM "${CMAKE_SOURCE_DIR}/deps/node_modules")
find_program(WOFF2_DECOMPRESS woff2_decompress REQUIRED)

set(_faces
  vazirmatn/fonts/ttf/Vazirmatn-Regular.ttf
  vazirmatn/fonts/ttf/Vazirmatn-Medium.ttf
  vazirmatn/fonts/ttf/Vazirmatn-SemiBold.ttf
  vazirmatn/fonts/ttf/Vazirmatn-Bold.ttf
  @expo-google-fonts/newsreader/400Regular/Newsreader_400Regular.ttf
  @expo-google-fonts/newsreader/400Regular_Italic/Newsreader_400Regular_Italic.ttf
  @expo-google-fonts/newsreader/500Medium/Newsreader_500Medium.ttf
  @expo-google-fonts/schibsted-grotesk/400Regular/SchibstedGrotesk_400Regular.ttf
  @expo-google-fonts/schibsted-grotesk/600SemiBold/SchibstedGrotesk_600SemiBold.ttf
  @expo-google-fonts/schibsted-grotesk/700Bold/SchibstedGrotesk_700Bold.ttf
  @expo-google-fonts/jetbrains-mono/400Regular/JetBrainsMono_400Regular.ttf
  @expo-google-fonts/jetbrains-mono/500Medium/JetBrainsMono_500Medium.ttf
  @expo-google-fonts/jetbrains-mono/600SemiBold/JetBrainsMono_600SemiBold.ttf)

set(_resources)
foreach(face IN LISTS _faces)
  set(path "${ORVIK_NPM}/${face}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "Font ${face} is missing: run scripts/setup")
  endif()
  get_filename_component(name "${face}" NAME)
  set_source_files_properties("${path}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
  list(APPEND _resources "${path}")
endforeach()

set(_icons_dir "${CMAKE_BINARY_DIR}/generated/fonts")
file(MAKE_DIRECTORY "${_icons_dir}")
foreach(style material-icons material-icons-outlined material-icons-round)
  set(woff2 "${ORVIK_NPM}/material-icons/iconfont/${style}.woff2")
  set(ttf "${_icons_dir}/${style}.ttf")
  add_custom_command(OUTPUT "${ttf}"
    COMMAND ${CMAKE_COMMAND} -E copy "${woff2}" "${_icons_dir}/${style}.woff2"
    COMMAND "${WOFF2_DECOMPRESS}" "${_icons_dir}/${style}.woff2"
    DEPENDS "${woff2}"
    COMMENT "Icon font ${style} to TrueType"
    VERBATIM)
  set_source_files_properties("${ttf}" PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS "${style}.ttf")
  list(APPEND _resources "${ttf}")
endforeach()
set(_codepoints "${ORVIK_NPM}/material-icons/css/_codepoints.scss")
set_source_files_properties("${_codepoints}" PROPERTIES QT_RESOURCE_ALIAS "material-icons-codepoints.scss")
list(APPEND _resources "${_codepoints}")

qt_add_resources(orvik_core orvik_fonts PREFIX "/orvik/fonts" FILES ${_resources})
