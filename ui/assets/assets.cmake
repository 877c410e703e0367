# The interface's data files in share/orvane of the build tree: fonts and outline icons from
# the pinned npm packages that scripts/install-ui-assets.sh unpacks to third_party/ui-assets,
# the application's own glyphs, and the brand images rendered from their SVG sources.
set(UI_ASSETS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(UI_FETCHED_ASSETS_DIR ${CMAKE_SOURCE_DIR}/third_party/ui-assets)
set(ui_asset_outputs)

if(NOT EXISTS ${UI_FETCHED_ASSETS_DIR}/.version)
  message(WARNING "${UI_FETCHED_ASSETS_DIR} is missing: run scripts/install-ui-assets.sh")
endif()

function(ui_copy_asset source destination)
  if(NOT EXISTS ${source})
    return()
  endif()
  add_custom_command(
    OUTPUT ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${destination}
    DEPENDS ${source}
    VERBATIM)
  set(ui_asset_outputs ${ui_asset_outputs} ${destination} PARENT_SCOPE)
endfunction()

# Fonts and their licences.
file(GLOB ui_fonts ${UI_FETCHED_ASSETS_DIR}/fonts/*.ttf ${UI_FETCHED_ASSETS_DIR}/fonts/*.txt)
foreach(font IN LISTS ui_fonts)
  get_filename_component(name ${font} NAME)
  ui_copy_asset(${font} ${ORVANE_SHARE_DIR}/fonts/${name})
endforeach()

# Symbols: each line of symbols.txt installs one file as symbols/<name>.svg, and the same
# lines become the code's symbol table.
set(UI_SYMBOL_LIST ${UI_ASSETS_DIR}/symbols/symbols.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${UI_SYMBOL_LIST})
file(STRINGS ${UI_SYMBOL_LIST} symbol_lines REGEX "^[^#]")
set(symbol_entries "")
foreach(line IN LISTS symbol_lines)
  string(REGEX MATCH "^([^ ]+) (toolkit|own) ([^ ]+)$" matched "${line}")
  if(NOT matched)
    message(FATAL_ERROR "symbols.txt: malformed line \"${line}\"")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(origin ${CMAKE_MATCH_2})
  set(file ${CMAKE_MATCH_3})
  if(file MATCHES "^tabler/")
    set(source ${UI_FETCHED_ASSETS_DIR}/${file})
  else()
    set(source ${UI_ASSETS_DIR}/symbols/${file})
  endif()
  ui_copy_asset(${source} ${ORVANE_SHARE_DIR}/symbols/${name}.svg)
  string(APPEND symbol_entries "    {\"${name}\", SymbolOrigin::${origin}},\n")
endforeach()
ui_copy_asset(${UI_FETCHED_ASSETS_DIR}/tabler/LICENSE ${ORVANE_SHARE_DIR}/symbols/LICENSE-tabler-icons.txt)

set(UI_SYMBOL_TABLE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/symbol_table_data.cpp)
file(CONFIGURE OUTPUT ${UI_SYMBOL_TABLE_SOURCE} CONTENT
"// Generated from ui/assets/symbols/symbols.txt; do not edit.
#include \"ui/kit/theme/symbol_set.h\"

#include <array>

namespace orvane {
namespace {
constexpr std::array kSymbols = std::to_array<SymbolEntry>({
@symbol_entries@});
}  // namespace

std::span<const SymbolEntry> symbolTable() {
  return kSymbols;
}

}  // namespace orvane
" @ONLY)

# Brand images.
add_executable(orvane_render_svg ${UI_ASSETS_DIR}/render_svg.cpp)
target_link_libraries(orvane_render_svg PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(orvane_render_svg PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
orvane_warnings(orvane_render_svg)
foreach(image ConsoleLogo BrandMark)
  set(output ${ORVANE_SHARE_DIR}/assets/brand/${image}.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_SHARE_DIR}/assets/brand
    COMMAND orvane_render_svg ${UI_ASSETS_DIR}/brand/${image}.svg ${output} 256
    DEPENDS orvane_render_svg ${UI_ASSETS_DIR}/brand/${image}.svg
    COMMENT "Rendering ${image}.png"
    VERBATIM)
  list(APPEND ui_asset_outputs ${output})
endforeach()
# The home backdrop's paper texture (scripts/make-hero-texture.cpp made it).
ui_copy_asset(${UI_ASSETS_DIR}/brand/HeroTexture.webp ${ORVANE_SHARE_DIR}/assets/brand/HeroTexture.webp)

# The sign-in stage's texture, our own line drawing, shipped as WebP.
set(login_texture ${ORVANE_SHARE_DIR}/assets/brand/LoginTexture.webp)
add_custom_command(
  OUTPUT ${login_texture}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_SHARE_DIR}/assets/brand
  COMMAND orvane_render_svg ${UI_ASSETS_DIR}/brand/LoginTexture.svg ${login_texture} 768
  DEPENDS orvane_render_svg ${UI_ASSETS_DIR}/brand/LoginTexture.svg
  COMMENT "Rendering LoginTexture.webp"
  VERBATIM)
list(APPEND ui_asset_outputs ${login_texture})

add_custom_target(ui_assets ALL DEPENDS ${ui_asset_outputs})
