# The arrangement and pattern code reaches the processor only through its Host
# interface: no file in src/arrange includes the processor's header.
file(GLOB sources "${SOURCE_DIR}/src/arrange/*")
set(offenders "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "#include[ \t]*\"processor/PluginProcessor\\.h\"")
    if(lines)
        list(APPEND offenders "${source}")
    endif()
endforeach()
if(offenders)
    message(FATAL_ERROR "src/arrange includes processor/PluginProcessor.h: ${offenders}")
endif()
