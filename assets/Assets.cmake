# Generated game data: our own tools write it into the program directory at build time.

# Turns a PNG our image tool drew into an RGBA .qvtex in the program directory (making its folder) and ships it.
macro(vantor_rgba_texture png out label)
  get_filename_component(_rgba_dir "${out}" DIRECTORY)
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_rgba_dir}"
    COMMAND texturetool --rgba "${png}" "${out}"
    DEPENDS texturetool "${png}"
    COMMENT "Converting ${label}"
    VERBATIM)
  list(APPEND _asset_outputs "${out}")
endmacro()

# The interface font: URW Gothic (fonts-urw-base35) when installed, else DejaVu Sans (fonts-dejavu-core).
# The Type 1 version comes first: FreeType reads its kerning from the metrics file, while the OpenType one
# keeps kerning only in a table FreeType's kerning call does not read.
set(VANTOR_UI_FONT "" CACHE FILEPATH "Font file the interface fonts are rendered from (empty: pick one)")
set(_ui_font "${VANTOR_UI_FONT}")
set(_ui_font_metrics "")
set(_ui_font_metrics_file "")
if(NOT _ui_font)
  foreach(candidate
      /usr/share/fonts/type1/urw-base35/URWGothic-Book.t1
      /usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf
      /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
    if(EXISTS "${candidate}")
      set(_ui_font "${candidate}")
      break()
    endif()
  endforeach()
endif()
if(NOT _ui_font)
  message(FATAL_ERROR "No interface font found: install fonts-urw-base35 or fonts-dejavu-core")
endif()
# A Type 1 font keeps its kerning in the metrics file beside it.
if(_ui_font MATCHES "\\.t1$")
  string(REGEX REPLACE "\\.t1$" ".afm" _afm "${_ui_font}")
  if(EXISTS "${_afm}")
    set(_ui_font_metrics --metrics "${_afm}")
    set(_ui_font_metrics_file "${_afm}")
  endif()
endif()
message(STATUS "Interface font: ${_ui_font}")

set(_asset_outputs "")

# name -> pixel size; the x2 fonts are the same face at twice the size (for screens over 480 wide).
foreach(font_entry "font_century_gothic:14" "font_century_gothic_big:24"
             "font_century_gothicx2:28" "font_century_gothic_bigx2:48")
  string(REPLACE ":" ";" font_entry "${font_entry}")
  list(GET font_entry 0 _name)
  list(GET font_entry 1 _size)
  set(_out "${VANTOR_BIN_DIR}/interface/${_name}.qvfont")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND fonttool --size ${_size} ${_ui_font_metrics} "${_ui_font}" "${_out}"
    DEPENDS fonttool "${_ui_font}" ${_ui_font_metrics_file}
    COMMENT "Rendering interface/${_name}.qvfont"
    VERBATIM)
  list(APPEND _asset_outputs "${_out}")
endforeach()

set(_click "${VANTOR_BIN_DIR}/audio/click.wav")
add_custom_command(
  OUTPUT "${_click}"
  COMMAND soundtool click "${_click}"
  DEPENDS soundtool
  COMMENT "Synthesising audio/click.wav"
  VERBATIM)
list(APPEND _asset_outputs "${_click}")

# The lag warning's icon.
set(_network_png "${CMAKE_BINARY_DIR}/asset_sources/network.png")
set(_network "${VANTOR_BIN_DIR}/interface/large/network.qvtex")
add_custom_command(
  OUTPUT "${_network_png}"
  COMMAND imagetool network "${_network_png}"
  DEPENDS imagetool
  COMMENT "Drawing the network warning icon"
  VERBATIM)
vantor_rgba_texture("${_network_png}" "${_network}" "interface/large/network.qvtex")

# The game's world sounds, one soundtool mode each.
foreach(_sound object_collect object_spawn2 wood_damage wood_break punch_glass tree_plant tile_created
        dialog_open dialog_close dialog_cancel sound_on sound_off)
  set(_out "${VANTOR_BIN_DIR}/audio/${_sound}.wav")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND soundtool ${_sound} "${_out}"
    DEPENDS soundtool
    COMMENT "Synthesising audio/${_sound}.wav"
    VERBATIM)
  list(APPEND _asset_outputs "${_out}")
endforeach()

# The item box sheet (3 x 2 frames of 40 x 40): drawn as a PNG source in the build tree, converted, then
# packed (QVPACK) so that the packed path is used by real data too.
set(_itembox_png "${CMAKE_BINARY_DIR}/asset_sources/gui_itembox.png")
set(_itembox_raw "${CMAKE_BINARY_DIR}/asset_sources/gui_itembox.qvtex")
set(_itembox "${VANTOR_BIN_DIR}/game/gui_itembox.qvtex")
add_custom_command(
  OUTPUT "${_itembox_png}"
  COMMAND imagetool itembox "${_itembox_png}"
  DEPENDS imagetool
  COMMENT "Drawing the item box sheet"
  VERBATIM)
