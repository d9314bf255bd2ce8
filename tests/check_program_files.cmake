# The files that go with the program: Tarvello.txt beside the built program, and everything an
# install puts into an empty prefix. Run by ctest as a script, with BUILD_DIR, PROGRAM,
# SOURCE_DIR and PREFIX given.
cmake_minimum_required(VERSION 3.25)

function(expect_same_file actual expected)
    if(NOT EXISTS "${actual}")
        message(FATAL_ERROR "missing: ${actual}")
    endif()
    file(SHA256 "${actual}" actual_hash)
    file(SHA256 "${expected}" expected_hash)
    if(NOT actual_hash STREQUAL expected_hash)
        message(FATAL_ERROR "${actual} differs from ${expected}")
    endif()
endfunction()

get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
expect_same_file("${program_dir}/Tarvello.txt" "${SOURCE_DIR}/data/Tarvello.txt")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

include(GNUInstallDirs)
set(bin "${PREFIX}/${CMAKE_INSTALL_BINDIR}")
set(share "${PREFIX}/${CMAKE_INSTALL_DATADIR}")
# The installed program may differ from the built one (its run path is rewritten), so only its
# presence counts here.
if(NOT EXISTS "${bin}/tarvello")
    message(FATAL_ERROR "missing: ${bin}/tarvello")
endif()
expect_same_file("${bin}/Tarvello.txt" "${SOURCE_DIR}/data/Tarvello.txt")
expect_same_file("${share}/applications/tarvello.desktop" "${SOURCE_DIR}/data/tarvello.desktop")
foreach(size 16 32 48 64 128 256)
    set(icon "icons/hicolor/${size}x${size}/apps/tarvello.png")
    expect_same_file("${share}/${icon}" "${SOURCE_DIR}/data/${icon}")
endforeach()
expect_same_file("${share}/icons/hicolor/scalable/apps/tarvello.svg" "${SOURCE_DIR}/data/icons/tarvello.svg")

# The desktop entry starts the installed program by name and names the installed icon.
file(STRINGS "${share}/applications/tarvello.desktop" entry)
foreach(line "Exec=tarvello" "Icon=tarvello" "Type=Application")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "tarvello.desktop lacks the line ${line}")
    endif()
endforeach()
message(STATUS "Program files in place in the build and after an install into ${PREFIX}")
