# Build settings of the launcher, shared by the suite's build (portable core, its tests) and the
# launcher's own Windows build. Writes launcher_settings.hpp into VORN_LAUNCHER_GENERATED_DIR.
set(VORN_LAUNCHER_LAF_JAR_DEFAULT "lib\\flatlaf-3.5.4.jar")
set(VORN_LAUNCHER_LAF_JAR "${VORN_LAUNCHER_LAF_JAR_DEFAULT}" CACHE STRING
    "Look-and-feel library on the GUI's class path, relative to the installation's data directory")
string(REPLACE "\\" "\\\\" VORN_LAUNCHER_LAF_JAR_LITERAL "${VORN_LAUNCHER_LAF_JAR}")
string(REPLACE "\"" "\\\"" VORN_LAUNCHER_LAF_JAR_LITERAL "${VORN_LAUNCHER_LAF_JAR_LITERAL}")
if(VORN_LAUNCHER_LAF_JAR STREQUAL VORN_LAUNCHER_LAF_JAR_DEFAULT)
  set(VORN_LAUNCHER_LAF_JAR_IS_DEFAULT 1)
else()
  set(VORN_LAUNCHER_LAF_JAR_IS_DEFAULT 0)
endif()
set(VORN_LAUNCHER_GENERATED_DIR ${CMAKE_BINARY_DIR}/launcher_generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/core/launcher_settings.hpp.in
               ${VORN_LAUNCHER_GENERATED_DIR}/launcher_settings.hpp @ONLY)