add_custom_command(
  OUTPUT "${_itembox_raw}"
  COMMAND texturetool --rgba "${_itembox_png}" "${_itembox_raw}"
  DEPENDS texturetool "${_itembox_png}"
  COMMENT "Converting the item box sheet"
  VERBATIM)
add_custom_command(
  OUTPUT "${_itembox}"
  COMMAND packtool "${_itembox_raw}" "${_itembox}"
  DEPENDS packtool "${_itembox_raw}"
  COMMENT "Packing game/gui_itembox.qvtex"
  VERBATIM)
list(APPEND _asset_outputs "${_itembox}")

# The world's sheets, drawn by imagetool. Shipped ones go to game/ in the program directory; the item sheets are
# served by the local server from its content folder (with their hashes).
set(VANTOR_SERVER_CONTENT_DIR "${CMAKE_BINARY_DIR}/localserver_content" CACHE PATH
    "Where the local server's item files are generated")
foreach(sheet_entry
    "fallback:808080:${VANTOR_BIN_DIR}/game/tileset_1.qvtex"
    "crack:808080:${VANTOR_BIN_DIR}/game/crack.qvtex"
    "lockoutline:808080:${VANTOR_BIN_DIR}/game/lock_outline.qvtex"
    "pickupbox:808080:${VANTOR_BIN_DIR}/game/pickup_box.qvtex"
    "seed:808080:${VANTOR_BIN_DIR}/game/seed.qvtex"
    "treetrunks:808080:${VANTOR_BIN_DIR}/game/tree_trunks.qvtex"
    "treegreens:808080:${VANTOR_BIN_DIR}/game/tree_greens.qvtex"
    "page:3A6EA5:${VANTOR_SERVER_CONTENT_DIR}/game/tiles_page1.qvtex"
    "autotile:8B5A2B:${VANTOR_SERVER_CONTENT_DIR}/game/tiles_dirt.qvtex"
    "autotile:5A5A70:${VANTOR_SERVER_CONTENT_DIR}/game/tiles_wall.qvtex"
    "strip:B08040:${VANTOR_SERVER_CONTENT_DIR}/game/tiles_rail.qvtex"
    "gems:40C0F0:${VANTOR_SERVER_CONTENT_DIR}/game/gems.qvtex")
  string(REPLACE ":" ";" sheet_entry "${sheet_entry}")
  list(GET sheet_entry 0 _kind)
  list(GET sheet_entry 1 _tint)
  list(GET sheet_entry 2 _out)
  get_filename_component(_stem "${_out}" NAME_WE)
  set(_png "${CMAKE_BINARY_DIR}/asset_sources/world_${_stem}.png")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND imagetool worldsheet ${_kind} ${_tint} "${_png}"
    DEPENDS imagetool
    COMMENT "Drawing the world sheet ${_stem}"
    VERBATIM)
  vantor_rgba_texture("${_png}" "${_out}" "${_stem}.qvtex")
endforeach()
# The sounds of the momentary and toggling items, served with the item sheets.
foreach(_sound bell lamp_loop)
  set(_out "${VANTOR_SERVER_CONTENT_DIR}/audio/${_sound}.wav")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND soundtool ${_sound} "${_out}"
    DEPENDS soundtool
    COMMENT "Synthesising the served audio/${_sound}.wav"
    VERBATIM)
  list(APPEND _asset_outputs "${_out}")
endforeach()
if(TARGET localserver)
  target_compile_definitions(localserver PRIVATE LOCAL_SERVER_CONTENT_DIR="${VANTOR_SERVER_CONTENT_DIR}")
endif()


# The 3 x 3 border images boxes are framed with (30 x 30, nine 10 x 10 frames).
foreach(box_entry "gui_box_white:white" "gui_box_upwhite:upwhite" "gui_box:dark")
  string(REPLACE ":" ";" box_entry "${box_entry}")
  list(GET box_entry 0 _name)
  list(GET box_entry 1 _style)
  set(_png "${CMAKE_BINARY_DIR}/asset_sources/${_name}.png")
  set(_out "${VANTOR_BIN_DIR}/game/${_name}.qvtex")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND imagetool box ${_style} "${_png}"
    DEPENDS imagetool
    COMMENT "Drawing the ${_style} box border"
    VERBATIM)
  vantor_rgba_texture("${_png}" "${_out}" "game/${_name}.qvtex")
endforeach()

