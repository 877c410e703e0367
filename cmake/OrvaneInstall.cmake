# `cmake --install build --prefix <prefix>`: the application in the layout of the build tree
# (bin/Orvane, lib/*.so, libexec/, share/orvane/), with run paths relative to each file so the
# installed tree can move; and what the desktop needs to find it: the desktop entry, the icons of
# the hicolor theme and the AppStream metadata, each named after the bundle identifier.
# Included from host/CMakeLists.txt, where ORVANE_BUNDLE_IDENTIFIER is set.

install(TARGETS Orvane RUNTIME DESTINATION bin)
install(TARGETS App orvane_platform orvane_engine orvane_engine_plugins LIBRARY DESTINATION lib)
install(TARGETS orvane-asr-worker RUNTIME DESTINATION libexec)

# The speech library's runtime that the recognition worker loads from lib/ (present once
# scripts/install-sherpa-onnx.sh has run; speech/CMakeLists.txt warns when it has not).
foreach(file libsherpa-onnx-c-api.so libonnxruntime.so)
  if(EXISTS ${CMAKE_SOURCE_DIR}/third_party/sherpa-onnx/lib/${file})
    install(FILES ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${file} DESTINATION lib)
  endif()
endforeach()

# Fonts, symbols, images and Info.json, as the build made them.
install(DIRECTORY ${ORVANE_SHARE_DIR}/ DESTINATION share/orvane)

# Icons: the console logo (the mark on its tile) at the theme's usual sizes, and as scalable SVG.
set(ORVANE_ICON_SOURCE ${CMAKE_SOURCE_DIR}/ui/assets/brand/ConsoleLogo.svg)
set(ORVANE_ICON_DIR ${CMAKE_BINARY_DIR}/share/icons/hicolor)
set(icon_outputs)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(output ${ORVANE_ICON_DIR}/${size}x${size}/apps/${ORVANE_BUNDLE_IDENTIFIER}.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_ICON_DIR}/${size}x${size}/apps
    COMMAND orvane_render_svg ${ORVANE_ICON_SOURCE} ${output} ${size}
    DEPENDS orvane_render_svg ${ORVANE_ICON_SOURCE}
    COMMENT "Rendering the ${size} px application icon"
    VERBATIM)
  list(APPEND icon_outputs ${output})
endforeach()
add_custom_target(orvane_desktop_icons ALL DEPENDS ${icon_outputs})
install(DIRECTORY ${ORVANE_ICON_DIR}/ DESTINATION share/icons/hicolor)
install(FILES ${ORVANE_ICON_SOURCE} DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${ORVANE_BUNDLE_IDENTIFIER}.svg)

# The desktop entry starts the installed program by its full path, which is only known when the
# install runs (`--prefix` overrides the configured prefix), so it is written then.
install(CODE "
  set(ORVANE_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/host/linux/orvane.desktop.in\")
  set(ORVANE_DESKTOP_STAGING \"${CMAKE_BINARY_DIR}/install-staging\")
  set(ORVANE_BUNDLE_IDENTIFIER \"${ORVANE_BUNDLE_IDENTIFIER}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/install_desktop_entry.cmake\")
")

configure_file(${CMAKE_SOURCE_DIR}/host/linux/orvane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/install-staging/${ORVANE_BUNDLE_IDENTIFIER}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install-staging/${ORVANE_BUNDLE_IDENTIFIER}.metainfo.xml
        DESTINATION share/metainfo)
