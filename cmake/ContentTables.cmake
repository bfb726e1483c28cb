# The tables the game's code and its content share (content/tables/: the career's layout, the names the code
# binds, the names it asks of the scenes) become C++ headers in <build>/generated/tables/ as the tree is
# configured, and again whenever a table or its reader changes. tools/content/tables.py reads them for the
# content's generators and linter alike.
if(NOT Python3_EXECUTABLE)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()
set(QUILLORY_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(content_tables
  ${PROJECT_SOURCE_DIR}/content/tables/career_layout.txt
  ${PROJECT_SOURCE_DIR}/content/tables/bound_names.txt
  ${PROJECT_SOURCE_DIR}/content/tables/scene_names.txt
  ${PROJECT_SOURCE_DIR}/tools/content/tables.py)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${content_tables})
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/content/tables.py
                        --headers ${QUILLORY_GENERATED_DIR}
  RESULT_VARIABLE tables_status ERROR_VARIABLE tables_errors)
if(NOT tables_status EQUAL 0)
  message(FATAL_ERROR "The content tables could not be read: ${tables_errors}")
endif()