# Interface images drawn as PNG sources and converted: the check box (64 x 32, two frames: empty and ticked),
# the scroll bar caps (a 16 x 16 white disc, cut in halves) and the slider knob (48 x 48).
# The confirm pop-up's panel (512 x 384) and button plate (200 x 66), and the about screen's two 64 x 64
# pictures, come the same way.
foreach(image_entry "checkbox:checkbox" "scrollcaps:scroll_bar_caps" "sliderknob:slider_button"
        "popupbg:popup_bg" "popupbutton:pop_up_button" "aboutgame:about_game" "aboutframework:about_framework")
  string(REPLACE ":" ";" image_entry "${image_entry}")
  list(GET image_entry 0 _mode)
  list(GET image_entry 1 _name)
  set(_png "${CMAKE_BINARY_DIR}/asset_sources/${_name}.png")
  set(_out "${VANTOR_BIN_DIR}/interface/${_name}.qvtex")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND imagetool ${_mode} "${_png}"
    DEPENDS imagetool
    COMMENT "Drawing interface/${_name}"
    VERBATIM)
  vantor_rgba_texture("${_png}" "${_out}" "interface/${_name}.qvtex")
endforeach()
# The options menu's skin marker (108 x 76), framing a swatch of a 1024 x 768 window.
set(_skin_marker_png "${CMAKE_BINARY_DIR}/asset_sources/skin_selected_marker.png")
set(_skin_marker "${VANTOR_BIN_DIR}/interface/large/skin_selected_marker.qvtex")
add_custom_command(
  OUTPUT "${_skin_marker_png}"
  COMMAND imagetool skinmarker "${_skin_marker_png}"
  DEPENDS imagetool
  COMMENT "Drawing the skin marker"
  VERBATIM)
vantor_rgba_texture("${_skin_marker_png}" "${_skin_marker}" "interface/large/skin_selected_marker.qvtex")

# The connect overlay's backdrop (512 x 512, opaque).
set(_generic_menu_png "${CMAKE_BINARY_DIR}/asset_sources/generic_menu.png")
set(_generic_menu "${VANTOR_BIN_DIR}/interface/large/generic_menu.qvtex")
add_custom_command(
  OUTPUT "${_generic_menu_png}"
  COMMAND imagetool genericmenu "${_generic_menu_png}"
  DEPENDS imagetool
  COMMENT "Drawing the connect overlay backdrop"
  VERBATIM)
add_custom_command(
  OUTPUT "${_generic_menu}"
  COMMAND texturetool --rgb "${_generic_menu_png}" "${_generic_menu}"
  DEPENDS texturetool "${_generic_menu_png}"
  COMMENT "Converting interface/large/generic_menu.qvtex"
  VERBATIM)
list(APPEND _asset_outputs "${_generic_menu}")

# The title plaque (512 x 192) with the game's name in the interface font.
set(_title_png "${CMAKE_BINARY_DIR}/asset_sources/game_title.png")
set(_title "${VANTOR_BIN_DIR}/interface/large/game_title.qvtex")
set(_title_metrics "")
if(_ui_font_metrics_file)
  set(_title_metrics "${_ui_font_metrics_file}")
endif()
add_custom_command(
  OUTPUT "${_title_png}"
  COMMAND imagetool title "${_ui_font}" ${_title_metrics} "${_title_png}"
  DEPENDS imagetool "${_ui_font}" ${_title_metrics}
  COMMENT "Drawing the title plaque"
  VERBATIM)
vantor_rgba_texture("${_title_png}" "${_title}" "interface/large/game_title.qvtex")

# The menu music: synthesised as a WAV, then encoded as MP3 (mono, 22,050 Hz) by lame.
find_program(LAME_PROGRAM lame REQUIRED)
set(_suspended_wav "${CMAKE_BINARY_DIR}/asset_sources/suspended.wav")
set(_suspended "${VANTOR_BIN_DIR}/audio/mp3/suspended.mp3")
add_custom_command(
  OUTPUT "${_suspended_wav}"
  COMMAND soundtool suspended "${_suspended_wav}"
  DEPENDS soundtool
  COMMENT "Synthesising the menu music"
  VERBATIM)
add_custom_command(
  OUTPUT "${_suspended}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${VANTOR_BIN_DIR}/audio/mp3"
  COMMAND "${LAME_PROGRAM}" --quiet -m m --resample 22.05 -b 64 "${_suspended_wav}" "${_suspended}"
  DEPENDS "${_suspended_wav}"
  COMMENT "Encoding audio/mp3/suspended.mp3"
  VERBATIM)
list(APPEND _asset_outputs "${_suspended}")

# The sky (sun, three hill layers, a cloud) and the particle sprites, drawn as PNG sources and converted.
foreach(_sky sun hills1 hills2 hills3 cloud particles)
  set(_png "${CMAKE_BINARY_DIR}/asset_sources/${_sky}.png")
  set(_out "${VANTOR_BIN_DIR}/game/${_sky}.qvtex")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND imagetool sky ${_sky} "${_png}"
    DEPENDS imagetool
    COMMENT "Drawing game/${_sky}"
    VERBATIM)
  vantor_rgba_texture("${_png}" "${_out}" "game/${_sky}.qvtex")
