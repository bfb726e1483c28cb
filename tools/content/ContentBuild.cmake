# The content build's steps, used by content/CMakeLists.txt. Every output is one custom command (or one per small
# group) that depends on its sources and on the script that makes it, so that a change rebuilds only what it
# touches. The staging folders hold the files of the archives exactly as the game reads them:
#   ${CONTENT_DATA}  everything of data.pak      ${CONTENT_LOC}  everything of loc.pak
# Both archives are written beside the program (${CONTENT_PAK_DIR}).

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(RSVG_CONVERT rsvg-convert)
find_program(SOX_PROGRAM sox)
find_program(OGGENC_PROGRAM oggenc)
foreach(tool RSVG_CONVERT SOX_PROGRAM OGGENC_PROGRAM)
  if(NOT ${tool})
    message(FATAL_ERROR "The content build needs ${tool} (librsvg2-bin, sox, vorbis-tools): scripts/install-deps")
  endif()
endforeach()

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

function(_content_add_data path)
  set_property(GLOBAL APPEND PROPERTY CONTENT_DATA_FILES ${path})
endfunction()

# A picture: SVG -> PNG at the drawing's own size.
function(content_picture svg stage_path)
  set(out ${CONTENT_DATA}/${stage_path})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --format=png -o ${out} ${svg}
    DEPENDS ${svg}
    COMMENT "Drawing ${stage_path}" VERBATIM)
  _content_add_data(${stage_path})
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
    list(APPEND written ${gen}/${file})
    list(APPEND steps "${kind}|${file}|${stage_path}")
  endforeach()
  # A drawing program may import the others (the upgrade cards draw the products): each depends on all of them.
  file(GLOB art_programs CONFIGURE_DEPENDS ${CONTENT_SOURCE}/art/*/*.py)
  add_custom_command(OUTPUT ${written}
    COMMAND ${Python3_EXECUTABLE} ${program} --out ${gen}
    DEPENDS ${program} ${art_programs} ${CONTENT_TOOLS}/artkit.py
    COMMENT "Drawing program ${folder}/${name}" VERBATIM)
  foreach(step IN LISTS steps)
    string(REPLACE "|" ";" step "${step}")
    list(GET step 0 kind)
    list(GET step 1 file)
    list(GET step 2 stage_path)
    if(kind STREQUAL "picture")
      if(EXISTS ${CONTENT_DRAWN}/${file})
        content_picture(${CONTENT_DRAWN}/${file} ${stage_path})
      else()
        content_picture(${gen}/${file} ${stage_path})
      endif()
    elseif(kind STREQUAL "anm")
      set(out ${CONTENT_DATA}/${stage_path})
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CONTENT_DATA}/anm
        COMMAND $<TARGET_FILE:anm> build ${gen}/${file} ${out}
        DEPENDS ${gen}/${file} anm
        COMMENT "Animation ${stage_path}" VERBATIM)
      _content_add_data(${stage_path})
    else()
      message(FATAL_ERROR "${program} lists an output of unknown kind ${kind}")
    endif()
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
    COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/make_sound.py ${SOX_PROGRAM} ${recipe} ${out}
    DEPENDS ${recipe} ${CONTENT_TOOLS}/make_sound.py ${CONTENT_TOOLS}/soundkit.py
    COMMENT "Sound snd/${name}.wav" VERBATIM)
  _content_add_data(snd/${name}.wav)
endfunction()

# A tune from its note table: content/music/NAME.notes -> music/NAME.ogg.
function(content_music notes)
  get_filename_component(name ${notes} NAME_WE)
  set(out ${CONTENT_DATA}/music/${name}.ogg)
  add_custom_command(OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/make_music.py ${SOX_PROGRAM} ${OGGENC_PROGRAM} ${notes} ${out}
    DEPENDS ${notes} ${CONTENT_TOOLS}/make_music.py
    COMMENT "Music music/${name}.ogg" VERBATIM)
  _content_add_data(music/${name}.ogg)
endfunction()

# The two archives from the staging folders. The file lists are written at configure time (and only when they
# change), so that a file left in a staging folder by an older build never reaches an archive.
function(content_archives)
  get_property(data GLOBAL PROPERTY CONTENT_DATA_FILES)
  get_property(loc GLOBAL PROPERTY CONTENT_LOC_FILES)
  list(SORT data)
  list(SORT loc)
  foreach(kind data loc)
    if(kind STREQUAL "data")
      set(files ${data})
      set(root ${CONTENT_DATA})
    else()
      set(files ${loc})
      set(root ${CONTENT_LOC})
    endif()
    string(REPLACE ";" "\n" text "${files}")
    file(CONFIGURE OUTPUT ${CONTENT_WORK}/${kind}.list CONTENT "${text}\n" @ONLY)
    set(inputs)
    foreach(file IN LISTS files)
      list(APPEND inputs ${root}/${file})
    endforeach()
    add_custom_command(OUTPUT ${CONTENT_PAK_DIR}/${kind}.pak
      COMMAND ${Python3_EXECUTABLE} ${CONTENT_TOOLS}/pack.py $<TARGET_FILE:pak> ${root} ${CONTENT_WORK}/${kind}.list
              ${CONTENT_WORK}/${kind}.packing ${CONTENT_PAK_DIR}/${kind}.pak
      DEPENDS ${inputs} ${CONTENT_WORK}/${kind}.list ${CONTENT_TOOLS}/pack.py pak
      COMMENT "Packing ${kind}.pak" VERBATIM)
  endforeach()
  add_custom_target(content ${CONTENT_IN_ALL} DEPENDS ${CONTENT_PAK_DIR}/data.pak ${CONTENT_PAK_DIR}/loc.pak)
endfunction()
