# The content build's steps, used by content/CMakeLists.txt. Every output is one custom command (or one per small
# group) that depends on its sources and on the script that makes it, so that a change rebuilds only what it
# touches. The staging folders hold the files of the archives exactly as the game reads them:
#   ${CONTENT_DATA}  everything of data.pak      ${CONTENT_LOC}  everything of loc.pak
# Both archives are written beside the program (${CONTENT_PAK_DIR}).

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(SOX_PROGRAM sox)
find_program(OGGENC_PROGRAM oggenc)
foreach(tool SOX_PROGRAM OGGENC_PROGRAM)
  if(NOT ${tool})
    message(FATAL_ERROR "The content build needs ${tool} (sox, vorbis-tools): scripts/install-deps")
  endif()
endforeach()
# The drawings are rendered by librsvg in the content build's Python (tools/content/render_pictures.py).
execute_process(COMMAND ${Python3_EXECUTABLE} -c
  "import cairo, gi; gi.require_version('Rsvg', '2.0'); from gi.repository import Rsvg"
  RESULT_VARIABLE rsvg_status OUTPUT_QUIET ERROR_QUIET)
if(NOT rsvg_status EQUAL 0)
  message(FATAL_ERROR "The content build needs librsvg's Python binding for ${Python3_EXECUTABLE} "
    "(python3-gi, python3-gi-cairo, gir1.2-rsvg-2.0): scripts/install-deps")
endif()

set(CONTENT_TOOLS ${PROJECT_SOURCE_DIR}/tools/content)
set(CONTENT_SOURCE ${PROJECT_SOURCE_DIR}/content)
set(CONTENT_WORK ${PROJECT_BINARY_DIR}/content)
set(CONTENT_GEN ${CONTENT_WORK}/gen)
set(CONTENT_DATA ${CONTENT_WORK}/data)
set(CONTENT_LOC ${CONTENT_WORK}/loc)
set(CONTENT_PAK_DIR ${PROJECT_BINARY_DIR}/shell)
# Hand-drawn replacements: content/art/drawn/NAME.svg takes the place of the picture NAME.svg that a drawing
# program writes.
set(CONTENT_DRAWN ${CONTENT_SOURCE}/art/drawn)

set_property(GLOBAL PROPERTY CONTENT_DATA_FILES "")
set_property(GLOBAL PROPERTY CONTENT_LOC_FILES "")
set_property(GLOBAL PROPERTY CONTENT_DATA_MANIFESTS "")

function(_content_add_data path)
  set_property(GLOBAL APPEND PROPERTY CONTENT_DATA_FILES ${path})
endfunction()

# The pictures of a drawing program: each SVG -> PNG at the drawing's own size, rendering only what the content
# cache does not hold (tools/content/render_pictures.py), in steps of at most CONTENT_PICTURES_PER_STEP pictures so
# that a program with many (the guests' sheets) keeps every processor busy. pairs: "svg<TAB>stage path" items; the
# PNGs go under root (the staging folder when they are packed as they are).
set(CONTENT_PICTURES_PER_STEP 96)
function(_content_pictures name pairs root)
  list(LENGTH pairs total)
  set(step 0)
  set(start 0)
  while(start LESS total)
    set(listing ${CONTENT_WORK}/pictures/${name}_${step}.list)
    set(text "")
    set(svgs)
    set(outputs)
    list(SUBLIST pairs ${start} ${CONTENT_PICTURES_PER_STEP} chunk)
    foreach(pair IN LISTS chunk)
      string(REPLACE "\t" ";" fields "${pair}")
      list(GET fields 0 svg)
      list(GET fields 1 stage_path)
      string(APPEND text "${svg}\t${root}/${stage_path}\n")
      list(APPEND svgs ${svg})
      list(APPEND outputs ${root}/${stage_path})
      if(root STREQUAL CONTENT_DATA)
        _content_add_data(${stage_path})
      endif()
    endforeach()
    file(CONFIGURE OUTPUT ${listing} CONTENT "${text}" @ONLY)
    add_custom_command(OUTPUT ${outputs}
      COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/render_pictures.py ${listing}
      DEPENDS ${svgs} ${listing} ${CONTENT_TOOLS}/render_pictures.py ${CONTENT_TOOLS}/content_cache.py
      COMMENT "Drawing the pictures of ${name} (part ${step})" VERBATIM)
    math(EXPR step "${step} + 1")
    math(EXPR start "${start} + ${CONTENT_PICTURES_PER_STEP}")
  endwhile()