endforeach()

# The avatar's and touching's sounds, one soundtool mode each.
foreach(_sound jump punch punch_miss burn male_scream change_clothes tree_harvest cant_place_tile)
  set(_out "${VANTOR_BIN_DIR}/audio/${_sound}.wav")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND soundtool ${_sound} "${_out}"
    DEPENDS soundtool
    COMMENT "Synthesising audio/${_sound}.wav"
    VERBATIM)
  list(APPEND _asset_outputs "${_out}")
endforeach()

# The avatar's sheets (body, arms, leg strips, clothing, faces) and the reach overlay, drawn by imagetool's avatar
# mode and converted; the name tags' flags by its flag mode.
foreach(avatar_entry "head:game/player_head" "arm:game/player_arm" "puncharm:game/player_puncharm"
        "extraleg:game/player_extraleg" "hair:game/player_hair" "shirt:game/player_shirt" "pants:game/player_pants"
        "faceitem:game/player_faceitem" "feet:game/player_feet" "handitem:game/player_handitem"
        "face:game/player_face" "overlay:game/tile_grid_overlay")
  string(REPLACE ":" ";" avatar_entry "${avatar_entry}")
  list(GET avatar_entry 0 _kind)
  list(GET avatar_entry 1 _name)
  get_filename_component(_stem "${_name}" NAME)
  set(_png "${CMAKE_BINARY_DIR}/asset_sources/${_stem}.png")
  set(_out "${VANTOR_BIN_DIR}/${_name}.qvtex")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND imagetool avatar ${_kind} "${_png}"
    DEPENDS imagetool
    COMMENT "Drawing ${_name}"
    VERBATIM)
  vantor_rgba_texture("${_png}" "${_out}" "${_name}.qvtex")
endforeach()
foreach(_flag us de fr)
  set(_png "${CMAKE_BINARY_DIR}/asset_sources/flag_${_flag}.png")
  set(_out "${VANTOR_BIN_DIR}/interface/flags/${_flag}.qvtex")
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND imagetool flag ${_flag} "${_png}"
    DEPENDS imagetool
    COMMENT "Drawing the ${_flag} flag"
    VERBATIM)
  vantor_rgba_texture("${_png}" "${_out}" "interface/flags/${_flag}.qvtex")
endforeach()

# The about screen's pages, opened in the browser from the program directory.
foreach(_page game framework)
  set(_out "${VANTOR_BIN_DIR}/about/${_page}.html")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/assets/about/${_page}.html" "${_out}"
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/about/${_page}.html"
    COMMENT "Copying about/${_page}.html"
    VERBATIM)
  list(APPEND _asset_outputs "${_out}")
endforeach()

# The in-world HUD: MENU and CHAT buttons, the drag handle, the gem icon and the touch controls, drawn by
# imagetool's hud mode and converted; the gem counter's ting.
foreach(hud_entry "menubutton:interface/large/menu_button" "chatbutton:interface/large/chat_button"
        "handle:interface/handle_horizontal" "gemicon:interface/cash_icon_overlay"
        "leftarrow:interface/large/left_arrow" "rightarrow:interface/large/right_arrow"
        "jumpwide:interface/large/jump_wide_icon" "jumpicon:interface/large/jump_icon"
        "punchicon:interface/large/punch_icon")
  string(REPLACE ":" ";" hud_entry "${hud_entry}")
  list(GET hud_entry 0 _kind)
  list(GET hud_entry 1 _name)
  string(REPLACE "/" "_" _stem "${_name}")
  set(_png "${CMAKE_BINARY_DIR}/asset_sources/${_stem}.png")
  set(_out "${VANTOR_BIN_DIR}/${_name}.qvtex")
  get_filename_component(_out_dir "${_out}" DIRECTORY)
  add_custom_command(
    OUTPUT "${_png}"
    COMMAND imagetool hud ${_kind} "${_png}"
    DEPENDS imagetool
    COMMENT "Drawing ${_name}"
    VERBATIM)
  vantor_rgba_texture("${_png}" "${_out}" "${_name}.qvtex")
endforeach()
set(_gem_pickup "${VANTOR_BIN_DIR}/audio/gem_pickup.wav")
add_custom_command(
  OUTPUT "${_gem_pickup}"
  COMMAND soundtool gem_pickup "${_gem_pickup}"
  DEPENDS soundtool
  COMMENT "Synthesising audio/gem_pickup.wav"
  VERBATIM)
list(APPEND _asset_outputs "${_gem_pickup}")

add_custom_target(assets ALL DEPENDS ${_asset_outputs})
