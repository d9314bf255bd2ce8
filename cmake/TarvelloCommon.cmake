# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Settings every Tarvello target shares: warnings, includes spelled from the project's root
# ("platform/runtime_error.h"), and the sanitizers when asked for.
function(tarvello_common_props target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -Wall -Wextra -pedantic)
    if(TARVELLO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_KEYWORDS
        # Qt's own safety switches: no foreach macro, no narrowing in connect(), no QUrl made
        # from a bare string (a file name would be taken for a URL), nothing deprecated by 6.4.
        QT_NO_FOREACH
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
        QT_NO_URL_CAST_FROM_STRING
        QT_DISABLE_DEPRECATED_UP_TO=0x060400)
endfunction()

if(TARVELLO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Through a compiler cache (the test command's ccache), one clone's objects serve the builds of
# clones in other folders: their debug info names the clone's root ".", not the folder it was in.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()