endfunction()

# The sprite pages of a drawing program that writes animations (anm pack, tools/anm/sprite_pages.h): its pictures
# rendered as sheets outside the staging folder, then every frame its animations name cut to its alpha box and
# packed onto pages, which the animations written to the staging folder name. Pictures no animation names are
# copied as they are. The pictures written are known only once packed: the step lists them in a manifest, which
# the archive takes besides the configured list.
function(_content_sprite_pages name pairs anms)
  set(sheets ${CONTENT_WORK}/sheets)
  _content_pictures(${name} "${pairs}" ${sheets})
  set(listing ${CONTENT_WORK}/pages/${name}.list)
  set(manifest ${CONTENT_WORK}/pages/${name}.manifest)
  set(text "")
  set(inputs)
  set(outputs ${manifest})
  foreach(pair IN LISTS pairs)
    string(REPLACE "\t" ";" fields "${pair}")
    list(GET fields 1 stage_path)
    string(APPEND text "picture\t${sheets}/${stage_path}\t${stage_path}\n")
    list(APPEND inputs ${sheets}/${stage_path})
  endforeach()
  foreach(pair IN LISTS anms)
    string(REPLACE "\t" ";" fields "${pair}")
    list(GET fields 0 description)
    list(GET fields 1 stage_path)
    string(APPEND text "anm\t${description}\t${stage_path}\n")
    list(APPEND inputs ${description})
    list(APPEND outputs ${CONTENT_DATA}/${stage_path})
    _content_add_data(${stage_path})
  endforeach()
  file(CONFIGURE OUTPUT ${listing} CONTENT "${text}" @ONLY)
  add_custom_command(OUTPUT ${outputs}
    COMMAND $<TARGET_FILE:anm> pack ${listing} ${CONTENT_DATA} ${manifest}
    DEPENDS ${inputs} ${listing} anm
    COMMENT "Sprite pages of ${name}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY CONTENT_DATA_MANIFESTS ${manifest})
endfunction()

# A drawing program of content/art: it lists its pictures and animation descriptions at configure time and
# writes them in one step; each picture is then rendered and each description built on its own.
function(content_drawing program)
  get_filename_component(name ${program} NAME_WE)
  get_filename_component(folder ${program} DIRECTORY)
  get_filename_component(folder ${folder} NAME)
  set(gen ${CONTENT_GEN}/${folder}/${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${program} ${CONTENT_TOOLS}/artkit.py)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${program} --list
    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --list failed: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(written)
  set(steps)
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    separate_arguments(fields UNIX_COMMAND "${line}")
    list(GET fields 0 kind)
    list(GET fields 1 file)
    list(GET fields 2 stage_path)
    # An atlas line has a fourth field: its page count.
    set(pages "")
    list(LENGTH fields count)
    if(count GREATER 3)
      list(GET fields 3 pages)
    endif()
    list(APPEND written ${gen}/${file})
    list(APPEND steps "${kind}|${file}|${stage_path}|${pages}")
  endforeach()
  # A drawing program may import the others (the upgrade cards draw the products): each depends on all of them.
  file(GLOB art_programs CONFIGURE_DEPENDS ${CONTENT_SOURCE}/art/*/*.py)
  add_custom_command(OUTPUT ${written}
    COMMAND ${Python3_EXECUTABLE} ${program} --out ${gen}
    DEPENDS ${program} ${art_programs} ${CONTENT_TOOLS}/artkit.py
    COMMENT "Drawing program ${folder}/${name}" VERBATIM)
  set(pictures)
  set(anms)
  set(pieces)
  set(atlases)
  foreach(step IN LISTS steps)
    string(REPLACE "|" ";" step "${step}")
    list(GET step 0 kind)
    list(GET step 1 file)
    list(GET step 2 stage_path)
    list(GET step 3 pages)
    if(kind STREQUAL "picture")
      if(EXISTS ${CONTENT_DRAWN}/${file})
        list(APPEND pictures "${CONTENT_DRAWN}/${file}\t${stage_path}")
      else()
        list(APPEND pictures "${gen}/${file}\t${stage_path}")
      endif()
    elseif(kind STREQUAL "anm")
      list(APPEND anms "${gen}/${file}\t${stage_path}")
    elseif(kind STREQUAL "piece")
      if(EXISTS ${CONTENT_DRAWN}/${file})
        list(APPEND pieces "${CONTENT_DRAWN}/${file}\t${gen}/${stage_path}")
      else()
        list(APPEND pieces "${gen}/${file}\t${gen}/${stage_path}")
      endif()
    elseif(kind STREQUAL "atlas")
      list(APPEND atlases "${gen}/${file}|${stage_path}|${pages}")
    else()
      message(FATAL_ERROR "${program} lists an output of unknown kind ${kind}")
    endif()
  endforeach()
  if(anms)
    _content_sprite_pages(${folder}_${name} "${pictures}" "${anms}")
  elseif(pictures)
    _content_pictures(${folder}_${name} "${pictures}" ${CONTENT_DATA})
  endif()
  if(atlases)
    _content_atlases(${folder}_${name} "${pieces}" "${atlases}")
  endif()
endfunction()

# The atlas packs of a drawing program: its pieces (pictures that reach the archive only on an atlas's pages) are
# rendered beside its drawings, then tools/atlas packs each atlas description into PACK_atlaspack.xml and its
# pages PACK_00.png, PACK_01.png, ... (as many as the program says; tools/content/make_atlas.py holds it to that).
# pieces: "svg<TAB>png" items; atlases: "description|pack|pages" items.
function(_content_atlases name pieces atlases)
  set(listing ${CONTENT_WORK}/pictures/${name}.pieces)
  set(text "")
  set(svgs)
  set(pngs)
  foreach(pair IN LISTS pieces)
    string(REPLACE "\t" ";" fields "${pair}")
    list(GET fields 0 svg)
    list(GET fields 1 png)
    string(APPEND text "${svg}\t${png}\n")
    list(APPEND svgs ${svg})
    list(APPEND pngs ${png})
  endforeach()
  file(CONFIGURE OUTPUT ${listing} CONTENT "${text}" @ONLY)
  add_custom_command(OUTPUT ${pngs}
    COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/render_pictures.py ${listing}
    DEPENDS ${svgs} ${listing} ${CONTENT_TOOLS}/render_pictures.py ${CONTENT_TOOLS}/content_cache.py
    COMMENT "Drawing the atlas pieces of ${name}" VERBATIM)
  foreach(atlas IN LISTS atlases)
    string(REPLACE "|" ";" atlas "${atlas}")
    list(GET atlas 0 description)
    list(GET atlas 1 pack)
    list(GET atlas 2 pages)
    set(files ${pack}_atlaspack.xml)
    math(EXPR last "${pages} - 1")
    foreach(page RANGE ${last})
      if(page LESS 10)
        set(page 0${page})
      endif()
      list(APPEND files ${pack}_${page}.png)
    endforeach()
    set(outputs)
    foreach(file IN LISTS files)
      list(APPEND outputs ${CONTENT_DATA}/${file})
      _content_add_data(${file})
    endforeach()
    get_filename_component(pack_dir ${CONTENT_DATA}/${pack} DIRECTORY)
    add_custom_command(OUTPUT ${outputs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${pack_dir}
      COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/make_atlas.py $<TARGET_FILE:atlas> ${description}
              ${CONTENT_DATA}/${pack} ${pages}
      DEPENDS ${description} ${pngs} ${CONTENT_TOOLS}/make_atlas.py atlas
      COMMENT "Atlas pack ${pack}" VERBATIM)
  endforeach()
endfunction()

# A file of content/ copied as it is (hand-written XML).
function(content_copy source stage_path)
  set(out ${CONTENT_DATA}/${stage_path})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out}
    DEPENDS ${source}
    COMMENT "Copying ${stage_path}" VERBATIM)
  _content_add_data(${stage_path})
endfunction()

# A file written by a program of content/ (python3 PROGRAM OUT [ARGS...]) from the given sources.
function(content_generated program stage_path)
  cmake_parse_arguments(ARG "LOC" "" "SOURCES;ARGS" ${ARGN})
  if(ARG_LOC)
    set(out ${CONTENT_LOC}/${stage_path})
  else()
    set(out ${CONTENT_DATA}/${stage_path})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${program} ${out} ${ARG_ARGS}
    DEPENDS ${program} ${ARG_SOURCES}
    COMMENT "Writing ${stage_path}" VERBATIM)
  if(ARG_LOC)
    set_property(GLOBAL APPEND PROPERTY CONTENT_LOC_FILES ${stage_path})
  else()
    _content_add_data(${stage_path})
  endif()
endfunction()

# A sound effect from its sox recipe: content/sound/NAME.sox -> snd/NAME.wav.
function(content_sound recipe)
  get_filename_component(name ${recipe} NAME_WE)
  set(out ${CONTENT_DATA}/snd/${name}.wav)
  add_custom_command(OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/content_cache.py run ${out}
            --keys ${recipe} ${CONTENT_TOOLS}/make_sound.py ${CONTENT_TOOLS}/soundkit.py --tools ${SOX_PROGRAM}
            -- ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/make_sound.py ${SOX_PROGRAM} ${recipe} ${out}
    DEPENDS ${recipe} ${CONTENT_TOOLS}/make_sound.py ${CONTENT_TOOLS}/soundkit.py ${CONTENT_TOOLS}/content_cache.py
    COMMENT "Sound snd/${name}.wav" VERBATIM)
  _content_add_data(snd/${name}.wav)
endfunction()

# A tune from its note table: content/music/NAME.notes -> music/NAME.ogg.
function(content_music notes)
  get_filename_component(name ${notes} NAME_WE)
  set(out ${CONTENT_DATA}/music/${name}.ogg)
  add_custom_command(OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/content_cache.py run ${out}
            --keys ${notes} ${CONTENT_TOOLS}/make_music.py --tools ${SOX_PROGRAM} ${OGGENC_PROGRAM}
            -- ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/make_music.py ${SOX_PROGRAM} ${OGGENC_PROGRAM} ${notes} ${out}
    DEPENDS ${notes} ${CONTENT_TOOLS}/make_music.py ${CONTENT_TOOLS}/content_cache.py
    COMMENT "Music music/${name}.ogg" VERBATIM)
  _content_add_data(music/${name}.ogg)
endfunction()

# The two archives from the staging folders. The file lists are written at configure time (and only when they
# change), so that a file left in a staging folder by an older build never reaches an archive.
function(content_archives)
  get_property(data GLOBAL PROPERTY CONTENT_DATA_FILES)
  get_property(loc GLOBAL PROPERTY CONTENT_LOC_FILES)
  get_property(manifests GLOBAL PROPERTY CONTENT_DATA_MANIFESTS)
  list(SORT data)
  list(SORT loc)
  foreach(kind data loc)
    if(kind STREQUAL "data")
      set(files ${data})
      set(root ${CONTENT_DATA})
      set(more ${manifests})
    else()
      set(files ${loc})
      set(root ${CONTENT_LOC})
      set(more)
    endif()
    string(REPLACE ";" "\n" text "${files}")
    file(CONFIGURE OUTPUT ${CONTENT_WORK}/${kind}.list CONTENT "${text}\n" @ONLY)
    set(inputs)
    foreach(file IN LISTS files)
      list(APPEND inputs ${root}/${file})
    endforeach()
    add_custom_command(OUTPUT ${CONTENT_PAK_DIR}/${kind}.pak
      COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/pack.py $<TARGET_FILE:pak> ${root} ${CONTENT_WORK}/${kind}.list
              ${CONTENT_WORK}/${kind}.packing ${CONTENT_PAK_DIR}/${kind}.pak ${more}
      DEPENDS ${inputs} ${more} ${CONTENT_WORK}/${kind}.list ${CONTENT_TOOLS}/pack.py pak
      COMMENT "Packing ${kind}.pak" VERBATIM)
  endforeach()
  add_custom_target(content ${CONTENT_IN_ALL} DEPENDS ${CONTENT_PAK_DIR}/data.pak ${CONTENT_PAK_DIR}/loc.pak)
endfunction()
