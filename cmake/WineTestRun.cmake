# How the tests of a Windows build run under Wine: the runner that ctest puts
# before each test program (wine-run.sh, in the build's own Wine prefix), the
# slots that let tests run side by side (wine-slot.sh), and the stand-in for a
# window manager's window states on the tests' X displays, a Linux program
# built with the host's compiler.
#
# morvasket_wine_runner(<script> <prefix>) makes one more runner, for another
# prefix of the build, made and slotted as the first.
set(MORVASKET_PRISTINE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix-pristine)
set(MORVASKET_WM_STATE_STANDIN ${CMAKE_BINARY_DIR}/test-tools/morvasket-wm-state-standin)

function(morvasket_wine_runner script prefix)
  set(MORVASKET_WINEPREFIX ${prefix})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
endfunction()

configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-slot.sh.in ${CMAKE_BINARY_DIR}/wine-slot.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
morvasket_wine_runner(${CMAKE_BINARY_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# The host's C++ compiler, not the cross compiler of this build; Xlib's
# headers come with libx11-dev (tools/install-deps.sh).
find_program(MORVASKET_HOST_CXX NAMES c++ g++ REQUIRED)
set(standin_source ${PROJECT_SOURCE_DIR}/tests/e2e/display/WmStateStandIn.cpp)
add_custom_command(OUTPUT ${MORVASKET_WM_STATE_STANDIN}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/test-tools
                   COMMAND ${MORVASKET_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -o ${MORVASKET_WM_STATE_STANDIN}
                           ${standin_source} -lX11
                   DEPENDS ${standin_source}
                   COMMENT "Building the window-state stand-in for the tests' X displays with the host's compiler")
add_custom_target(morvasket_wm_state_standin ALL DEPENDS ${MORVASKET_WM_STATE_STANDIN})
