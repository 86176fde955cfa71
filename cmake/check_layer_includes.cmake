# Refuses an #include that runs against the layers: run as a script (cmake -P) by the build of
# each layer's library, with
#   LAYER    the layer's folder under src/ (data, exchange, ...)
#   ALLOWED  the folders under src/ its files may include from (its own and those of the layers
#            it links)
#   NO_QT    ON for a layer that must not include Qt
#   FILES    the layer's sources and headers
#   STAMP    the file written when every include keeps to the layers
cmake_policy(VERSION 3.25)
set(wrong "")
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
            set(folder "${CMAKE_MATCH_1}")
            if(NOT folder IN_LIST ALLOWED)
                string(APPEND wrong "\n  ${file}: ${line} (src/${LAYER} may use ${ALLOWED})")
            endif()
        elseif(NO_QT AND line MATCHES "#[ \t]*include[ \t]*<Q")
            string(APPEND wrong "\n  ${file}: ${line} (src/${LAYER} includes no Qt header)")
        endif()
    endforeach()
endforeach()
if(wrong)
    message(FATAL_ERROR "Includes that run against the layers (see ARCHITECTURE.md):${wrong}")
endif()
file(WRITE "${STAMP}" "")
