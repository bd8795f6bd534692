# Installs the build into a fresh prefix and checks what a desktop needs: the
# program, its manual page, and the icon as PNGs of each hicolor size, each
# picture of its own size.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty dir> -P installed_files.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing failed: ${result}")
endif()

foreach(file bin/qor share/man/man1/qor.1.gz share/applications/qor.desktop
             share/icons/hicolor/scalable/apps/qor.svg)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "${file} is not installed")
    endif()
endforeach()

foreach(size 16 24 32 48 64 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/qor.png")
    if(NOT EXISTS "${icon}")
        message(FATAL_ERROR "no ${size}x${size} icon")
    endif()
    # The PNG signature, then the IHDR chunk with width and height (4 bytes each).
    file(READ "${icon}" head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 0 16 signature)
    string(SUBSTRING "${head}" 32 16 dimensions)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" expected "${expected}")
    string(LENGTH "${expected}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    set(side "${zeros}${expected}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${side}${side}")
        message(FATAL_ERROR "the ${size}x${size} icon is no PNG of that size: ${head}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
